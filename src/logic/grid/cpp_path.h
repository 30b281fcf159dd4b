// A native path of the grid, held by the simulation's side and answering for it.
#pragma once

#include <optional>

#include "logic/grid/grid_path.h"

namespace stockade {

class CppPath {
 public:
  // There must be a path to wrap: a search that found none gives none.
  explicit CppPath(std::optional<GridPath> path);

  std::optional<CppLine> GetLine() { return path_.GetLine(); }
  void SetStart(const GridMap& grid, Point start) { path_.SetStart(grid, start); }
  bool HasWall() const { return path_.HasWall(); }
  GridCell GetFirstWallPos() const { return path_.GetFirstWallPos(); }
  // Wraps a copy of the native path, which then goes its own way.
  CppPath Clone() const { return CppPath(path_); }

 private:
  GridPath path_;
};

}  // namespace stockade
