// Tables of code points kept as ranges, as the character tables give them.
#pragma once

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

namespace stockade {

using CodePointRange = std::pair<char32_t, char32_t>;  // First and last, both within.

// Whether `character` lies in one of `ranges`, which are in order and do not overlap.
inline bool isInRanges(std::span<const CodePointRange> ranges, char32_t character) {
  const auto range = std::ranges::lower_bound(ranges, character, {}, &CodePointRange::second);
  return range != ranges.end() && range->first <= character;
}

}  // namespace stockade
