/*
 * Pins down the exact results of the text helpers: formatting, splitting, UTF-8 handling, input
 * checks and word masking. Many results follow the edition, which a ScopedPlatformFacts with
 * channel 7 makes regional for its own scope, so cases for both editions check the standard result
 * before making one. The record behind takeMissing and the words of KeywordFilter outlive a call,
 * so a test that fills either one also empties or reads it.
 */
#include <gmock/gmock.h>

#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/text/file_names.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using testing::ElementsAre;

TEST(TextFormat, TakesRealsNumbersAsTextsAndSpareArguments) {
  // As a double, 0.29 * 100 is 28.999999999999996, and %d drops the fraction instead of rounding.
  // The spare argument is ignored.
  EXPECT_EQ(formatText("%d%%", 0.29 * 100, "spare"), "28%");
  EXPECT_EQ(formatText("%03d|%-3d|%.1f|%08x", 7, -2.9, 1.26, 255), "007|-2 |1.3|000000ff");
  EXPECT_EQ(formatText("%s %s %5s %d", 3.0, 0.5, std::string("%n"), "12"), "3 0.5    %n 12");
  EXPECT_EQ(formatText("5% save %n %999999d %", 1), "5% save %n %999999d %");
  // No integer type holds 1e300, so %d writes it as a real number instead of converting it.
  EXPECT_EQ(formatText("%d %+s", 1e300, "a"), "1e+300 a");
  EXPECT_EQ(placeholdersOf("%02d%% of %s"), "ds");
  EXPECT_THAT(takeMissing(), testing::IsEmpty());
}

TEST(TextFormat, SurvivesAndReportsAMissingArgument) {
  const CapturedLog log;
  // One argument for two placeholders: the whole format comes back untouched, not half filled, and
  // leaves one report for takeMissing.
  EXPECT_EQ(formatText("%d and %s", "many"), "%d and %s");
  EXPECT_EQ(takeMissing().size(), 1U);
}

TEST(TextFormat, GroupsTheThousandsOfAnAmountByTheEdition) {
  // The fraction is cut, so -2408000.7 shows as -2,408,000. 1e19 is beyond a signed 64-bit integer
  // and is written as a real, without grouping.
  for (const auto& [number, standard, regional] : {std::tuple(25000.0, "Sells for 25,000", "Sells for 25.000"),
                                                   {999.0, "Sells for 999", "Sells for 999"},
                                                   {1000.0, "Sells for 1,000", "Sells for 1.000"},
                                                   {-2408000.7, "Sells for -2,408,000", "Sells for -2.408.000"},
                                                   {1e19, "Sells for 1e+19", "Sells for 1e+19"}}) {
    EXPECT_EQ(formatText("Sells for %'d", number), standard);
    const ScopedPlatformFacts facts({.channel = 7});
    EXPECT_EQ(formatText("Sells for %'d", number), regional);
  }
  EXPECT_EQ(formatText("%'d/%d", 2000, 4000), "2,000/4000");
  EXPECT_EQ(placeholdersOf("%'d/%'d"), "dd");
  const ScopedPlatformFacts facts({.channel = 7});
  EXPECT_EQ(tools::insertCharIntoNumStr(2408000), "2.408.000");
}

