// A new, empty folder that is removed with all it holds.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/diagnostics/script_error.h"

namespace stockade {

// Not copyable, since two owners of one path would each remove the folder.
class TempFolder {
 public:
  TempFolder() {
    std::string name = std::filesystem::temp_directory_path() / "stockade-XXXXXX";
    // mkdtemp writes the chosen letters over the X's in place, so it needs a writable string, and
    // path_ is taken only afterwards.
    require(mkdtemp(name.data()), "cannot make a temporary folder");
    path_ = name;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // With an error code, remove_all reports a failure here rather than throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace stockade
