// The two log files in the writable folder.
#pragma once

#include <filesystem>
#include <string_view>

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

// Appends to "vudezoz.log", the log of error reports.
bool writeFile(std::string_view text);
// Appends to "test_pack.log", the packet log.
bool writeFileTestPack(std::string_view text);

}  // namespace stockade
