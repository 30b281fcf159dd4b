/*
 * Makes the user's folders, and reads and replaces whole files. A write fills a draft beside the
 * target and renames it over the target only after every step succeeded. Failed reads and writes
 * are told by the return value, while a folder that cannot be made is only logged.
 */
#include "platform/storage/files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

namespace fs = std::filesystem;

fs::path xdgFolder(const char* variable, const char* underHome) {
  const char* given = std::getenv(variable);
  // A relative path in the variable is passed over like a missing one.
  if (given && fs::path(given).is_absolute()) return fs::path(given) / "stockade";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : ".") / underHome / "stockade";
}

std::string madeFolder(const fs::path& folder) {
  std::error_code error;
  // True only for a newly made folder, so the permissions of an existing one stay untouched.
  if (fs::create_directories(folder, error)) fs::permissions(folder, fs::perms::owner_all, error);
  if (error) cclog("cannot make {}: {}", folder.string(), error.message());
  return (fs::absolute(folder) / "").lexically_normal();
}

}  // namespace

UserFolders UserFolders::make(const std::string& home) {
  if (!home.empty()) return {madeFolder(home), madeFolder(home)};
  return {madeFolder(xdgFolder("XDG_DATA_HOME", ".local/share")),
          madeFolder(xdgFolder("XDG_STATE_HOME", ".local/state"))};
}

std::optional<std::string> readWholeFile(const fs::path& file, std::size_t maxBytes) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (error || size > maxBytes) return std::nullopt;
  std::string content(size, '\0');
  std::ifstream in(file, std::ios::binary);
  // A file that shrank after its size was taken fails here.
  if (!in.read(content.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return content;
}

bool writeWholeFile(const fs::path& file, std::string_view content) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  const fs::path draft = file.string() + ".draft";
  std::FILE* out = std::fopen(draft.c_str(), "wb");
  if (!out) return false;
  // Writing zero bytes returns 0, so empty content needs its own case.
  bool written = content.empty() || std::fwrite(content.data(), content.size(), 1, out) == 1;
  // The data must reach the disk before the rename makes it the file.
  written = written && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
  // Closing stands first so that it also happens after a failed write.
  written = std::fclose(out) == 0 && written && std::rename(draft.c_str(), file.c_str()) == 0;
  if (!written) removeFile(draft);
  return written;
}

void removeFile(const fs::path& file) { unlink(file.c_str()); }

}  // namespace stockade
