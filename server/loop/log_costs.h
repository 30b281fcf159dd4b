// What the battle logs of one account may cost the server in a minute, and what each costs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace stockade::server {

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
inline constexpr std::chrono::minutes kLogAllowanceWindow{1};

// What a log read costs its account, of so many bytes as it came and unpacked. One that is not read costs what came.
constexpr std::size_t costOfLog(std::size_t carried, std::size_t unpacked, bool isCheck) {
  return std::max({carried, unpacked, isCheck && unpacked > kMostReadOnTheLoop ? kLeastCheckCost : 0});
}

}  // namespace stockade::server
