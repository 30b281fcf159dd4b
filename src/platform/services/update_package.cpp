/*
 * Unpacks an update into a draft folder beside the target and swaps it in only when every entry
 * has passed. `extract` walks the archive, `isDataFile` judges each file's name, and `readEntry`
 * charges the content to one budget shared by the whole package. The first fault ends the work and
 * becomes the log line.
 */
#include "platform/services/update_package.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include <archive.h>
#include <archive_entry.h>

#include "foundation/diagnostics/log.h"
#include "foundation/text/text_tools.h"
#include "platform/storage/files.h"

namespace stockade {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxUnpackedBytes = 512 << 20;
// Folders count too, and so does the read that finds the end: 19,999 entries pass, 20,000 do not.
constexpr int kMaxEntries = 20'000;
constexpr std::array<std::string_view, 3> kRoots{"data/", "res/", "res_vietnam/"};
constexpr std::array<std::string_view, 9> kExtensions{".json", ".txt", ".png", ".jpg", ".wav",
                                                      ".ogg",  ".mp3", ".fnt", ".ttf"};

// A name must pass all three tests, and case matters. "data/../a.json" has a right root and
// extension, but its step ".." starts with a dot, which keeps such paths from leaving the folder.
bool isDataFile(std::string_view name) {
  const auto isOwnName = [](const std::string& step) { return !step.empty() && step.front() != '.'; };
  return std::ranges::any_of(kRoots, [&](auto root) { return name.starts_with(root); }) &&
         std::ranges::any_of(kExtensions, [&](auto extension) { return name.ends_with(extension); }) &&
         std::ranges::all_of(tools::split(name, "/"), isOwnName);
}

// The content of the current entry, taken out of `budget`.
std::optional<std::string> readEntry(archive* reader, std::size_t& budget) {
  std::string content;
  std::array<char, 64 * 1024> block;
  for (;;) {
    const la_ssize_t count = archive_read_data(reader, block.data(), block.size());
    if (count == 0) return content;
    // Compared before the subtraction, as the unsigned budget would wrap around. A file that uses
    // up the budget exactly still passes.
    if (count < 0 || static_cast<std::size_t>(count) > budget) return std::nullopt;
    budget -= count;
    content.append(block.data(), count);
  }
}

// Returns what is wrong with the package, if anything. Files are written here rather than by the library, so that no
// link, device or permission of the archive's can reach the disk.
std::optional<std::string> extract(std::string_view package, const fs::path& folder) {
  const std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
  archive_read_support_format_zip(reader.get());
  archive_read_support_format_tar(reader.get());
  archive_read_support_filter_gzip(reader.get());
  if (archive_read_open_memory(reader.get(), package.data(), package.size()) != ARCHIVE_OK) return "it is no archive";

  std::size_t budget = kMaxUnpackedBytes;
  bool hasFiles = false;
  for (int count = 0; count < kMaxEntries; ++count) {
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(reader.get(), &entry);
    if (result == ARCHIVE_EOF) return hasFiles ? std::nullopt : std::optional<std::string>("it is empty");
    // A mere warning of the library also counts as damage.
    if (result != ARCHIVE_OK || !archive_entry_pathname(entry)) return "it is damaged";
    // Folders are skipped unjudged; an archive of folders alone counts as empty.
    if (archive_entry_filetype(entry) == AE_IFDIR) continue;

    std::string name = archive_entry_pathname(entry);
    // Turns "./data/a.json" into "data/a.json"; only one such prefix is taken off.
    if (name.starts_with("./")) name.erase(0, 2);
    // A hard link may carry the type of a regular file, hence its own test.
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) || !isDataFile(name)) {
      return name + " is not a data file";
    }
    const auto content = readEntry(reader.get(), budget);
    if (!content) return name + " is damaged or too large";
    if (!writeWholeFile(folder / name, *content)) return name + " cannot be written";
    hasFiles = true;
  }
  return "it has too many files";
}

}  // namespace

bool unpackUpdate(std::string_view package, const fs::path& folder) {
  const fs::path draft = folder.string() + ".draft";
  std::error_code error;
  // Clears what an interrupted run may have left, which would otherwise end up in the new folder.
  fs::remove_all(draft, error);
  auto fault = extract(package, draft);
  if (!fault) {
    fs::remove_all(folder, error);
    // Draft and target share a parent folder, so this is a plain rename. It sets `error` anew, so
    // its outcome alone decides, whatever the removal before it met.
    fs::rename(draft, folder, error);
    if (!error) return true;
    fault = error.message();
  }
  cclog("the update is refused: {}", *fault);
  fs::remove_all(draft, error);
  return false;
}

}  // namespace stockade
