// Whose files an upload writes, and how much each player and all of them together may upload.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace stockade::server {

// The player whose own photo or voice message this is, by the names that clients give them, which carry the player's
// id; absent for any other name.
std::optional<int> ownerOfPhoto(std::string_view name);
std::optional<int> ownerOfVoice(std::string_view name);

// Whether a path, as the request line gives it, is that of a photo's or a voice message's upload to a server:
// "/1/photo/upload", "/-2/voice/upload".
bool isUploadPath(std::string_view path);

// Uploads within a window of the game's clock, by player and of all together, in files and in bytes. A new photo is
// two files of some hundred kilobytes, and half a minute of speech 48 KiB.
class UploadQuota {
 public:
  static constexpr double kWindow = 10 * 60;
  static constexpr int kFilesPerPlayer = 40;
  static constexpr std::size_t kBytesPerPlayer = 8 << 20;
  static constexpr int kFilesOfAll = 400;
  static constexpr std::size_t kBytesOfAll = 64 << 20;

  // Whether the upload would fit now.
  bool fits(int player, std::size_t bytes, double now);
  // Counts the upload if it fits.
  bool take(int player, std::size_t bytes, double now);

 private:
  struct Spent {
    std::deque<std::pair<double, std::size_t>> uploads;  // When, and how many bytes.
    std::size_t bytes = 0;

    void forgetBefore(double time);
    bool fits(std::size_t more, int mostFiles, std::size_t mostBytes) const;
    void add(std::size_t more, double now);
  };

  void forgetBefore(double time);

  std::map<int, Spent> byPlayer_;
  Spent all_;
};

}  // namespace stockade::server
