/*
 * Vets file names against a short list of characters, and matches photo names to built-in
 * portraits.
 */
#include "foundation/text/file_names.h"

#include <algorithm>

namespace stockade {

bool isPlainFileName(std::string_view name) {
  constexpr std::size_t kMaxLength = 200;
  constexpr std::string_view kAllowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
  return !name.empty() && name.size() <= kMaxLength && name.front() != '.' &&
         name.find_first_not_of(kAllowed) == std::string_view::npos;
}

int getFriendPhotoImageIdx(std::string_view name) {
  static_assert(systemImageInfo.size() + 1 == PhotoName::kUploaded);
  // A name that is not found gives the index 4, hence 5, which the assertion ties to kUploaded.
  return static_cast<int>(std::ranges::find(systemImageInfo, name) - systemImageInfo.begin()) + 1;
}

std::optional<PhotoName> fixPhotoName(std::string_view name) {
  std::string fixed(name);
  if (fixed.find(".png") == std::string::npos && fixed.find(".jpg") == std::string::npos) fixed += ".png";
  // The length is tested before the extension is added: "cow" becomes "cow.png", portrait 2, while
  // "ab" is refused.
  if (name.size() <= 2 || !isPlainFileName(fixed)) return std::nullopt;
  return PhotoName{fixed, getFriendPhotoImageIdx(fixed)};
}

}  // namespace stockade
