// The store of players' photos, as the portraits need it.
#pragma once

#include <optional>
#include <string>

namespace stockade {

// The key of the portrait choice in the player's store.
inline constexpr const char* kPhotoTagKey = "localplayerphototag";

struct PhotoLookup {
  std::optional<std::string> ready;    // The path of a file that can be shown now.
  std::optional<std::string> pending;  // The path that a download will write.
};

// The store listens as this.
class PhotoFiles {
 public:
  virtual ~PhotoFiles() = default;
  virtual PhotoLookup getPhotoFilePath(const std::string& photoName, int playerId, std::optional<int> version,
                                       bool fetch) = 0;
};

// The store tells every listener of every download that ends; each picks out the path that it waits for.
class PhotoDownloadListener {
 public:
  virtual ~PhotoDownloadListener() = default;
  virtual void photoDownCallBack(const std::string& filePath, bool succeeded) = 0;
};

}  // namespace stockade
