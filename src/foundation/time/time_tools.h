// Durations and moments as the texts that count-downs and lists show.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace stockade {

// The calendar fields of a moment in the time zone of the game's clock.
std::tm localTime(std::int64_t time);
// The same through a strftime pattern.
std::string formatLocalTime(std::int64_t time, const char* pattern);
// The number of the day of a moment in the game clock's time zone, day 0 being the one of the epoch. Daily counts
// start afresh when it changes.
int localDay(std::int64_t time);

namespace tools {

// Where the words for day, hour, minute, second and "ago" come from. Without a lookup they show as their keys.
void setTextLookup(std::function<std::string(std::string_view key)> lookup);

struct TimeTable {
  int d = 0;
  int h = 0;
  int m = 0;
  int s = 0;

  bool operator==(const TimeTable&) const = default;
};

// Rounds down; a negative time counts as 0.
TimeTable convertTimeToTable(double seconds);
std::int64_t convertTimeToSec(const TimeTable& time);

struct SignificantTime {
  std::optional<int> d;
  std::optional<int> h;
  std::optional<int> m;
  std::optional<int> s;

  bool operator==(const SignificantTime&) const = default;
};

// The largest unit and, unless it is 0, the next; with `showAll`, every unit from the largest down. A time before 0
// is no time left, 0 seconds: a count-down past its end would otherwise show the seconds of a new minute.
SignificantTime convertSecToTable(double seconds, bool showAll = false);

// "25:00:00". Depth 3 leaves out hours that are 0; depth 2 folds the hours into the minutes.
std::string convertTimeElectronicWatch(double seconds, int depth = 0);

// "1m 30s": the largest unit and, unless it is 0, the next. "None" for no time at all, in the edition's words.
std::string convertTimeToStr(const TimeTable& time);
std::string convertTimeSecondsToStr(double seconds);

// " 01h 02m": up to `depth` units from the largest, as long as none is 0. Empty for no time at all.
std::string timeTableToStr(const TimeTable& time, int depth);
// The same; "0s" for an absent time.
std::string convertSecToStr(std::optional<double> seconds, int depth = 2);

// How long ago a moment was, in up to `depth` units; at least one second.
std::string getTimeAgo(std::int64_t moment, int depth);

}  // namespace tools

}  // namespace stockade
