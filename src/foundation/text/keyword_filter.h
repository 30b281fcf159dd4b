// Masks forbidden words in the texts that players send to each other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stockade {

namespace KeywordConvert {

// The pattern of a word: its characters with "[%c%p%s]-" between them, which stands for the shortest run of ASCII
// control characters, punctuation and blanks. Every other byte of a pattern stands for itself.
// The game converts the whole table at every start, so the characters' lengths are logged by the tool that reads a
// list (`Load`), once, and not here, where they would fill the log of every start.
std::string Convert(std::string_view word);

}  // namespace KeywordConvert

namespace KeywordFilter {

// Replaces the dictionary. Empty patterns are left out.
void LoadDictionay(const std::vector<std::string>& patterns);

// The text with each match replaced by up to three asterisks, pattern after pattern.
std::string Filte(std::string_view text);
bool HasFilteStr(std::string_view text);
// The characters of a text, each as long as its first byte says.
std::vector<std::string> getTableByString(std::string_view text);

}  // namespace KeywordFilter

namespace tools {

struct FilteredText {
  bool masked = false;
  std::string text;
};

FilteredText compareAndfilte(std::string_view text);

}  // namespace tools

}  // namespace stockade
