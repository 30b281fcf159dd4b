/*
 * Parses, splits, measures, encodes and checks texts, keeping no state between calls. Number
 * parsing runs through toNumber, which toInteger, convertTableStrToNum and the size in a font tag
 * build on. Walking a text by characters rests on characterLength, which goes by the first byte
 * alone, so shownText repairs its text with validUtf8 before it counts. A number or resource name
 * that cannot be read comes back as an empty optional, while an empty delimiter for split is an
 * error.
 */
#include "foundation/text/text_tools.h"

#include "foundation/text/text_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/diagnostics/script_error.h"

namespace stockade {

namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::size_t kWideBytes = 3;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isLetterOrDigit(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }

bool isAddressWord(std::string_view word) {
  return !word.empty() && std::ranges::all_of(word, [](char c) { return isLetterOrDigit(c) || c == '_' || c == '-'; });
}

// Each limit reached adds a byte: 0xE2 reaches 0xC0 and 0xE0 and gives 3. A continuation byte
// reaches none and gives 1, so loops that step by the result always move on.
std::size_t characterLength(char firstByte) {
  const auto byte = static_cast<unsigned char>(firstByte);
  std::size_t length = 1;
  for (const int limit : {0xC0, 0xE0, 0xF0, 0xF8, 0xFC}) length += byte >= limit ? 1 : 0;
  return length;
}

// Reads six digits and ignores what follows: "ff4e00 size=14px" gives 255, 78 and 0.
std::optional<Color> parseHexColor(std::string_view digits) {
  constexpr std::size_t kDigitCount = 6;
  if (digits.size() < kDigitCount) return std::nullopt;
  unsigned rgb = 0;
  const char* end = digits.data() + kDigitCount;
  // from_chars reports success for the digits before a bad one, so only the place where it stopped
  // tells "ff00zz" from six digits.
  if (std::from_chars(digits.data(), end, rgb, 16).ptr != end) return std::nullopt;
  return Color{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
               static_cast<std::uint8_t>(rgb)};
}

}  // namespace

