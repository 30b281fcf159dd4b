#include "screens/account/change_password_screen.h"

#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr std::string_view kPlaceholder = "ui_modifypwd_ccEditPlaceHolderStr";

const Route<to::ChangePassword> kRoute([](const to::ChangePassword& to) { return make<ui_modify_pwd_t>(to.back); });

}  // namespace

// The login screen takes only letters and digits, so any other new password would lock the player out.
ui_modify_pwd_t::ui_modify_pwd_t(BackType back, const std::optional<Credentials>& reset)
    : AccountForm(back, {.title = "ui_modifypwd_ccLabelTitleStr",
                         .submit = "ui_network_ccLabelConfirmStr",
                         .back = "ui_userlogin_ccLabelLostpwdBackStr",
                         .rows = 4,
                         .footnote = 38}),
      name_(addRow("ui_userlogin_ccLabelUserNameStr", credentialRule(kPlaceholder, {}, false))),
      old_(addRow("ui_modifypwd_ccLabelOldPassword", credentialRule(kPlaceholder, {}, true))),
      new_(addRow("ui_modifypwd_ccLabelPassword", newPasswordRule(kPlaceholder, kPasswordCharactersTip))),
      confirmation_(addRow("ui_userreg_ccLabelPasswordCommit", newPasswordRule(kPlaceholder, {}))),
      prompt_(form_->add(inkLabel("", 20, theme::kRedInk, kWidth - 90), {kWidth / 2, kFootnoteY})) {
  name_.prefill(reset ? reset->name : global::g_mainPlayer.userName_);
  old_.prefill(reset ? reset->password : global::g_mainPlayer.userPwd_);
  // One that is left as it is goes unchecked, even empty. What is sent is what the box holds: a remembered password of
  // two bytes or less, which no account can have, is not sent unseen.
  old_.setValid(true);
  if (reset) prompt_.setText(text("ui_userlogin_ccLabel_GetPwdSucc"));

  // The old password keeps a validity of its own, apart from the new pair's. With one flag for both, a valid new pair
  // typed after an old password too short to pass would set it again, and confirm would send the last old password
  // that passed, or the remembered one: a secret that the box no longer shows, in place of what the player typed. So
  // confirm waits, with the incomplete tip, until the old password in the box passes.
  promptOnFailure(name_, "ui_modifypwd_ccLabelPrompt_userNameError");
  promptOnFailure(old_, "ui_modifypwd_ccLabelPrompt_oldPwdError");
  new_.onChecked([this] { checkPair(false); });
  confirmation_.onChecked([this] { checkPair(true); });
}

void ui_modify_pwd_t::promptOnFailure(FormField& field, std::string_view key) {
  field.onChecked([this, &field, key] {
    field.showMark(field.valid());
    prompt_.setText(field.valid() ? "" : text(key));
  });
}

// A new password is not called wrong before its confirmation has been begun.
void ui_modify_pwd_t::checkPair(bool confirming) {
  const bool valid = new_.rule().accepts(new_.value()) && new_.value() == confirmation_.value();
  const bool hasBoth = !new_.value().empty() && !confirmation_.value().empty();
  for (FormField* field : {&new_, &confirmation_}) {
    field->setValid(valid);
    if (hasBoth) field->showMark(valid);
  }
  if (hasBoth || confirming) prompt_.setText(valid ? "" : text("ui_modifypwd_ccLabelPrompt_pwdError"));
}

void ui_modify_pwd_t::submit() {
  if (!readyToSubmit({&name_, &old_, &new_}, "ui_modifypwd_ccLabelPrompt_modifyInfoIncomplete")) return;
  sent_ = {name_.value(), new_.value()};
  resmng::sendGsData(gamesvr::packModifyPwd(name_.value(), old_.value(), new_.value()));
}

void ui_modify_pwd_t::setModifyPwdResult(int result) {
  if (result != 0) {
    prompt_.setText(text("ui_modifypwd_ccLabelPrompt_modifyFail"));
    return;
  }
  if (sent_) notePassword(*sent_);
  onBack();
  showColorTips(text("ui_modifypwd_ccLabelPrompt_modifySuccess"));
}

}  // namespace stockade
