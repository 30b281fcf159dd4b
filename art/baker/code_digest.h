// Tells which version of its code a recipe is.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace stockade::art {

// A file depends on what it includes. A header depends on the .cpp of its name, and on the .cpp files beside it that
// have neither a header nor a recipe, since any of them may define what it declares.
class CodeDigests {
 public:
  // Files are named by their path below `folder`.
  CodeDigests(std::filesystem::path folder, std::set<std::string> recipeFiles)
      : folder_(std::move(folder)), recipeFiles_(std::move(recipeFiles)) {}

  // The digest of a file and all that it depends on.
  std::string of(const std::string& file);
  // The last change among the files looked at.
  std::filesystem::file_time_type newest() const { return newest_; }

 private:
  struct CodeFile {
    std::string digest;
    std::vector<std::string> needs;
  };

  const CodeFile& load(const std::string& file);

  std::filesystem::path folder_;
  std::set<std::string> recipeFiles_;
  std::map<std::string, CodeFile> files_;
  std::filesystem::file_time_type newest_ = std::filesystem::file_time_type::min();
};

}  // namespace stockade::art
