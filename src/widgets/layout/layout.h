// Rows, columns and grids. Each is as large as its items, anchored at its centre, and passes its tint and opacity on.
//
//   window.add(row({icon("home_icon_2/cup.png", 32), label("1200")}), {200, 80});
#pragma once

#include <vector>

#include "engine/graphics/sprite_frame.h"
#include "engine/scene/node.h"
#include "engine/text/text_style.h"

namespace stockade {

// Null entries are left out, so an item may be conditional.
using Nodes = std::vector<Ref<Node>>;

// Lines up its visible children from left to right, centred on one height.
class Row : public Node {
 public:
  explicit Row(const Nodes& items = {}, double gap = 0);

  // Call it after adding, hiding or resizing an item.
  void arrange();
  // Scales the row down whenever it would be wider.
  Row& setMaxWidth(double width);

 private:
  double gap_;
  double maxWidth_ = 0;
};

// Lines up its visible children from the top down.
class Column : public Node {
 public:
  explicit Column(const Nodes& items = {}, double gap = 0, Align align = Align::Center);

  void arrange();

 private:
  double gap_;
  Align align_;
};

inline Ref<Row> row(const Nodes& items, double gap = 6) { return make<Row>(items, gap); }
inline Ref<Column> column(const Nodes& items, double gap = 6, Align align = Align::Center) {
  return make<Column>(items, gap, align);
}
// Centres each item in a cell, in reading order from the top left.
Ref<Node> grid(const Nodes& items, int columns, Size cell);
// An empty box with `item` in its middle, scaled down if it would not fit.
Ref<Node> boxed(Ref<Node> item, Size box);
inline Ref<Node> spacer(double width, double height = 0) { return make<Node>(Size{width, height}); }

// Where, in `parent`, the anchor of a box lies whose top left corner is given from the board's top left.
Point convertW2N(const Node& parent, Size box, Point fromTopLeft, Point anchor);
// The same for a box of the frame's size.
Point convertW2N(const Node& parent, const Picture& frame, Point fromTopLeft, Point anchor);

}  // namespace stockade
