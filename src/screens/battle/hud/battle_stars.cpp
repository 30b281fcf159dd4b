#include "screens/battle/hud/battle_stars.h"

#include <algorithm>

#include "engine/particles/particle_emitter.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// One plate holds the three slots and the percentage: our plate is drawn to frame them together, where slots spread
// over a fifth of the board would stand off it.
constexpr Size kSize{136, 92};
constexpr double kSlotScale = 0.22;
constexpr double kSlotSpacing = 39;
constexpr std::string_view kEarned = "settleCount/big_star_y.png";

}  // namespace

BattleStars::BattleStars() : Node(kSize) {
  add(nineSlice("unit_bg/unit_percentage_bg.png", kSize, 15), kSize.center());
  percentage_ = &add(createIBMLable("0%", 30), kSize.at(0.5, 0.72));
  for (double x = kSize.width / 2 - kSlotSpacing; Sprite * &slot : slots_) {
    slot = &add(sprite("settleCount/big_star_g.png"), {x, 29});
    slot->setScale(kSlotScale);
    x += kSlotSpacing;
  }
}

void BattleStars::updateNewStar(int count) {
  require(count >= landed_, "invalid _count star");
  requested_ = std::clamp(count, requested_, kMostStars);
  flyNext();
}

void BattleStars::updatePercentage(int percent) { percentage_->setText(formatText("%d%%", percent)); }

void BattleStars::flyNext() {
  if (isFlying_ || landed_ == requested_) return;
  isFlying_ = true;
  Sprite& slot = *slots_[landed_];
  Sprite& star = add(sprite(kEarned), toLocal(kBoard.center()));
  star.add(label(text(formatText("ui_battle_add_star_tips_%d", landed_ + 1)), 34), {star.width() / 2, -5},
           anchor::kTop);
  const auto land = [this, &slot] {
    slot.setFrame(kEarned);
    add(make<ParticleEmitter>("otherImage/bz.plist"), slot.position()).setRemovesWhenDone(true);
    ++landed_;
    isFlying_ = false;
    flyNext();
  };
  star.run(sequence(scaleTo(0.1, 1.5), scaleTo(0.1, 0.8), delay(0.5),
                    together(moveTo(0.5, slot.position()), scaleTo(0.5, kSlotScale)), call(land), removeSelf()));
}

}  // namespace stockade
