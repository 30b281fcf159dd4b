/*
 * Reads the level at which a worn-star hole opens, and turns a drag between two places into one
 * outcome. Both functions only answer, so the caller sends the request and moves the star.
 */
#include "session/stars/star_holes.h"

namespace stockade {

std::optional<int> starHoleOpensAt(int equipType, int place) {
  if (!isEquipPlace(place)) return std::nullopt;
  // Place 21 reads entry 0 and place 24 entry 3; a level of 0 or less means no hole.
  const int level = starHoleLevels(equipType)[place - kFirstEquipPlace];
  return level > 0 ? std::optional(level) : std::nullopt;
}

DropOutcome dropOutcome(const DraggedStar& star, const DropTarget& target, bool busy, bool equipWaits, bool groupFree) {
  using enum DropOutcome;
  const bool fromBag = isBagPlace(star.place);
  const bool toBag = isBagPlace(target.place);
  if (fromBag && !toBag) {
    if (target.hasStar) return !star.locked && !busy ? kMergeIfGroupFits : kGlideBack;
    if (!star.equippable) return kGlideBack;
    // An equip still waiting gives the tip too, not only a group already worn.
    return !equipWaits && groupFree ? kEquip : kGlideBackWithTip;
  }
  if (!fromBag && toBag) {
    if (target.hasStar) return !star.locked && !busy ? kMerge : kGlideBack;
    return busy ? kGlideBack : kUnequip;
  }
  if (fromBag) {
    if (target.hasStar) return !star.locked && !busy ? kMerge : kGlideBack;
    return kMove;
  }
  // Between two worn stars the dragged one's own lock does not count.
  if (target.hasStar) return busy ? kGlideBack : kMerge;
  return kGlideBack;
}

}  // namespace stockade
