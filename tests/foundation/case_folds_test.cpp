#include "foundation/text/case_folds.h"

#include <gtest/gtest.h>

#include <string>

namespace stockade {
namespace {

// Each pair folds to one, or does not: one fold for each cased letter of every script with cases, and none that would
// make one character several.
TEST(CaseFolds, CasesFoldToOneInEveryScriptThatHasThem) {
  struct Pair {
    std::string one, other;
    bool same;
  };
  for (const auto& [one, other, same] : {
           Pair{"Gale Rush", "gALE rUSH", true},
           Pair{"\u0412\u043E\u043B\u043A", "\u0432\u043E\u043B\u043A", true},              // Cyrillic.
           Pair{"\u03A9mega", "\u03C9MEGA", true},                                          // Greek.
           Pair{"\u03A3\u03BF\u03C6\u03CC\u03C2", "\u03C3\u03BF\u03C6\u03CC\u03C3", true},  // Final sigma.
           Pair{"\u00C9lan", "\u00E9lan", true},                                            // Latin-1.
           Pair{"\u0178", "\u00FF", true},                                                  // Far apart in the tables.
           Pair{"\u0110\u00E0o", "\u0111\u00C0O", true},                                    // Latin Extended, by twos.
           Pair{"\u0531\u0580\u0561", "\u0561\u0580\u0561", true},                          // Armenian.
           Pair{"\u10A0", "\u2D00", true},                                                  // Georgian.
           Pair{"\u13A0", "\uAB70", true},          // Cherokee, whose small letters fold to the capitals.
           Pair{"\U00010400", "\U00010428", true},  // Beyond the first plane.
           Pair{"\u00B5", "\u03BC", true},          // The micro sign is the Greek letter.
           Pair{"\u1E9E", "\u00DF", true},          // The capital sharp s is the small one.
           Pair{"\u00DF", "ss", false},             // Whose fold to two letters is not taken.
           Pair{"\u0130", "i", false},              // Nor the dotted capital's.
           Pair{"\u0131", "i", false},              // The dotless small i is a letter of its own.
           Pair{"\u5C71", "\u5C71", true},          // Nothing else changes.
       }) {
    EXPECT_EQ(caseFolded(one) == caseFolded(other), same) << one << " / " << other;
  }
  EXPECT_EQ(caseFolded("\u0412\xFF\xD0"), "\u0432\xFF\xD0");
  EXPECT_EQ(caseFolded(""), "");
}

}  // namespace
}  // namespace stockade
