#include "platform/storage/log_files.h"

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <string>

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
// lines that differ, or two that take turns, cannot fill the disk either.
constexpr std::size_t kMostBytesAWhile = 256 * 1024;
constexpr std::chrono::seconds kWhile{60};

}  // namespace

struct RunLog::Lines {
  using Clock = std::chrono::steady_clock;

  void write(std::string_view line) {
    if (const Clock::time_point now = Clock::now(); now - whileBegan >= kWhile) {
      writeLeftOut();
      whileBegan = now;
      written = 0;
    }
    if (written >= kMostBytesAWhile) {
      ++leftOut;
      return;
    }
    if (line == last) {
      ++repeats;
      return;
    }
    writeRepeats();
    put(line);
    last = line;
  }

  void writeRepeats() {
    if (repeats == 0) return;
    put(fmt::format("(the line above came {} more {})", repeats, repeats == 1 ? "time" : "times"));
    repeats = 0;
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
  std::string last;
  long long repeats = 0;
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
