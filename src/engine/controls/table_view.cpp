/*
 * Lays numbered cells along one axis and keeps nodes just for those in sight. measure turns the
 * cell sizes into edges_, from which positions, hits and visibility are worked out. Changes to the
 * cells go through rebuild, which holds back onScrolled until edges_ and cells_ agree and then
 * lets it drop and fill cells. In a paged table a release or a wheel step picks a page and glides
 * there, and onArrived reports where it came to rest.
 */
#include "engine/controls/table_view.h"

#include <algorithm>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

constexpr double kPageSeconds = 0.3;
// A flick counts as if it had gone on for this long, but never turns more than one page.
constexpr double kFlickSeconds = 1;
// With equal cells, the offset is at most half a cell from the current page, and 0.49 more stays
// short of a whole one. On cells 400 wide, a drag of 10 and a full flick make 206, just enough to
// turn the page.
constexpr double kFlickReach = 0.49;

}  // namespace

TableView::TableView(Size view, TableOptions options)
    : ScrollView(view, view, options.axis), options_(std::move(options)) {
  require(axis() != Axis::Both, "a table runs along one axis");
  reload();
}

void TableView::reload(int count) {
  rebuild([&] {
    recycleAll();
    options_.count = std::max(0, count);
    measure();
    scrollToStart();
  });
}

void TableView::refresh(int count) {
  rebuild([&] {
    recycleAll();
    options_.count = std::max(0, count);
    measure();
  });
}

void TableView::refreshCell(int index) {
  // A cell out of sight has no entry, so nothing happens to it. One in sight is dropped here and
  // filled again by the onScrolled that ends the rebuild. edges_ is not measured again.
  rebuild([&] { recycle(index); });
}

void TableView::insertCell(int index) {
  require(index >= 0 && index <= count(), "no place {} in a table of {} cells", index, count());
  rebuild([&] {
    ++options_.count;
    shiftCells(index, 1);
  });
}

void TableView::removeCell(int index) {
  if (index < 0 || index >= count()) return;
  rebuild([&] {
    // Goes first, to free the index that the next cell moves into.
    recycle(index);
    --options_.count;
    shiftCells(index + 1, -1);
  });
}

// Fills no cell until the table is whole again.
void TableView::rebuild(const std::function<void()>& change) {
  targetPage_.reset();
  const bool wasRebuilding = std::exchange(rebuilding_, true);
  guarded(change);
  // Restores the earlier value instead of false, so that a rebuild within another leaves the
  // filling to the outer one.
  rebuilding_ = wasRebuilding;
  onScrolled();
}

void TableView::measure() {
  // A size provider that fails leaves a table of the cells before it.
  const int wanted = std::exchange(options_.count, 0);
  // Has one entry more than the count at each turn of the loop: cells of 80, 100 and 60 give 0,
  // 80, 180, 240.
  edges_ = {0};
  for (; options_.count < wanted; ++options_.count) {
    const Size cell = options_.sizeAt ? options_.sizeAt(options_.count) : options_.cellSize;
    // A negative length counts as 0, because the search in indexAt needs edges that never descend.
    edges_.push_back(edges_.back() + std::max(0.0, vertical() ? cell.height : cell.width));
  }
  setContentSize(vertical() ? Size{width(), edges_.back()} : Size{edges_.back(), height()});
}

void TableView::shiftCells(int from, int by) {
  for (auto& [index, cell] : std::exchange(cells_, {})) cells_[index >= from ? index + by : index] = std::move(cell);
  measure();
  for (const auto& [index, cell] : cells_) cell->setPosition(cellRect(index).origin());
}

Node* TableView::cellAt(int index) const {
  const auto found = cells_.find(index);
  return found == cells_.end() ? nullptr : found->second.get();
}

Rect TableView::cellRect(int index) const {
  require(index >= 0 && index < count(), "no cell {} in a table of {}", index, count());
  const double start = edges_[index];
  const double length = edges_[index + 1] - start;
  if (!vertical()) return {start, 0, length, height()};
  // From the top down, y has to be flipped: in a total of 240, a cell of 100 that starts at 80
  // lies at y = 60.
  return {0, reversed() ? start : edges_.back() - start - length, width(), length};
}

double TableView::fromFirstCell(Point inContent) const {
  return !vertical() ? inContent.x : reversed() ? inContent.y : edges_.back() - inContent.y;
}

std::optional<int> TableView::indexAt(Point inContent) const {
  // A point on a shared edge belongs to the later cell. One before the first edge gives -1 and one
  // at the total gives the count, and both yield no index.
  const auto index = std::ranges::upper_bound(edges_, fromFirstCell(inContent)) - edges_.begin() - 1;
  return index >= 0 && index < count() ? std::optional(static_cast<int>(index)) : std::nullopt;
}

