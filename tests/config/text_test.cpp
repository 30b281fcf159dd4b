/*
 * Checks how texts are found by key, filled with arguments and chosen by edition, and how start-up
 * hands them to the time tools and the word filter. ScopedData puts a file among the data for one
 * scope, and channel 7 switches the wording from "en" to "vi". Failed lookups gather in a list
 * that takeMissing empties, so the tests that check it clear it first.
 */
#include "config/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/prepare.h"
#include "config/reading/json.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "tests/support/config/scoped_data.h"

namespace stockade {
namespace {

using testing::ElementsAre;

// Both editions keep the same placeholders and list lengths, since files in which they differ are
// refused.
constexpr const char* kSample = R"({
  "sample_gain": {"en": "%d %s", "vi": "nhận %d %s"},
  "sample_list": {"en": ["one", "two %d"], "vi": ["một", "hai %d"]}})";

TEST(Text, ComesInTheRunningEditionsWording) {
  const ScopedData data("texts/sample.json", kSample);
  EXPECT_EQ(text("sample_gain", 5, "gems"), "5 gems");
  // Without arguments the placeholders stay as they are.
  EXPECT_EQ(text("sample_gain"), "%d %s");
  // Positions count from 1: 2 picks "two %d", and 7 fills it.
  EXPECT_EQ(textAt("sample_list", 2, 7), "two 7");

  const ScopedPlatformFacts regional({.channel = 7});
  EXPECT_EQ(text("sample_gain", 5, "ngọc"), "nhận 5 ngọc");
  EXPECT_THAT(textList("sample_list"), ElementsAre("một", "hai %d"));
}

TEST(Text, ACountOfOneTakesTheSingularWhereThereIsOne) {
  const ScopedData data("texts/sample.json", R"({
    "sample_gems": {"en": "%'d exp and %'d gems", "vi": "%'d kn và %'d ngọc"},
    "sample_gems_one": {"en": "%'d exp and %'d gem", "vi": "%'d kn và %'d ngọc"}})");
  takeMissing();
  // The first number only picks the form and is not printed; the ones after it fill the text.
  EXPECT_EQ(countedText("sample_gems", 1, 16, 1), "16 exp and 1 gem");
  EXPECT_EQ(countedText("sample_gems", 0, 16, 0), "16 exp and 0 gems");
  // One experience with a count of 2 still gives the plural, so the form hangs on the count and
  // not on the values printed.
  EXPECT_EQ(countedText("sample_gems", 2, 1, 2), "1 exp and 2 gems");
  EXPECT_EQ(countedKey("timeAgo", 1), "timeAgo") << "a text without a singular keeps its one form";
  // Looking for a singular that does not exist must not count as a missing text.
  EXPECT_THAT(takeMissing(), testing::IsEmpty());
  // The game's own tip of a reward of experience and one gem.
  EXPECT_EQ(countedText("ui_achievementsLayer_getRewards", 1, 16, 1), "You got 16 experience and 1 gem");
}

TEST(Text, WhatIsMissingIsReportedAndSurvived) {
  const ScopedData data("texts/sample.json", kSample);
  takeMissing();
  // Asking with hasText leaves no report, so this key is absent from the list below.
  EXPECT_FALSE(hasText("sample_unknown"));
  // A missing text is replaced by its key, a missing list item by key and position, and a list
  // asked of a single text by an empty list.
  EXPECT_EQ(text("sample_none", 1), "sample_none");
  EXPECT_EQ(textAt("sample_list", 3), "sample_list[3]");
  EXPECT_TRUE(textList("sample_gain").empty());
  EXPECT_THAT(takeMissing(),
              testing::UnorderedElementsAre("text sample_none", "text sample_list[3]", "text sample_gain"));
}

TEST(Text, FilesThatDisagreeStopStartUp) {
  // Each case pairs a file's content with a part of the message it must cause. The third has the
  // same placeholders in another order, which would match arguments to the wrong types.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"timeAgo": {"en": "", "vi": ""}})", "texts/zz.json: timeAgo: already defined in texts/time.json"},
      {R"({"k": {"en": ""}})", "texts/zz.json: k: vi: missing"},
      {R"({"k": {"en": "%d %s", "vi": "%s %d"}})", "k: the editions differ"},
      {R"({"k": {"en": ["a", "b"], "vi": ["a"]}})", "k: the editions differ"},
      {R"({"k": {"en": ["a"], "vi": "a"}})", "k: the editions differ"},
  };
  for (const auto& [content, message] : cases) {
    const ScopedData data("texts/zz.json", content);
    // textKeys is passed uncalled, because the matcher calls it itself and catches what it throws.
    EXPECT_THAT(config::textKeys, testing::ThrowsMessage<DataError>(testing::HasSubstr(message)));
  }
}

TEST(Text, StartUpSuppliesTheTimeWordsAndTheWordFilter) {
  config::prepareForGame();
  EXPECT_EQ(tools::convertTimeSecondsToStr(90), "1m 30s");
  {
    const ScopedPlatformFacts regional({.channel = 7});
    // The words follow the edition without a second prepareForGame.
    EXPECT_EQ(tools::convertTimeSecondsToStr(90), "1ph 30s");
    EXPECT_EQ(tools::convertTimeSecondsToStr(0), "Không") << "no time at all is said in the edition's words";
    // The units of a time ago stand without a blank, so the hour's letter must not read as the tail of the day's.
    const VirtualClock clock;
    // The last argument limits the units: one day and three hours show both with 2, while 1 leaves
    // room for a single unit.
    EXPECT_EQ(tools::getTimeAgo(clock.now() - (86400 + 3 * 3600), 2), "1ng3h trước");
    EXPECT_EQ(tools::getTimeAgo(clock.now() - 9 * 3600, 1), "9h trước");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the seconds are dropped.
    EXPECT_EQ(tools::convertSecToStr(3725), " 01h 02ph") << "a count-down writes the hour as a time ago does";
  }
  // Dots between the letters do not hide a listed word.
  EXPECT_TRUE(tools::compareAndfilte("you i.d.i.o.t").masked);
  // A word is also found across blanks, so a short one in the list would spoil harmless talk.
  EXPECT_FALSE(tools::compareAndfilte("let's hit the walls, and put more armor on").masked);
}

}  // namespace
}  // namespace stockade
