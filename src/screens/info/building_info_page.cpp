#include <algorithm>
#include <cmath>

#include "screens/info/building_figures.h"
#include "screens/info/building_pages.h"
#include "session/player/player.h"
#include "village/view_model/building/building_portrait.h"
#include "widgets/bases/building_screen.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr double kCheckSeconds = 0.5;
constexpr Size kPortrait{236, 220};
// With no bars beside it the picture has the width of the panel; what it does not fill stays bare around it.
constexpr Size kLonePortrait{320, 300};
constexpr double kLonePortraitRoom = 40;
// The state card stands on the body's floor and is at most this tall; what it leaves goes to the picture and bars. Its
// width is a share of the panel's.
constexpr Size kState{0.94 * kBuildingScreenSize.width, 246};
constexpr double kStateBottom = 35;
constexpr double kStatePadding = 24;
constexpr double kUpperTop = 527;
constexpr double kDescriptionHeight = 96;  // A longer one shrinks into it.
// Of the state card's width: narrower under the facts of a weapon, and narrower still for the hero station.
constexpr double kDescriptionShare = 0.95;
constexpr double kDescriptionUnderFacts = 0.85;
constexpr double kHeroStationDescription = 0.7;
constexpr double kListWidth = 0.9 * kBuildingScreenSize.width;
constexpr int kHousedSlots = 10;
// Of the grid's height.
constexpr double kHousedViewHeight = 1.2;
constexpr int kCastleSlots = 15;
// Six cells of the castle's table in sight, each a little narrower than its place.
constexpr double kCastleTableWidth = 0.893 * kBuildingScreenSize.width;
constexpr UnitSlotLook kCastleCell{.size = {kCastleTableWidth / 6 - 17, 0.22 * kBuildingScreenSize.height},
                                   .gap = 8,
                                   .countFormat = "%d x",
                                   .picture = {1, 0.8},
                                   .badgeAtFoot = true};

// As many whole slots as the card has room for, so that the last one in sight is not cut at the edge. The view is
// `heightShare` of the list's height, with the list along its top.
Ref<Node> scrolling(Ref<Node> list, const UnitSlotLook& look = {}, double room = kListWidth, double heightShare = 1) {
  const double step = look.size.width + look.gap;
  const double shown = std::min(list->width(), std::floor((room + look.gap) / step) * step - look.gap);
  const Size content{list->width(), heightShare * list->height()};
  const auto view = make<ScrollView>(Size{shown, content.height}, content, Axis::Horizontal);
  view->content().add(std::move(list), {0, content.height}, anchor::kTopLeft);
  return view;
}

// One entry for each type and level of the castle's troops, as the server told them.
std::vector<ShownUnits> getCastleArmyData() {
  std::vector<ShownUnits> troops;
  for (const auto& [type, levels] : g_mainPlayer.tCastleArmy_) {
    for (const auto& [level, count] : levels) {
      if (count > 0) troops.push_back({type, count, level});
    }
  }
  return troops;
}

Ref<Node> castleTroops() {
  return scrolling(
      make<ui_soldier_list_layer_t>(getCastleArmyData(), UnitGridOptions{.columns = kCastleSlots, .look = kCastleCell}),
      kCastleCell, kCastleTableWidth);
}

}  // namespace

BuildingInfoPage::BuildingInfoPage(obj_t& building)
    : obj_(building), m_nCurUsedPopulation(g_mainPlayer.usedPopulation_) {
  const BuildingRow& row = *building.configData;
  const auto stars = player_t::addLuckyStarAttr(g_mainPlayer.star_equip_building);
  const std::vector<Attribute> attributes = presentAttributes(building);

  // A card as tall as what it holds, so that a short description does not sit in a wide empty pane.
  const Ref<Node> units = housedUnits();
  const Ref<Node> facts = addDefenceObjInfo(row);
  const double share = row.sub_type == HERO_STATION ? kHeroStationDescription
                       : facts                      ? kDescriptionUnderFacts
                                                    : kDescriptionShare;
  const Size box{share * kState.width, kDescriptionHeight};
  Ref<Node> description = paragraph(row.description, {box.width, 0});
  if (description->height() > box.height) description = paragraph(row.description, box);
  const Ref<Node> state = column({units, facts, description}, 10);
  const Size stateSize{kState.width, std::min(kState.height, state->height() + 2 * kStatePadding)};
  add(card(stateSize), {kBuildingScreenMiddle, kStateBottom + stateSize.height / 2}).add(state, stateSize.center());

  const double upperY = (kStateBottom + stateSize.height + kUpperTop) / 2;
  bars_ = &add(make<AttributeBars>(attributes, stars), {kBarsX, upperY});
  const Size lone{kLonePortrait.width,
                  std::min(kLonePortrait.height, kUpperTop - kStateBottom - stateSize.height - kLonePortraitRoom)};
  add(buildingPortrait(row, fillLevel(building, row), attributes.empty() ? lone : kPortrait),
      {attributes.empty() ? kBuildingScreenMiddle : kPictureX, upperY});
  every(kCheckSeconds, [this] { refreshAttrBar(); });
}

Ref<Node> BuildingInfoPage::housedUnits() {
  if (obj_->is(ALLIANCE_CASTLE_TYPE)) return castleTroops();
  if (obj_->configData->housing_space <= 0) return nullptr;
  const auto grid =
      make<ui_soldier_list_layer_t>(getAllUnits(*obj_), UnitGridOptions{.columns = kHousedSlots, .sorted = true});
  m_tUnitNode = grid.get();
  return scrolling(grid, {}, kListWidth, kHousedViewHeight);
}

void BuildingInfoPage::refreshAttrBar() {
  if (!obj_) return;
  bars_->show(presentAttributes(*obj_));
  const int used = g_mainPlayer.usedPopulation_;
  const bool changed = std::exchange(m_nCurUsedPopulation, used) != used;
  // Spells take no housing, so theirs are counted each time.
  if (m_tUnitNode && (changed || obj_->is(SPELLFACTORY_TYPE))) m_tUnitNode->resetList(getAllUnits(*obj_));
}

}  // namespace stockade
