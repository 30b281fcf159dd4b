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

class KeywordPattern;

// A dictionary of forbidden words, each a pattern as `KeywordConvert::Convert` makes it. Empty patterns are left out.
// The client masks by one of its own (`KeywordFilter`); a server, which serves many clients from many threads, holds
// one that nothing loads again while it reads.
class WordList {
 public:
  WordList();
  explicit WordList(const std::vector<std::string>& patterns);
  WordList(WordList&&) noexcept;
  WordList& operator=(WordList&&) noexcept;
  ~WordList();

  // The text with each match replaced by up to three asterisks, pattern after pattern.
  std::string masked(std::string_view text) const;
  // Whether the client's check masks anything of the text (`tools::compareAndfilte`).
  bool masks(std::string_view text) const { return masked(text) != text; }
  bool matchesAny(std::string_view text) const;

 private:
  std::vector<KeywordPattern> patterns_;
};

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