std::optional<double> toNumber(std::string_view text) {
  text = trimmed(text);
  // from_chars takes no leading plus, so it is dropped here. "+-5" keeps its plus and fails, where
  // dropping it would read -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // Text left over makes "12px" no number. from_chars also reads "inf" and "nan", which the last
  // test refuses.
  if (error != std::errc{} || stop != end || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<int> toInteger(std::string_view text) {
  using Limits = std::numeric_limits<int>;
  const auto number = toNumber(text);
  if (!number || *number != std::trunc(*number)) return std::nullopt;
  // Must come before the cast, as converting a double outside the range of int is undefined.
  if (*number < Limits::min() || *number > Limits::max()) return std::nullopt;
  return static_cast<int>(*number);
}

double getIntPart(double number) { return std::trunc(number); }

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string urlencode(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    if (isLetterOrDigit(c)) {
      encoded += c;
    } else if (c == ' ') {
      encoded += '+';
    } else if (c == '\n') {
      encoded += "%0D%0A";
    } else {
      // The cast keeps bytes from 0x80 up positive where char is signed, so 0xC3 is written "%C3".
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::optional<CostType> convertResourceTypeStringToCostTypeNumber(std::string_view name) {
  if (name == "gold") return COST_GOLD;
  if (name == "elixir") return COST_ELIXIR;
  if (name == "gem") return COST_GEMS;
  return std::nullopt;
}

namespace tools {

std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
  // An empty delimiter would be found at position 0 without ever shortening the text, and the loop
  // would not end.
  require(!delimiter.empty(), "bad delimiter");
  std::vector<std::string> pieces;
  for (std::size_t found = text.find(delimiter); found != npos; found = text.find(delimiter)) {
    pieces.emplace_back(text.substr(0, found));
    text.remove_prefix(found + delimiter.size());
  }
  pieces.emplace_back(text);
  return pieces;
}

// Positions are not kept: "1", "x", "3" gives 1 and 3, so results cannot be matched to texts by
// index.
std::vector<double> convertTableStrToNum(const std::vector<std::string>& texts) {
  std::vector<double> numbers;
  for (const auto& text : texts) {
    if (const auto number = toNumber(text)) numbers.push_back(*number);
  }
  return numbers;
}

std::vector<int> splitNumToTable(std::int64_t number) {
  std::vector<int> digits;
  // Skipping the sign in the text avoids negating the number, which would overflow for the
  // smallest int64.
  for (const char c : std::to_string(number)) {
    if (c != '-') digits.push_back(c - '0');
  }
  return digits;
}

std::string insertCharIntoNumStr(double number) {
  const double whole = std::ceil(number);
  std::string text = fmt::format("{:.0f}", std::abs(whole));
  // Working from the right leaves the positions still to come unshifted: 1234567 gets its marks at
  // 4, then at 1.
  for (std::size_t end = text.size(); end > 3; end -= 3) text.insert(end - 3, thousandsSeparator());
  // -0.5 rounds up to negative zero, which is not below zero, so it is written "0".
  return whole < 0 ? "-" + text : text;
}

std::string fixPlayerName(std::string_view name) { return std::string(name.empty() ? "hero" : name); }

std::optional<Utf8Length> utfstrlen(std::string_view text) {
  Utf8Length length;
  for (const auto character : utf8Characters(text)) {
    if (character.size() != characterLength(character.front())) return std::nullopt;
    ++length.characters;
    if (character.size() == kWideBytes) ++length.wide;
  }
  return length;
}

std::vector<std::string_view> utf8Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  while (!text.empty()) {
    // substr stops at the end of the text, so a last character cut short gives a piece shorter
    // than its first byte says, which utfstrlen looks for. The views point into the caller's text
    // and must not outlive it.
    characters.push_back(text.substr(0, characterLength(text.front())));
    text.remove_prefix(characters.back().size());
  }
  return characters;
}

// Steps back while the first byte left out is a continuation byte: a lone three-byte character cut
// at 2 gives an empty text.
std::string_view utf8cut(std::string_view text, std::size_t bytes) {
  while (bytes > 0 && bytes < text.size() && (text[bytes] & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

std::string validUtf8(std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string valid;
  valid.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 only codes past
    // U+10FFFF, so they get 0, as a stray continuation byte does.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    bool whole = length > 0 && i + length <= text.size();
    // The shifted mask leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    // Testing whole first keeps the reads inside the text when the character is cut short.
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code that needs so many bytes: E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
    whole = whole && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (whole) {
      valid.append(text.substr(i, length));
      i += length;
    } else {
      valid.append(kReplacement);
      // Skipping a single byte keeps a good character right after a broken one: E2 82 41 gives two
      // replacements, then "A".
      ++i;
    }
  }
  return valid;
}

std::string shownText(std::string_view text, std::size_t characters) {
  constexpr std::string_view kEllipsis = "\u2026";
  std::string shown = validUtf8(text);
  std::size_t end = 0;
  for (std::size_t count = 0; end < shown.size() && count < characters; ++count) {
    end += characterLength(shown[end]);
  }
  // The ellipsis comes on top of the count: "abcdef" at 3 keeps "abc" and shows four characters.
  if (end < shown.size()) shown.replace(end, shown.npos, kEllipsis);
  return shown;
}

TextCharacters convertStringToTable(std::string_view text) {
  TextCharacters table;
  for (const auto character : utf8Characters(text)) {
    const bool wide = characterLength(character.front()) == kWideBytes;
    table.characters.push_back({wide ? 1 : 2, std::string(character == "\\" ? "" : character)});
    table.hasWide |= wide;
  }
  return table;
}

bool checkAccPwdValid(std::string_view text) { return std::ranges::all_of(text, isLetterOrDigit); }

bool isEmailRegular(std::string_view text) {
  const auto sides = split(text, "@");
  if (sides.size() != 2) return false;
  const auto name = split(sides[0], ".");
  const auto host = split(sides[1], ".");
  if (!std::ranges::all_of(name, isAddressWord) || !std::ranges::all_of(host, isAddressWord)) {
    return false;
  }
  return host.size() == 2 || (host.size() == 3 && std::ranges::all_of(host.back(), isLetter));
}

StyledText parseFontString(std::string_view text) {
  constexpr std::string_view kSize = "size=";
  constexpr std::string_view kPixels = "px";
  const StyledText whole{std::string(text)};
  const std::size_t open = text.find("<font");
  // Without "<font", open is npos and this search fails too, so one test covers both cases.
  const std::size_t close = text.find('>', open);
  if (close == npos) return whole;

  // The colour and the size are looked for inside the tag only: a tag without them, before a text such as "Sale: #1
  // at size=10px", would otherwise take the text's own words for its style. A tag without its colour, or with a size
  // that never ends in pixels, is no tag, and the text is shown as it was written.
  const std::string_view tag = text.substr(open, close - open);
  const std::size_t hash = tag.find('#');
  if (hash == npos) return whole;
  StyledText styled{std::string(text.substr(close + 1)), parseHexColor(tag.substr(hash + 1))};
  if (!styled.color) return whole;
  if (const std::size_t size = tag.find(kSize); size != npos) {
    const std::string_view rest = tag.substr(size + kSize.size());
    const std::size_t end = rest.find(kPixels);
    if (end == npos) return whole;
    // A size that is no number, as in "size=bigpx", stays absent, but the tag is still dropped.
    styled.size = toNumber(rest.substr(0, end));
  }
  return styled;
}

StyledTextRecord parseFontString2(std::string_view text) {
  StyledText styled = parseFontString(text);
  std::optional<std::string> color;
  if (styled.color) color = fmt::format("{{{}, {}, {}}}", styled.color->r, styled.color->g, styled.color->b);
  return {std::move(styled.content), std::move(color), styled.size};
}

}  // namespace tools

}  // namespace stockade
