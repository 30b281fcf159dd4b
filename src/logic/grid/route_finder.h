// The A* search over half-tile cells behind every path and every choice between two targets.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "logic/grid/cell_steps.h"

namespace stockade {

// The cheapest way found, cell by cell.
struct CellRoute {
  std::vector<GridCell> cells;           // From the start to the last cell, both included.
  int cost = 0;                          // Of its steps, plus the weights of the walls that it enters.
  std::optional<std::size_t> firstWall;  // The index in `cells` of the first wall that stands in the walker's way.
  bool reachesGoal = false;              // The last cell holds the goal itself.
};

// All costs are whole numbers and ties are broken by a fixed rule, so a route depends on nothing but the layer and
// the question. The finder keeps its work space and its latest answers from one search to the next.
class RouteFinder {
 public:
  static constexpr int kStraightCost = kStraightStepCost;
  static constexpr int kDiagonalCost = kDiagonalStepCost;
  static constexpr int kNoBound = std::numeric_limits<int>::max();

  struct Rules {
    bool blocksClose = true;  // Blocked cells cannot be entered.
    bool wallsWeigh = true;   // A wall's cell costs its weight and cannot be cut at a corner.

    // The marks that a straight leg must keep out of.
    CellLayer::Marks avoidedMarks() const;
    bool operator==(const Rules&) const = default;
  };

  explicit RouteFinder(const CellLayer& layer)
      : layer_(layer),
        nodes_(layer.indexCount()),
        parents_(layer.indexCount()),
        cellOf_(layer.indexCount()),
        octileOffsets_(layer.indexCount()),
        columnGaps_(layer.stride()),
        rowGaps_(layer.indexCount() / layer.stride()),
        spans_(2 * std::max(columnGaps_.size(), rowGaps_.size()) + 1),
        openEntries_((kNeighbourCount + 1) * layer.indexCount()),
        octileStride_(static_cast<int>(2 * columnGaps_.size() + 1)),
        octiles_(static_cast<std::size_t>(octileStride_) * (2 * rowGaps_.size() + 1)) {
    for (std::size_t i = 0; i < spans_.size(); ++i) spans_[i] = std::abs(static_cast<int>(i - spans_.size() / 2));
    for (std::size_t i = 0; i < octiles_.size(); ++i) {
      const int column = static_cast<int>(i) % octileStride_ - static_cast<int>(columnGaps_.size());
      const int row = static_cast<int>(i) / octileStride_ - static_cast<int>(rowGaps_.size());
      octiles_[i] =
          static_cast<std::uint16_t>(kStraightCost * std::max(std::abs(column), std::abs(row)) +
                                     (kDiagonalCost - kStraightCost) * std::min(std::abs(column), std::abs(row)));
    }
    for (int index = 0; index < layer.indexCount(); ++index) {
      cellOf_[index] = layer.cellOf(index);
      octileOffsets_[index] = cellOf_[index].y * octileStride_ + cellOf_[index].x;
    }
  }

  // A goal inside a block is reached from any side of that block. When the goal cannot be reached at all, the route
  // ends as close to it as possible. A walker that starts inside a block or on a wall is let out.
  // The answer is valid until the next search.
  const CellRoute& find(Point from, Point goal, Rules rules) { return *find(from, goal, rules, kNoBound); }

  // The same, but a search that finds the route to cost at least `bound` may stop there; then it answers nothing.
  // What it does answer is the very route that find gives.
  const CellRoute* find(Point from, Point goal, Rules rules, int bound);

  // The cells from which a search sets out: the goal's own cell when that is free, else the smallest square around
  // the goal that holds a free cell.
  CellBox goalBoxAround(Point goal, Rules rules);

 private:
  // A cell opens at most this many others.
  static constexpr std::size_t kNeighbourCount = 8;

  struct Question {
    int layerRevision = -1;
    GridCell start;
    Point goal;
    Rules rules;

    bool operator==(const Question&) const = default;
  };

  struct Answer {
    Question question;
    CellRoute route;
  };

  struct GoalBox {
    int layerRevision = -1;
    Point goal;
    bool blocksClose = false;
    CellBox box;
    std::vector<int> openings;  // The indices of the cells in the box that a walker can stand on.
  };

  // The parent of a node, which only tracing a route reads, is kept apart, so that a node takes eight bytes. Its
  // search's mark and its cost share one word, so that one comparison tells whether a step reaches it more cheaply
  // than it was reached: the high half holds the mark counted down, so that a node of an earlier search weighs more
  // than any of this one, and the low half one more than the cost, or nothing once the node is closed.
  struct Node {
    static constexpr std::uint64_t kUntouched = ~std::uint64_t{0};
    std::uint64_t key = kUntouched;

