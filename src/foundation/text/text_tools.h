// Small operations on UTF-8 texts: splitting, numbers, and the checks of what players type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/color.h"
#include "foundation/constants/economy.h"

namespace stockade {

// The finite decimal number that a whole text stands for; white space around it is allowed.
std::optional<double> toNumber(std::string_view text);
// The same for a whole number that fits an int.
std::optional<int> toInteger(std::string_view text);

// Rounds toward zero.
double getIntPart(double number);

// A text without the ASCII white space at its ends.
std::string_view trimmed(std::string_view text);

// Encodes a form value: every byte but ASCII letters and digits; a blank becomes "+".
std::string urlencode(std::string_view text);

// "gold", "elixir" and "gem" only.
std::optional<CostType> convertResourceTypeStringToCostTypeNumber(std::string_view name);

namespace tools {

// Keeps empty pieces, so an empty text gives one. An empty delimiter is a ScriptError.
std::vector<std::string> split(std::string_view text, std::string_view delimiter);
// Leaves out the texts that are no numbers.
std::vector<double> convertTableStrToNum(const std::vector<std::string>& texts);
// The decimal digits of the absolute value, most significant first.
std::vector<int> splitNumToTable(std::int64_t number);
// Rounds up and groups the thousands with the edition's mark: "2,500,000".
std::string insertCharIntoNumStr(double number);
// "hero" for a player without a name.
std::string fixPlayerName(std::string_view name);

struct Utf8Length {
  int characters = 0;
  int wide = 0;  // Characters of three bytes, which take two columns.
};
// Absent when the last character is cut short.
std::optional<Utf8Length> utfstrlen(std::string_view text);

// The characters of a text, each as long as its first byte says.
std::vector<std::string_view> utf8Characters(std::string_view text);

// The longest start of a text that has at most so many bytes and splits no character.
std::string_view utf8cut(std::string_view text, std::size_t bytes);

// The text with every byte that starts no well-formed UTF-8 character (overlong, a surrogate, beyond U+10FFFF or cut
// short) replaced by U+FFFD. For texts from other players.
std::string validUtf8(std::string_view text);

// A text from elsewhere as it may be shown: valid UTF-8, as above, of at most so many characters, and where it was
// longer, its start and an ellipsis.
std::string shownText(std::string_view text, std::size_t characters);

struct TextCharacters {
  struct Character {
    int type = 2;     // 1 for a wide character, 2 for any other.
    std::string str;  // Empty for a backslash.
  };
  std::vector<Character> characters;
  bool hasWide = false;
};
TextCharacters convertStringToTable(std::string_view text);

// Whether the text holds ASCII letters and digits only.
bool checkAccPwdValid(std::string_view text);
// A name, "@", a host and a domain, or a host and two parts of which the last is of letters: "a_b@host.com",
// "x@mail-1.co.uk". Each is of ASCII letters, digits, "_" and "-". The name may be several such words joined by dots,
// as many players' addresses are, so that a lost password can be sent to them.
bool isEmailRegular(std::string_view text);

// A tip text, and what its tag such as "<font color=#ff0000 size=14px>" asks for.
struct StyledText {
  std::string content;
  std::optional<Color> color;
  std::optional<double> size;
};
// Drops the tag and whatever stands before it. A text with no whole tag is returned as it is.
StyledText parseFontString(std::string_view text);

// The same, with the colour written out as "{255, 78, 0}", as the records of tagged texts keep it.
struct StyledTextRecord {
  std::string content;
  std::optional<std::string> color;
  std::optional<double> size;
};
StyledTextRecord parseFontString2(std::string_view text);

}  // namespace tools

}  // namespace stockade
