#include "platform/storage/log_files.h"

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

struct RunLog::Lines {
  void write(std::string_view line) {
    if (line == last) {
      ++repeats;
      return;
    }
    writeRepeats();
    out << line << '\n' << std::flush;
    last = line;
  }

  void writeRepeats() {
    if (repeats == 0) return;
    out << "(the line above came " << repeats << (repeats == 1 ? " more time)\n" : " more times)\n") << std::flush;
    repeats = 0;
  }

  std::ofstream out;
  std::string last;
  long long repeats = 0;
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
  lines_->writeRepeats();
}

}  // namespace stockade
