// How the driver finds its way about a map.
#include <algorithm>

#include "engine/engine.h"
#include "logic/objects/game_object.h"
#include "screens/action_bar/action_bar.h"
#include "tools/drive/game_driver.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "village/view_model/vm_building.h"

namespace stockade {
namespace {

// In the pixels of a shot: where no HUD, bar or tip lies.
constexpr Rect kClearArea{230, 170, 564, 350};
constexpr int kMostDrags = 12;
// A tap may collect, or put another building down, before one selects.
constexpr int kMostTaps = 3;
constexpr double kRestSeconds = 0.5;
constexpr double kDeadZoneStep = 6;
// A building is dragged by its corner, which must end inside a tile and not on its border.
constexpr Point kIntoTile{0.1, 0.1};

land_t& shownLand() {
  require(land_t::current(), "no map is shown");
  return *land_t::current();
}

Point pixelOf(GridCell tile) {
  return flipped(shownLand().toWorld(kMapGrid.tileToPixelCoords(toPoint(tile) + Point{0.5, 0.5})));
}

// A drag that starts on the selected building would move that, and not the map.
Point gripAwayFromSelection() {
  const obj_t* selected = shownLand().selection().selectedObj();
  const bool isLeft = selected && shownLand().toWorld(selected->buildingView().position()).x < kClearArea.center().x;
  return {isLeft ? kClearArea.right() : kClearArea.x, kClearArea.center().y};
}

}  // namespace

Point GameDriver::showTile(GridCell tile) {
  waitUntil("touches", [] { return engine().input().enabled(); });
  for (int i = 0; i < kMostDrags && !kClearArea.contains(pixelOf(tile)); ++i) {
    const Point way = kClearArea.center() - pixelOf(tile);
    const Point grip = gripAwayFromSelection();
    drag(grip, grip + Point{std::clamp(way.x, -220.0, 220.0), std::clamp(way.y, -300.0, 300.0)});
  }
  return pixelOf(tile);
}

void GameDriver::dragTile(GridCell from, GridCell to) {
  Input& input = engine().input();
  const Point start = flipped(showTile(from));
  const auto acrossTiles = [](Point tiles) {
    return shownLand().toWorld(kMapGrid.tileToPixelCoords(tiles)) - shownLand().toWorld(kMapGrid.cornerOf({}));
  };
  // The first move out of the dead zone takes hold where the finger went down, and all of its way counts.
  const Point end = start + acrossTiles(toPoint(to) - toPoint(from) + kIntoTile);
  handInput([&] { input.press(start); });
  for (const Point finger : {start + Point{0, kDeadZoneStep}, end}) {
    frames(1);
    handInput([&] { input.move(finger); });
  }
  play(kRestSeconds);
  handInput([&] { input.release(end); });
  frames(1);
}

int GameDriver::selectBuilding(int subType, int index) {
  const std::vector<obj_t*> found = shownLand().objects().getBuildingsByType(subType);
  require(index < std::ssize(found), "the village has no building {} of sub type {}", index, subType);
  const obj_t& building = *found[index];
  const auto hasBar = [&] {
    const auto& bar = ui_obj_attr_layer_t::g_layer;
    return bar && bar->obj() == &building && bar->y() == 0;
  };
  // The middle first; where a taller building in front covers that, another of its tiles.
  const Rect footprint = building.footprint();
  std::vector<GridCell> tiles(kMostTaps, cellAt(footprint.center()));
  for (double y = footprint.y; y < footprint.top(); ++y) {
    for (double x = footprint.x; x < footprint.right(); ++x) tiles.push_back(cellAt({x + 0.5, y + 0.5}));
  }
  play(kRestSeconds);
  for (auto tile = tiles.begin(); tile != tiles.end() && !hasBar(); ++tile) {
    tapTile(*tile);
    play(kRestSeconds);
  }
  require(hasBar(), "building {} cannot be selected", building.id());
  return building.id();
}

}  // namespace stockade
