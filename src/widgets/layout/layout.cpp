/*
 * Places items by their outer bounds, so each may keep its own anchor and scale. Rows and columns
 * measure their visible children into a Lineup, take their size from it and then move the items
 * one by one. They do so when built and whenever arrange runs, while a grid is laid out once.
 */
#include "widgets/layout/layout.h"

#include <algorithm>

namespace stockade {
namespace {

void holdItems(Node& holder, const Nodes& items) {
  holder.setAnchor(anchor::kCenter).setCascadeColor(true).setCascadeOpacity(true);
  for (const Ref<Node>& item : items) {
    if (item) holder.add(item);
  }
}

// Whatever the item's anchor and scale.
void moveCorner(Node& item, Point lowerLeft) { item.setPosition(item.position() + lowerLeft - item.bounds().origin()); }
void moveCenter(Node& item, Point center) { moveCorner(item, center - item.bounds().size().center()); }

// The visible children, with the sum and the largest of their sizes.
struct Lineup {
  explicit Lineup(const Node& holder) {
    for (const Ref<Node>& child : holder.children()) {
      if (!child->visible()) continue;
      items.push_back(child.get());
      const Size size = child->bounds().size();
      total = {total.width + size.width, total.height + size.height};
      largest = {std::max(largest.width, size.width), std::max(largest.height, size.height)};
    }
  }

  // The empty case stands apart because size() - 1 is unsigned and would wrap round to a huge
  // number.
  double gaps(double gap) const { return items.empty() ? 0 : gap * static_cast<double>(items.size() - 1); }

  std::vector<Node*> items;
  Size total;
  Size largest;
};

}  // namespace

Row::Row(const Nodes& items, double gap) : gap_(gap) {
  holdItems(*this, items);
  arrange();
}

void Row::arrange() {
  const Lineup lineup(*this);
  setSize({lineup.total.width + lineup.gaps(gap_), lineup.largest.height});
  double left = 0;
  for (Node* item : lineup.items) {
    moveCorner(*item, {left, (height() - item->bounds().height) / 2});
    left += item->bounds().width + gap_;
  }
  // A row 250 wide under a limit of 200 gets a scale of 0.8, and returns to 1 once it fits. With a
  // limit set, this overwrites any scale given from outside.
  if (maxWidth_ > 0) setScale(width() > maxWidth_ ? maxWidth_ / width() : 1);
}

Row& Row::setMaxWidth(double width) {
  maxWidth_ = width;
  arrange();
  return *this;
}

Column::Column(const Nodes& items, double gap, Align align) : gap_(gap), align_(align) {
  holdItems(*this, items);
  arrange();
}

void Column::arrange() {
  const Lineup lineup(*this);
  setSize({lineup.largest.width, lineup.total.height + lineup.gaps(gap_)});
  const double share = align_ == Align::Left ? 0 : align_ == Align::Right ? 1 : 0.5;
  // Heights grow upwards, so the first item hangs from the top edge and each next one goes below
  // it.
  double top = height();
  for (Node* item : lineup.items) {
    const Size size = item->bounds().size();
    moveCorner(*item, {(width() - size.width) * share, top - size.height});
    top -= size.height + gap_;
  }
}

Ref<Node> grid(const Nodes& items, int columns, Size cell) {
  const auto holder = make<Node>();
  holdItems(*holder, items);
  // Rounds up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows. Null items were never added and
  // take no cell, but hidden ones do. `columns` must be above zero.
  const int rows = (static_cast<int>(holder->children().size()) + columns - 1) / columns;
  holder->setSize({cell.width * columns, cell.height * rows});
  int index = 0;
  for (const Ref<Node>& item : items) {
    if (!item) continue;
    moveCenter(*item, cell.at(index % columns + 0.5, rows - index / columns - 0.5));
    ++index;
  }
  return holder;
}

Ref<Node> boxed(Ref<Node> item, Size box) {
  // An item that already fits keeps its scale.
  const Size size = item->scaledSize();
  if (size.width > box.width || size.height > box.height) item->fitInto(box);
  return grid({std::move(item)}, 1, box);
}

Point convertW2N(const Node& parent, Size box, Point fromTopLeft, Point anchor) {
  // The anchor counts from the bottom and the box from the top, hence 1 - y: the bottom middle of
  // a 100 by 40 box at (10, 20) is (60, 60), still counted downwards.
  const Point anchored = fromTopLeft + box.at(anchor.x, 1 - anchor.y);
  return parent.toLocal({anchored.x, kBoard.height - anchored.y});
}

Point convertW2N(const Node& parent, const Picture& frame, Point fromTopLeft, Point anchor) {
  return convertW2N(parent, frame.size(), fromTopLeft, anchor);
}

}  // namespace stockade
