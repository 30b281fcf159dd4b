// What the battle logs of one account may cost the server in a minute, and what one log costs of it: the loop keeps
// the allowance, and a measure of a crowd that sends logs works out from the same numbers what the allowance lets
// through.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace stockade::server::logs {

// No request but a log needs a frame longer than this, and only a connection in the game sends a log: a longer one from
// any other is ended once its length and id have come, before the rest is read, and so is a log's longer than what
// its account's logs may still cost this minute.
inline constexpr std::size_t kMostPlainFrame = 128 * 1024;
// A log that unpacks to no more than this is read on the loop, as other requests are; a longer one is read only where
// the connection's state lets it be read at all, and a check's on the fight workers.
inline constexpr std::size_t kMostReadOnTheLoop = 64 * 1024;
// What the logs of one account may cost in a minute, in bytes read or unpacked, whichever is more: a check longer than
// what the loop reads counts at least so much, as its fight costs the workers whatever its size, and the interim
// reports are read on the loop. An honest client sends one check a battle and ten or so interim reports, each at most
// half of a frame; its checks are short, and many battles a minute spend little of it.
inline constexpr std::size_t kCheckBytesPerMinute = 16 * 1024 * 1024;
inline constexpr std::size_t kLeastCheckCost = 512 * 1024;
inline constexpr std::size_t kInterimBytesPerMinute = 8 * 1024 * 1024;
inline constexpr std::chrono::minutes kAllowanceWindow{1};

inline bool isLong(std::size_t unpacked) { return unpacked > kMostReadOnTheLoop; }

// What a log spends of its account's allowance where it is read: its bytes on the wire or unpacked, whichever is more.
inline std::size_t costOf(bool isCheck, std::size_t wire, std::size_t unpacked) {
  return std::max({wire, unpacked, isCheck && isLong(unpacked) ? kLeastCheckCost : 0});
}

}  // namespace stockade::server::logs
