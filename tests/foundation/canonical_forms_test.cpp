#include "foundation/text/canonical_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace stockade {
namespace {

// Each pair is one text written two ways that Unicode takes for one, or two that it does not.
TEST(CanonicalForms, TextsThatAreOneHaveOneFormAndOthersDoNot) {
  struct Pair {
    std::string one, other;
    bool same;
  };
  for (const auto& [one, other, same] : {
           Pair{"Kestrel", "Kestrel", true}, Pair{"Kestrel", "kestrel", false},
           Pair{"Nguy\u1EC5n", "Nguye\u0302\u0303n", true},   // A letter with two marks, and its parts.
           Pair{"Nguy\u1EC5n", "Nguy\u00EA\u0303n", true},    // Half of it composed.
           Pair{"Nguy\u1EC5n", "Nguye\u0303\u0302n", false},  // Marks of one class keep their order.
           Pair{"a\u0323\u0302", "a\u0302\u0323", true},      // Of two classes, the lower goes first.
           Pair{"\u1EAD", "a\u0302\u0323", true},             // And so the composed letter comes apart.
           Pair{"\u212B", "\u00C5", true},                    // The Angstrom sign is the letter.
           Pair{"\uD55C", "\u1112\u1161\u11AB", true},        // A Hangul syllable and its letters.
           Pair{"\uAC00", "\u1100\u1161", true},              // One without a trailing consonant.
           Pair{"\uF900", "\u8C48", true},                    // A compatibility ideograph is its ideograph.
           Pair{"\uFB01", "fi", false},                       // A ligature is only compatible.
           Pair{"e\xFF\u0301", "\u00E9", false},              // A byte that is no text stays between them.
       }) {
    EXPECT_EQ(canonicalForm(one) == canonicalForm(other), same) << one << " / " << other;
  }
}

TEST(CanonicalForms, TheFormIsDecomposedAndKeepsWhatIsNoText) {
  EXPECT_EQ(canonicalForm("\u00E9t\u00E9"), "e\u0301te\u0301");
  EXPECT_EQ(canonicalForm("ab\xFF\xC3"), "ab\xFF\xC3");
  EXPECT_EQ(canonicalForm("\u00E9\xC3"), "e\u0301\xC3");
  EXPECT_EQ(canonicalForm(canonicalForm("\u1EAD\uD55C")), canonicalForm("\u1EAD\uD55C"));
  EXPECT_EQ(canonicalForm(""), "");
}

}  // namespace
}  // namespace stockade
