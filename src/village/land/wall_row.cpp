#include "village/land/wall_row.h"

#include <algorithm>
#include <cmath>

#include "config/text.h"
#include "foundation/constants/board.h"
#include "logic/objects/building.h"
#include "logic/village.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/payments.h"
#include "village/view_model/vm_building.h"
#include "widgets/dialogs/stock_dialogs.h"

namespace stockade {
namespace {

constexpr int kWhite = 255;
constexpr double kPulseDepth = 120;
constexpr double kPulseHalfSeconds = 0.5;

bool canBeUpgraded(const obj_t& wall) {
  const obj_t* hall = wall.land().objects().getTownHall();
  return !wall.isGone() && hall && wall.nextConfig && wall.nextConfig->townhall_level <= hall->configData->level;
}

Cost upgradeCostOf(const std::vector<obj_t*>& walls) {
  Cost total;
  for (const obj_t* wall : walls) {
    if (!canBeUpgraded(*wall)) continue;
    const Cost cost = config::getCostTypeAndVal(wall->nextConfig->build_cost);
    total = {cost.type, total.amount + cost.amount};
  }
  return total;
}

// Answers what is missing of the price; 0 when the walls have been upgraded. Each pays for itself. The first wall that
// refuses has made its own offer, of a builder say, and the walls after it would only make it again.
int tryToUpgrade(const std::vector<obj_t*>& walls) {
  const Cost cost = upgradeCostOf(walls);
  const AmountResult enough = global::g_mainPlayer.hasEnoughResource(cost.type, cost.amount);
  if (!enough) return enough.amount;
  for (obj_t* wall : walls) {
    if (canBeUpgraded(*wall) && !wall->building().startUpgrade()) break;
  }
  return 0;
}

}  // namespace

obj_t* posHasWall(const land_t& land, GridCell tile) {
  const CLogicBuilding* wall = land.village().wallAt(tile);
  const CGameObject* shown = wall ? presentationOf(*wall) : nullptr;
  return shown ? &shown->obj() : nullptr;
}

std::vector<obj_t*> getRowWalls(const land_t& land, GridCell from, GridCell step) {
  require(step != GridCell{}, "a row of walls needs a direction");
  std::vector<obj_t*> walls;
  while (obj_t* wall = posHasWall(land, from = {from.x + step.x, from.y + step.y})) walls.push_back(wall);
  return walls;
}

void updateWallFigure(const obj_t& wall, bool joining) {
  if (!wall.is(BUILDING_TYPE_WALL)) return;
  const auto neighbour = [&, tile = wall.origin()](int x, int y) {
    return posHasWall(wall.land(), {tile.x + x, tile.y + y});
  };
  wall.buildingView().setSide(joining && neighbour(-1, 0), joining && neighbour(0, -1));
  const auto change = joining ? &vm_building_t::addSide : &vm_building_t::removeSide;
  if (const obj_t* next = neighbour(1, 0)) (next->buildingView().*change)(true, false);
  if (const obj_t* next = neighbour(0, 1)) (next->buildingView().*change)(false, true);
}

void WallRow::setRowSelectedWalls(obj_t& wall) {
  // One that waits on a blocked spot stands in no row.
  if (!wall.is(BUILDING_TYPE_WALL) || isSelected() || wall.buildingView().isCollision()) return;
  const auto runAlong = [&](GridCell step) {
    std::vector run = getRowWalls(land_, wall.origin(), {-step.x, -step.y});
    std::ranges::reverse(run);
    run.push_back(&wall);
    std::ranges::copy(getRowWalls(land_, wall.origin(), step), std::back_inserter(run));
    return run;
  };
  const std::vector alongX = runAlong({1, 0});
  const std::vector alongY = runAlong({0, 1});
  m_bRowSideX = alongX.size() >= alongY.size();
  walls_ = m_bRowSideX ? alongX : alongY;
  selected_ = static_cast<int>(std::ranges::find(walls_, &wall) - walls_.begin());

  for (const obj_t* member : walls_) {
    land_.ground().setBuildingGrass(*member, false);
    member->buildingView().setMoveBegin();
    member->buildingView().setGrassNodeColor(NORMAL_COLOR);
  }
  addArrows();
  wall.buildingView().sprite().stopAction(BUILDING_T_ACTION_SETSELECTED_TAG);
  startPulse();
}

void WallRow::addArrows() const {
  const bool x = m_bRowSideX;
  walls_[selected_]->buildingView().removeArrows();
  walls_.front()->buildingView().addArrowsBySide(!x, false, x, false);
  walls_[(walls_.size() - 1) / 2]->buildingView().addArrowsBySide(x, x, !x, !x);
  walls_.back()->buildingView().addArrowsBySide(false, !x, false, x);
}

// A grey that falls from white by 120 in half a second and rises again. Each half holds at its end for the frame that
// reaches it, and turns at the next one, however long that frame was.
void WallRow::startPulse() {
  tint(kWhite);
  m_oTintRowWalls =
      land_.everyFrame([this, level = double{kWhite}, change = -kPulseDepth, t = 0.0](double elapsed) mutable {
        if (t >= kPulseHalfSeconds) {
          t = 0;
          level += change;
          change = -change;
        }
        t = std::min(t + elapsed, kPulseHalfSeconds);
        tint(static_cast<int>(std::lround(level + change * t / kPulseHalfSeconds)));
      });
}

void WallRow::tint(int grey) const {
  for (const obj_t* wall : walls_) wall->buildingView().sprite().setColor(Color(grey, grey, grey));
}

bool WallRow::isRowSelectedObj(const obj_t* obj) const { return std::ranges::find(walls_, obj) != walls_.end(); }

GridCell WallRow::tileOf(int index, GridCell selectedTile) const {
  (m_bRowSideX ? selectedTile.x : selectedTile.y) += index - selected_;
  return selectedTile;
}

Rect WallRow::areaWith(GridCell tile) const {
  const Point first = toPoint(tileOf(0, tile));
  const auto length = static_cast<double>(walls_.size());
  return {first.x, first.y, m_bRowSideX ? length : 1, m_bRowSideX ? 1 : length};
}

void WallRow::moveRowSelectedWall(Point pixel) {
  const grids_t& grid = land_.grids();
  for (int i = 0; i < std::ssize(walls_); ++i) {
    walls_[i]->buildingView().setPosition(pixel + grid.cornerOf(tileOf(i, {})) - grid.cornerOf({}));
  }
}

void WallRow::updateRowSelected(std::optional<GridCell> movedTo) {
  if (!isSelected()) return;
  m_oTintRowWalls.cancel();
  tint(kWhite);

  obj_t& chosen = *walls_[selected_];
  if (movedTo) {
    // The leading wall goes first, so that none gives up a tile which another has just taken. Only a move along the
    // row's own axis can do that; every other move goes upper side first.
    const GridCell from = chosen.origin();
    const bool backwards =
        m_bRowSideX ? movedTo->y == from.y && movedTo->x < from.x : movedTo->x == from.x && movedTo->y < from.y;
    const int count = static_cast<int>(walls_.size());
    for (int step = 0; step < count; ++step) {
      const int i = backwards ? step : count - 1 - step;
      land_.selection().updateBuildingPosition(*walls_[i], tileOf(i, *movedTo));
    }
  }
  for (const obj_t* wall : std::exchange(walls_, {})) {
    land_.ground().setBuildingGrass(*wall, true);
    vm_building_t& view = wall->buildingView();
    view.setMoveEnd();
    view.setCollision(false);
    view.removeArrows();
    updateBuildingZOrder(*wall);
  }
  if (movedTo) chosen.buildingView().createArrows();
}

Cost WallRow::getWholeRowUpgradeCost() const { return upgradeCostOf(walls_); }

void WallRow::doRowSelectedWallsUpgrade() {
  const Cost cost = getWholeRowUpgradeCost();
  if (cost.amount == 0) {
    showColorTips(text("achieve_highest_level_upgrade_town_hall"));
    return;
  }
  const int missing = tryToUpgrade(walls_);
  if (missing == 0) return;

  // A wall's price is read from its row and may name another resource than gold; the offer is then for what is
  // missing of that, as for any building's upgrade, since gold that is dug would not pay. Gold is offered as digging.
  if (cost.type == COST_GEMS) return ui_factory_t::createIntoShopTips();
  // The retry is for the row as it was, also when it is no longer selected by then.
  payments::offerMissing(
      {cost.type, missing}, walls_[selected_]->lifetime(), [walls = walls_] { tryToUpgrade(walls); },
      [](BuyResult result) {
        if (result != BUY_RESULT_NO_STORAGE) return;
        showColorTips(text("flag_s2c_get_vip_reward_storage_space_limit"));
        guide::AchieveTargetGuide(TARGET_GUIDE_CANCEL_UPGRADE, 0, WALL_TYPE);
      });
}

}  // namespace stockade
