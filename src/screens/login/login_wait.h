// The two waits of a login that the server has put off: the queue, and the time of an attack on the village.
#pragma once

#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"

namespace stockade {

// One wait runs at a time; a new one ends the one before.
class LoginWait final : public Node {
 public:
  // `changeTip` is called every five seconds of a wait.
  explicit LoginWait(std::function<void()> changeTip) : changeTip_(std::move(changeTip)) {}

  bool hasBegun() const { return hasBegun_; }
  bool inQueue() const { return inQueue_; }
  bool hasTimer() const { return static_cast<bool>(timer_); }

  // Shows the place, and sends the login again every five seconds.
  void waitInQueue(int place);
  // Counts down what is left of the longest battle, and then logs in again.
  void waitForBattle();
  // Stops the wait's timer, if one runs, and logs in again at once.
  void noticeTimeOut();
  void end();

  // The account has got in, so its next battle is waited for in full: a stamp kept from the last one would cut that
  // wait to nothing, and the login would be sent again every second until the battle ends.
  static void forgetBattle();

 private:
  void begin(double interval, std::function<void()> tick);
  void setQueueLabelInfo(int place);
  void showTimeRemaining();
  void countDown();

  std::function<void()> changeTip_;
  Timer timer_;
  Weak<ui_sureLayer_t> dialog_;
  Weak<Label> queueLabel_;
  bool hasBegun_ = false;
  bool inQueue_ = false;
  std::int64_t timeRemaining_ = 0;
};

}  // namespace stockade
