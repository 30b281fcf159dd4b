/*
 * Finds data files in the folders in force, parses them and keeps the results for each source of
 * data. A source is the folder list together with the edition and the carrier shop, packed into
 * one number by currentSource. DataCache::get compares that number with its latest entry and loads
 * only for a source it has not met. Folder lists and cached values share one lock, while the
 * channel override belongs to a single thread.
 */
#include "config/reading/data_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "config/edition.h"
#include "config/reading/data_folder.h"
#include "foundation/platform_facts.h"

namespace stockade::config {
namespace {

namespace fs = std::filesystem;

constexpr int kCarrierChannel = 10;

thread_local std::optional<int> scopedChannel;

// Lists are added to `used` and not removed, so an index means the same folders for the whole run
// and can be part of a cache key.
struct DataFolderState {
  std::recursive_mutex mutex;  // one table's loader may ask for another table
  std::vector<std::vector<std::string>> used{{STOCKADE_DATA_DIR}};
  std::atomic<int> current = 0;  // index into `used`
};

DataFolderState& state() {
  static DataFolderState state;
  return state;
}

// Differs whenever the data in force does.
int currentSource() {
  // The factor 4 leaves room for the two flags: folder list 1 with the regional edition and the
  // carrier shop is 4 + 2 + 1 = 7. Another flag would need a larger factor.
  return state().current * 4 + (edition() == Edition::Regional ? 2 : 0) + (usesCarrierShop() ? 1 : 0);
}

std::optional<fs::path> locate(std::string_view path) {
  for (const fs::path folder : dataFolders()) {
    if (std::error_code error; fs::is_regular_file(folder / path, error)) return folder / path;
  }
  return std::nullopt;
}

}  // namespace

Edition edition() {
  if (scopedChannel) return isRegionalChannel(*scopedChannel) ? Edition::Regional : Edition::Standard;
  return g_version_vietnam ? Edition::Regional : Edition::Standard;
}

bool usesCarrierShop() { return scopedChannel.value_or(get_game_platform()) == kCarrierChannel; }

// The former value is kept for the destructor, so scopes can be nested. An empty channel leaves
// the outer one in force.
ScopedDataChannel::ScopedDataChannel(std::optional<int> channel) : previous_(scopedChannel) {
  if (channel) scopedChannel = channel;
}

ScopedDataChannel::~ScopedDataChannel() { scopedChannel = previous_; }

// Returns a copy, because setDataFolders may move the lists once the lock is released.
std::vector<std::string> dataFolders() {
  const std::lock_guard lock(state().mutex);
  return state().used[static_cast<std::size_t>(state().current)];
}

void setDataFolders(std::vector<std::string> folders) {
  const std::lock_guard lock(state().mutex);
  auto& used = state().used;
  // A list used before gets its old index back, so switching to it again finds the tables already
  // cached.
  const auto index = std::ranges::find(used, folders) - used.begin();
  if (index == std::ssize(used)) used.push_back(std::move(folders));
  state().current = static_cast<int>(index);
}

bool dataFileExists(std::string_view path) { return locate(path).has_value(); }

Json readDataFile(std::string_view path) {
  return within(path, [&] {
    // A file that no folder has becomes an empty path, which fails to open and is reported like an
    // unreadable one.
    const std::ifstream file(locate(path).value_or(""), std::ios::binary);
    if (!file) throw DataError("cannot be read");
    std::ostringstream content;
    content << file.rdbuf();
    return Json::parse(content.view());
  });
}

std::vector<std::string> listDataFiles(std::string_view folder) {
  // The set sorts the paths and merges a file that several folders have into one entry;
  // readDataFile then takes the first folder's copy.
  std::set<std::string> paths;
  for (const fs::path root : dataFolders()) {
    std::error_code absent;
    for (const auto& entry : fs::directory_iterator(root / folder, absent)) {
      if (entry.path().extension() == ".json") paths.insert((folder / entry.path().filename()).generic_string());
    }
  }
  return {paths.begin(), paths.end()};
}

const void* DataCache::get(Loader load) {
  const int source = currentSource();
  // The usual case needs no lock. The pointer stays good because a forward_list does not move its
  // entries when one is added.
  if (const Entry* latest = latest_; latest && latest->source == source) return latest->value.get();

  const std::lock_guard lock(state().mutex);
  const auto known = std::ranges::find(entries_, source, &Entry::source);
  // The loader runs under the lock, so two threads do not build the same value, and it may ask for
  // other tables since the mutex is recursive. If it throws, no entry is added and the next call
  // tries again.
  const Entry& entry = known != entries_.end() ? *known : entries_.emplace_front(Entry{source, load()});
  latest_ = &entry;
  return entry.value.get();
}

}  // namespace stockade::config
