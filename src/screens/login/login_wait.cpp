/*
 * Runs a timer beside a dialog while a login is put off. A queue wait repeats the login at each
 * tick and rewrites the place; a battle wait counts seconds down from a stamp kept per account and
 * logs in when they run out. Both start through begin, which first clears away the wait before.
 */
#include "screens/login/login_wait.h"

#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "session/account/login.h"
#include "session/account/relogin.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr int kLongestBattle = 180;
constexpr int kPollSeconds = 5;

// When the wait of each account began; it outlasts the scene, which may give up before the battle ends.
auto& waitingInBattleTimeStamp = perRun<std::map<std::string, std::int64_t>>();

std::int64_t battleSecondsLeft() {
  const std::string& account = global::g_mainPlayer.userName_;
  // Without a name there is no key to keep a stamp under, so the wait has its full length.
  if (account.empty()) return kLongestBattle;
  const std::int64_t now = gameClock().now();
  // An existing stamp is left alone, so a second wait continues the first: begun at 1000 and asked
  // at 1060, it has 180 - 60 = 120 seconds left. The result is negative once more than 180 have
  // passed.
  std::int64_t& began = waitingInBattleTimeStamp.try_emplace(account, now).first->second;
  // If the clock was set back, the stamp would lie in the future and stretch the wait beyond 180
  // seconds; moving it to now prevents that.
  began = std::min(began, now);
  return kLongestBattle - (now - began);
}

}  // namespace

void LoginWait::forgetBattle() { waitingInBattleTimeStamp.erase(global::g_mainPlayer.userName_); }

void LoginWait::begin(double interval, std::function<void()> tick) {
  // This must come before the new dialog is made, since end removes whatever dialog_ refers to.
  end();
  hasBegun_ = true;
  timer_ = every(interval, std::move(tick));
  dialog_ = tell({.title = text("ui_userlogin_ccLabelEnterStr"),
                  .button = text("ui_userlogin_ccLabelPrompt_user_in_battle_ok"),
                  .onOk = guard([this] { noticeTimeOut(); }),
                  .closeButton = false});
}

void LoginWait::end() {
  timer_.cancel();
  inQueue_ = false;
  setQueueLabelInfo(0);
}

void LoginWait::waitInQueue(int place) {
  if (!inQueue_) {
    begin(kPollSeconds, [this] {
      changeTip_();
      global::loginGs();
    });
    // Set after begin, which lowers the flag through end. While it is up, later calls keep the
    // timer and dialog and change just the place.
    inQueue_ = true;
    dialog_->okButton().setVisible(false);
    dialog_->content().setY(dialog_->content().y() - dialog_->okButton().height() / 2);
  }
  setQueueLabelInfo(place);
}

void LoginWait::setQueueLabelInfo(int place) {
  queueLabel_.remove();
  if (place <= 0) {
    dialog_.remove();
  } else if (dialog_) {
    dialog_->setContent(text("login_queue", place));
  } else {
    queueLabel_ = add(label(text("login_queue", place), 35, COLOR_WHITE, 900), kBoard.at(0.5, 0.35));
  }
}

void LoginWait::waitForBattle() {
  begin(1, [this] { countDown(); });
  timeRemaining_ = battleSecondsLeft();
  showTimeRemaining();
}

// Never less than a second: a wait whose time is up ends at the tick that follows, and says nothing of its overrun.
void LoginWait::showTimeRemaining() {
  const std::string left = tools::convertSecToStr(static_cast<double>(std::max<std::int64_t>(timeRemaining_, 1)));
  if (dialog_) dialog_->setContent(text("ui_userlogin_ccLabelPrompt_user_in_battle", trimmed(left)));
}

void LoginWait::countDown() {
  --timeRemaining_;
  showTimeRemaining();
  // A count that starts at 180 changes the tip at 175, 170 and so on down to 0.
  if (timeRemaining_ % kPollSeconds == 0) changeTip_();
  if (timeRemaining_ > 0) return;
  dialog_.remove();
  noticeTimeOut();
}

void LoginWait::noticeTimeOut() {
  // The dialog's button and the end of the countdown both lead here; stopping the timer first
  // keeps a later tick from logging in again.
  timer_.cancel();
  g_is_android ? ReEnterGame() : global::loginGs();
}

}  // namespace stockade
