/*
 * Draws a row of unit stacks, each slot holding a picture, a level badge and a count, or just its
 * frame when empty. The number of slots is fixed at construction. The constructor and a reset
 * share one fill, which compares each slot's stack with the new one and rebuilds only where they
 * differ.
 */
#include "widgets/controls/unit_grid.h"

#include <algorithm>

#include "config/pictures.h"
#include "foundation/constants/units.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "session/village/home.h"
#include "widgets/controls/badges.h"
#include "widgets/controls/numbers.h"
#include "widgets/controls/sprites.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr double kSlotCap = 14;
constexpr double kMargin = 5;

// A hero without a given level counts as level 1; other units fall back on the researched level
// first, then on 1.
Ref<LevelBadge> badgeOf(const ShownUnits& stack) {
  if (isHeroType(stack.unit_type)) return getHeroLevelNode(stack.unit_level.value_or(1));
  return getLevelNode(stack.unit_level.value_or(researchedLevel(stack.unit_type).value_or(1)));
}

}  // namespace

std::optional<int> researchedLevel(int unitType) {
  const auto found = global::homeData.armyLevel.find(unitType);
  if (found == global::homeData.armyLevel.end() || found->second < 1) return std::nullopt;
  return found->second;
}

Ref<Node> unitSlot(const ShownUnits* stack, const UnitSlotLook& look) {
  const Ref<NineSlice> slot = nineSlice(stack ? look.filledFrame : look.emptyFrame, look.size, kSlotCap);
  slot->setGrey(!stack && look.greysEmpty).setAnchor(anchor::kBottomLeft);
  if (!stack) return slot;

  const auto [width, height] = look.size;
  // In a slot of 100 by 120 the strip is 90 by 24 and the picture's side 86. Normally the picture
  // stands at 29, above the strip's 4 to 28; with losses it drops to 5 and the count moves up to
  // 93 to 117.
  const Size strip{width - 2 * kMargin, height * 0.2};
  const double side = std::min(strip.width, height - strip.height - 2 * kMargin);
  const double pictureBottom = look.showsLosses ? kMargin : height - kMargin - side;
  slot->add(icon(global::soldierRes(stack->unit_type), side), {width / 2, pictureBottom}, anchor::kBottom);
  slot->add(badgeOf(*stack), {width - 38, pictureBottom + 20});

  const Point countAt{width / 2, look.showsLosses ? height - 3 - strip.height / 2 : 4 + strip.height / 2};
  if (!look.showsLosses) slot->add(nineSlice("unit_bg/count_bg.png", strip), countAt);
  slot->add(createIBMLable(formatText(look.countFormat, stack->unit_count), 20,
                           look.showsLosses ? COLOR_RED : COLOR_WHITE),
            countAt)
      .setMaxWidth(strip.width);
  return slot;
}

ui_soldier_list_layer_t::ui_soldier_list_layer_t(std::vector<ShownUnits> units, UnitGridOptions options)
    : look_(options.look), sorted_(options.sorted), slots_(options.columns) {
  resmng::loadPlistRes(g_res_prefix + "ui/settleCount/unit_bg.plist");
  setSize({options.columns * (look_.size.width + look_.gap) - look_.gap, look_.size.height});
  fill(std::move(units), options.lostHeroes);
}

// Passes no heroes, so those given at construction go with the first reset.
void ui_soldier_list_layer_t::resetList(std::vector<ShownUnits> units) { fill(std::move(units), {}); }

void ui_soldier_list_layer_t::fill(std::vector<ShownUnits> units, const std::vector<ShownUnits>& heroes) {
  // Sorted before the heroes are appended, so these stay last, and are the first cut off when
  // there are more stacks than slots.
  if (sorted_) std::ranges::sort(units, {}, &ShownUnits::unit_type);
  units.insert(units.end(), heroes.begin(), heroes.end());
  for (int i = 0; i < std::ssize(slots_); ++i) {
    Slot& slot = slots_[i];
    const auto stack = i < std::ssize(units) ? std::optional(units[i]) : std::nullopt;
    // The icon is tested too, since a slot without a node must be built even if its stack compares
    // equal.
    if (slot.icon && slot.stack == stack) continue;
    slot.icon.remove();
    slot = {stack, add(unitSlot(stack ? &*stack : nullptr, look_), {i * (look_.size.width + look_.gap), 0})};
  }
}

}  // namespace stockade
