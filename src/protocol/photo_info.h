// A reference to a player's portrait.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text/file_names.h"
#include "protocol/wire.h"

namespace stockade {

struct tPhotoInfo {
  std::string photoName;  // A plain file name; empty when the player has no photo.
  int photoIndex = 0;     // 1 to 4 for a built-in portrait, 5 for an uploaded photo, 0 for none.
  int photoVersion = 0;

  // Takes a name as the server gives it. One that is no plain file name counts as no photo.
  void setName(std::string_view sentName) {
    const auto fixed = fixPhotoName(sentName);
    photoName = fixed ? fixed->name : "";
    photoIndex = fixed ? fixed->portrait : 0;
  }

  // The name alone, for packets that carry the version elsewhere or not at all.
  void nameLayout(auto& wire) {
    wire.str(photoName);
    if constexpr (isReading<decltype(wire)>) setName(photoName);
  }

  void layout(auto& wire) {
    nameLayout(wire);
    wire.i32(photoVersion);
  }

  bool operator==(const tPhotoInfo&) const = default;
};

// Whose portrait it is, and the portrait.
struct PlayerPhoto {
  int playerId = 0;
  tPhotoInfo photo;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.record(photo);
  }
};

}  // namespace stockade
