#include "server/features/typed_texts.h"

#include "config/edition.h"
#include "config/tables/chatter.h"
#include "foundation/text/keyword_filter.h"

namespace stockade::server {

NameFault chiefNameFault(std::string_view name) {
  const bool regional = config::edition() == config::Edition::Regional;
  return playerNameFault(name, regional ? NameSpacing::kBetweenWords : NameSpacing::kNone);
}

bool hasForbiddenWord(std::string_view text) {
  // Read once, and never again while the threads that serve read it; both editions forbid the same words.
  static const WordList kForbidden(config::KeywordTable());
  return kForbidden.masks(text);
}

}  // namespace stockade::server
