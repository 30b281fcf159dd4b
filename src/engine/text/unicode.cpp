/*
 * Converts between UTF-8 and code points; both directions share one table of least values,
 * decoding to refuse overlong forms and encoding to choose the byte count.
 */
#include "engine/text/unicode.h"

#include <array>
#include <bit>

namespace stockade {
namespace {

constexpr char32_t kReplacement = 0xfffd;
// The least code point that needs so many bytes.
constexpr std::array<char32_t, 5> kLeast{0, 0, 0x80, 0x800, 0x10000};

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto first = static_cast<unsigned char>(text[i]);
    const auto length = static_cast<std::size_t>(std::countl_one(first));
    bool valid = length >= 2 && length <= 4 && i + length <= text.size();
    char32_t code = first & (0x7fU >> length);
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (text[i + k] & 0xc0) == 0x80;
      code = code << 6 | (text[i + k] & 0x3f);
    }
    // Testing `valid` first keeps the index into kLeast within 2..4. C0 80 decodes to 0, below
    // 0x80, so it is refused.
    valid = valid && code >= kLeast[length] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    characters += valid || length == 0 ? code : kReplacement;
    // A bad sequence skips one byte only, so E2 41 gives U+FFFD and then A.
    i += valid ? length : 1;
  }
  return characters;
}

std::string encodeUtf8(std::u32string_view characters) {
  std::string text;
  for (const char32_t code : characters) {
    const int more = (code >= kLeast[2]) + (code >= kLeast[3]) + (code >= kLeast[4]);
    // The cast keeps the low byte: for U+2026 `more` is 2, giving E2, then 80 and A6.
    text += static_cast<char>(more == 0 ? code : (0xff80U >> more) | (code >> (6 * more)));
    for (int k = more - 1; k >= 0; --k) text += static_cast<char>(0x80 | (code >> (6 * k) & 0x3f));
  }
  return text;
}

}  // namespace stockade
