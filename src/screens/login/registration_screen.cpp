/*
 * Offers two ways to a new account. A typed pair is checked, remembered in
 * global::registrationSent and sent, and the result code decides whether it is adopted or a tip is
 * shown. The other way asks the server for an account and stops to show its password if the
 * credentials could not be kept. Both end in welcome, which swaps in the login form.
 */
#include "screens/login/registration_screen.h"

#include "foundation/text/typed_texts.h"
#include "platform/device/bridge.h"
#include "platform/storage/credentials.h"
#include "screens/login/login_screen.h"
#include "session/account/profile.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/dialogs/questions.h"

namespace stockade {
namespace {

// The server holds a new account to the same rule, whatever program sends it.
constexpr int kLongest = static_cast<int>(kLongestNewCredential);

}  // namespace

ui_user_reg_t::ui_user_reg_t(BackType back)
    : EntryForm(back, Tab::Register,
                {.placeholder = "ui_userreg_ccEditPlaceHolderUserName",
                 .maxLength = kLongest,
                 .accepts = hasNewCredentialLength,
                 .charactersTip = kNameCharactersTip},
                {.placeholder = "ui_userreg_ccEditPlaceHolderPassword",
                 .maxLength = kLongest,
                 .accepts = hasNewCredentialLength,
                 .masked = true,
                 .charactersTip = kPasswordCharactersTip}) {
  global::canShowMsg = false;
  form_->add(inkLabel(text("ui_userreg_warming"), 19, theme::kRedInk, kRightEdge - kLeftEdge), {kSize.width / 2, 132});
  addShowPasswordSwitch({kLeftEdge, 72});
  // This request ignores the two boxes and leaves registrationSent as it is.
  form_->add(button(text("autoRegister"), [] { resmng::sendGsData(gamesvr::packAutoRegister()); }, {.size = {250, 58}}),
             {kRightEdge, 72}, anchor::kRight);
}

void ui_user_reg_t::submit() {
  // Returning here leaves registrationSent untouched, so a pair that fails the checks never
  // replaces one already sent.
  if (!readyToSubmit({name_, password_}, "ui_userreg_ccLabelPrompt_regInfoIncomplete")) return;
  // The result brings just a code, so the pair is remembered as it was sent; the boxes may have
  // been edited by the time the answer comes.
  global::registrationSent = typed();
  resmng::sendGsData(gamesvr::packAccountGsRegister(name_->value(), password_->value(), ""));
}

void ui_user_reg_t::setRegResult(int result) {
  // A code other than these four leaves the form as it is, without a tip.
  switch (result) {
    case FLAG_ACC_CREATE_SUCC:
      // Without a remembered pair there is nothing to adopt, and the dereference below would have
      // no value to read.
      if (!global::registrationSent) return;
      // Adoption comes before welcome, because the login form made there fills its boxes from
      // g_mainPlayer in its constructor.
      adoptAccount(*global::registrationSent);
      return welcome();
    case FLAG_ACC_IS_EXISTED:
      return showColorTips(text("ui_userreg_ccLabelPrompt_accountExist"));
    case FLAG_ACC_CREATE_FAIL:
      return showColorTips(text("ui_userreg_ccLabelPrompt_regFail"));
    case FLAG_ACC_UDID_IS_BIND:
      return showColorTips(text("ui_userreg_ccLabelPrompt_udidBinded"));
  }
}

void ui_user_reg_t::setAutoRegResult() {
  if (credentials().failed()) return showUnkeptPassword();
  welcome();
}

// Both answers leave this form: confirming goes on to the login form, and cancelling opens the
// account details instead.
void ui_user_reg_t::showUnkeptPassword() {
  const player_t& player = global::g_mainPlayer;
  ask({.title = text("quick_account_unkept_title"),
       .content = text("quick_account_unkept", player.userName_, player.userPwd_),
       .onOk = [this] { welcome(); },
       .onCancel = [back = back_] { replaceScene(makeScreen(to::AccountDetails{back})); },
       .ok = text("quick_account_unkept_noted"),
       .cancel = text("quick_account_unkept_question"),
       .size = {600, 380}});
}

void ui_user_reg_t::welcome() {
  const Ref<ui_user_login_t> login = make<ui_user_login_t>(back_);
  // The note is added before the form becomes the scene, so it is there in the first picture.
  login->tellAccountReady();
  replaceScene(login);
  showColorTips(text("ui_userreg_ccLabelPrompt_regSuccess"));
  util::stat_custom_cpa();
}

}  // namespace stockade
