#include "session/stars/star_holes.h"

#include <array>

namespace stockade {
namespace {

constexpr int kFirstHoleLevel = 15;
constexpr int kHoles = 4;

// The levels that open each hole, by target; 0 for a hole that does not exist.
constexpr std::array<int, kHoles> opensAt(int equipType) {
  switch (equipType) {
    case EQUIP_STAR_TYPE_HERO:
      return {15, 25, 35, 45};
    case EQUIP_STAR_TYPE_ARMY:
      return {20, 30, 40, 50};
    case EQUIP_STAR_TYPE_BUILDING:
      return {25, 35, 45, 0};
    default:
      return {};
  }
}

constexpr int kCheapRowPrice = 200;
constexpr int kLastRowPrice = 400;

}  // namespace

int openStarHoles(int heroLevel, int equipType) {
  if (heroLevel < kFirstHoleLevel) return 0;
  int open = 0;
  for (const int level : opensAt(equipType)) open += level > 0 && heroLevel >= level ? 1 : 0;
  return open;
}

std::optional<int> starHoleOpensAt(int equipType, int place) {
  if (!isEquipPlace(place)) return std::nullopt;
  const int level = opensAt(equipType)[place - kFirstEquipPlace];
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
