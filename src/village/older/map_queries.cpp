/*
 * Answers questions of distance and neighbourhood from the map's occupancy tables. Distances come
 * down to one point measured against a unit's position or a building's rectangle, and stay squared
 * until a root is asked for. The circle queries share one scan over tiles and differ only in the
 * lookup that names a tile's occupants. No state is kept between calls, so a result describes the
 * map only as it stood at that moment.
 */
#include "village/older/map_queries.h"

#include <algorithm>
#include <cmath>

#include "logic/objects/game_object.h"
#include "village/land/land.h"

namespace stockade {
namespace {

// Just under half the square root of two, so a square with this share of the radius as its
// half-width keeps its corners inside the circle.
constexpr double kInnerSquareShare = 1.414 * 0.5;

template <class Occupants>
ObjTable inCircle(Point centre, double radius, Occupants occupantsOf) {
  const double half = radius * kInnerSquareShare;
  // With a middle of 10.5 and a radius of 4, half is 2.828 and the square runs from 7.672 to
  // 13.328. Tiles 8 to 12 pass; 13 does not, as it reaches past the edge.
  const auto isInner = [&](int tile, double middle) {
    const double far = middle + half;
    return tile >= std::ceil(middle - half) && tile <= std::trunc(far) - (far == std::trunc(far) ? 0 : 1);
  };
  const GridCell first = truncated(centre - Point{radius, radius});
  ObjTable found;
  for (int x = first.x; x <= std::ceil(centre.x + radius); ++x) {
    for (int y = first.y; y <= std::ceil(centre.y + radius); ++y) {
      const bool inner = isInner(x, centre.x) && isInner(y, centre.y);
      for (const auto& [id, obj] : occupantsOf(GridCell{x, y})) {
        // A building turns up again on each tile it covers, and its id keeps it to one entry.
        // Whatever is measured must be nearer than the radius: exactly on the circle is out.
        if (inner || distanceSquareFromPointToObj(centre, *obj) < radius * radius) found.emplace(id, obj);
      }
    }
  }
  return found;
}

std::vector<obj_t*> append(std::vector<obj_t*> list, const ObjTable& objs) {
  for (const auto& [id, obj] : objs) list.push_back(obj);
  return list;
}

}  // namespace

double distanceSquareFromPointToBuilding(Point from, const obj_t& building) {
  const Rect area = building.getOccupiedAera();
  // Clamping gives the rectangle's nearest point. From (1, 5) to an area spanning 4 to 7 both ways
  // that is (4, 5), so the result is 9.
  return FastLen(from, {std::clamp(from.x, area.x, area.right()), std::clamp(from.y, area.y, area.top())});
}

double distanceSquareToBuilding(const obj_t& building, const obj_t& from) {
  return distanceSquareFromPointToBuilding(from.getTilePos(), building);
}

double distanceToBuilding(const obj_t& building, const obj_t& from) {
  return std::sqrt(distanceSquareToBuilding(building, from));
}

double distanceSquareFromPointToObj(Point from, const obj_t& obj) {
  return obj.isBuilding() ? distanceSquareFromPointToBuilding(from, obj) : FastLen(from, obj.getSoldierPosInTiles());
}

// Not symmetric: `from` counts as a single point even when it is a building, while `obj` is
// measured to its edge.
double distanceSquareToObj(const obj_t& obj, const obj_t& from) {
  return distanceSquareFromPointToObj(from.getTilePos(), obj);
}

double distanceToObj(const obj_t& obj, const obj_t& from) { return std::sqrt(distanceSquareToObj(obj, from)); }

std::vector<obj_t*> sortObjsFromNearToFar(const ObjTable& objs, const obj_t& from) {
  std::multimap<double, obj_t*> byDistance;
  // A multimap keeps objects at equal distances, in the table's order.
  for (const auto& [id, obj] : objs) byDistance.emplace(distanceSquareToObj(*obj, from), obj);
  std::vector<obj_t*> sorted;
  for (const auto& [distance, obj] : byDistance) sorted.push_back(obj);
  return sorted;
}

ObjTable getBuildingsInCircle(const pather_t& pather, Point centre, double radius) {
  return inCircle(centre, radius, [&](GridCell tile) {
    obj_t* building = pather.getObjOnTile(tile);
    return building ? ObjTable{{building->id(), building}} : ObjTable{};
  });
}

ObjTable getObjsInCircleWithMap(const UnitMap& units, Point centre, double radius) {
  return inCircle(centre, radius, [&](GridCell tile) {
    const ObjTable* list = pather_t::getObjListInTile(tile, units);
    return list ? *list : ObjTable{};
  });
}

ObjTable getAtkSoldiersInCircle(const pather_t& pather, Point centre, double radius) {
  return getObjsInCircleWithMap(pather.atkSoldiersMap_, centre, radius);
}

ObjTable getDefSoldiersInCircle(const pather_t& pather, Point centre, double radius) {
  return getObjsInCircleWithMap(pather.defSoldiersMap_, centre, radius);
}

std::vector<obj_t*> getDefObjsInCircle(const pather_t& pather, Point centre, double radius) {
  return append(append({}, getBuildingsInCircle(pather, centre, radius)),
                getDefSoldiersInCircle(pather, centre, radius));
}

std::vector<obj_t*> getObjsInCircle(land_t& land, Point centre, double radius, const ObjTable& side) {
  // The table's address decides, not its contents, so a copy of the attackers' table would select
  // the defender's side.
  if (&side != &land.objects().atkSoldiers()) return getDefObjsInCircle(land.pather(), centre, radius);
  return append({}, getAtkSoldiersInCircle(land.pather(), centre, radius));
}

bool isFragmentWall(const pather_t& pather, const obj_t& wall) {
  const auto [x, y] = wall.origin();
  const GridCell neighbours[]{{x, y + 1}, {x + 1, y}, {x - 1, y}, {x, y - 1}};
  // Walls that touch only at a corner do not count as neighbours.
  return std::ranges::none_of(neighbours, [&](GridCell tile) {
    const obj_t* building = pather.getObjOnTile(tile);
    return building && building->is(WALL_TYPE);
  });
}

// Judged by the object table, since a fallen wall can still be found on its tile.
bool wallIsIntact(const obj_t& wall) { return wall.land().objects().objs().contains(wall.id()); }

bool isBuildingBlock(const obj_t& building, const obj_t& unit) {
  return !unit.canJump && building.is(WALL_TYPE) && unit.land().objects().atkSoldiers().contains(unit.id()) &&
         !unit.armyConfig->is_flying;
}

AreaMap<BuildingSubType> createFloorMap() {
  AreaMap<BuildingSubType> floor;
  floor.fill({}, MAP_WIDTH_IN_GRASS, MAP_HEIGHT_IN_GRASS, FLOOR_TYPE);
  return floor;
}

void deleteEmptyX(UnitMap& units) {
  std::erase_if(units, [](const auto& entry) { return entry.second.empty(); });
}

}  // namespace stockade
