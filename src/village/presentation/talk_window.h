// The turn to talk, which all figures of a map share so that their bubbles come one at a time.
#pragma once

#include <cstdint>
#include <optional>

namespace stockade {

class TalkWindow {
 public:
  // When it opens, in seconds since the epoch. In another player's village that is always long past.
  std::int64_t GetDlgRandomTime();
  // Starts the next one, with all of its talks left.
  void SetDlgRandomTime();

  int GetDlgLeftTalk() const { return g_nLeftTalk; }
  void SetDlgLeftTalk(int talks) { g_nLeftTalk = talks; }
  static constexpr int GetTotalTalk() { return 1; }

 private:
  std::optional<std::int64_t> g_nTime;
  int g_nLeftTalk = 0;
};

}  // namespace stockade