// The regional edition groups thousands with a point and so parts the fraction with a comma; what is stored keeps the
// point in both.
TEST(TextFormat, RealsTakeTheEditionsDecimalMark) {
  const struct {
    // A function rather than a finished text, because the edition counts at the moment of
    // formatting: each case is written once before the switch and once after it.
    std::string (*write)();
    const char* standard;
    const char* regional;
  } cases[] = {
      {[] { return formatText("%.1f vạn", 240.83); }, "240.8 vạn", "240,8 vạn"},
      {[] { return formatText("+%.1f%%", 12.24); }, "+12.2%", "+12,2%"},
      {[] { return formatText("%g h", 1.5); }, "1.5 h", "1,5 h"},
      {[] { return formatText("%s and %s", 0.5, "3.5"); }, "0.5 and 3.5", "0,5 and 3.5"},  // A text stays as it is.
      {[] { return formatText("%.2e", 12345.0); }, "1.23e+04", "1,23e+04"},
      {[] { return formatText("%d of %'d", 2.5, 2408000); }, "2 of 2,408,000", "2 of 2.408.000"},
      {[] { return percentText(0.125); }, "12.5%", "12,5%"},
      {[] { return shownNumber(-0.75); }, "-0.75", "-0,75"},
      {[] { return decimalText(240.8, 1); }, "240.8", "240,8"},
      {[] { return decimalText(12, 0); }, "12", "12"},
      {[] { return numberText(240.8); }, "240.8", "240.8"},
      {[] { return groupedNumber(-1234567.25); }, "-1,234,567.25", "-1.234.567,25"},
      {[] { return groupedNumber(1234); }, "1,234", "1.234"},
      {[] { return groupedNumber(1e20); }, "1e+20", "1e+20"},
  };
  for (const auto& [write, standard, regional] : cases) {
    EXPECT_EQ(write(), standard);
    const ScopedPlatformFacts facts({.channel = 7});
    EXPECT_EQ(write(), regional);
  }
}

TEST(TextTools, SplitsAndReadsNumbers) {
  EXPECT_THAT(tools::split("a,,b,", ","), ElementsAre("a", "", "b", ""));
  EXPECT_THAT(tools::split("", "--"), ElementsAre(""));
  EXPECT_THROW(tools::split("a", ""), ScriptError);
  // Entries that are not wholly a number are dropped without leaving a gap, so six entries give
  // two numbers whose indices no longer match. Spaces around a number and a plus sign are
  // accepted.
  EXPECT_THAT(tools::convertTableStrToNum({" 1.5 ", "", "x", "+2", "nan", "3e"}), ElementsAre(1.5, 2));
  EXPECT_FALSE(toInteger("3000000000"));
  EXPECT_THAT(tools::splitNumToTable(-205), ElementsAre(2, 0, 5));
  // Rounds up where %'d cuts: 999.2 becomes 1000 and gains a separator, and -0.5 becomes zero
  // without a minus sign.
  EXPECT_EQ(tools::insertCharIntoNumStr(999.2), "1,000");
  EXPECT_EQ(tools::insertCharIntoNumStr(100000), "100,000");
  EXPECT_EQ(tools::insertCharIntoNumStr(-0.5), "0");
  // Encoding goes byte by byte, so é gives two codes. A space becomes a plus sign, and a line feed
  // gains a carriage return.
  EXPECT_EQ(urlencode("a b&-é\n"), "a+b%26%2D%C3%A9%0D%0A");
  EXPECT_EQ(getIntPart(3.9), 3);
  EXPECT_EQ(getIntPart(-3.9), -3);
}

TEST(TextTools, NamesTheResourcesThatPricesAreIn) {
  EXPECT_EQ(convertResourceTypeStringToCostTypeNumber("gold"), COST_GOLD);
  EXPECT_EQ(convertResourceTypeStringToCostTypeNumber("elixir"), COST_ELIXIR);
  EXPECT_EQ(convertResourceTypeStringToCostTypeNumber("gem"), COST_GEMS);
  for (const std::string_view other : {"dark_elixir", "Gold", ""}) {
    EXPECT_FALSE(convertResourceTypeStringToCostTypeNumber(other)) << other;
  }
}

TEST(TextTools, CountsCharactersByTheirFirstByte) {
  EXPECT_EQ(tools::utfstrlen("村庄é")->characters, 3);
  EXPECT_EQ(tools::utfstrlen("村庄é")->wide, 2);
  EXPECT_FALSE(tools::utfstrlen("a\xE6\x9D"));
  const auto table = tools::convertStringToTable("\\村");
  EXPECT_TRUE(table.hasWide);
  // The backslash keeps its entry but loses its text, so the wide character behind it stays at
  // index 1.
  EXPECT_EQ(table.characters[0].str, "");
  EXPECT_EQ(table.characters[1].type, 1);
}

