/*
 * Reads hand-written bytes in one pass, each single quote switching between hexadecimal pairs and
 * literal text.
 */
#include "tests/support/protocol/hex_bytes.h"

#include <string>

namespace stockade {

WireBytes hexBytes(std::string_view text) {
  WireBytes bytes;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      bytes.push_back(static_cast<std::uint8_t>(text[i]));
    } else if (text[i] != ' ') {
      // Takes two digits, so "ff" gives 255; i++ steps over the second.
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i++, 2)), nullptr, 16)));
    }
  }
  return bytes;
}

}  // namespace stockade
