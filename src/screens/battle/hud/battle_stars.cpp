/*
 * Shows the percentage of damage and flies each earned star from the middle of the board into its
 * grey slot. requested_ is how many stars are due and landed_ how many have arrived; flyNext
 * closes the gap one star at a time, and each landing calls it again.
 */
#include "screens/battle/hud/battle_stars.h"

#include <algorithm>

#include "engine/particles/particle_emitter.h"
#include "foundation/diagnostics/script_error.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// A fifth of the board by a tenth. The plate stands behind the three slots and under the percentage.
constexpr Size kSize{kBoard.width * 0.2, kBoard.height * 0.1};
constexpr Size kPlate{125, 85};
constexpr double kSlotScale = 0.2;
constexpr std::string_view kEarned = "settleCount/big_star_y.png";

// Slots count from 1 and stand a sixth of the width apart; slot 2 is the middle one, over which
// the plate and the percentage are centred.
constexpr Point slotAt(int slot) { return {kSize.width * slot / 6 - 10, kSize.height / 8}; }

}  // namespace

BattleStars::BattleStars() : Node(kSize) {
  resmng::holdPlistRes(
      *this, {"ui/achieve/achieve.plist", "ui/settleCount/settleCount.plist", "ui/settleCount/unit_bg.plist"});
  add(nineSlice("unit_bg/unit_percentage_bg.png", kPlate, 15), Point{slotAt(2).x, kSize.height * 9 / 16});
  percentage_ = &add(createIBMLable("0%", 30), Point{slotAt(2).x, kSize.height}, anchor::kTop);
  for (int slot = 1; Sprite * &grey : slots_) {
    grey = &add(sprite("settleCount/big_star_g.png"), slotAt(slot++), anchor::kBottom);
    grey->setScale(kSlotScale);
  }
}

void BattleStars::updateNewStar(int count) {
  require(count >= landed_, "invalid _count star");
  // Bounded below by what was already asked for: after 2, a 1 that comes before any landing leaves
  // it at 2. The upper bound keeps landed_ within slots_ when flyNext uses it as an index.
  requested_ = std::clamp(count, requested_, kMostStars);
  flyNext();
}

void BattleStars::updatePercentage(int percent) { percentage_->setText(formatText("%d%%", percent)); }

void BattleStars::flyNext() {
  if (isFlying_ || landed_ == requested_) return;
  isFlying_ = true;
  Sprite& slot = *slots_[landed_];
  Sprite& star = add(sprite(kEarned), toLocal(kBoard.center()), anchor::kBottom);
  star.add(label(text(formatText("ui_battle_add_star_tips_%d", landed_ + 1)), 34), {star.width() / 2, -5},
           anchor::kTop);
  const auto land = [this, &slot] {
    slot.setFrame(kEarned);
    add(make<ParticleEmitter>("otherImage/bz.plist"), slot.position()).setRemovesWhenDone(true);
    ++landed_;
    // Cleared before flyNext, which would otherwise return at once and leave the remaining stars
    // waiting.
    isFlying_ = false;
    flyNext();
  };
  // A star takes 1.2 seconds. The slot turns yellow before the flying star is removed, so no grey
  // shows between them.
  star.run(sequence(scaleTo(0.1, 1.5), scaleTo(0.1, 0.8), delay(0.5),
                    together(moveTo(0.5, slot.position()), scaleTo(0.5, kSlotScale)), call(land), removeSelf()));
}

}  // namespace stockade
