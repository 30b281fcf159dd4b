#include "screens/hud/shows/power_show.h"

#include "foundation/text/text_format.h"
#include "foundation/time/clock.h"
#include "session/player/player.h"
#include "widgets/animation/animations.h"
#include "widgets/animation/reward_shows.h"
#include "widgets/bases/scenes.h"
#include "widgets/effects/graphic_object_manager.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kEffectSeconds = 2;
constexpr int kStarSeconds = 1;
constexpr double kRollSeconds = 0.96;
constexpr int kMostCountSteps = 20;

}  // namespace

PowerShow::PowerShow(Label& label, int power, std::function<void()> onEnd)
    : label_(label), onEnd_(std::move(onEnd)), newPowerVal_(power) {}

void PowerShow::set(int power) {
  oEffectNode_.remove();
  label_.stopActions();
  label_.setText(groupedDigits(power));
  g_mainPlayer.playerPower_ = newPowerVal_ = power;
  stage_ = Stage::kIdle;
}

void PowerShow::present(int power) {
  if (power == newPowerVal_) return;
  // A show whose effect still stands gives way to the new one at its own end value. One whose stars fly has not
  // touched the counter yet, so the new show counts from where the counter stands. One that counts must end at once
  // as well: its count's last step closes the show, and would close the new one, which would then stand still with
  // its effect in the middle of the screen.
  if (stage_ == Stage::kEffect || stage_ == Stage::kCounting) set(newPowerVal_);
  newPowerVal_ = power;
  enter(Stage::kEffect);
  oEffectNode_ = nowSceneObj().add<Node>(kBoard);
  playEffect("Numerical_strength", oEffectNode_.get(), kBoard.center());
  ani_factory_t::createAnimation(kRollSeconds, power, g_mainPlayer.playerPower_, *oEffectNode_);
}

void PowerShow::advance() {
  const std::int64_t passed = gameClock().now() - startTime_;
  if (stage_ == Stage::kEffect && passed > kEffectSeconds) {
    enter(Stage::kStars);
    oEffectNode_.remove();
    // The stars land on the number that then counts. On our plate it stands right-aligned from 208 to 274 of the board
    // (at most 66 wide); the board's x 132 would bring them down on the plate's sword icon (centred at 127, 26 wide).
    ani_factory_t::createStarEffect(nowSceneObj(), label_.worldBounds().center().x);
  } else if (stage_ == Stage::kStars && passed > kStarSeconds) {
    enter(Stage::kCounting);
    const int from = std::exchange(g_mainPlayer.playerPower_, newPowerVal_);
    ani_factory_t::autoStepsChangeLabelToEnd(label_, from, newPowerVal_, kMostCountSteps, "%'d", [this] {
      enter(Stage::kIdle);
      onEnd_();
    });
  }
}

void PowerShow::enter(Stage stage) {
  stage_ = stage;
  startTime_ = gameClock().now();
}

}  // namespace stockade
