#include "server/features/typed_texts.h"

#include <algorithm>
#include <string>

#include "config/edition.h"
#include "config/tables/chatter.h"
#include "config/text.h"
#include "foundation/text/keyword_filter.h"

namespace stockade::server {

NameFault chiefNameFault(std::string_view name) {
  const bool regional = config::edition() == config::Edition::Regional;
  return playerNameFault(name, regional ? NameSpacing::kBetweenWords : NameSpacing::kNone);
}

// The codes that the chat's expression picker adds to a line, which the chat shows as pictures.
constexpr std::string_view kChatExpressions = "ui_chat_expression";

bool isChatLine(std::string_view line) {
  const std::vector<std::string>& expressions = textList(kChatExpressions);
  const std::size_t longest = expressions.empty() ? 0 : std::ranges::max(expressions, {}, &std::string::size).size();
  return couldBeSentAsChatLine(line, longest);
}

bool hasForbiddenWord(std::string_view text) {
  // Read once, and never again while the threads that serve read it; both editions forbid the same words.
  static const WordList kForbidden(config::KeywordTable());
  return kForbidden.masks(text);
}

}  // namespace stockade::server
