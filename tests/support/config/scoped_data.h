// Lays data files of a test's own over the shipped ones.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace stockade {

// While it lives, each given file (path under data/, content) replaces or joins the shipped ones:
//   ScopedData data("tables/army_config/test.json", R"({"rows": [...]})");
class ScopedData {
 public:
  explicit ScopedData(const std::vector<std::pair<std::string, std::string>>& files);
  ScopedData(const std::string& path, const std::string& content);
  ScopedData(const ScopedData&) = delete;
  ScopedData& operator=(const ScopedData&) = delete;
  ~ScopedData();

 private:
  std::vector<std::string> previous_;
  std::filesystem::path folder_;
};

}  // namespace stockade
