// What the older battle AI asks of the map: who is near, how far away, and what stands in the way. All in tiles.
#pragma once

#include <vector>

#include "village/land/pather.h"

namespace stockade {

// To a unit, or to the part of a building that blocks the way; a trap is its middle.
double distanceSquareFromPointToObj(Point from, const obj_t& obj);
double distanceSquareToObj(const obj_t& obj, const obj_t& from);
double distanceToObj(const obj_t& obj, const obj_t& from);
// Nought inside that part or on its edge.
double distanceSquareFromPointToBuilding(Point from, const obj_t& building);
double distanceSquareToBuilding(const obj_t& building, const obj_t& from);
double distanceToBuilding(const obj_t& building, const obj_t& from);
std::vector<obj_t*> sortObjsFromNearToFar(const ObjTable& objs, const obj_t& from);

// Whatever stands on a tile well inside the circle is taken unmeasured.
ObjTable getBuildingsInCircle(const pather_t& pather, Point centre, double radius);
ObjTable getObjsInCircleWithMap(const UnitMap& units, Point centre, double radius);
ObjTable getAtkSoldiersInCircle(const pather_t& pather, Point centre, double radius);
ObjTable getDefSoldiersInCircle(const pather_t& pather, Point centre, double radius);
// The buildings, then the defending units.
std::vector<obj_t*> getDefObjsInCircle(const pather_t& pather, Point centre, double radius);
// The attackers when `side` is the map's table of them, and else the defender's objects.
std::vector<obj_t*> getObjsInCircle(land_t& land, Point centre, double radius, const ObjTable& side);

// No wall stands beside it.
bool isFragmentWall(const pather_t& pather, const obj_t& wall);
bool wallIsIntact(const obj_t& wall);
// Only walls stop anyone, and only attackers on foot who cannot jump.
bool isBuildingBlock(const obj_t& building, const obj_t& unit);

// Every tile is FLOOR_TYPE.
AreaMap<BuildingSubType> createFloorMap();
// Drops the tiles that hold nobody.
void deleteEmptyX(UnitMap& units);

}  // namespace stockade
