// A best-first search over any grid. Its handler says what the cells cost, and does the scoring.
#pragma once

#include <optional>
#include <vector>

#include "logic/grid/cell_layer.h"

namespace stockade {

struct SearchNode {
  GridCell location;
  double cost = 0;  // Of the step onto it; once it is reached, of the whole way so far.
  double score = 0;
};

class AStarHandler {
 public:
  // Absent for a cell that cannot be entered.
  virtual std::optional<SearchNode> getNode(GridCell location) = 0;
  // With their cost so far and their score.
  virtual std::vector<SearchNode> getAdjacentNodes(const SearchNode& from, GridCell destination) = 0;

 protected:
  ~AStarHandler() = default;
};

// The cells from the start to the target, which are two even when these are the same, each with the cost of the way
// up to it; absent when there is no way. A start that is blocked can be left.
std::optional<std::vector<SearchNode>> findAStarPath(AStarHandler& handler, GridCell start, GridCell target);

}  // namespace stockade
