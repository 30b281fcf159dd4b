// The pieces that the panels of buildings, troops and spells are made of. All are anchored at their centre.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/tables/vip.h"
#include "widgets/bases/building_screen.h"
#include "widgets/layout/layout.h"
#include "widgets/pieces/attribute_bar.h"

namespace stockade {

// The middles of a panel's picture and of the bars beside it, and the widths of those bars and of the whole.
inline constexpr double kPictureX = 158;
inline constexpr double kBarsX = 528;
inline constexpr double kBarsWidth = 0.6 * kBuildingScreenSize.width;
inline constexpr double kPanelWidth = 732;

// A column of bars.
class AttributeBars final : public Column {
 public:
  // A bar is given a tenth of the panel's height, and takes 0.9 of it.
  static constexpr Size kBarSize{kBarsWidth, 0.1 * kBuildingScreenSize.height};
  static constexpr double kBarHeight = 0.9 * kBarSize.height;

  // Each gets the label of what `stars` add to it. `step` is from one bar's top to the next one's.
  explicit AttributeBars(const std::vector<Attribute>& attributes, StarEffects stars = {}, double step = kBarHeight);

  // The same attributes with other values.
  void show(const std::vector<Attribute>& attributes);

 private:
  std::vector<AttributeBar*> bars_;
};

struct Fact {
  std::string name;
  std::string value;
  std::string bonus;  // What stars add, shown behind the value.
  std::string_view icon;
};

using FactRow = std::vector<Fact>;

// Rows with a rule under each. An empty row is left out, and the table is null when all are.
Ref<Node> factTable(const std::vector<FactRow>& rows, int columns, Size rowSize, double textSize = 18);

// One row of a spell's figures, of `size`: a line at 0.48 of its width divides the name, which ends short of it, from
// the value just after it, with a rule along the foot.
Ref<Node> getAttackItem(Size size, std::string_view name, std::string_view value);

// Whether a VIP player sees what the level saves only while its rate saves something, or at any rate.
enum class VipLine { kWhileItSaves, kAtAnyRate };

// How long an upgrade takes. With `saving`, also what that rate of the player's VIP level takes off.
Ref<Node> timeBox(int seconds, double VipRow::*saving = nullptr, VipLine shown = VipLine::kWhileItSaves);

// Keys of the texts for what a weapon hits.
struct TargetWords {
  std::string_view air;
  std::string_view ground;
  std::string_view both;
};

struct ArmyRow;

// Absent when it hits nothing.
std::optional<std::string> targetsText(const ArmyRow& unit, const TargetWords& words);

}  // namespace stockade
