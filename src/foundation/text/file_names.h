// Checks of file names that come from outside.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace stockade {

// Whether a name can be put behind a folder or an address without leading anywhere else: up to
// 200 ASCII letters, digits, "_", "-" and ".", with no dot in front.
bool isPlainFileName(std::string_view name);

// The frames of the built-in portraits 1 to 4.
inline constexpr std::array<std::string_view, 4> systemImageInfo{"panda.png", "cow.png", "pig.png", "river_horse.png"};

// The number of the built-in portrait of exactly this name, else PhotoName::kUploaded.
int getFriendPhotoImageIdx(std::string_view name);

struct PhotoName {
  static constexpr int kUploaded = 5;

  std::string name;
  int portrait = kUploaded;  // 1 to 4 are the built-in portraits.
};

// Completes the name of a player's photo. Absent when the player has none, or it is no plain name.
std::optional<PhotoName> fixPhotoName(std::string_view name);

}  // namespace stockade
