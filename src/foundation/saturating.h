// Arithmetic on amounts that come over the wire, which may be anything that fits their field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace stockade {

// The nearest int.
constexpr int saturated(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr int saturatedSum(std::int64_t first, std::int64_t second) { return saturated(first + second); }
constexpr int saturatedDifference(std::int64_t first, std::int64_t second) { return saturated(first - second); }
constexpr int saturatedProduct(int first, int second) { return saturated(std::int64_t{first} * second); }

}  // namespace stockade
