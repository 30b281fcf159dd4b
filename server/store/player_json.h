// A player as the database keeps it. A field that the text lacks gets its default, so old databases stay readable.
#pragma once

#include <string>

#include "server/player/player.h"

namespace stockade::server {

std::string toJson(const Player& player);
Player playerFromJson(const std::string& text);

}  // namespace stockade::server
