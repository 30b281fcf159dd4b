#include "foundation/text/shown_names.h"

#include <gmock/gmock.h>

#include "foundation/text/typed_texts.h"
#include "tests/support/foundation/named_characters.h"

namespace stockade {
namespace {

TEST(ShownNames, RefuseWhatShowsNothingOrTurnsTheTextAround) {
  const struct {
    std::string_view name;
    bool isShowable;
  } kCases[] = {
      {"Ann", true},
      {"Nguyễn Văn An", true},
      {"李小龙", true},
      {"", false},
      {"   ", false},
      {"\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B", false},  // Four zero-width spaces.
      {"An\xE2\x80\x8Bn", false},
      {"\xE2\x80\xAEnnA", false},       // A right-to-left override.
      {"Ann\xE2\x81\xA6", false},       // A left-to-right isolate.
      {"\xE3\x85\xA4", false},          // A Hangul filler.
      {"\xC2\xA0\xE3\x80\x80", false},  // Spaces that do not break.
      {"Ann\xEF\xBB\xBF", false},       // A byte order mark.
      {"new\nline", false},
      {"bad\xFF", false},
      {"\xC0\xAF", false},          // An overlong slash.
      {"\xED\xA0\x80", false},      // A surrogate.
      {"\xF3\xA0\x80\x81", false},  // A tag.
      {"Ann\xEF\xBF\xBD", false},   // What broken bytes become on the wire.
  };
  for (const auto& [name, isShowable] : kCases) EXPECT_EQ(isShowableName(name), isShowable) << name;
}

// Each of these would show as "Kestrel", as "Kes trel", or as nothing, and so stand beside that name as another.
TEST(ShownNames, RefuseBlanksAndMarksThatMakeANameLookLikeAnother) {
  const struct {
    std::string_view name;
    bool isShowable;
  } kCases[] = {
      {"Kes trel", true},         // The plain space.
      {"\u00A0Kestrel", false},   // A space that does not break.
      {"Kes\u3000trel", false},   // An ideographic space.
      {"Kes\u2002trel", false},   // An en space.
      {"Kestrel\u202F", false},   // A narrow space.
      {"\u2800\u2800", false},    // Blank Braille cells.
      {"Kes\u2800trel", false},   // One among letters.
      {"\u0301Kestrel", false},   // A mark on no letter.
      {"Kes \u0301trel", false},  // A mark on a space.
      {"\u0301", false},          // A mark alone.
  };
  for (const auto& [name, isShowable] : kCases) EXPECT_EQ(isShowableName(name), isShowable) << name;
}

// Vietnamese written with its marks apart puts two on a vowel; a name may not stack more.
TEST(ShownNames, AllowTwoMarksOnALetterAndNoMore) {
  const struct {
    std::string_view name;
    bool isShowable;
  } kCases[] = {
      {"Nguye\u0302\u0303n Thi\u0323 A\u0301nh", true},            // Hat and tone, a dot, an acute.
      {"Tra\u0306\u0300n Quo\u031B\u0301c Vu\u031B\u0323", true},  // Breve, horn and their tones.
      {"Nguy\u00EA\u0303n", true},                                 // The hat made one with its letter, the tone apart.
      {"e\u0323\u0302\u0301", false},                              // Three on one letter.
      {"An\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301", false},
      {"A\u0301\u0301n\u0301\u0301", true},  // Two on each of two letters.
      {"A\u20D7\u20D7\u0301", false},        // Marks of any of their blocks count together.
      // Other scripts stack their vowel signs and tone marks alike, and keep to two in their own names.
      {"\u0E2A\u0E21\u0E28\u0E31\u0E01\u0E14\u0E34\u0E4C", true},     // Thai: a vowel and a silencer on one.
      {"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", true},     // Arabic: a doubling and its vowel.
      {"\u0E01\u0E48\u0E48\u0E48\u0E48\u0E48\u0E48", false},          // Thai tone marks.
      {"An\u05B0\u05B1\u05B2\u05B3\u05B4\u05B5\u05B6\u05B7", false},  // Hebrew points.
      {"An\u064B\u064C\u064D\u064E\u064F\u0650\u0651\u0652", false},  // Arabic vowels.
      {"An\u0901\u0902\u093C\u0941", false},                          // Devanagari signs.
  };
  for (const auto& [name, isShowable] : kCases) EXPECT_EQ(isShowableName(name), isShowable) << name;
}

// The server answers a rogue's names and texts by the same table (`Hostile.NamesAndTextsKeepToTheClientsRules`).
TEST(ShownNames, RefuseWhatSpansTheTextAfterItDrawsAsEachFontLikesOrIsNeverAssigned) {
  for (const auto& [what, text, inAName, inAText] : namedCharacters()) {
    EXPECT_EQ(isShowableName(text), inAName) << what;
    EXPECT_EQ(isCleanText(text), inAText) << what;
  }
}

// Where the hidden characters of an emoji stand anywhere but inside one, a text holds them no more than a name does:
// they would hide among its letters, or hide text after themselves.
TEST(ShownNames, ATextKeepsAnEmojisHiddenCharactersOnlyInsideIt) {
  const struct {
    std::string_view text;
    bool isClean;
  } kCases[] = {
      {"\u2764\uFE0E", true},                                                      // The heart drawn as text.
      {"\U0001F3F3\uFE0F\u200D\U0001F308", true},                                  // A flag and a rainbow, joined.
      {"\U0001F3F4\u200D\u2620\uFE0F", true},                                      // The black flag and a skull.
      {"\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F468\U0001F3FC", true},  // A couple, toned apiece.
      {"\U0001F642\u200D\u2194\uFE0F", true},                                      // A head shaking, by its arrow.
      {"#\uFE0F\u20E3*\uFE0F\u20E3", true},                                        // Two keycaps.
      {"\u00A9\uFE0F \u2122\uFE0F", true},
      {"\uFE0F\u2764", false},        // A selector first,
      {"\u2764\uFE0F\uFE0F", false},  // doubled,
      {"\u2764\uFE0E\uFE0F", false},
      {"Kes \uFE0F", false},     // after a space,
      {"e\u0301\uFE0F", false},  // a mark,
      {"a\u200B\uFE0F", false},  // or a hidden character.
      {"\u5BE8\uFE0F", false},   // A letter of any script takes none.
      {"1\uFE0F23", false},      // A keycap's selector without its keycap,
      {"1\uFE0F", false},
      {"\u200D\U0001F468", false},                  // A joiner first,
      {"\U0001F468\u200D", false},                  // last,
      {"\U0001F468\u200D\u200D\U0001F469", false},  // doubled,
      {"\U0001F468\u200Da", false},                 // beside a letter,
      {"a\u200D\U0001F468", false},
      {"\U0001F468\uFE0F\uFE0F\u200D\U0001F469", false},    // after a doubled selector,
      {"1\uFE0F\u20E3\u200D\U0001F468", false},             // or after a keycap.
      {"\U000E0067\U000E0062\U000E007F", false},            // Tags without their flag,
      {"\U0001F3F3\U000E0067\U000E0062\U000E007F", false},  // after another flag,
      {"\U0001F3F4\U000E0067\U000E0062", false},            // without their end,
      {"\U0001F3F4\U000E007F", false},                      // none before the end,
      {"\U0001F3F4\U000E0047\U000E0042\U000E007F", false},  // capitals, which spell no region,
      {"\U0001F3F4\U000E0020\U000E007F", false},
      {"\U0001F3F4\U000E0061\U000E0062\U000E0063\U000E0064\U000E0065\U000E0066\U000E0067\U000E0068\U000E007F",
       false},                                                        // more than a region's code,
      {"\U0001F3F4\U000E0067\U000E007F\U000E0062\U000E007F", false},  // or after their end.
      {"\U0001F3F4\U000E0001\U000E007F", false},                      // Nor the language tag.
  };
  for (const auto& [text, isClean] : kCases) {
    EXPECT_EQ(isCleanText(text), isClean) << text;
    EXPECT_FALSE(isShowableName(text)) << text;
  }
}

// A profile's box cuts a long text to so many bytes; where that falls inside an emoji or after a word's joiner, it
// sends what stands whole.
TEST(ShownNames, ATextCutInsideAnEmojiIsSentCleanWithoutWhatTheCutLeftOfIt) {
  std::string wide;  // Twelve wide letters, 36 bytes; the box cuts to 45.
  for (int letter = 0; letter < 12; ++letter) wide += "\u5C71";
  const struct {
    std::string typed;
    std::string sent;
  } kCases[] = {
      {wide + "abc\u2764\u200D\U0001F525", wide + "abc\u2764"},                    // A joiner with nothing to join,
      {wide + "\u2764\uFE0F\u200D\U0001F525", wide + "\u2764\uFE0F"},              // after its selector,
      {wide + "abc#\uFE0F\u20E3!", wide + "abc#"},                                 // a keycap's selector,
      {wide + "a\U0001F3F4\U000E0067\U000E0062\U000E007F", wide + "a\U0001F3F4"},  // a flag's tags,
      {wide + "ab\u0645\u06CC\u200C\u062E\u0648", wide + "ab\u0645\u06CC"},        // a word's non-joiner,
      {wide + "\u0915\u094D\u200D\u0937", wide + "\u0915\u094D"},                  // or its joiner.
  };
  for (const auto& [typed, sent] : kCases) {
    ASSERT_TRUE(isCleanText(typed)) << typed;
    EXPECT_EQ(sentFrom(kSignatureBox, typed), sent) << typed;
    EXPECT_TRUE(couldBeSent(kSignatureBox, sentFrom(kSignatureBox, typed))) << typed;
  }
  // What no cut made unclean stays so.
  EXPECT_EQ(withoutUnfinishedEmoji("a\u202E\u200D"), "a\u202E");
}

// The naming screen tells a private-use character as it tells an emoji or a full-width letter.
TEST(ShownNames, TheNamingScreenTakesPrivateUseForASpecialCharacter) {
  for (const std::string_view name : {"Kes\uE000trel", "Kes\uEFFFtrel", "Kes\uF8FFtrel", "Kes\uFF21trel"}) {
    EXPECT_EQ(playerNameFault(name, NameSpacing::kNone), NameFault::kSpecialCharacter) << name;
  }
}

}  // namespace
}  // namespace stockade
