/*
 * Builds a fixed row of unit slots and keeps it in step with a list of stacks. A slot is a frame
 * that holds a picture, a count and a level badge, all placed from the look's shares of the slot's
 * size; without a stack it stays a bare frame. The row asks for its sheet before it first draws
 * and gives it back at cleanup. Both the constructor and resetList() go through fill(), which
 * rebuilds only the slots whose stack has changed.
 */
#include "widgets/pieces/unit_grid.h"

#include <algorithm>

#include "config/pictures.h"
#include "foundation/constants/units.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "session/village/home.h"
#include "widgets/pictures/sprites.h"
#include "widgets/pieces/badges.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/numbers.h"

namespace stockade {
namespace {

constexpr double kSlotCap = 14;
constexpr double kPictureTop = 8;    // Below the slot's top edge.
constexpr double kStripShare = 0.2;  // Of the slot's height.
constexpr double kStripInset = 2;    // From the edge that it lies along.
constexpr double kStripCap = 5;
constexpr std::string_view kSheet = "ui/settleCount/unit_bg.plist";

// A stack's own level comes first. A troop without one takes the researched level, then 1; a hero
// without one goes straight to 1, for which the badge is empty.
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

  // At home the picture hangs from the top, over the count along the foot; in a battle's report it stands on the foot,
  // under the losses along the top.
  const auto [width, height] = look.size;
  // With the default look the box is 82.8 by 78.4 points and hangs from 104, so it ends at 25.6,
  // just clear of the count's strip, which spans 2 to 24.4.
  Sprite& picture = slot->add(
      fitted(global::soldierRes(stack->unit_type), {width * look.picture.width, height * look.picture.height}),
      look.showsLosses ? Point{width / 2, 0} : Point{width / 2, height - kPictureTop},
      look.showsLosses ? anchor::kBottom : anchor::kTop);

  const Size strip{width, height * kStripShare};
  const Point countAt{width / 2,
                      look.showsLosses ? height - kStripInset - strip.height / 2 : kStripInset + strip.height / 2};
  if (!look.showsLosses) slot->add(nineSlice("unit_bg/count_bg.png", strip, kStripCap), countAt);
  slot->add(createIBMLable(formatText(look.countFormat, stack->unit_count), 20,
                           look.showsLosses ? COLOR_RED : COLOR_WHITE),
            countAt)
      .setMaxWidth(strip.width);

  // In the corner, over the end of the count's strip, which would hide it.
  LevelBadge& badge = slot->add(badgeOf(*stack), {0, 0});
  // The badge still stands at the origin, so the plate's centre is also its offset from the
  // badge's position. Taking that offset off the wanted middle places a plate of any width. One 30
  // points square goes to (77, 15) in a 92-point slot.
  const Rect plate = badge.toParentTransform().apply(badge.plateBounds());
  const Size half = plate.size() * 0.5;
  const Rect drawn = picture.bounds();
  const Point middle =
      look.badgeAtFoot ? Point{drawn.x + half.width, drawn.y + half.height} : Point{width - half.width, half.height};
  badge.setPosition(middle - plate.center());
  return slot;
}

ui_soldier_list_layer_t::ui_soldier_list_layer_t(std::vector<ShownUnits> units, UnitGridOptions options)
    : look_(options.look), sorted_(options.sorted), slots_(options.columns) {
  resmng::loadPlistRes(g_res_prefix + std::string(kSheet));
  // No gap follows the last slot: 15 columns of 92 points with gaps of 4 make 1436.
  setSize({options.columns * (look_.size.width + look_.gap) - look_.gap, look_.size.height});
  fill(std::move(units), options.lostHeroes);
}

void ui_soldier_list_layer_t::onCleanup() { resmng::unloadPlistRes(g_res_prefix + std::string(kSheet)); }

void ui_soldier_list_layer_t::resetList(std::vector<ShownUnits> units) { fill(std::move(units), {}); }

void ui_soldier_list_layer_t::fill(std::vector<ShownUnits> units, const std::vector<ShownUnits>& heroes) {
  if (sorted_) std::ranges::sort(units, {}, &ShownUnits::unit_type);
  // Added after the sort, so that the heroes follow the units whatever their types.
  units.insert(units.end(), heroes.begin(), heroes.end());
  for (int i = 0; i < std::ssize(slots_); ++i) {
    Slot& slot = slots_[i];
    const auto stack = i < std::ssize(units) ? std::optional(units[i]) : std::nullopt;
    // The icon is tested too, because a new slot's absent stack already equals that of a free
    // column, whose empty frame must still be drawn once.
    if (slot.icon && slot.stack == stack) continue;
    slot.icon.remove();
    slot = {stack, add(unitSlot(stack ? &*stack : nullptr, look_), {i * (look_.size.width + look_.gap), 0})};
  }
}

}  // namespace stockade
