#include <algorithm>

#include "config/formulas/calc.h"
#include "config/pictures.h"
#include "screens/info/building_figures.h"
#include "screens/info/building_pages.h"
#include "village/land/land.h"
#include "village/view_model/building/building_portrait.h"
#include "widgets/bases/building_screen.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr double kTop = 524;
constexpr Size kStrip{713, 101};
constexpr Point kStripAt{kBuildingScreenMiddle, 0.15 * kBuildingScreenSize.height};
constexpr double kStripTop = kStripAt.y + kStrip.height / 2;
constexpr ButtonLook kUpgradeButton{.size = {193, 85}, .fontSize = 30};
constexpr double kWarningAt = 0.78;  // Of the strip's width.
constexpr double kWarningWidth = 200;
// The town hall's cells, six in sight, a little narrower than their places; the units' boxes, six in a row.
constexpr double kUnlockTableWidth = 0.893 * kBuildingScreenSize.width;
constexpr Size kUnlockCell{kUnlockTableWidth / 6 - 17, 0.22 * kBuildingScreenSize.height};
constexpr double kUnlockPitch = kUnlockCell.width + 8;
constexpr Size kUnitBox{0.93 * kBuildingScreenSize.width / 6, 0.21 * kBuildingScreenSize.height};
constexpr double kUnitIconScale = 0.8;
constexpr int kFewestUnlockCells = 6;
// A building's picture in an unlock cell: a small building's at 0.8, a larger one's at 0.55, the tall archer tower and
// the sky lantern as high as the room above the count (the tower's width stops it a little short), and the powder
// barrel at 0.6.
constexpr int kSmallFootprint = 2;
constexpr double kSmallScale = 0.8;
constexpr double kLargeScale = 0.55;
constexpr double kSuperBombScale = 0.6;
// The room that the rim and the count under the picture leave. A tall picture stops at its top, since one as high as
// the whole cell would stand over the count that belongs below it.
constexpr Size kUnlockPictureRoom{kUnlockCell.width - 16, kUnlockCell.height - 28};

// Our pictures are drawn at the map's size: a building of two tiles is up to 154 points wide, one of three some 230 and
// one of four 300, so that at those scales they would stand 123, 127 and 165 points wide in a cell of 102 and hide its
// rim and its neighbour's. Such a picture is made smaller until it fits the room; the pictures of one tile, 60 to 78
// points wide, and the barrel keep their scales.
double unlockPictureScale(const BuildingRow& row, const Node& picture) {
  const double fits =
      std::min(kUnlockPictureRoom.width / picture.width(), kUnlockPictureRoom.height / picture.height());
  switch (row.sub_type) {
    case ARCHER_TOWER_TYPE:
    case AIR_TRAP_TYPE:
      return fits;
    case SUPER_BOMB_TYPE:
      return std::min(kSuperBombScale, fits);
    default:
      return std::min(row.width <= kSmallFootprint ? kSmallScale : kLargeScale, fits);
  }
}

}  // namespace

Ref<Node> createNewObjCellNode(const calc::Allowance* entry) {
  // Past the entries the table stays bare.
  if (!entry) return make<Node>(kUnlockCell);
  const Ref<Node> cell = nineSlice("interface/building_box.png", kUnlockCell, 14);
  const BuildingRow& row = config::buildings().at(entry->buildingId);
  const Ref<Node> picture = buildingPicture(row);
  picture->setScale(unlockPictureScale(row, *picture));
  cell->add(picture, kUnlockCell.at(0.5, 0.56));
  cell->add(createIBMLable(formatText("x %d", entry->count), 20), {kUnlockCell.width - 6, 4}, anchor::kBottomRight);
  if (entry->isNew) {
    cell->add(captioned(nineSlice("numItemGround.png", {50, 28}), label(text("newBuildingInfo"), 16)), {28, 19});
  }
  return cell;
}

