#include "platform/device/programs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ranges>
#include <system_error>

namespace stockade {

bool isInstalled(std::string_view program, std::string_view searchPath) {
  for (const auto part : searchPath | std::views::split(':')) {
    const std::string_view folder(part.begin(), part.end());
    if (folder.empty()) continue;  // An empty entry stands for the current folder, which is not searched here.
    const std::filesystem::path file = std::filesystem::path(folder) / program;
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool isInstalled(std::string_view program) {
  const char* path = std::getenv("PATH");
  return path && isInstalled(program, path);
}

}  // namespace stockade
