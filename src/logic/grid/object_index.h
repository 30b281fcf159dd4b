// Finds the objects that stand in a square of tiles.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "logic/grid/cell_layer.h"

namespace stockade {

class CLogicGameObject;

enum GridObjectKind : int {
  OT_ALL = 0,  // In queries only.
  OT_BUILDING = 1,
  OT_OTHER = 2,  // Troops, heroes and spells.
};

// Tile rows and columns, all four edges included. A fractional bound means the tile that holds it.
struct TileBox {
  double top = 0;
  double left = 0;
  double right = 0;
  double bottom = 0;

  static TileBox around(Point middle, double radius) {
    return {middle.y - radius, middle.x - radius, middle.x + radius, middle.y + radius};
  }
};

// Answers list objects row by row, then by column, then by id. Many rules take the first object that suits, so this
// order must never depend on how the objects came to stand where they do.
class ObjectIndex {
 public:
  ObjectIndex(int width, int height);

  // An object beyond the map's edge is filed on the nearest tile. Answers the reference that removes the entry.
  int add(GridCell tile, CLogicGameObject& object, int id, GridObjectKind kind);
  void remove(GridCell tile, int reference, GridObjectKind kind);

  // Only the part of the box that lies on the map counts.
  std::vector<CLogicGameObject*> query(const TileBox& box, GridObjectKind kind) const;
  // Hands the objects that query answers, in its order, to `stops` until it answers true, and tells whether it did.
  // No object may be added or removed meanwhile; the searches that run every tick ask this way, without a copy.
  bool findIf(const TileBox& box, GridObjectKind kind, auto&& stops) const {
    const Span span = spanOf(box);
    for (int y = span.top; y <= span.bottom; ++y) {
      for (const Entry& entry : rowsByKind_[kind][y]) {
        if (entry.column > span.right) break;
        if (entry.column >= span.left && stops(entry.object)) return true;
      }
    }
    return false;
  }

 private:
  // The rows and columns of a box that lie on the map; left and right may lie beyond it, as no entry does.
  struct Span {
    int top;
    int bottom;
    int left;
    int right;
  };
  Span spanOf(const TileBox& box) const {
    const auto line = [](double bound, int size) {
      return bound < 0 ? -1 : static_cast<int>(std::min<double>(bound, size));
    };
    return {.top = std::max(line(box.top, height_), 0),
            .bottom = std::min(line(box.bottom, height_), height_ - 1),
            .left = line(box.left, width_),
            .right = line(box.right, width_)};
  }

  struct Entry {
    int column;
    int id;
    int reference;
    CLogicGameObject* object;
  };
  using Row = std::vector<Entry>;

  int width_;
  int height_;
  int lastReference_ = 0;
  std::array<std::vector<Row>, 3> rowsByKind_;  // Every entry stands under its own kind and under OT_ALL.
};

}  // namespace stockade
