// How the chat ticker cuts a message to its two lines. Characters of three bytes are full width, all others half;
// a text that is not well-formed is read with each bad byte replaced first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stockade::ticker {

// Texts that drive the server's tools rather than speak to anyone, which no ticker shows. Only an exact match counts.
bool isCommand(std::string_view content);

// The characters of a text, each whole.
std::vector<std::string> characters(std::string_view text);
bool isFullWidth(std::string_view character);

// The first line follows the name on the line of the channel, the second stands below; "..." ends a second line that
// could not hold the rest.
struct Lines {
  std::string first;
  std::string second;
};
// `nameCharacters` counts the name's text with its colon.
Lines splitPlainText(std::string_view content, int nameCharacters, bool hasVip);

// A code of the expression table that stands in the text, from the character at which it begins.
struct Occurrence {
  int character;
  int entry;  // In the table.
};
// Every occurrence of every code, in the order of the text; a place that one code has taken is not counted again.
std::vector<Occurrence> findExpressions(std::string_view content, const std::vector<std::string>& codes);

}  // namespace stockade::ticker
