#include "platform/storage/log_files.h"

#include <fstream>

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

RunLog::RunLog(std::filesystem::path file) {
  auto out = std::make_shared<std::ofstream>(file, std::ios::trunc);
  if (!*out) return;
  isOpen_ = true;
  before_ = setLogSink([out](std::string_view line) { *out << line << '\n' << std::flush; });
}

RunLog::~RunLog() {
  if (isOpen_) setLogSink(std::move(before_));
}

}  // namespace stockade
