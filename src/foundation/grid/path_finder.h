// A plain path search over any CBaseScene, kept as a reference. Battles use the grid service instead. Over a scene at
// war every search is traced to the console, step by step, which changes no result.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "foundation/grid/base_scene.h"
#include "foundation/grid/path.h"

namespace stockade {

// The areas into which walls cut a scene's tiles. As it stands there are none.
class SceneAreas {
 public:
  struct Crossing {
    std::vector<int> areas;  // Empty when no wall lies between; else two or more, the walker's own first.
    bool forceStraight = false;
  };

  virtual ~SceneAreas() = default;

  // Absent for a wall's tile.
  virtual std::optional<int> GetAreaByPos(int /*tileX*/, int /*tileY*/) const { return 0; }
  virtual Crossing FromAreaToArea(std::optional<int> /*from*/, std::optional<int> /*to*/) const { return {}; }
  // The areas that the wall on a tile borders; absent when it is no wall of `area`.
  virtual std::optional<std::set<int>> areasAtWall(int /*area*/, int /*tileX*/, int /*tileY*/) const { return {}; }
};

class CPathFinder {
 public:
  struct Outcome {
    std::optional<CPath> path;
    int steps = 0;
  };

  CPathFinder(const CBaseScene& scene, const SceneAreas& areas) : scene_(scene), areas_(areas) {}

  // Tries the straight line, then searches; absent when there is no way. An end outside the grid is a ScriptError, as
  // are a blocked goal (but with PF_ASTARNEARBY) and a blocked line with PF_LINE.
  std::optional<CPath> CreatePath(Point begin, Point goal, FindType findType, int blockFlag, bool weights) const;

  // The search alone, which heads greedily for the goal.
  Outcome AStartNormal_(Point begin, Point goal, int blockFlag, bool weights, std::optional<int> stepLimit = {}) const;

  // Logs the cells that are closed to walking, a row of 0 and 1 for each y.
  void PrintBlock() const;

 private:
  std::optional<CPath> search(Point begin, Point goal, FindType findType, int blockFlag, bool weights) const;
  // Searches for the nearest wall between the first two areas.
  std::optional<CPath> AStartArea_(Point begin, Point goal, int blockFlag, const std::vector<int>& areas) const;

  const CBaseScene& scene_;
  const SceneAreas& areas_;
};

}  // namespace stockade
