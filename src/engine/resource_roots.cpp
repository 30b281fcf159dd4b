/*
 * Maps resource names to files. find() builds a relative path from stem() and tries the folders in
 * their order, and read() loads what it finds; list() goes the other way and collects names from
 * the folders.
 */
#include "engine/resource_roots.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/platform_facts.h"

namespace stockade {

namespace fs = std::filesystem;

// "ui/shop.plist.ccz" gives "ui/shop". A name without a slash has an empty first part, since npos
// + 1 is 0, and so loses nothing in front.
std::string ResourceRoots::stem(std::string_view name) const {
  const std::string_view first = name.substr(0, name.find('/') + 1);
  const auto isRoot = [&](const fs::path& folder) { return folder.filename().string() + '/' == first; };
  if (first == g_res_prefix || std::ranges::any_of(folders_, isRoot)) name.remove_prefix(first.size());
  constexpr std::string_view kPacked = ".ccz";  // Follows the real extension.
  if (name.ends_with(kPacked)) name.remove_suffix(kPacked.size());
  // Looking for the slash too keeps a dot in a folder name: "v1.2/map" stays whole.
  const std::size_t dot = name.find_last_of("./");
  return std::string(dot != std::string_view::npos && name[dot] == '.' ? name.substr(0, dot) : name);
}

std::optional<fs::path> ResourceRoots::find(std::string_view name, std::string_view extension) const {
  const fs::path relative = stem(name).append(extension);
  // Joined to a folder, an absolute path would replace it and ".." could climb out of it.
  if (relative.is_absolute() || std::ranges::any_of(relative, [](const fs::path& part) { return part == ".."; })) {
    return std::nullopt;
  }
  for (const fs::path& folder : folders_) {
    // With an error code a folder that cannot be read counts as a miss instead of throwing.
    std::error_code unreadable;
    if (fs::is_regular_file(folder / relative, unreadable)) return folder / relative;
  }
  return std::nullopt;
}

std::optional<std::string> ResourceRoots::read(std::string_view name, std::string_view extension) const {
  const auto file = find(name, extension);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << std::ifstream(*file, std::ios::binary).rdbuf();
  return std::move(bytes).str();
}

std::vector<std::string> ResourceRoots::list(std::string_view extension) const {
  // A set, so that a file present in several folders is named once, and in order.
  std::set<std::string> names;
  for (const fs::path& folder : folders_) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
      if (entry->path().extension() == extension) names.insert(entry->path().lexically_relative(folder).string());
    }
  }
  return {names.begin(), names.end()};
}

}  // namespace stockade
