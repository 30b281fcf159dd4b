#include "screens/battle/hud/battle_clock.h"

namespace stockade {
namespace {

constexpr int kUrgentSeconds = 10;
constexpr int kLargeFigures = 3;

}  // namespace

BattleClock::BattleClock() : Node(kBoard) {
  warmLab_ = &add(label("", 22, theme::kCream, 360), {kBoard.width / 2, kBoard.height - 86});
  time_ = &add(row({}, 3), {kBoard.width / 2, kBoard.height - 120});
  minutes_ = &time_->add(createIBMLable("", 36));
  minutesUnit_ = &time_->add(label(text("battleMin") + " ", 24));
  seconds_ = &time_->add(createIBMLable("", 36));
  time_->add(label(text("battleSec"), 24));
  time_->setVisible(false);
}

void BattleClock::startScouting(std::function<void()> afterFirstSecond, std::function<void()> atZero) {
  isScouting_ = true;
  afterFirstSecond_ = std::move(afterFirstSecond);
  warmLab_->setText(text("thirdtySecWarmming"));
  // The figures and the seconds' unit wait for the first tick, the one that opens deploying and the search for another
  // village: the scouting runs from there, and a 30 standing still for the second before it would tell a time that no
  // one can use yet.
  startCountDown(kScoutingSeconds, std::move(atZero));
}

void BattleClock::startFight(std::function<void()> atZero) {
  isScouting_ = false;
  afterFirstSecond_ = nullptr;
  warmLab_->setText(text("leftTimeWarmming"));
  startCountDown(kFightSeconds, std::move(atZero));
  // Shown now: until the next tick "Battle ends in" would stand over the seconds of scouting that were left, a time
  // that is wrong.
  showTime();
}

void BattleClock::startCountDown(int seconds, std::function<void()> atZero) {
  stop();
  currentCountDownRest = seconds;
  atZero_ = std::move(atZero);
  m_nFuncCountDownHandler = every(1, [this] { countSecond(); });
}

void BattleClock::countSecond() {
  if (const auto first = std::exchange(afterFirstSecond_, nullptr)) first();
  --currentCountDownRest;
  showTime();
  if (currentCountDownRest <= 0) {
    stop();
    std::exchange(atZero_, nullptr)();
  } else if (isScouting_ && currentCountDownRest <= kLargeFigures) {
    showLargeFigure();
  }
}

void BattleClock::showTime() {
  const int minutes = currentCountDownRest / 60;
  const bool flashes = currentCountDownRest <= kUrgentSeconds && currentCountDownRest % 2 == 0;
  minutes_->setText(std::to_string(minutes)).setVisible(minutes > 0);
  minutesUnit_->setVisible(minutes > 0);
  seconds_->setText(std::to_string(currentCountDownRest % 60)).setColor(flashes ? COLOR_RED : COLOR_WHITE);
  time_->setVisible(true);
  time_->arrange();
}

void BattleClock::showLargeFigure() {
  largeFigure_.remove();
  largeFigure_ = &add(sprite(formatText("battle/countdown_%d.png", currentCountDownRest)), kBoard.at(0.5, 1));
  largeFigure_->setScale(0.01).run(sequence(together(scaleTo(0.5, 1), moveTo(0.5, kBoard.center())),
                                            together(scaleTo(0.2, 2, 1), fadeOut(0.2)), removeSelf()));
}

}  // namespace stockade
