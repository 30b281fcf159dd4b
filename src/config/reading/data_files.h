// Finds and parses the files of the data folder, and keeps what was made of them.
#pragma once

#include <atomic>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/reading/json.h"

namespace stockade::config {

// Paths are relative to the data folder: "tables/shop_config.json".
bool dataFileExists(std::string_view path);
Json readDataFile(std::string_view path);  // errors name the path

// The paths of the JSON files directly in `folder`, sorted; none when there is no such folder.
std::vector<std::string> listDataFiles(std::string_view folder);

// Whether the running channel has a shop of its own.
bool usesCarrierShop();

// One value for each combination of data folders and edition that the process has used. Values are never dropped, so a
// reference to a row stays good when a test switches the edition. Safe on any thread: the server shares the tables.
class DataCache {
 public:
  using Loader = std::shared_ptr<const void> (*)();
  const void* get(Loader load);

 private:
  struct Entry {
    int source;
    std::shared_ptr<const void> value;
  };

  std::forward_list<Entry> entries_;
  std::atomic<const Entry*> latest_ = nullptr;
};

// What the captureless lambda returns, worked out at first use: `return cached([] { return readTable(...); });`.
template <class Load>
const auto& cached(Load) {
  using Value = decltype(Load{}());
  static DataCache cache;
  return *static_cast<const Value*>(
      cache.get([]() -> std::shared_ptr<const void> { return std::make_shared<Value>(Load{}()); }));
}

}  // namespace stockade::config
