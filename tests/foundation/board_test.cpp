/*
 * Checks the turn from top-left to bottom-left offsets: y becomes height minus y, as 100 - 20 =
 * 80.
 */
#include <gmock/gmock.h>

#include "foundation/constants/board.h"

namespace stockade {
namespace {

TEST(Board, AChildMeasuredFromItsParentsTopLeftStandsFromItsBottomLeft) {
  EXPECT_EQ(GetNodeChildPos({200, 100}, {30, 20}), (Point{30, 80}));
  EXPECT_EQ(GetNodeChildPos({200, 100}, {0, 100}), (Point{0, 0}));
}

}  // namespace
}  // namespace stockade