namespace {

Ref<Node> unlockedBuildings(const BuildingRow& hall) {
  const std::vector<calc::Allowance> entries = calc::calcNewBuilding(hall.level, hall.level + 1);
  const int count = std::max(static_cast<int>(entries.size()), kFewestUnlockCells);
  const auto fill = [entries](Node& cell, int index) {
    cell.add(createNewObjCellNode(index < std::ssize(entries) ? &entries[index] : nullptr), cell.size().center());
  };
  const Size view{kUnlockTableWidth, kUnlockCell.height};
  return make<TableView>(
      view,
      TableOptions{.axis = Axis::Horizontal, .count = count, .cellSize = {kUnlockPitch, view.height}, .fill = fill});
}

Ref<Node> unlockedUnits(const std::vector<const ArmyRow*>& units) {
  Nodes cells;
  for (const ArmyRow* unit : units) {
    const Ref<Node> box = nineSlice("interface/train_box.png", kUnitBox, 14);
    box->add(sprite(global::soldierRes(unit->type_id)), kUnitBox.center()).setScale(kUnitIconScale);
    cells.emplace_back(box);
  }
  if (cells.empty()) cells.emplace_back(well(kUnitBox));
  return row(cells, 0);
}

// What the next level unlocks, or else the facts of a defence. Null when there is neither.
Ref<Node> details(const BuildingRow& row) {
  const auto titled = [](std::string_view key, Ref<Node> list) {
    return column({inkLabel(text(key), 19, theme::kInk, kPanelWidth), std::move(list)}, 1);
  };
  switch (row.sub_type) {
    case TOWNHALL_TYPE:
      return titled("unlockBuildingInfo", unlockedBuildings(row));
    case BARRACKS_TYPE:
      return titled("unlockSoldierInfo", unlockedUnits(calc::calcNewSoldier(row.level + 1)));
    case SPELLFACTORY_TYPE:
      return titled("unlockSpellInfo", unlockedUnits(calc::calcNewSpell(row.level + 1)));
    default:
      return addDefenceObjInfo(row);
  }
}

std::string warningOf(const UpgradeInfo& info, const BuildingRow& next) {
  if (info.result == INFO_UPGRADE_NO_TOWN_LEVEL) return text("ui_shop_town_level", next.townhall_level);
  switch (info.cost->type) {
    case COST_GOLD:
      return text("goldIsNotEnough");
    case COST_ELIXIR:
      return text("elixirIsNotEnough");
    case COST_DARKELIXIR:
      return text("darkElixirIsNotEnough");
    default:
      return text("ui_buy_gem_tips_title");
  }
}

}  // namespace

BuildingUpgradePage::BuildingUpgradePage(const obj_t& building, std::function<void(Cost)> onUpgrade) {
  const BuildingRow& row = *building.configData;
  const BuildingRow& next = *building.nextConfig;
  double bottom = kStripTop;
  if (const Ref<Node> shown = details(row)) {
    bottom = add(shown, {kBuildingScreenMiddle, kStripTop + 4}, anchor::kBottom).bounds().top();
  }

  // The time box stands under the picture in the room that the unlocks or the weapon's facts leave above them, not
  // with its top at 315 of the panel's 602 points: at least 74 high, it would reach down to 241, into the area of those
  // rows, which rises from 36 to 307, and over the town hall's cells and a barracks' troops.
  const double middle = (kTop + bottom) / 2;
  const Ref<Node> time = timeBox(next.build_time, &VipRow::building_reduce_upgrade_rate, VipLine::kAtAnyRate);
  const Size room{236, std::min(kTop - bottom - time->height() - 10, 240.0)};
  add(column({buildingPortrait(next, fillLevel(building, next), room), time}), {kPictureX, middle});
  add(make<AttributeBars>(upgradeAttributes(row, next)), {kBarsX, middle});
  addCostButton(building, std::move(onUpgrade));
}

void BuildingUpgradePage::addCostButton(const obj_t& building, std::function<void(Cost)> onUpgrade) {
  const BuildingRow& next = *building.nextConfig;
  const obj_t* hall = building.land().objects().getTownHall();
  const UpgradeInfo info = getUpgradeInfo(next, hall ? hall->configData->level : 0);
  const bool warns = info.result != INFO_UPGRADE_NORMAL;
  Node& strip =
      add(nineSlice(warns ? "interface/level_up_box_2.png" : "interface/level_up_box.png", kStrip, 14), kStripAt);

  const auto upgrade = [onUpgrade = std::move(onUpgrade), cost = info.cost.value_or(Cost())] { onUpgrade(cost); };
  if (info.cost) {
    CostButton& priced = strip.add(costButton(*info.cost, upgrade, kUpgradeButton), kStrip.center());
    if (info.result == INFO_UPGRADE_NO_MONEY) priced.setPriceColor(UPGRADE_NO_RESOURCE_COLOR);
    upgradeButton_ = &priced;
  } else {
    upgradeButton_ = &strip.add(button(text("ui_okCancelLayer_ok"), upgrade, kUpgradeButton), kStrip.center());
  }
  upgradeButton_->setEnabled(info.result != INFO_UPGRADE_NO_TOWN_LEVEL);
  if (!warns) return;
  strip.add(label(text("attentionTitle"), 22, theme::kRed, kWarningWidth), kStrip.at(kWarningAt, 0.74));
  strip.add(paragraph(warningOf(info, next), {kWarningWidth, 50}, {.size = 19, .color = theme::kRedInk}),
            kStrip.at(kWarningAt, 0.35));
}

}  // namespace stockade
