/*
 * Drives scroll views and tables with simulated touches and wheel turns, then checks their
 * offsets, their cells and the log that rows, buttons and pages write. The y axis points up, so
 * row 0 lies at the top of the view, between 150 and 200. The offset is the content's place in the
 * view: at the top of a long list it has its lowest y, and it grows as the content moves up.
 */
#include "tests/engine/engine_fixture.h"

namespace stockade {
namespace {

class ListTest : public EngineTest {
 protected:
  static auto noteIndex(const std::string& what) {
    return [what](int index) { log.push_back(fmt::format("{} {}", what, index)); };
  }
  // Rows of 50 in a view of 200 by 200 at the origin, each with a button at its left.
  static TableOptions rows(int count) {
    return {.count = count,
            .cellSize = {200, 50},
            .fill =
                [](Node& cell, int index) {
                  // The button covers only the left 50 of the row, so x = 25 hits the button and x
                  // = 100 the bare row.
                  cell.setTag(index).add(make<Button>(Size{50, 50}, [index] { noteIndex("button")(index); }), {25, 25});
                },
            .tapped = noteIndex("row")};
  }
  TableView& table(TableOptions options) { return scene().add<TableView>(Size{200, 200}, std::move(options)); }
};

TEST_F(ListTest, StretchesPastItsEndAndSpringsBackUnlessItDoesNotBounce) {
  auto& view = scene().add<ScrollView>(Size{200, 200}, Size{200, 500});
  // Content of 500 in a view of 200 starts at 200 - 500 = -300, which shows its top.
  EXPECT_THAT(view.offset(), IsAt(0, -300));
  drag({100, 150}, {100, 50});
  // Pulled down past the top, the content follows for a while and springs back once released.
  EXPECT_LT(view.offset().y, -320);
  play(1);
  EXPECT_THAT(view.offset(), IsAt(0, -300));

  view.setBounces(false);
  drag({100, 150}, {100, 50});
  EXPECT_THAT(view.offset(), IsAt(0, -300));
}

TEST_F(ListTest, FollowsDragsFlicksAndTheWheel) {
  auto& view = table(rows(100));
  const double top = view.minOffset().y;
  drag({100, 50}, {100, 150});
  play(1);
  EXPECT_THAT(view.offset(), IsAt(0, top + 100));
  drag({100, 50}, {100, 150}, true);
  play(3);
  // The two drags account for 200 of this; the rest is the run-on after the flick.
  EXPECT_GT(view.offset().y, top + 300);
  input().wheel({{100, 100}, 50});
  // A wheel turn far beyond the top stops at the top.
  EXPECT_THAT(view.offset(), IsAt(0, top));

  // This stops drags and the wheel but not taps, so row 0 still opens.
  view.setDragEnabled(false);
  drag({100, 50}, {100, 150});
  input().wheel({{100, 100}, -1});
  input().tap({100, 190});
  EXPECT_THAT(view.offset(), IsAt(0, top));
  EXPECT_EQ(takeLog(), Log{"row 0"});
}

TEST_F(ListTest, TellsButtonsRowsAndDragsApartInsideAModalScreen) {
  // This listener claims each touch that reaches it, so its log entry tells which touches the list
  // let through.
  scene().onTouch({.priority = -129, .began = [](const Touch&) { return true; }, .ended = note("modal")});
  auto& view = table(rows(10));
  input().tap({25, 125});
  input().tap({100, 125});
  // A button keeps its touch to itself, while a tap on a row goes on to the modal listener.
  EXPECT_EQ(takeLog(), (Log{"button 1", "row 1", "modal"}));

  // This drag begins and ends on button 1, yet presses nothing, because the list has taken it as a
  // movement.
  drag({25, 110}, {25, 135});
  drag({100, 100}, {300, 330});
  EXPECT_EQ(takeLog(), Log{});

  // The part of a button that has scrolled out of the view is dead.
  view.setOffset(view.offsetOf(0) + Point{0, 25});
  // Row 0 now reaches from 175 to 225, so this point is on its button but above the view's edge at
  // 200.
  input().tap({25, 210});
  EXPECT_EQ(takeLog(), Log{"modal"});
}

TEST_F(ListTest, RowsMadeUnderADialogStayUnderIt) {
  auto& view = table(rows(3));
  scene().add<Node>().onTouch({.began = [](const Touch&) { return true; }, .ended = note("dialog")});
  // The rows are made anew after the dialog was added, and must still not get in front of it.
  view.reload();
  input().tap({25, 175});
  EXPECT_EQ(takeLog(), Log{"dialog"});
}

TEST_F(ListTest, StacksCellsOfAnySizeFromEitherEnd) {
  TableOptions options = rows(4);
  // Heights are 40, 80, 120 and 160. From the top down, row 0 fills 160 to 200, row 1 80 to 160,
  // and row 2 lies at the lower edge. With two rows from the bottom up, the 120 they take hangs
  // from the top, so the lower tap meets nothing.
  options.sizeAt = [](int index) { return Size{200, 40.0 * (index + 1)}; };
  for (const auto& [order, count, expected] : {std::tuple{FillOrder::TopDown, 4, Log{"row 0", "row 2"}},
                                               {FillOrder::BottomUp, 4, Log{"row 3", "row 2"}},
                                               {FillOrder::BottomUp, 2, Log{"row 1"}},
                                               {FillOrder::TopDown, 0, Log{}}}) {
    options.order = order;
    options.count = count;
    auto& view = table(options);
    input().tap({100, 195});
    input().tap({100, 5});
    EXPECT_EQ(takeLog(), expected);
    view.remove();
  }
}

TEST_F(ListTest, KeepsOnlyTheCellsInSightAndReusesThem) {
  int made = 0;
  auto& view = table({.count = 1000,
                      .cellSize = {200, 50},
                      .fill =
                          [&](Node& cell, int) {
                            // A cell that still has children is being used again, so `made` counts
                            // only the cells built from nothing.
                            if (cell.children().empty()) cell.add<Node>().setTag(++made);
                          },
                      .reusesContent = true});
  view.scrollToEnd(2);
  play(2);
  // Four rows fill the view, and a fifth is needed while it stands between two rows.
  EXPECT_EQ(made, 5);
  EXPECT_EQ(view.content().children().size(), 4U);
  EXPECT_TRUE(view.cellAt(999));
}

TEST_F(ListTest, InsertsRemovesRefreshesAndReloads) {
  auto& view = table(rows(10));
  view.scrollToCell(2);
  const Node* third = view.cellAt(3);
  view.insertCell(3);
  // The same node moves on to index 4, so inserting does not rebuild the cells after it.
  EXPECT_EQ(view.cellAt(4), third);
  // Row 2 is at the top, so index 4 is the third row down, with its lower edge at 50.
  EXPECT_THAT(third->toWorld({}), IsAt(0, 50));
  view.removeCell(2);
  EXPECT_EQ(view.cellAt(3), third);

  // refresh takes a new count and keeps the place; reload goes back to the start.
  view.refresh(20);
  EXPECT_EQ(view.page(), 2);
  view.reload(5);
  EXPECT_EQ(view.page(), 0);
}

TEST_F(ListTest, PagesSnapAndLeaveUprightDragsToTheListInside) {
  auto& pages = table({.axis = Axis::Horizontal,
                       .count = 3,
                       .cellSize = {200, 200},
                       .fill =
                           [](Node& cell, int) {
                             cell.add(make<TableView>(Size{200, 200}, rows(10)), 0, 1);
                           },
                       .paged = true,
                       .settled = noteIndex("page")});
  // 40 of a page's 200 is too little to turn it, so it snaps back to page 0; the same distance as
  // a flick turns it.
  drag({150, 100}, {110, 100});
  play(1);
  drag({150, 100}, {110, 100}, true);
  play(1);
  input().wheel({{100, 100}, 1});
  // Mostly upright, so the inner list takes it and moves by 100, which is two rows, while the
  // outer pages stay put.
  drag({25, 50}, {30, 150});
  play(1);
  EXPECT_EQ(takeLog(), (Log{"page 0", "page 1"}));
  EXPECT_THAT(pages.offset(), IsAt(-200, 0));
  EXPECT_EQ(pages.cellAt(1)->child<TableView>(1)->page(), 2);
}

TEST_F(ListTest, TellsWhereTheLastTouchEndedAndRefillsOneCell) {
  int fills = 0;
  TableOptions options = rows(10);
  // Copied before options.fill is replaced, or the new function would end up calling itself.
  const auto fill = options.fill;
  options.fill = [&](Node& cell, int index) {
    ++fills;
    fill(cell, index);
  };
  auto& view = table(options);
  // A touch that slips off the lower edge opens no row.
  for (const auto& [from, to, below] :
       {std::tuple{Point{100, 180}, Point{100, 175}, false}, {Point{100, 5}, Point{100, -5}, true}}) {
    input().press(from);
    input().move(to);
    input().release(to);
    EXPECT_EQ(view.lastTouchEnd().y < 0, below);
  }
  EXPECT_EQ(takeLog(), Log{"row 0"});

  // Building the table has already filled the cells in sight, so the count starts afresh.
  fills = 0;
  view.refreshCell(1);
  view.refreshCell(7);  // Out of sight: nothing to fill.
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(view.cellAt(1)->tag(), 1);
}

}  // namespace
}  // namespace stockade
