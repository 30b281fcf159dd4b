// Accounts and their roles.
#pragma once

#include <string>

#include "server/game/exchange.h"

namespace stockade::server {

void registerAccount(Exchange& exchange, const std::string& name, const std::string& password,
                     const std::string& email);
// For the account that is logged in.
Player& createRole(Exchange& exchange, Preset preset);

}  // namespace stockade::server
