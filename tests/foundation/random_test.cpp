/*
 * Pins the generator's first numbers for a fixed seed and the bounds of the shared generator's
 * draws.
 */
#include "foundation/random.h"

#include <climits>

#include <gmock/gmock.h>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// Stored replays depend on the sequence, so it must never change.
TEST(Random, KeepsItsSequence) {
  Random random(0);
  EXPECT_EQ(random.next(), 0xe220a8397b1dcdafU);
  EXPECT_EQ(random.next(), 0x6e789e6aa1b965f4U);
}

TEST(Random, ReachesBothBoundsAndNothingBeyond) {
  std::set<double> drawn;
  sharedRandom().seed(kBattleSeed);
  // Draws come in hundredths, so the upper bound 0.019 counts as 0.01 and three values remain.
  for (int i = 0; i < 100; ++i) drawn.insert(tools::getRanDecimal(-0.01, 0.019));
  EXPECT_THAT(drawn, testing::ElementsAre(-0.01, 0, 0.01));
  // The width of this range does not fit in an int.
  EXPECT_NO_THROW(sharedRandom().between(INT_MIN, INT_MAX));
  EXPECT_THROW(sharedRandom().between(1, 0), ScriptError);
}

}  // namespace
}  // namespace stockade