    static Node opened(std::uint32_t mark, int cost) {
      return {std::uint64_t{~mark} << 32 | static_cast<std::uint32_t>(cost + 1)};
    }
    static Node closed(std::uint32_t mark) { return {std::uint64_t{~mark} << 32}; }
    // Both hold only for a node of the present search.
    bool isClosed() const { return static_cast<std::uint32_t>(key) == 0; }
    int cost() const { return static_cast<int>(static_cast<std::uint32_t>(key)) - 1; }
  };

  struct OpenEntry {
    int index;
    int next;
  };

  // Writes into `route` only when it answers.
  bool solve(const Question& question, int bound, CellRoute& route);
  const GoalBox& goalBoxEntry(Point goal, Rules rules);
  CellBox measureGoalBox(Point goal, Rules rules) const;
  int wallCost(GridCell cell, const Question& question) const;
  void beginSearch(CellBox destination, int leastCost);
  void beginOpenList(int leastCost);
  int estimateFrom(GridCell cell) const;
  void open(int index, GridCell cell, int cost, int parent);
  // Opens the cells of the goal box for a search toward the walker's single cell.
  void openGoalBox(const std::vector<int>& openings, const Question& question);
  // Only a search from the walker can start inside a block, and only its nearest cell counts when it misses: one from
  // the goal box never enters a block, and gives way to the walker's own when it misses.
  template <bool kFromWalker>
  int search(const Question& question, int bound = kNoBound);
  template <bool kFromWalker, int kTotalShift>
  int searchBy(const Question& question, int bound);
  // Writes the cells from the start of the search to `index`, which the caller turns round for a walker's own.
  void trace(int index, int cost, const Question& question, bool backwards, CellRoute& route) const;

  const CellLayer& layer_;
  std::vector<Node> nodes_;
  std::vector<int> parents_;
  std::vector<GridCell> cellOf_;  // By index, so that the open list need not carry the cells.
  // The place of each cell's column and row in the table of octiles below, by index.
  std::vector<int> octileOffsets_;
  std::uint32_t openMark_ = 0;  // Each search has its own mark, counted from 1.
  int reachedCost_ = 0;         // Of the cell that the latest search answered.
  // How many columns or rows lie between each column or row and the destination, counted from the rim.
  std::vector<int> columnGaps_;
  std::vector<int> rowGaps_;
  std::optional<CellBox> gapsTo_;
  // The gaps to a single cell are those to the middle of this table, shifted.
  std::vector<int> spans_;
  const int* gapsByColumn_ = nullptr;  // Of the present destination, by column and row counted from the layer.
  const int* gapsByRow_ = nullptr;
  int leastCost_ = 0;
  // When every cost is even, so is every total, and a stack holds one even total: no search passes over the empty
  // stacks of odd ones.
  int totalShift_ = 0;
  // The open list: one stack of entries for each estimated total, counted from leastCost_. Totals never fall during a
  // search, and taking the newest of equals heads for the destination.
  std::vector<int> newestByTotal_;
  std::size_t totalsInUse_ = 0;    // Stacks beyond it are empty.
  std::size_t drainedTotals_ = 0;  // And so are those below it, of which a search has taken every entry.
  // The first openCount_ are in use. A search opens a cell at most once from each neighbour, and once from the goal
  // box, so the list never runs short.
  std::vector<OpenEntry> openEntries_;
  std::size_t openCount_ = 0;
  // What a way to a single cell costs at the least from each cell, one look instead of two gaps: the middle of the
  // table lies no columns and rows away, and each row holds octileStride_ columns. No cost in it reaches 65,536 on a
  // layer of fewer than 2,000 columns and rows, and half the room keeps more of a search's other work in the cache.
  int octileStride_;
  std::vector<std::uint16_t> octiles_;
  const std::uint16_t* octilesToCell_ =
      nullptr;  // Of the present single-cell destination, by column and row from the layer.
  // A unit walks the way that it has just measured, and a crowd asks the same questions.
  std::array<Answer, 16> latest_;
  std::size_t nextAnswer_ = 0;
  // Most questions are about the few buildings that a crowd weighs against each other.
  std::array<GoalBox, 8> goalBoxes_;
  std::size_t nextGoalBox_ = 0;
};

}  // namespace stockade
