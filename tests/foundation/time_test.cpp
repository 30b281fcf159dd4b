/*
 * Checks how lengths and moments of time become texts. The fixture replaces the text lookup with
 * one that derives short units from the keys, so the results depend on no language table, and
 * removes it again afterwards. Tests of the present moment hold a VirtualClock, which fixes both
 * the time and the offset from UTC.
 */
#include <gtest/gtest.h>

#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"

namespace stockade::tools {
namespace {

class TimeTexts : public testing::Test {
 protected:
  TimeTexts() {
    setTextLookup([](std::string_view key) {
      if (key == "timeAgo") return std::string(" ago");
      if (key == "ui_time_none") return std::string("None");
      // Takes the letters behind the last underscore, three or one by the kind of key. Without an
      // underscore, npos + 1 wraps to 0 and the key is read from its start.
      return std::string(key.substr(key.rfind('_') + 1, key.starts_with("ui_time") ? 3 : 1));
    });
  }
  ~TimeTexts() override { setTextLookup({}); }
};

TEST_F(TimeTexts, ShowAClock) {
  EXPECT_EQ(convertTimeElectronicWatch(59.9, 3), "00:59");
  EXPECT_EQ(convertTimeElectronicWatch(3601, 3), "01:00:01");
  EXPECT_EQ(convertTimeElectronicWatch(3600, 2), "60:00");
  EXPECT_EQ(convertTimeElectronicWatch(90000), "25:00:00");
  EXPECT_EQ(convertTimeElectronicWatch(-5), "00:00:00");
  EXPECT_EQ(convertTimeToSec(convertTimeToTable(200000)), 200000);
}

TEST_F(TimeTexts, StopAtTheFirstUnitThatIsZero) {
  EXPECT_EQ(convertTimeSecondsToStr(90), "1m 30s");
  // One day, no hours and five minutes: the zero hours end the text, and the minutes are not
  // shown.
  EXPECT_EQ(convertTimeSecondsToStr(86400 + 300), "1d");
  EXPECT_EQ(convertTimeSecondsToStr(0), "None");
  EXPECT_EQ(convertSecToStr(3725), " 01h 02m");
  EXPECT_EQ(convertSecToStr(3605, 3), " 01h");
  EXPECT_EQ(convertSecToStr(0), "");
  EXPECT_EQ(convertSecToStr(std::nullopt), "0s");

  EXPECT_EQ(convertSecToTable(3601), (SignificantTime{.h = 1}));
  EXPECT_EQ(convertSecToTable(3601, true), (SignificantTime{.h = 1, .m = 0, .s = 1}));
  EXPECT_EQ(convertSecToTable(-5), (SignificantTime{.s = 0}));
}

TEST_F(TimeTexts, FollowTheGamesClock) {
  const VirtualClock clock(VirtualClock::kDefaultStart, 7 * 3600);
  EXPECT_EQ(getTimeAgo(clock.now() - 90, 2), "1min30s ago");
  EXPECT_EQ(getTimeAgo(clock.now() - 90, 1), "1min ago");
  // A moment still to come counts as one second ago, never as a negative time.
  EXPECT_EQ(getTimeAgo(clock.now() + 90, 2), "1s ago");
  EXPECT_EQ(getTimeAgo(clock.now() - 90, 0), "1s ago");
  EXPECT_EQ(formatLocalTime(clock.now(), "%Y-%m-%d %H:%M"), "2026-06-01 19:00");
  // The day turns at local midnight, five hours on, and not at midnight UTC.
  constexpr int kToMidnight = 5 * 3600;
  EXPECT_EQ(localDay(clock.now() + kToMidnight - 1), localDay(clock.now()));
  EXPECT_EQ(localDay(clock.now() + kToMidnight), localDay(clock.now()) + 1);
}

}  // namespace
}  // namespace stockade::tools
