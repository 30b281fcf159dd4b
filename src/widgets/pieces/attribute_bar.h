// One attribute of a building, troop or spell: an icon, a bar against the highest level's value, and a text.
#pragma once

#include <optional>

#include "session/player/star_bonus.h"
#include "widgets/pictures/progress.h"

namespace stockade {

enum AttrBarType : int {
  BUILDING_ATTR_BAR_GOLD_CAPACITY = 1,
  BUILDING_ATTR_BAR_GOLD_PRODUCTION = 3,
  BUILDING_ATTR_BAR_HITPOINT = 5,
  BUILDING_ATTR_BAR_TROOP_CAPACITY = 6,
  BUILDING_ATTR_BAR_DAMAGE_SECOND = 7,
  ARMY_ATTR_BAR_DAMAGE_SECOND = 8,
  ARMY_ATTR_BAR_HITPOINT = 9,
  ARMY_ATTR_BAR_TRAINNING_GOLD = 10,
  ARMY_ATTR_BAR_TRAINNING_ELIXIR = 11,
  ARMY_ATTR_BAR_CURE_SECOND = 12,
  BUILDING_ATTR_BAR_DEFENSE_VALUE = 15,
  BUILDING_ATTR_BAR_WILD = 16,
  BUILDING_ATTR_BAR_JUMP = 17,
  BUILDING_ATTR_BAR_WILD_DAMAGE = 18,
  BUILDING_ATTR_BAR_SPELL_CAPACITY = 20,
};

struct Attribute {
  AttrBarType type{};
  double current = 0;
  double maximum = 0;
  std::optional<double> next;  // With it, even with 0, the bar shows what an upgrade gains.

  bool operator==(const Attribute&) const = default;
};

// Anchored at its lower left.
class AttributeBar final : public Node {
 public:
  AttributeBar(Size size, const Attribute& attribute);

  // The same type with other values. Costs nothing when they are unchanged.
  void show(const Attribute& attribute);
  // Null for a type that stars do not raise, and when they add nothing.
  Label* addStarAttrLabel(StarEffects stars);

 private:
  void redraw();

  Attribute shown_;
  ProgressBar* bar_;
  Label* text_;
  Label* bonus_ = nullptr;
};

// One bar of `size`: its fills follow `updateProgress` when it is shown again with other values.
Ref<AttributeBar> getAttrBar(Size size, const Attribute& attribute);

}  // namespace stockade
