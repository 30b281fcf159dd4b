/*
 * Writes the given files into a fresh temporary folder and puts it first among the data folders;
 * the destructor restores the earlier list and deletes the folder.
 */
#include "tests/support/config/scoped_data.h"

#include <cstdlib>
#include <fstream>

#include "config/reading/data_folder.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {

ScopedData::ScopedData(const std::vector<std::pair<std::string, std::string>>& files)
    : previous_(config::dataFolders()) {
  std::string name = std::filesystem::temp_directory_path() / "stockade-data-XXXXXX";
  // mkdtemp fills in the six X in place, so `name` is the real path only from here on.
  require(mkdtemp(name.data()), "cannot make {}", name);
  folder_ = name;
  for (const auto& [path, content] : files) {
    std::filesystem::create_directories((folder_ / path).parent_path());
    std::ofstream(folder_ / path) << content;
  }

  std::vector<std::string> folders = previous_;
  folders.insert(folders.begin(), name);
  config::setDataFolders(folders);
}

ScopedData::ScopedData(const std::string& path, const std::string& content)
    : ScopedData(std::vector{std::pair(path, content)}) {}

ScopedData::~ScopedData() {
  config::setDataFolders(previous_);
  // With an error_code a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace stockade