// A character is as long as its first byte says, and a stray continuation byte is one; a cut splits none.
TEST(TextTools, CountsAndCutsWholeCharacters) {
  const auto count = [](std::string_view text) { return tools::utf8Characters(text).size(); };
  EXPECT_EQ(count(""), 0U);
  EXPECT_EQ(count("ab\xC3\xA9\xE6\x9D\x91\xF0\x9F\x8F\xB0"), 5U);
  EXPECT_EQ(count("\x80\xBF"), 2U);
  // The first byte announces six bytes, so these are one character and the a is another. The
  // literal is split because a is a hex digit and would be read into the escape before it.
  EXPECT_EQ(count("\xFC\x80\x80\x80\x80\x80"
                  "a"),
            2U);
  EXPECT_EQ(count("a\xE6\x9D"), 2U);  // Cut short at its end.

  const std::string_view village = "村庄";
  // The limit is in bytes and both characters take three: 4 and 5 leave room for one whole
  // character, 2 for none.
  EXPECT_EQ(tools::utf8cut(village, 4), "村");
  EXPECT_EQ(tools::utf8cut(village, 5), "村");
  EXPECT_EQ(tools::utf8cut(village, 6), village);
  EXPECT_EQ(tools::utf8cut(village, 60), village);
  EXPECT_EQ(tools::utf8cut(village, 2), "");
  EXPECT_EQ(tools::utf8cut("ab", 1), "a");
}

TEST(TextTools, ChecksWhatPlayersType) {
  for (const char* good : {"a_b@host.com", "first.last@mail-1.co.uk"}) EXPECT_TRUE(tools::isEmailRegular(good)) << good;
  for (const char* bad : {"", "a@host", "a@b.c.d.e", "a@b.c.d1", ".a@b.c", "a@@b.c", "a b@c.d"}) {
    EXPECT_FALSE(tools::isEmailRegular(bad)) << bad;
  }
  EXPECT_TRUE(tools::checkAccPwdValid(""));
  EXPECT_FALSE(tools::checkAccPwdValid("abc_123"));
}

TEST(TextTools, ReplacesEveryByteThatStartsNoWholeCharacter) {
  // The three bytes of U+FFFD. Each refused byte gets its own mark, so a text can grow to three
  // times its length.
  constexpr std::string_view kMark = "\xEF\xBF\xBD";
  const std::string mark(kMark);
  const std::pair<std::string_view, std::string> cases[] = {
      {"Vi\xE1\xBB\x87t \xE2\x82\xAC \xF0\x9F\x98\x80", "Vi\xE1\xBB\x87t \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a" + mark + "b"},
      {"\xC0\xAF", mark + mark},                        // Overlong.
      {"\xED\xA0\x80", mark + mark + mark},             // A surrogate.
      {"\xF4\x90\x80\x80", mark + mark + mark + mark},  // Beyond U+10FFFF.
      {"ok\xE2\x82", "ok" + mark + mark},               // Cut short.
  };
  for (const auto& [sent, shown] : cases) EXPECT_EQ(tools::validUtf8(sent), shown) << sent;
}

