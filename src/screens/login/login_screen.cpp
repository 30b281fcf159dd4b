/*
 * Builds the account form from two boxes filled with the remembered name and password, and links
 * it to the account details, the lost password and the password change. A submitted pair passes
 * the form's checks and the queue test before it is tried. The lost-password link may need an
 * answer from the server first, so awaitsQuestion_ ties the request to the callback that goes on
 * with it.
 */
#include "screens/login/login_screen.h"

#include "foundation/platform_facts.h"
#include "session/account/account.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "widgets/dialogs/sure_dialog.h"

namespace stockade {
namespace {

const Route<to::AccountLogin> kAccountLogin([](const to::AccountLogin& to) { return make<ui_user_login_t>(to.back); });

bool isNotEmpty(const std::string& value) { return !value.empty(); }

Ref<Node> link(std::string_view key, OnTap onTap) {
  const auto button = make<Button>(inkLabel(text(key) + ">>", 20, theme::kBlueInk), std::move(onTap));
  button->setHitScale(1.1, 2);
  return button;
}

}  // namespace

ui_user_login_t::ui_user_login_t(BackType back)
    : EntryForm(back, Tab::Login,
                {.placeholder = "accountPassport",
                 .accepts = isNotEmpty,
                 .charactersTip = kNameCharactersTip,
                 .invalidTip = "ui_userlogin_ccLabelPrompt_inputUserName"},
                {.placeholder = "ui_userlogin_ccLabelPasswordStr",
                 .accepts = isNotEmpty,
                 .masked = true,
                 .charactersTip = kPasswordCharactersTip,
                 .invalidTip = "ui_userlogin_ccLabelPrompt_inputPassword"}) {
  name_->prefill(global::g_mainPlayer.userName_);
  password_->prefill(global::g_mainPlayer.userPwd_);
  addShowPasswordSwitch({kLeftEdge, 130});

  const Ref<Row> links = row(
      {link("ui_accinfo_ccLabelTitleStr", [back] { replaceScene(makeScreen(to::AccountDetails{back})); }),
       link("ui_userlogin_ccLabelAccInfoStr", [this] { askForLostPassword(); }),
       link("ui_userlogin_ccLabelModifyPasswordStr", [back] { replaceScene(makeScreen(to::ChangePassword{back})); })},
      36);
  links->setMaxWidth(kRightEdge - kLeftEdge);
  form_->add(divider(kRightEdge - kLeftEdge), {kSize.width / 2, 94});
  form_->add(links, {kSize.width / 2, 60});
}

void ui_user_login_t::tellAccountReady() {
  constexpr double kBesideTheSwitch = 230;  // The show-password switch and a gap.
  // The note is added once: while accountReady_ still refers to a label, a further call leaves the
  // form alone.
  if (accountReady_) return;
  const Size box{kRightEdge - kLeftEdge - kBesideTheSwitch, 0};
  accountReady_ = &form_->add(paragraph(text("ui_userreg_ccLabelPrompt_regSuccess"), box,
                                        {.size = 19, .color = theme::kGreenInk, .align = Align::Right}),
                              {kRightEdge, 130}, anchor::kRight);
}

void ui_user_login_t::submit() {
  // The queue is asked second, so input that readyToSubmit turns down never reaches it.
  if (!readyToSubmit({name_, password_}) || holdsInQueue(typed())) return;
  if (CUR_GAME_PLATFORM != 31) {
    goback_ = false;
    resmng::closeGs();
    global::ishomeLoaded = false;
  }
  tryAccount(typed());
}

// The question is that of the account last tried, which is the remembered one until another is typed.
void ui_user_login_t::askForLostPassword() {
  // With no account tried there is no question to fetch. An empty name also passes the length test
  // in onLostPassword, so the lost-password screen opens at once.
  if (resmng::g_acc.empty()) return onLostPassword();
  // Cleared before the request goes out, because onLostPassword takes a non-empty g_ask as this
  // account's question, and one left from another account would mislead it.
  resmng::g_ask.clear();
  awaitsQuestion_ = true;
  resmng::sendGsData(gamesvr::packSendAskToAcc(resmng::g_acc));
}

void ui_user_login_t::onSecurityQuestion() {
  // Reading the flag also lowers it, so an answer that was not asked for here, or a second one,
  // changes nothing.
  if (std::exchange(awaitsQuestion_, false)) onLostPassword();
}

void ui_user_login_t::onLostPassword() {
  // The tip below is for a name of three bytes or more without a question: "abc" with an empty
  // g_ask gets it, while "ab" goes on to the lost-password screen.
  if (!resmng::g_ask.empty() || resmng::g_acc.size() <= 2) return replaceScene(makeScreen(to::LostPassword{back_}));
  tell({.title = text("ui_firstlogin_ccLabelAccountStr"),
        .content = text("ui_userlogin_ccLabelAccountTipStr"),
        .button = text("ui_network_ccLabelConfirmStr"),
        .onOk = [back = back_] { replaceScene(makeScreen(to::AccountDetails{back})); }});
}

}  // namespace stockade
