// The interface of a grid on which paths are searched, in half tiles.
#pragma once

namespace stockade {

// What a cell can be closed to; one bit each.
enum BlockFlag : int {
  MOVEBLOCK = 1,
  DEPLOYBLOCK = 2,
  BUILDBLOCK = 4,
  FLYBLOCK = 8,
};

enum FindType : int {
  PF_LINE = 1,
  PF_ASTAR = 2,
  PF_ASTARNEARBY = 3,  // A blocked goal is replaced by a free cell near it.
};

class CBaseScene {
 public:
  virtual ~CBaseScene() = default;

  // Above 0 for a wall.
  virtual double GetWeight(int x, int y) const = 0;
  virtual int GetPathFinderGridWidth() const = 0;
  virtual int GetPathFinderGridHeight() const = 0;
  virtual bool IsBlock(int x, int y, int flag) const = 0;
  // A scene at war has its path searches traced to the console.
  virtual bool IsOnWar() const { return false; }
};

}  // namespace stockade
