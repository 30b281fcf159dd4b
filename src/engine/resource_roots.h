// Finds resource files in a list of folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stockade {

// The first folder that has a file wins: downloaded updates, then the regional edition's, then the common one.
// A name is a path under a root. It may start with a root's own folder name ("res/ui/shop.plist"), which is ignored.
class ResourceRoots {
 public:
  explicit ResourceRoots(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

  const std::vector<std::filesystem::path>& folders() const { return folders_; }

  // The name without a root's folder name before it and without its extension.
  std::string stem(std::string_view name) const;
  // The file of this name with its extension replaced by `extension` (".json"). Never one outside the roots.
  std::optional<std::filesystem::path> find(std::string_view name, std::string_view extension) const;
  std::optional<std::string> read(std::string_view name, std::string_view extension) const;
  // The names of all files with this extension, in order.
  std::vector<std::string> list(std::string_view extension) const;

 private:
  std::vector<std::filesystem::path> folders_;
};

}  // namespace stockade
