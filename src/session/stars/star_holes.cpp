#include "session/stars/star_holes.h"

namespace stockade {
namespace {

constexpr int kFirstHoleLevel = 15;
constexpr int kCheapRowPrice = 200;
constexpr int kLastRowPrice = 400;

}  // namespace

int openStarHoles(int heroLevel, int equipType) {
  if (heroLevel < kFirstHoleLevel) return 0;
  int open = 0;
  for (const int level : starHoleLevels(equipType)) open += level > 0 && heroLevel >= level ? 1 : 0;
  return open;
}

std::optional<int> starHoleOpensAt(int equipType, int place) {
  if (!isEquipPlace(place)) return std::nullopt;
  const int level = starHoleLevels(equipType)[place - kFirstEquipPlace];
  return level > 0 ? std::optional(level) : std::nullopt;
}

// The third row costs the same as any before it would.
int starRowPrice(int openRows) { return openRows >= 3 ? kLastRowPrice : kCheapRowPrice; }

DropOutcome dropOutcome(const DraggedStar& star, const DropTarget& target, bool busy, bool equipWaits, bool groupFree) {
  using enum DropOutcome;
  const bool fromBag = isBagPlace(star.place);
  const bool toBag = isBagPlace(target.place);
  if (fromBag && !toBag) {
    if (target.hasStar) return !star.locked && !busy ? kMergeIfGroupFits : kGlideBack;
    if (!star.equippable) return kGlideBack;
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
