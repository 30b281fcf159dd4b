// A row of slots that show units with their level and count. It only draws; put it into a ScrollView to scroll it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"

namespace stockade {

struct ShownUnits {
  int unit_type = 0;
  int unit_count = 0;
  std::optional<int> unit_level;  // Without one, the player's researched level.

  bool operator==(const ShownUnits&) const = default;
};

struct UnitSlotLook {
  std::string_view emptyFrame = "interface/building_box.png";
  std::string_view filledFrame = "interface/building_box.png";
  // The slot's own size. A look is given the slot rather than the width of its picture, whose slot would be a third
  // of a per cent wider: less than a point, and nothing that any slot lines up with.
  Size size{92, 112};
  double gap = 4;
  bool greysEmpty = false;
  bool showsLosses = false;  // The count stands above the picture, in red.
  std::string_view countFormat = "x%d";
  Size picture{0.9, 0.7};    // Of the slot's width and height.
  bool badgeAtFoot = false;  // At the picture's lower left, in place of the slot's lower right corner.
};

// Smaller than its frames' art, so that ten slots fit within the middle of a battle's result.
inline constexpr UnitSlotLook kBattleSlots{.emptyFrame = "unit_bg/unit_white_bg.png",
                                           .filledFrame = "unit_bg/unit_gray_bg.png",
                                           .size = {70, 92},
                                           .showsLosses = true};

// One slot, anchored at its lower left; empty without a stack.
Ref<Node> unitSlot(const ShownUnits* stack, const UnitSlotLook& look = {});

// The level that the player has researched; absent for a type that is not unlocked.
std::optional<int> researchedLevel(int unitType);

struct UnitGridOptions {
  int columns = 15;
  bool sorted = false;  // By unit type.
  UnitSlotLook look;
  std::vector<ShownUnits> lostHeroes;  // They take the free slots, until the first reset.
};

// Anchored at its lower left. Units beyond the last slot are not shown.
class ui_soldier_list_layer_t final : public Node {
 public:
  ui_soldier_list_layer_t(std::vector<ShownUnits> units, UnitGridOptions options);

  // Redraws only the slots that change.
  void resetList(std::vector<ShownUnits> units);

 private:
  struct Slot {
    std::optional<ShownUnits> stack;
    Weak<Node> icon;
  };

  void onCleanup() override;
  void fill(std::vector<ShownUnits> units, const std::vector<ShownUnits>& heroes);

  UnitSlotLook look_;
  bool sorted_;
  std::vector<Slot> slots_;
};

}  // namespace stockade
