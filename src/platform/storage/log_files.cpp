#include "platform/storage/log_files.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"

namespace stockade {

LogFile::LogFile(std::filesystem::path file) : file_(std::move(file)) {
  const std::ofstream created(file_, std::ios::app);
}

bool LogFile::append(std::string_view text) const {
  std::ofstream out(file_, std::ios::app);
  out << "[ " << formatLocalTime(gameClock().now(), "%c") << " ]:" << text << '\n' << std::flush;
  return out.good();
}

namespace {

// What the run log writes at most in a while. Past it, lines are counted and left out till the while is over, so that
// lines that differ cannot fill the disk either.
constexpr std::size_t kMostBytesAWhile = 256 * 1024;
constexpr std::chrono::seconds kWhile{60};
// A line that is one of the last so many written is counted in place of being written again.
constexpr std::size_t kTurns = 4;

// A line with each run of digits made one mark: lines that differ only by their numbers, such as a player's id or
// a count of bytes, are the same line come again.
std::string shapeOf(std::string_view line) {
  std::string shape;
  shape.reserve(line.size());
  for (std::size_t at = 0; at < line.size(); ++at) {
    const bool isDigit = line[at] >= '0' && line[at] <= '9';
    if (!isDigit) {
      shape.push_back(line[at]);
    } else if (at == 0 || line[at - 1] < '0' || line[at - 1] > '9') {
      shape.push_back('#');
    }
  }
  return shape;
}

}  // namespace

struct RunLog::Lines {
  using Clock = std::chrono::steady_clock;

  // One of the last lines written, and how many more times it came since the last count, and whether with other
  // numbers.
  struct Recent {
    std::string shape;
    long long repeats = 0;
    bool hasOtherNumbers = false;
    std::string line;
  };

  void write(std::string_view line) {
    if (const Clock::time_point now = Clock::now(); now - whileBegan >= kWhile) {
      writeLeftOut();
      recent.clear();
      whileBegan = now;
      written = 0;
    }
    if (written >= kMostBytesAWhile) {
      ++leftOut;
      return;
    }
    std::string shape = shapeOf(line);
    if (const auto same = std::ranges::find(recent, shape, &Recent::shape); same != recent.end()) {
      ++same->repeats;
      same->hasOtherNumbers |= same->line != line;
      return;
    }
    writeRepeats();
    put(line);
    recent.push_back({std::move(shape), 0, false, std::string(line)});
    if (recent.size() > kTurns) recent.erase(recent.begin());
  }

  // How many more times the last lines came, from the first of them that came again. A count is written only before
  // a line that is none of them, so the line above a count of one line is that line.
  void writeRepeats() {
    const auto first = std::ranges::find_if(recent, [](const Recent& line) { return line.repeats > 0; });
    if (first == recent.end()) return;
    const auto times = [](long long count) { return count == 1 ? "time" : "times"; };
    const bool hasOtherNumbers =
        std::any_of(first, recent.end(), [](const Recent& line) { return line.hasOtherNumbers; });
    const char* numbers = hasOtherNumbers ? ", with other numbers" : "";
    if (first + 1 == recent.end()) {
      put(fmt::format("(the line above came {} more {}{})", first->repeats, times(first->repeats), numbers));
    } else {
      std::vector<long long> counts;
      for (auto line = first; line != recent.end(); ++line) counts.push_back(line->repeats);
      put(fmt::format("(the last {} lines, taking turns, came {} and {} more {}{})", counts.size(),
                      fmt::join(counts.begin(), counts.end() - 1, ", "), counts.back(), times(counts.back()), numbers));
    }
    for (Recent& line : recent) {
      line.repeats = 0;
      line.hasOtherNumbers = false;
    }
  }

  void writeLeftOut() {
    writeRepeats();
    if (leftOut == 0) return;
    put(fmt::format("({} more {} left out, as the log had taken all it takes in a minute)", leftOut,
                    leftOut == 1 ? "line was" : "lines were"));
    leftOut = 0;
  }

  void put(std::string_view line) {
    out << line << '\n' << std::flush;
    written += line.size() + 1;
  }

  std::ofstream out;
  std::vector<Recent> recent;
  long long leftOut = 0;
  Clock::time_point whileBegan = Clock::now();
  std::size_t written = 0;
};

RunLog::RunLog(std::filesystem::path file) {
  auto lines = std::make_shared<Lines>();
  lines->out.open(file, std::ios::trunc);
  if (!lines->out) return;
  lines_ = lines;
  before_ = setLogSink([lines](std::string_view line) { lines->write(line); });
}

RunLog::~RunLog() {
  if (!lines_) return;
  setLogSink(std::move(before_));
  lines_->writeLeftOut();
}

}  // namespace stockade
