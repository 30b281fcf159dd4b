// The store of players' photos, as the session needs it.
#pragma once

#include <string>
#include <vector>

#include "protocol/photo_info.h"

namespace stockade {

struct OwnPhoto {
  std::string photoName;  // Of the small file.
  bool isExist = false;
  std::string filePath;
};

class PhotoListener {
 public:
  virtual ~PhotoListener() = default;

  // Looks for the photo of the player who has just logged in, and fetches it when it is missing.
  virtual OwnPhoto findOwnPhoto() { return {}; }
  // The player's store has been opened: writes what had to be held back.
  virtual void checkLocalStorageSetCache() {}
  // Restores the portrait that the player chose.
  virtual void initPlayerPhotoInfo() {}
  // Downloads those that are missing or out of date.
  virtual void fetchImage(const std::vector<PlayerPhoto>& /*photos*/) {}
};

}  // namespace stockade
