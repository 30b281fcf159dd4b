/*
 * Hashes a source file together with all it reaches through quoted includes and through the .cpp
 * files that belong to its headers. `of` walks these links with a stack, while load reads a file
 * once and remembers its digest and direct needs for later walks.
 */
#include "baker/code_digest.h"

#include "baker/files.h"

namespace stockade::art {

namespace fs = std::filesystem;

std::string CodeDigests::of(const std::string& file) {
  std::map<std::string, std::string> reached;
  for (std::vector<std::string> open{file}; !open.empty();) {
    const std::string name = std::move(open.back());
    open.pop_back();
    const CodeFile& code = load(name);
    // Only the first visit follows a file's needs. This ends the walk on cycles, such as a header
    // that needs its .cpp, which includes the header.
    if (reached.emplace(name, code.digest).second) open.insert(open.end(), code.needs.begin(), code.needs.end());
  }
  std::string all;
  // The map is sorted by name, so the result does not depend on the order of the walk.
  for (const auto& [name, digest] : reached) all += digest;
  return digestOf(all);
}

const CodeDigests::CodeFile& CodeDigests::load(const std::string& file) {
  if (const auto known = files_.find(file); known != files_.end()) return known->second;
  const fs::path path = folder_ / file;
  const std::string text = readBytes(path);
  newest_ = std::max(newest_, fs::last_write_time(path));

  CodeFile code{digestOf(text), {}};
  constexpr std::string_view kInclude = "#include \"";
  for (size_t at = text.find(kInclude); at != std::string::npos; at = text.find(kInclude, at)) {
    at += kInclude.size();
    const std::string included = text.substr(at, text.find('"', at) - at);
    // Quoted names that are no file below the folder do not count.
    if (fs::is_regular_file(folder_ / included)) code.needs.push_back(included);
  }
  if (path.extension() == ".h") {
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string name = entry.path().lexically_relative(folder_);
      const fs::path header = fs::path(entry.path()).replace_extension(".h");
      if (header == path || (!fs::exists(header) && !recipeFiles_.contains(name))) code.needs.push_back(name);
    }
  }
  return files_[file] = std::move(code);
}

}  // namespace stockade::art
