/*
 * Two layers: a field of tiles with a hole in it, and a battle map with ready-placed buildings
 * that can be dragged, zoomed and sent troops. The map's touch handlers share two counters, which
 * tell a tap from other gestures. A tap runs a path search over the land's pather and logs the
 * result, while drags, pinches and wheel steps go to the scale container.
 */
#include "screens/dev_tools/land_cases.h"

#include <cmath>

#include "config/tables/army.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "village/factory/obj_factory.h"
#include "village/older/path_search.h"
#include "widgets/pictures/sprites.h"

namespace stockade {
namespace {

constexpr int kTownHall = 10001;
constexpr int kCannon = 11401;
constexpr int kWall = 11601;
constexpr int kGoldMine = 10303;
constexpr int kCrossbow = 12701;
constexpr int kBarbarian = 20001;
constexpr int kHealer = 20701;

constexpr double kSmallestMove = 0.1;
constexpr double kPinchPerZoom = 200;
constexpr double kZoomPerWheelStep = 1.12;

}  // namespace

test_grids_t::test_grids_t() : tiles_(add(make<Node>())) {
  const grids_t grid(kSide, kSide, kTile);
  const Ref<Sprite> grass = sprite("ground/grass.png");
  grid.setParentToFitGrids(tiles_);
  tiles_.setAnchor(anchor::kCenter);
  grid.fillAllTiles(grass.get(), tiles_, true);
  // The hole comes after the full fill, which would otherwise cover it again.
  grid.fillTiles(nullptr, tiles_, kHoleAt, kHoleSide, kHoleSide);
  tiles_.setPosition(size().center());
}

std::size_t test_grids_t::tileCount() const { return tiles_.children().size(); }

test_land_t::test_land_t() : layer_base_t(Touches::Multi), land_(add(make<land_t>())), scaleContainer_(land_) {
  add_buildings_for_barbarian();
  land_.setScale(kMapScale);
  land_.setPosition(0, 0);
  recorder_.startRecord(land_);
}

obj_t& test_land_t::addObject(int id, int buildingId, int tileX, int tileY) {
  const auto record = std::make_shared<objData>(objData{.id = id, .buildingId = buildingId, .x = tileX, .y = tileY});
  obj_t& building = obj_factory::createBuildingAtBattle(land_, record);
  land_.objects().addBuilding(building, false);
  return building;
}

// The walls form a closed ring, 9 by 9 tiles, around the gold mine. The two columns take the
// corners, so the rows run only from 11 to 17 and no tile gets two walls: 9 + 9 + 7 + 7 = 32
// pieces.
void test_land_t::add_buildings_for_barbarian() {
  MapObjects& objects = land_.objects();
  const auto place = [&](int buildingId, int x, int y) { addObject(objects.genBuildingID(), buildingId, x, y); };
  place(kTownHall, 0, 0);
  place(kCannon, 10, 15);
  place(kCannon, 20, 20);
  for (int y = 20; y <= 28; ++y) place(kWall, 10, y);
  for (int y = 20; y <= 28; ++y) place(kWall, 18, y);
  for (int x = 11; x <= 17; ++x) place(kWall, x, 20);
  for (int x = 11; x <= 17; ++x) place(kWall, x, 28);
  place(kGoldMine, 11, 21);
}

void test_land_t::addDefendBuildingsForTest() {
  addObject(land_.objects().genBuildingID(), kTownHall, 0, 0);
  addObject(land_.objects().genBuildingID(), kCrossbow, 10, 10);
}

void test_land_t::sendArmy(std::span<const Touch> touches, int armyId) {
  if (touches.empty()) return;
  obj_t& unit = obj_factory::createSoldierAtBattle(land_, config::army_config().at(armyId));
  land_.objects().addSoldierAtTouch(unit, touches.front().at);
}

void test_land_t::sendHealer(std::span<const Touch> touches) {
  sendArmy(touches, kBarbarian);
  sendArmy(touches, kHealer);
}

void test_land_t::touchesBegan(std::span<const Touch> touches) {
  maxTouchCount_ += static_cast<int>(touches.size());
  curTouchCount_ += static_cast<int>(touches.size());
}

void test_land_t::touchesMoved(std::span<const Touch> touches) {
  if (touches.empty()) return;
  // Some devices report moves without motion.
  const Point step = touches.front().at - touches.front().previous;
  // Leaving before the drag mark below is set keeps a trembling finger a tap: a step of (0.05,
  // 0.05) is dropped, while (0.05, 0.2) counts as motion.
  if (std::abs(step.x) < kSmallestMove && std::abs(step.y) < kSmallestMove) return;
  if (touches.size() == 1) {
    scaleContainer_.doDrag(touches[0].at, touches[0].previous);
    maxTouchCount_ = kDraggedTouchCount;
  } else if (touches.size() == 2) {
    const Touch& first = touches[0];
    const Touch& second = touches[1];
    const double parted = (first.at - second.at).length() - (first.previous - second.previous).length();
    scaleContainer_.doScale((first.at + second.at) / 2, land_.scaleY() + parted / kPinchPerZoom);
  }
}

void test_land_t::touchesEnded(std::span<const Touch> touches) {
  // Read before the reset below, since a count of 0 would pass as a tap too. The maximum adds up
  // the touches begun and falls back only when the last finger lifts: two fingers make it 2, so
  // neither lift logs a path.
  const bool isTap = maxTouchCount_ <= 1;
  curTouchCount_ -= static_cast<int>(touches.size());
  if (curTouchCount_ == 0) maxTouchCount_ = 0;
  if (isTap) logPath();
}

// The desktop's stand-in for a pinch.
bool test_land_t::wheelTurned(const Wheel& wheel) {
  // A factor per step, not a sum, so that a step back undoes a step forward at any scale.
  scaleContainer_.doScale(wheel.at, land_.scaleY() * std::pow(kZoomPerWheelStep, wheel.steps));
  return true;
}

void test_land_t::logPath() {
  const std::optional<std::vector<GridCell>> path = PathSearch(land_.pather()).findPathGridsPath(kPathFrom, kPathTo);
  // No path and an empty path differ: the first logs this message, the second logs nothing.
  if (!path) return cclog("path not found!");
  for (const GridCell cell : *path) cclog("({}, {})", cell.x, cell.y);
}

}  // namespace stockade
