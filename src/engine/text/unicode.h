// Between UTF-8 and code points.
#pragma once

#include <string>
#include <string_view>

namespace stockade {

// A byte that is no part of a valid character gives U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view characters);

}  // namespace stockade
