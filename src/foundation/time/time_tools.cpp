#include "foundation/time/time_tools.h"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "foundation/time/clock.h"

namespace stockade {

std::tm localTime(std::int64_t time) {
  const std::time_t shifted = time + gameClock().utcOffset(time);
  std::tm fields{};
  gmtime_r(&shifted, &fields);
  return fields;
}

std::string formatLocalTime(std::int64_t time, const char* pattern) {
  const std::tm fields = localTime(time);
  std::array<char, 256> text{};
  return {text.data(), std::strftime(text.data(), text.size(), pattern, &fields)};
}

int localDay(std::int64_t time) {
  constexpr std::int64_t kSecondsPerDay = 86400;
  return static_cast<int>((time + gameClock().utcOffset(time)) / kSecondsPerDay);
}

namespace tools {
namespace {

using UnitKeys = std::array<std::string_view, 4>;

constexpr UnitKeys timeMap{"ui_hero_update_cdTime_day", "ui_hero_update_cdTime_hour", "ui_hero_update_cdTime_minute",
                           "ui_hero_update_cdTime_second"};
constexpr UnitKeys timeMapExt{"ui_hero_update_cdTime_day", "ui_time_hour", "ui_time_min",
                              "ui_hero_update_cdTime_second"};

std::function<std::string(std::string_view)> textLookup;

std::string word(std::string_view key) { return textLookup ? textLookup(key) : std::string(key); }

// No time at all. The word is a text of its own, so that each edition says it in its own language (docs/data.md).
std::string noTime() { return textLookup ? textLookup("ui_time_none") : "None"; }

// Up to `depth` units such as "3h", from the largest that is not 0 until the next that is.
std::vector<std::string> leadingUnits(const TimeTable& time, int depth, const UnitKeys& keys, int digits) {
  const std::array amounts{time.d, time.h, time.m, time.s};
  std::vector<std::string> units;
  for (std::size_t i = 0; i < amounts.size() && std::ssize(units) < depth; ++i) {
    if (amounts[i] != 0) {
      units.push_back(fmt::format("{:0{}}{}", amounts[i], digits, word(keys[i])));
    } else if (!units.empty()) {
      break;
    }
  }
  return units;
}

}  // namespace

void setTextLookup(std::function<std::string(std::string_view key)> lookup) { textLookup = std::move(lookup); }

TimeTable convertTimeToTable(double seconds) {
  constexpr double kLongest = 1e12;  // Keeps the days, and the minutes they make, within their types.
  const auto whole = static_cast<std::int64_t>(seconds > 0 ? std::min(seconds, kLongest) : 0);
  return {static_cast<int>(whole / 86400), static_cast<int>(whole / 3600 % 24), static_cast<int>(whole / 60 % 60),
          static_cast<int>(whole % 60)};
}

std::int64_t convertTimeToSec(const TimeTable& time) {
  return ((std::int64_t{time.d} * 24 + time.h) * 60 + time.m) * 60 + time.s;
}

SignificantTime convertSecToTable(double seconds, bool showAll) {
  const auto [d, h, m, s] = convertTimeToTable(seconds);
  const auto second = [&](int amount) { return showAll || amount > 0 ? std::optional(amount) : std::nullopt; };
  const auto lesser = [&](int amount) { return showAll ? std::optional(amount) : std::nullopt; };
  if (d > 0) return {.d = d, .h = second(h), .m = lesser(m), .s = lesser(s)};
  if (h > 0) return {.h = h, .m = second(m), .s = lesser(s)};
  if (m > 0) return {.m = m, .s = second(s)};
  return {.s = s};
}

std::string convertTimeElectronicWatch(double seconds, int depth) {
  const TimeTable time = convertTimeToTable(seconds);
  const std::int64_t hours = std::int64_t{time.d} * 24 + time.h;
  if (depth == 2 || (depth == 3 && hours == 0)) return fmt::format("{:02}:{:02}", hours * 60 + time.m, time.s);
  return fmt::format("{:02}:{:02}:{:02}", hours, time.m, time.s);
}

std::string convertTimeToStr(const TimeTable& time) {
  const auto units = leadingUnits(time, 2, timeMap, 1);
  return units.empty() ? noTime() : fmt::to_string(fmt::join(units, " "));
}

std::string convertTimeSecondsToStr(double seconds) { return convertTimeToStr(convertTimeToTable(seconds)); }

std::string timeTableToStr(const TimeTable& time, int depth) {
  const auto units = leadingUnits(time, depth, timeMap, 2);
  return units.empty() ? "" : fmt::format(" {}", fmt::join(units, " "));
}

std::string convertSecToStr(std::optional<double> seconds, int depth) {
  return seconds ? timeTableToStr(convertTimeToTable(*seconds), depth) : "0s";
}

// Each unit is its number and word with no blank, and the units stand together, as the time ago was given: "1d3h ago".
// The regional edition's words are chosen to read so, "1ng3h trước", where its hour's "g" ran on from the day's "ng".
std::string getTimeAgo(std::int64_t moment, int depth) {
  const double elapsed = static_cast<double>(gameClock().now()) - static_cast<double>(moment);
  std::vector<std::string> units = leadingUnits(convertTimeToTable(elapsed), depth, timeMapExt, 1);
  // Less than a second, a moment ahead of the clock, or no units asked for: a second ago.
  if (units.empty()) units.push_back(fmt::format("1{}", word(timeMapExt.back())));
  return fmt::format("{}{}", fmt::join(units, ""), word("timeAgo"));
}

}  // namespace tools
}  // namespace stockade