Point TableView::offsetOf(int index) const {
  if (count() == 0) return offset();
  const Rect cell = cellRect(std::clamp(index, 0, count() - 1));
  // Just one end needs a limit: no cell's top lies above the content's, so the result cannot fall
  // below minOffset().
  if (vertical()) return {0, std::min(height() - cell.top(), maxOffset().y)};
  return {std::max(-cell.x, std::min(0.0, minOffset().x)), 0};
}

void TableView::scrollToCell(int index, double seconds) { setOffset(offsetOf(index), seconds); }

int TableView::page() const { return nearestPage(offset()); }

int TableView::nearestPage(Point offset) const {
  int nearest = 0;
  for (int index = 1; index < count(); ++index) {
    // Near the far end several cells share an offset; the one at the view's edge wins.
    const double gain = (offsetOf(nearest) - offset).length() - (offsetOf(index) - offset).length();
    // In a view 400 high over five cells of 100, cells 1 to 4 share offset 0 and the first of them
    // is at the view's top. From the bottom up, cells 0 to 3 share it and the last is at the top.
    if (gain > 0 || (gain == 0 && reversed())) nearest = index;
  }
  return nearest;
}

void TableView::onScrolled() {
  if (rebuilding_) return;
  const auto inSight = [this](int index) {
    if (index >= count()) return false;
    const double a = fromFirstCell(-offset());
    const double b = fromFirstCell(-offset() + size().at(1, 1));
    return edges_[index + 1] > std::min(a, b) && edges_[index] < std::max(a, b);
  };
  // Collected first, since recycle erases from the map being walked. Dropping cells before showing
  // others also lets their nodes be used again at once.
  std::vector<int> gone;
  for (const auto& [index, cell] : cells_) {
    if (!inSight(index)) gone.push_back(index);
  }
  for (const int index : gone) recycle(index);

  // `fill` may change the table, so nothing is remembered across it.
  for (int index = 0; index < count(); ++index) {
    if (inSight(index) && !cells_.contains(index)) showCell(index);
  }
}

void TableView::showCell(int index) {
  Ref<Node> cell = spare_.empty() ? make<Node>() : spare_.back();
  if (!spare_.empty()) spare_.pop_back();
  const Rect place = cellRect(index);
  const Size asked = options_.sizeAt ? options_.sizeAt(index) : options_.cellSize;
  // A side asked for as 0 takes the table's own measure, so {0, 80} in a vertical table spans the
  // view's width.
  cell->setSize({asked.width > 0 ? asked.width : place.width, asked.height > 0 ? asked.height : place.height});
  // Entered before `fill` runs, so that cellAt finds the cell and a scroll from within `fill` does
  // not show it twice.
  cells_[index] = cell;
  content().add(cell, place.origin(), index);
  if (options_.fill) guarded([&] { options_.fill(*cell, index); });
}

void TableView::recycle(int index) {
  const auto entry = cells_.extract(index);
  if (!entry) return;
  if (options_.reusesContent) {
    spare_.push_back(entry.mapped()->detach());
  } else {
    entry.mapped()->remove();
  }
}

void TableView::recycleAll() {
  while (!cells_.empty()) recycle(cells_.begin()->first);
}

void TableView::onTapped(Point at) {
  if (const auto index = indexAt(at); index && options_.tapped) options_.tapped(*index);
}

void TableView::onReleased(Point velocity) {
  if (!options_.paged || count() == 0) return ScrollView::onReleased(velocity);
  const Size reach = cellRect(page()).size() * kFlickReach;
  const Point flick{std::clamp(velocity.x * kFlickSeconds, -reach.width, reach.width),
                    std::clamp(velocity.y * kFlickSeconds, -reach.height, reach.height)};
  targetPage_ = nearestPage(offset() + flick);
  scrollToCell(*targetPage_, kPageSeconds);
}

void TableView::onWheel(double steps) {
  if (!options_.paged || count() == 0) return ScrollView::onWheel(steps);
  // A touch pad sends many small steps, which must not turn a page each.
  if (targetPage_ && std::abs(steps) < 1) return;
  // Counts from the page it is already gliding to, so two quick notches turn two pages. Negative
  // steps go down or right, which is toward lower indices when cells run from the bottom up.
  targetPage_ = std::clamp(targetPage_.value_or(page()) + ((steps < 0) != reversed() ? 1 : -1), 0, count() - 1);
  scrollToCell(*targetPage_, kPageSeconds);
}

void TableView::onArrived() {
  targetPage_.reset();
  if (options_.settled) options_.settled(page());
}

void TableView::onCleanup() {
  // Spare cells are detached from the content, so they have to be cleaned up here.
  for (const Ref<Node>& cell : std::exchange(spare_, {})) cell->remove();
}

}  // namespace stockade
