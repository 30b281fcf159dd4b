// The user's folders, and files read and written whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stockade {

// Each exists, and ends in a slash. Under --home they are all that one folder.
struct UserFolders {
  std::string documents;  // Stores, preferences, photos and updates.
  std::string writable;   // Logs and the account file.

  // Makes the folders under `home`, or the XDG folders when it is empty.
  static UserFolders make(const std::string& home);
};

const UserFolders& userFolders();

// Absent when the file cannot be read or is longer than `maxBytes`.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes = 64 << 20);

// Replaces the file in one step, so that a kill leaves the old content or the new. Makes missing folders.
bool writeWholeFile(const std::filesystem::path& file, std::string_view content);

// A file that is not there is no error.
void removeFile(const std::filesystem::path& file);

}  // namespace stockade
