// The places of the star equipment screen and what a drop between two of them does. Places 1 to 20 are the bag, row
// by row from the top; 21 to 24 are the four holes of the chosen target, which open with the hero's level.
#pragma once

#include <optional>

#include "foundation/constants/stars.h"

namespace stockade {

inline constexpr int kFirstEquipPlace = 21;
inline constexpr int kLastEquipPlace = 24;

inline bool isBagPlace(int place) { return place >= 1 && place < kFirstEquipPlace; }
inline bool isEquipPlace(int place) { return place >= kFirstEquipPlace && place <= kLastEquipPlace; }

// The hero level that opens a hole (21 to 24); none for the buildings' fourth, which does not exist.
std::optional<int> starHoleOpensAt(int equipType, int place);

// What lies at a place when a dragged star is dropped on it.
struct DropTarget {
  int place = 0;
  bool hasStar = false;
  bool locked = false;  // Of the star there.
};

struct DraggedStar {
  int place = 0;
  bool locked = false;
  bool equippable = true;  // Its group is not 0.
};

enum class DropOutcome {
  kGlideBack,
  kGlideBackWithTip,  // Its target holds a star of the same group.
  kMove,              // Inside the bag; nothing is sent.
  kEquip,
  kUnequip,
  kMerge,
  kMergeIfGroupFits,  // A bag star onto a worn one: the survivor must fit the target.
};

// `busy` is any star request under way; `equipWaits` an equip in particular; `groupFree` that the target holds no star
// of the dragged star's group.
DropOutcome dropOutcome(const DraggedStar& star, const DropTarget& target, bool busy, bool equipWaits, bool groupFree);

}  // namespace stockade
