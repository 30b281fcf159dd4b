/*
 * Fills printf-style patterns with arguments and writes numbers for display. A pattern is split
 * once, by `scan`, whether it is being filled or only asked which placeholders it has, so both
 * readings agree on what a placeholder is. Filling goes through fmt's printf, with whole numbers,
 * grouping and unreadable arguments handled before it. The separators hang on one flag,
 * `g_version_vietnam`, read anew at each call; numbers are first written with a point, which is
 * exchanged for the edition's mark last.
 */
#include "foundation/text/text_format.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"

namespace stockade {

namespace {

// The placeholder with which `text` begins, such as "%02d"; empty when there is none. Width and
// precision have at most two digits, so that no pattern can ask for a huge text.
std::string_view leadingPlaceholder(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789";
  // Starts past the percent sign, which the caller has already found at the front.
  std::size_t end = 1;
  const auto skip = [&](std::string_view among, int atMost) {
    const std::size_t begin = end;
    while (atMost-- > 0 && end < text.size() && among.find(text[end]) != among.npos) ++end;
    return end > begin;
  };
  skip("-+0#'", 5);
  skip(kDigits, 2);
  if (skip(".", 1)) skip(kDigits, 2);
  // Without a conversion letter nothing counts as a placeholder: in "50% done" the blank after the
  // sign is no flag, so the sign stays plain text.
  return skip("dixXfegs", 1) ? text.substr(0, end) : std::string_view{};
}

// Hands the plain runs and the placeholders of a pattern to two functions, in order.
void scan(std::string_view pattern, auto onText, auto onPlaceholder) {
  while (!pattern.empty()) {
    const std::size_t percent = std::min(pattern.find('%'), pattern.size());
    onText(pattern.substr(0, percent));
    pattern.remove_prefix(percent);
    if (pattern.empty()) break;

    if (const auto placeholder = leadingPlaceholder(pattern); !placeholder.empty()) {
      onPlaceholder(placeholder);
      pattern.remove_prefix(placeholder.size());
    } else {
      // "%%" gives one sign and is consumed whole; a lone sign consumes only itself, so what
      // follows it is read on as text.
      onText("%");
      pattern.remove_prefix(pattern.starts_with("%%") ? 2 : 1);
    }
  }
}

// A number written with a point, as printf and fmt write it, with the edition's mark in its place.
std::string withDecimalMark(std::string written) {
  if (decimalMark() != ".") std::ranges::replace(written, '.', decimalMark().front());
  return written;
}

// "%'d": the whole number with its thousands grouped, in place of any width or other flag.
bool groupsThousands(std::string_view placeholder) {
  return placeholder.find('\'') != placeholder.npos && (placeholder.back() == 'd' || placeholder.back() == 'i');
}

// Absent only where a numeric placeholder meets a text that does not read as a number.
std::optional<std::string> fill(std::string_view placeholder, const FormatArg& arg) {
  std::string format(placeholder);
  const bool grouped = groupsThousands(placeholder);
  // The apostrophe goes before fmt sees the format; `grouped` has already noted it.
  std::erase(format, '\'');
  const auto* text = std::get_if<std::string_view>(&arg.value);
  if (format.back() == 's') {
    const std::string shown = text ? std::string(*text) : shownNumber(std::get<double>(arg.value));
    try {
      return fmt::sprintf(format, shown);
    } catch (const fmt::format_error&) {  // A flag that only numbers take.
      return shown;
    }
  }

  const auto number = text ? toNumber(*text) : std::get<double>(arg.value);
  if (!number) return std::nullopt;
  if (std::string_view("feg").find(format.back()) != std::string_view::npos) {
    return withDecimalMark(fmt::sprintf(format, *number));
  }
  constexpr double kLargestWhole = 9e18;
  // Negated so that NaN, which fails every comparison, leaves here too. The limit lies below the
  // largest long long, about 9.22e18, since casting a double out of range is undefined.
  if (!(std::abs(*number) < kLargestWhole)) return shownNumber(*number);
  if (grouped) return groupedDigits(static_cast<long long>(*number));
  // The cast drops the fraction, and the length goes before the letter: "%02d" becomes "%02lld",
  // so 7.9 shows as "07".
  return fmt::sprintf(format.substr(0, format.size() - 1) + "ll" + format.back(), static_cast<long long>(*number));
}

}  // namespace

std::string formatTextWith(std::string_view pattern, std::span<const FormatArg> args) {
  std::string result;
  std::size_t next = 0;
  scan(
      pattern, [&](std::string_view text) { result += text; },
      [&](std::string_view placeholder) {
        // Arguments are taken in order, one for each placeholder, even one that cannot be filled.
        // A placeholder left without a value is reported and stays in the result as written.
        const auto filled = next < args.size() ? fill(placeholder, args[next++]) : std::nullopt;
        if (!filled) reportMissing("argument of the text", pattern);
        result += filled ? *filled : placeholder;
      });
  return result;
}

// "%02d of %s" gives "ds"; a "%%" adds nothing.
std::string placeholdersOf(std::string_view pattern) {
  std::string letters;
  scan(
      pattern, [](std::string_view) {}, [&](std::string_view placeholder) { letters += placeholder.back(); });
  return letters;
}

// Fourteen significant digits hide binary rounding, so 0.1 + 0.2 gives "0.3"; from 1e14 on the
// exponent form appears.
std::string numberText(double number) { return fmt::format("{:.14g}", number); }

std::string shownNumber(double number) { return withDecimalMark(numberText(number)); }

std::string decimalText(double number, int places) { return withDecimalMark(fmt::format("{:.{}f}", number, places)); }

std::string_view thousandsSeparator() { return g_version_vietnam ? "." : ","; }

std::string_view decimalMark() { return g_version_vietnam ? "," : "."; }

std::string groupedDigits(long long number) {
  // Negated as unsigned, since the smallest long long has no positive counterpart.
  std::string digits = fmt::format("{}", number < 0 ? -static_cast<unsigned long long>(number) : number);
  // Works from the right, so the positions still to come do not shift: "1234567", "1234,567",
  // "1,234,567".
  for (std::size_t end = digits.size(); end > 3; end -= 3) digits.insert(end - 3, thousandsSeparator());
  return number < 0 ? "-" + digits : digits;
}

std::string groupedNumber(double number) {
  const std::string written = numberText(number);
  if (written.find_first_not_of("-0123456789.") != written.npos) return shownNumber(number);  // "1e+20", "inf".
  const std::size_t point = std::min(written.find('.'), written.size());
  const bool negative = written.front() == '-';
  // Only the digits between sign and point are grouped: "-1234.5" yields "1234", and ends as
  // "-1,234.5" or "-1.234,5".
  std::string whole = written.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
  for (std::size_t end = whole.size(); end > 3; end -= 3) whole.insert(end - 3, thousandsSeparator());
  const std::string fraction = point < written.size() ? std::string(decimalMark()) + written.substr(point + 1) : "";
  return (negative ? "-" : "") + whole + fraction;
}

std::string percentText(double share) {
  const double percent = share * 100;
  // Negative zero equals zero, so this keeps "-0%" from showing.
  return shownNumber(percent == 0 ? 0.0 : percent) + "%";
}

}  // namespace stockade
