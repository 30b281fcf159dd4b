// The count-down of a raid: first the time to look the village over, then the time to fight.
#pragma once

#include <functional>

#include "widgets/kit.h"

namespace stockade {

// It counts real seconds, whatever the simulation does, and shows nothing but its title until the first has passed.
class BattleClock final : public Node {
 public:
  static constexpr int kScoutingSeconds = 30;
  static constexpr int kFightSeconds = 180;

  BattleClock();

  // Each takes the place of the count-down that runs.
  void startScouting(std::function<void()> afterFirstSecond, std::function<void()> atZero);
  void startFight(std::function<void()> atZero);
  // A large figure still in flight goes with the count-down, so that none stays over what the battle's end brings.
  void stop() {
    m_nFuncCountDownHandler.cancel();
    largeFigure_.remove();
  }

 private:
  void startCountDown(int seconds, std::function<void()> atZero);
  void countSecond();
  void showTime();
  void showLargeFigure();

  Label* warmLab_;
  Row* time_;
  Label* minutes_;
  Label* minutesUnit_;
  Label* seconds_;
  int currentCountDownRest = 0;
  bool isScouting_ = false;
  std::function<void()> afterFirstSecond_;
  std::function<void()> atZero_;
  Timer m_nFuncCountDownHandler;
  Weak<Node> largeFigure_;
};

}  // namespace stockade
