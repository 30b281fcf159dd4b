#include "foundation/text/keyword_filter.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "foundation/text/text_tools.h"

namespace stockade {
namespace {

constexpr std::string_view kSeparator = "[%c%p%s]-";
constexpr auto npos = std::string_view::npos;

// Whether a byte may stand between the characters of a forbidden word.
bool isFiller(char c) { return static_cast<unsigned char>(c) < 0x80 && !tools::checkAccPwdValid({&c, 1}); }

}  // namespace

class KeywordPattern {
 public:
  explicit KeywordPattern(const std::string& text) : text(text), pieces_(tools::split(text, kSeparator)) {
    std::erase(pieces_, "");
    mask.assign(std::min<std::size_t>(tools::utf8Characters(text).size(), 3), '*');
  }

  bool empty() const { return pieces_.empty(); }

  struct Match {
    std::size_t begin;
    std::size_t end;
  };

  std::optional<Match> findIn(std::string_view subject, std::size_t from) const {
    for (std::size_t begin = subject.find(pieces_[0], from); begin != npos;
         begin = subject.find(pieces_[0], begin + 1)) {
      if (const auto end = matchRest(subject, begin + pieces_[0].size())) return Match{begin, *end};
    }
    return std::nullopt;
  }

  std::string text;
  std::string mask;

 private:
  // Taking each piece at its first chance never loses a match, so there is no need to go back.
  std::optional<std::size_t> matchRest(std::string_view subject, std::size_t at) const {
    for (auto piece = pieces_.begin() + 1; piece != pieces_.end(); ++piece) {
      while (!subject.substr(at).starts_with(*piece)) {
        if (at == subject.size() || !isFiller(subject[at])) return std::nullopt;
        ++at;
      }
      at += piece->size();
    }
    return at;
  }

  std::vector<std::string> pieces_;
};

namespace {

WordList dictionary;

}  // namespace

WordList::WordList() = default;
WordList::WordList(WordList&&) noexcept = default;
WordList& WordList::operator=(WordList&&) noexcept = default;
WordList::~WordList() = default;

WordList::WordList(const std::vector<std::string>& patterns) {
  for (const auto& text : patterns) {
    if (KeywordPattern pattern(text); !pattern.empty()) patterns_.push_back(std::move(pattern));
  }
}

std::string WordList::masked(std::string_view text) const {
  std::string filtered(text);
  for (const KeywordPattern& pattern : patterns_) {
    if (filtered == pattern.text) return pattern.mask;
    for (auto match = pattern.findIn(filtered, 0); match;
         match = pattern.findIn(filtered, match->begin + pattern.mask.size())) {
      filtered.replace(match->begin, match->end - match->begin, pattern.mask);
    }
  }
  return filtered;
}

bool WordList::matchesAny(std::string_view text) const {
  return std::ranges::any_of(patterns_,
                             [&](const KeywordPattern& pattern) { return pattern.findIn(text, 0).has_value(); });
}

std::string KeywordConvert::Convert(std::string_view word) {
  std::vector<std::string> characters;
  for (auto& character : tools::convertStringToTable(word).characters) characters.push_back(std::move(character.str));
  return fmt::to_string(fmt::join(characters, kSeparator));
}

// Made anew rather than appended to: the word table is loaded at every start of a client, and a process that starts
// one client after another would otherwise hold each word once for every start, masking nothing more and walking an
// ever longer list.
void KeywordFilter::LoadDictionay(const std::vector<std::string>& patterns) { dictionary = WordList(patterns); }

std::string KeywordFilter::Filte(std::string_view text) { return dictionary.masked(text); }

bool KeywordFilter::HasFilteStr(std::string_view text) { return dictionary.matchesAny(text); }

std::vector<std::string> KeywordFilter::getTableByString(std::string_view text) {
  const std::vector<std::string_view> characters = tools::utf8Characters(text);
  return {characters.begin(), characters.end()};
}

tools::FilteredText tools::compareAndfilte(std::string_view text) {
  std::string filtered = KeywordFilter::Filte(text);
  return {filtered != text, std::move(filtered)};
}

}  // namespace stockade
