// The A* search over half-tile cells behind every path and every choice between two targets.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "logic/grid/cell_layer.h"

namespace stockade {

// The cheapest way found, cell by cell.
struct CellRoute {
  std::vector<GridCell> cells;           // from the start to the last cell, both included
  int cost = 0;                          // RouteFinder::kStraightCost a step, plus the weights of the walls entered
  std::optional<std::size_t> firstWall;  // index in `cells` of the first wall that stands in the walker's way
  bool reachesGoal = false;              // the last cell holds the goal itself
};

// All costs are whole numbers and ties are broken by a fixed rule, so a route depends on nothing but the layer and
// the question. The finder only keeps its work space from one search to the next.
class RouteFinder {
 public:
  static constexpr int kStraightCost = 10;
  static constexpr int kDiagonalCost = 14;

  struct Rules {
    bool blocksClose = true;  // blocked cells cannot be entered
    bool wallsWeigh = true;   // a wall cell costs its weight and cannot be cut at a corner
  };

  explicit RouteFinder(const CellLayer& layer);

  // A goal inside a block is reached from any side of that block. When the goal cannot be reached at all, the route
  // ends as close to it as possible. A walker that starts inside a block or on a wall is let out.
  // The answer is valid until the next search.
  const CellRoute& find(Point from, Point goal, Rules rules);

  // The marks that a straight leg must keep out of under these rules.
  static CellLayer::Marks avoidedMarks(Rules rules);

 private:
  struct GoalBox {
    GridCell low;
    GridCell high;

    int estimateFrom(int x, int y) const;
  };

  struct Node {
    std::uint32_t search = 0;  // the other fields hold only while this equals search_
    int cost = 0;
    int parent = 0;
    bool closed = false;
  };

  struct OpenEntry {
    int index;
    int next;
    std::int16_t x;
    std::int16_t y;
  };

  GoalBox goalBoxAround(Point goal, Rules rules) const;
  int search(GridCell start, const GoalBox& box, Rules rules);
  void open(int index, int x, int y, std::size_t priority);
  void trace(int lastIndex, GridCell start, Rules rules);

  const CellLayer& layer_;
  std::vector<Node> nodes_;
  std::uint32_t search_ = 0;
  // The open list: one stack of entries per priority, counted from the priority of the start. Priorities never fall
  // during a search, and taking the newest of equals heads for the goal.
  std::vector<int> newestByPriority_;
  std::vector<OpenEntry> openEntries_;
  CellRoute route_;
};

}  // namespace stockade
