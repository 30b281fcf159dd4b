/*
 * Takes the open cell with the lowest score again and again, keeping one record per reached cell
 * with its parent. Once the target itself is taken out, the parent links are followed back to the
 * start and the list is turned round.
 */
#include "village/older/a_star.h"

#include <algorithm>
#include <map>
#include <set>

namespace stockade {

std::optional<std::vector<SearchNode>> findAStarPath(AStarHandler& handler, GridCell start, GridCell target) {
  if (!handler.getNode(target)) return std::nullopt;
  if (start == target) return std::vector{SearchNode{start}, SearchNode{target}};

  struct Visit {
    SearchNode node;
    GridCell parent;
    bool closed = false;
  };
  std::map<GridCell, Visit> visits{{start, {{start}, start}}};
  std::set<std::pair<double, GridCell>> open{{0, start}};
  while (!open.empty()) {
    const GridCell cell = open.extract(open.begin()).value().second;
    if (cell == target) {
      std::vector path{visits.at(cell).node};
      while (path.back().location != start) path.push_back(visits.at(visits.at(path.back().location).parent).node);
      std::ranges::reverse(path);
      return path;
    }
    Visit& here = visits.at(cell);
    here.closed = true;
    for (const SearchNode& next : handler.getAdjacentNodes(here.node, target)) {
      const auto known = visits.find(next.location);
      if (known != visits.end()) {
        // A closed cell is final, and an open one is replaced only by a strictly cheaper way, so
        // ties keep the first parent.
        if (known->second.closed || known->second.node.cost <= next.cost) continue;
        // The set is ordered by score, so the entry must go under its old score before the record
        // is overwritten, or the cell would stand in it twice.
        open.erase({known->second.node.score, next.location});
      }
      visits.insert_or_assign(next.location, Visit{next, cell});
      open.emplace(next.score, next.location);
    }
  }
  return std::nullopt;
}

}  // namespace stockade
