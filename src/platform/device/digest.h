// Digests, as lower-case hexadecimal text.
#pragma once

#include <string>
#include <string_view>

namespace stockade {

namespace util {

std::string MD5String(std::string_view bytes);

}  // namespace util

std::string sha256Hex(std::string_view bytes);

}  // namespace stockade
