// The log files in the writable folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "foundation/diagnostics/log.h"

namespace stockade {

// A file that is only appended to. One that cannot be opened takes no lines.
class LogFile {
 public:
  // Creates the file if it is missing.
  explicit LogFile(std::filesystem::path file);

  // Writes "[ ", the local time, " ]:" and the text as one line. Returns whether it reached the file.
  bool append(std::string_view text) const;

 private:
  std::filesystem::path file_;
};

// While it lives, the console log goes to this file in place of the terminal, each line as soon as it is written. The
// file holds the lines of one run. A line that is one of the last few written, such as one that comes again straight
// after itself or a few that take turns, is counted, and so is one that differs from one of them only by its numbers;
// the counts are written, saying so where the numbers differed, once another line comes, the minute is
// over or the log ends, so that a fault that repeats cannot fill the disk; and past so much in a minute, the lines are
// counted and left out till the minute is over. One that cannot be opened leaves the log where it was.
class RunLog {
 public:
  explicit RunLog(std::filesystem::path file);
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  bool isOpen() const { return lines_ != nullptr; }

 private:
  struct Lines;

  std::shared_ptr<Lines> lines_;
  LogSink before_;
};

// Appends to "vudezoz.log", the log of error reports.
bool writeFile(std::string_view text);
// Appends to "test_pack.log", the packet log.
bool writeFileTestPack(std::string_view text);

}  // namespace stockade