TEST(TextTools, AShownTextIsValidAndCutShortAtWholeCharacters) {
  EXPECT_EQ(tools::shownText("Việt", 4), "Việt");
  // The limit counts characters and the ellipsis comes on top of it, so a limit of three shows
  // four. A text that just fits gets no ellipsis.
  EXPECT_EQ(tools::shownText("Việt Nam", 3), "Việ\u2026");
  EXPECT_EQ(tools::shownText("a\xFF\xFF"
                             "b",
                             2),
            "a\uFFFD\u2026");
  EXPECT_EQ(tools::shownText(std::string(10'000, 'W'), 0), "\u2026");
}

TEST(TextTools, ReadsTheFontTagOfATip) {
  // Text before the tag is lost, and the tag ends at its first closing bracket; later brackets and
  // hash signs belong to the content.
  const auto styled = tools::parseFontString("lost<font color=#ff4E00 size=14px>Hi > #1");
  EXPECT_EQ(styled.content, "Hi > #1");
  EXPECT_EQ(styled.color, COLOR_ORANGE);
  EXPECT_EQ(styled.size, 14);
  EXPECT_FALSE(tools::parseFontString("<font #00ff00>size=3px").size);

  // A tag without a whole colour, with a size that does not end in pixels, or without its end leaves the text whole.
  for (const std::string incomplete :
       {"<font #0>x", "<font color=#zz0000>Hi", "<font size=14>Hi", "<font #00ff00 size=14>Hi", "Hi<font #00ff00"}) {
    const auto plain = tools::parseFontString(incomplete);
    EXPECT_EQ(plain.content, incomplete);
    EXPECT_FALSE(plain.color) << incomplete;
    EXPECT_FALSE(plain.size) << incomplete;
  }

  const auto record = tools::parseFontString2("<font color=#ff4E00 size=14px>Hi");
  EXPECT_EQ(record.content, "Hi");
  // The colour as a text of decimal parts: ff is 255, 4E is 78 and 00 is 0.
  EXPECT_EQ(record.color, "{255, 78, 0}");
  EXPECT_EQ(record.size, 14);
  EXPECT_FALSE(tools::parseFontString2("plain").color);
}

TEST(FileNames, APhotoNameCannotLeaveItsFolder) {
  EXPECT_EQ(fixPhotoName("cow")->portrait, 2);
  EXPECT_EQ(fixPhotoName("me_1.jpg")->name, "me_1.jpg");
  EXPECT_EQ(fixPhotoName("me_1")->portrait, PhotoName::kUploaded);
  // Slashes of either kind could lead to another folder, and an ampersand would begin a new
  // parameter if the name stood in a web query.
  for (const char* bad : {"ab", "../preferences", "/etc/x.png", "a\\b.png", ".hidden", "a&key=1"}) {
    EXPECT_FALSE(fixPhotoName(bad)) << bad;
  }
}

TEST(KeywordFilter, MasksWordsEvenWhenTheyAreSpreadOut) {
  using KeywordConvert::Convert;
  // The empty entry must match nothing, or it would match at every place in a text.
  KeywordFilter::LoadDictionay({Convert("坏"), "", Convert("bad"), Convert("*a")});
  // Spaces and punctuation between the letters do not hide a word: the six characters of "b. a-d"
  // become three stars. Another letter between them does, so bead stays.
  EXPECT_EQ(KeywordFilter::Filte("so b. a-d, bad, bead"), "so ***, ***, bead");
  EXPECT_EQ(KeywordFilter::Filte("坏"), "*");
  EXPECT_EQ(KeywordFilter::Filte("坏 a"), "***");
  EXPECT_TRUE(KeywordFilter::HasFilteStr("bbad"));
  EXPECT_TRUE(tools::compareAndfilte("bad").masked);
  EXPECT_FALSE(tools::compareAndfilte("b a").masked);
  EXPECT_EQ(tools::compareAndfilte("").text, "");
  EXPECT_THAT(KeywordFilter::getTableByString("坏a\xC3\xA9"), ElementsAre("坏", "a", "\xC3\xA9"));
  EXPECT_THAT(KeywordFilter::getTableByString(""), testing::IsEmpty());
  // The words are shared by the whole program, so they are taken out again for the tests that
  // follow.
  KeywordFilter::LoadDictionay({});
}

}  // namespace
}  // namespace stockade
