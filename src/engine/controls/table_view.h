// A scrolling list that keeps only the cells in sight.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/controls/scroll_view.h"

namespace stockade {

enum class FillOrder { TopDown, BottomUp };

// Cells count from 0. A horizontal table runs from left to right.
struct TableOptions {
  Axis axis = Axis::Vertical;
  FillOrder order = FillOrder::TopDown;
  int count = 0;
  Size cellSize;
  // In place of cellSize, for cells that differ.
  std::function<Size(int index)> sizeAt;
  // Fills a cell that comes into sight. The cell has its size already, and its origin at the lower left.
  std::function<void(Node& cell, int index)> fill;
  // A tap on a cell that no button in it swallowed.
  std::function<void(int index)> tapped;
  // Comes to rest on whole cells, and tells `settled` which one.
  bool paged = false;
  std::function<void(int index)> settled;
  // A cell that leaves the view is removed, with cleanup, unless this is set: `fill` then gets used cells as they are.
  bool reusesContent = false;
};

//   add<TableView>(Size{600, 400}, TableOptions{.count = 50, .cellSize = {600, 80}, .fill = [](Node& cell, int i) {}});
class TableView : public ScrollView {
 public:
  // Fills the first cells at once, and stands at the top or the left end.
  TableView(Size view, TableOptions options);

  int count() const { return options_.count; }
  // Whether a tap on a cell does anything of itself.
  bool tapsCells() const { return static_cast<bool>(options_.tapped); }
  // Measures and fills the cells anew, and goes back to the top or the left end.
  void reload(int count);
  void reload() { reload(count()); }
  // As reload, but stays where it is.
  void refresh(int count);
  void refresh() { refresh(count()); }
  void refreshCell(int index);
  // The list has gained or lost the entry at `index`. The other cells keep their content.
  void insertCell(int index);
  void removeCell(int index);

  // Null while out of sight.
  Node* cellAt(int index) const;
  // In the content's space.
  Rect cellRect(int index) const;
  std::optional<int> indexAt(Point inContent) const;
  // The offset that brings a cell to the top or the left of the view, as far as the ends allow.
  Point offsetOf(int index) const;
  void scrollToCell(int index, double seconds = 0);
  // The cell nearest to the top or the left of the view.
  int page() const;

 protected:
  void onScrolled() override;
  void onTapped(Point at) override;
  void onReleased(Point velocity) override;
  void onWheel(double steps) override;
  void onArrived() override;
  void onCleanup() override;

 private:
  bool vertical() const { return axis() == Axis::Vertical; }
  bool reversed() const { return vertical() && options_.order == FillOrder::BottomUp; }
  double fromFirstCell(Point inContent) const;
  int nearestPage(Point offset) const;
  void rebuild(const std::function<void()>& change);
  void measure();
  void shiftCells(int from, int by);
  void recycle(int index);
  void recycleAll();
  void showCell(int index);

  TableOptions options_;
  std::vector<double> edges_;  // Where each cell starts, from the first cell's outer edge; then the total.
  std::map<int, Ref<Node>> cells_;
  std::vector<Ref<Node>> spare_;
  std::optional<int> targetPage_;  // Where it is gliding to.
  bool rebuilding_ = false;
};

}  // namespace stockade
