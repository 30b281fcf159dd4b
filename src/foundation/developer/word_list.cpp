#include "foundation/developer/word_list.h"

#include <fstream>

#include "foundation/developer/table_dump.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"

namespace stockade::KeywordConvert {
namespace {

constexpr std::size_t kWideCharacterBytes = 3;

// The length of each character, and each three-byte one, so that the developer sees where a list's encoding is off.
void traceCharacters(std::string_view word) {
  for (const std::string_view character : tools::utf8Characters(word)) {
    cclog("{}", character.size());
    if (character.size() == kWideCharacterBytes) cclog("{}", character);
  }
}

}  // namespace

void Load(const std::filesystem::path& list) {
  std::ifstream in(list);
  require(in, "cannot read {}", list.string());
  std::vector<std::string> words;
  // A list saved where lines end in "\r\n" leaves a carriage return at the end of every word, which no typed text
  // holds, so not one of its words would ever be masked; blanks around a word and blank lines are no part of any word.
  for (std::string line; std::getline(in, line);) {
    if (const std::string_view word = trimmed(line); !word.empty()) {
      traceCharacters(word);
      words.emplace_back(word);
    }
  }
  Save(list, words);
}

void Save(const std::filesystem::path& list, const std::vector<std::string>& words) {
  // Everything from the first dot of the name goes, so that "forbidWords.v2.txt" gives "forbidWords.json".
  const std::string name = list.filename().string();
  const auto table = list.parent_path() / (name.substr(0, name.find('.')) + ".json");
  std::ofstream out(table);
  out << '[';
  for (std::size_t i = 0; i < words.size(); ++i) out << (i == 0 ? "\n  " : ",\n  ") << tools::jsonOf(words[i]);
  out << "\n]\n" << std::flush;
  require(out, "cannot write {}", table.string());
}

}  // namespace stockade::KeywordConvert
