// The client's rules for the texts a player types, where they hang on what the shared rules cannot see: the edition of
// the player being served, and the game's forbidden words.
#pragma once

#include <string_view>

#include "foundation/text/typed_texts.h"

namespace stockade::server {

// What the naming screen of the edition being served would find wrong with a chief's name.
NameFault chiefNameFault(std::string_view name);

// Whether the chat of the edition being served could have sent the line, its expressions' codes as that edition has
// them.
bool isChatLine(std::string_view line);

// Whether the client's check of forbidden words would mask anything of the text.
bool hasForbiddenWord(std::string_view text);

}  // namespace stockade::server
