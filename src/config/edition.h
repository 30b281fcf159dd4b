// The two editions of the game's data.
#pragma once

#include <optional>
#include <string_view>

namespace stockade::config {

enum class Edition { Standard, Regional };

// The key under which the data files hold that edition's wording.
constexpr std::string_view languageOf(Edition edition) { return edition == Edition::Regional ? "vi" : "en"; }

// The edition of the running channel, or of the one that a ScopedDataChannel names on this thread.
Edition edition();

// While it lives, this thread reads the tables and texts as a client of that channel does; with no channel, as the
// running one. The server serves each player so, in the words and by the numbers of the player's own edition.
class ScopedDataChannel {
 public:
  explicit ScopedDataChannel(std::optional<int> channel);
  ScopedDataChannel(const ScopedDataChannel&) = delete;
  ScopedDataChannel& operator=(const ScopedDataChannel&) = delete;
  ~ScopedDataChannel();

 private:
  std::optional<int> previous_;
};

}  // namespace stockade::config
