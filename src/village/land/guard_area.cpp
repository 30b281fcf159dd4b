/*
 * Works out which tiles the standing buildings guard, decides where a dropped troop may land, and
 * draws the guarded tiles on the land's guard layer. The queries and the drawing both read the
 * grid that updateGuardArea() last filled, so it has to run first and again after the buildings
 * change. A shown area is a set of sprites and one frame timer that fades the whole layer;
 * removeGuardArea() ends both together.
 */
#include "village/land/guard_area.h"

#include <algorithm>

#include <fmt/format.h>

#include "logic/objects/game_object.h"
#include "village/land/land.h"

namespace stockade {
namespace {

constexpr double kFullOpacity = 128;
constexpr double kFadeInSeconds = 1;
constexpr double kFadeOutSeconds = 2;

struct Border {
  GridCell towards;
  std::string_view frame;
};
constexpr Border kBorders[]{{{-1, 0}, "3"}, {{1, 0}, "1"}, {{0, -1}, "2"}, {{0, 1}, "4"}};

// A drop on a building goes to the nearest tile of its edge.
GridCell onEdgeOf(const obj_t& building, GridCell tile) {
  const GridCell first = building.origin();
  const int width = building.configData->width;
  const int height = building.configData->height;
  const GridCell last{first.x + width - 1, first.y + height - 1};
  // The factor 1.0 keeps this from being an integer division. For a 4 by 4 building at (10, 10),
  // tile (11, 12) is 0.25 across in x and 0.5 in y, so it moves to the left column, (10, 12). A
  // tile already on the edge comes back unchanged.
  const double acrossX = 1.0 * (tile.x - first.x) / width;
  const double acrossY = 1.0 * (tile.y - first.y) / height;

  const bool onColumn = tile.x == first.x || tile.x == last.x;
  const bool onRow = tile.y == first.y || tile.y == last.y;
  if (onColumn || (!onRow && acrossX <= acrossY)) return {acrossX >= 0.5 ? last.x : first.x, tile.y};
  return {tile.x, acrossY >= 0.5 ? last.y : first.y};
}

}  // namespace

void GuardArea::updateGuardArea(const obj_t* leftOut) {
  // Starts from an empty grid, or the tiles of buildings that have gone would stay guarded.
  guardArea_ = GuardedTiles();
  for (const auto& [id, building] : land_.objects().buildings()) {
    if (building != leftOut && building->configData) guardArea_.guard(*building->configData, building->origin());
  }
}

bool GuardArea::isGuardArea(Point tile, bool skip) const {
  const GridCell cell = truncated(tile);
  return !GuardedTiles::isOnMap(cell) || (!skip && guardArea_.isGuarded(cell));
}

std::optional<GridCell> GuardArea::isTileCanSendArmy(Point tile, bool skip) const {
  if (isGuardArea(tile, skip)) return std::nullopt;
  const GridCell cell = truncated(tile);
  const obj_t* building = land_.pather().getObjOnTile(cell);
  if (skip || !building) return cell;
  const GridCell edge = onEdgeOf(*building, cell);
  // The first check was of the tile touched, so the edge tile that replaces it needs its own.
  return guardArea_.isGuarded(edge) ? std::nullopt : std::optional(edge);
}

void GuardArea::showGuardArea(GuardStyle style, double seconds, bool fadeIn, bool fadeOut, bool reload) {
  if (m_oGuardTick) return;
  if (isShowGuard_ && reload) {
    resetGuardArea(seconds);
    return;
  }
  removeGuardArea();
  isShowGuard_ = true;
  draw(style);

  Node& layer = land_.guardNode();
  // With no guarded tile there is nothing to fade and no timer starts, though isShowGuard() stays
  // true until the removal.
  if (layer.children().empty()) return;
  layer.setCascadeOpacity(true).setOpacity(fadeIn ? 0 : kFullOpacity);
  m_oGuardTick = layer.everyFrame([=, this, &layer, time = 0.0](double elapsed) mutable {
    time += elapsed;
    // With 5 seconds, fading starts at 6, opacity is 64 at 7, and the area is removed just after
    // 8. The first second is waited out even without a fade-in. Without fadeOut, or with 0
    // seconds, this stays 0 and the timer never removes the area.
    const double fading = fadeOut && seconds > 0 ? std::max(0.0, time - kFadeInSeconds - seconds) : 0;
    const double strength = (fadeIn ? std::min(1.0, time / kFadeInSeconds) : 1) - fading / kFadeOutSeconds;
    layer.setOpacity(static_cast<int>(kFullOpacity * std::max(0.0, strength)));
    if (fading > kFadeOutSeconds) removeGuardArea();
  });
}

void GuardArea::draw(GuardStyle style) {
  const auto put = [&](std::string_view part, Point tile) {
    const std::string frame = fmt::format("{}guard_line_{}.png", style == GuardStyle::Own ? "self_" : "", part);
    land_.guardNode().add(make<Sprite>(frame), land_.grids().tileToPixelCoords(tile + Point{0.5, 0.5}));
  };
  for (int x = 0; x < land_.grids().width(); ++x) {
    for (int y = 0; y < land_.grids().height(); ++y) {
      if (!GuardedTiles::isOnMap({x, y}) || !guardArea_.isGuarded({x, y})) continue;
      const Point tile = toPoint({x, y});
      for (const auto& [towards, frame] : kBorders) {
        // A side gets its line only where the neighbour is free. Tiles off the map count as
        // guarded, so no line runs along the map's border.
        if (!isGuardArea(tile + toPoint(towards))) put(frame, tile);
      }
      put("mask", tile);
    }
  }
}

void GuardArea::resetGuardArea(double seconds) {
  land_.guardNode().stopActions();
  land_.guardNode().run(getGuardAction(seconds));
}

Action GuardArea::getGuardAction(double seconds) {
  return sequence(delay(std::max(0.0, seconds)), call([this] { removeGuardArea(); }));
}

void GuardArea::removeGuardArea() {
  m_oGuardTick.cancel();
  land_.guardNode().removeChildren();
  isShowGuard_ = false;
}

}  // namespace stockade
