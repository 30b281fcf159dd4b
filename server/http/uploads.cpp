#include "server/http/uploads.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string_view>

namespace stockade::server {
namespace {

// Reads a name or a path from its start, one part after another, as each is wanted: it has the form where every part
// is there in turn and nothing is left. A run is read whole, every digit of it, and none of the words that one part may
// be starts another, so a part once read is never given back. It costs the thread that reads every request far less
// than a pattern's match.
class NameReader {
 public:
  explicit NameReader(std::string_view name) : rest_(name) {}

  bool word(std::string_view wanted) {
    if (!rest_.starts_with(wanted)) return false;
    rest_.remove_prefix(wanted.size());
    return true;
  }
  bool oneOf(std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [this](std::string_view wanted) { return word(wanted); });
  }
  // A run of ASCII digits, or of ASCII letters and digits, of so many at least and at most; empty where it is not.
  std::string_view digits(std::size_t fewest, std::size_t most) { return run(fewest, most, false); }
  std::string_view lettersOrDigits(std::size_t fewest, std::size_t most) { return run(fewest, most, true); }
  bool isAtEnd() const { return rest_.empty(); }

 private:
  std::string_view run(std::size_t fewest, std::size_t most, bool takesLetters) {
    const auto isTaken = [takesLetters](char c) {
      return (c >= '0' && c <= '9') || (takesLetters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')));
    };
    const auto end = std::ranges::find_if_not(rest_, isTaken);
    const auto length = static_cast<std::size_t>(end - rest_.begin());
    if (length < fewest || length > most) return {};
    const std::string_view taken = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return taken;
  }

  std::string_view rest_;
};

// A player's id is at most 9 digits, so it always fits.
constexpr std::size_t kMostIdDigits = 9;

std::optional<int> idOf(std::string_view digits) {
  int id = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), id);
  return id;
}

}  // namespace

std::optional<int> ownerOfPhoto(std::string_view name) {
  // Platform, server, player, size: "AndroidPlayerImage_1_2045_big.jpg".
  NameReader reader(name);
  if (!reader.oneOf({"AndroidPlayerImage_", "IOSPlayerPhotoImage_"}) || reader.digits(1, kMostIdDigits).empty() ||
      !reader.word("_")) {
    return std::nullopt;
  }
  const std::string_view player = reader.digits(1, kMostIdDigits);
  if (player.empty() || !reader.word("_") || !reader.oneOf({"small.", "big."}) || !reader.oneOf({"jpg", "png"}) ||
      !reader.isAtEnd()) {
    return std::nullopt;
  }
  return idOf(player);
}

std::optional<int> ownerOfVoice(std::string_view name) {
  // Server, channel, player, local time of the recording's start to the second; one player's phone names the file's
  // kind: "vemkVoiceChat_1_1_2045_20260601120000.amr".
  constexpr std::size_t kTimeDigits = 14;
  constexpr std::size_t kLongestKind = 8;
  NameReader reader(name);
  if (!reader.word("vemkVoiceChat_") || reader.digits(1, kMostIdDigits).empty() || !reader.word("_") ||
      reader.digits(1, kMostIdDigits).empty() || !reader.word("_")) {
    return std::nullopt;
  }
  const std::string_view player = reader.digits(1, kMostIdDigits);
  if (player.empty() || !reader.word("_") || reader.digits(kTimeDigits, kTimeDigits).empty()) return std::nullopt;
  if (!reader.isAtEnd() &&
      (!reader.word(".") || reader.lettersOrDigits(1, kLongestKind).empty() || !reader.isAtEnd())) {
    return std::nullopt;
  }
  return idOf(player);
}

bool isUploadPath(std::string_view path) {
  NameReader reader(path);
  if (!reader.word("/")) return false;
  reader.word("-");
  return !reader.digits(1, std::string_view::npos).empty() && reader.word("/") &&
         reader.oneOf({"photo/upload", "voice/upload"}) && reader.isAtEnd();
}

void UploadQuota::Spent::forgetBefore(double time) {
  while (!uploads.empty() && uploads.front().first <= time) {
    bytes -= uploads.front().second;
    uploads.pop_front();
  }
}

bool UploadQuota::Spent::fits(std::size_t more, int mostFiles, std::size_t mostBytes) const {
  return static_cast<int>(uploads.size()) < mostFiles && more <= mostBytes - std::min(bytes, mostBytes);
}

void UploadQuota::Spent::add(std::size_t more, double now) {
  uploads.emplace_back(now, more);
  bytes += more;
}

void UploadQuota::forgetBefore(double time) {
  all_.forgetBefore(time);
  for (auto entry = byPlayer_.begin(); entry != byPlayer_.end();) {
    entry->second.forgetBefore(time);
    entry = entry->second.uploads.empty() ? byPlayer_.erase(entry) : std::next(entry);
  }
}

bool UploadQuota::fits(int player, std::size_t bytes, double now) {
  forgetBefore(now - kWindow);
  static const Spent kNothing;
  const auto own = byPlayer_.find(player);
  return (own == byPlayer_.end() ? kNothing : own->second).fits(bytes, kFilesPerPlayer, kBytesPerPlayer) &&
         all_.fits(bytes, kFilesOfAll, kBytesOfAll);
}

bool UploadQuota::take(int player, std::size_t bytes, double now) {
  if (!fits(player, bytes, now)) return false;
  byPlayer_[player].add(bytes, now);
  all_.add(bytes, now);
  return true;
}

}  // namespace stockade::server
