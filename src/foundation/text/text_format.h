// The checked formatter for texts that come from tables, which printf must never see.
#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace stockade {

// A number or a text to put into a placeholder. It does not own the text.
class FormatArg {
 public:
  template <class Number>
  requires std::is_arithmetic_v<Number> || std::is_enum_v<Number> FormatArg(Number number)
      : value(static_cast<double>(number)) {}
  FormatArg(std::string_view text) : value(text) {}
  FormatArg(const std::string& text) : value(std::string_view(text)) {}
  FormatArg(const char* text) : value(std::string_view(text)) {}

  std::variant<double, std::string_view> value;
};

// Fills the placeholders %d %i %x %X %f %e %g %s, with printf's flags (but the blank), width and
// precision; "%%" is a percent sign, and so is a "%" that begins no placeholder. "%'d" writes an amount with the
// edition's thousands separator: "12,500", or "12.500" in the regional edition. Reals, by %f %e %g or %s, take the
// edition's decimal mark: "240.8", or "240,8" in the regional edition.
//
// "%d" cuts a real toward zero, "%s" takes numbers too, and spare arguments are ignored. A
// placeholder without a fitting argument stays as it is and is reported as missing.
std::string formatTextWith(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string formatText(std::string_view pattern, const Args&... args) {
  const std::initializer_list<FormatArg> list{FormatArg(args)...};
  return formatTextWith(pattern, {list.begin(), list.size()});
}

// The conversion letters of a pattern's placeholders, in order: "ds" for "%02d of %s".
std::string placeholdersOf(std::string_view pattern);

// A number as the game writes it: at most 14 significant digits, no trailing zeros. It is also how numbers are
// stored, so its mark is always the point; shownNumber is the same for the player's eyes.
std::string numberText(double number);
// numberText with the edition's decimal mark.
std::string shownNumber(double number);
// A real with so many places after the edition's decimal mark: 240.83 at one place is "240.8", or "240,8".
std::string decimalText(double number, int places);
// A share in percent, as shownNumber writes it: 0.07 gives "7%" and 0.125 "12.5%". A zero is never "-0%".
std::string percentText(double share);

// The edition's mark between groups of three digits, and the one between the whole and its fraction.
std::string_view thousandsSeparator();
std::string_view decimalMark();
// A whole number with its thousands grouped by that mark: "-2,408,000".
std::string groupedDigits(long long number);
// A number as shownNumber writes it, with the thousands of its whole part grouped: "1,234.5", or "1.234,5".
std::string groupedNumber(double number);

}  // namespace stockade
