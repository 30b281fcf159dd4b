// Accounts and their roles.
#pragma once

#include <optional>
#include <string>

#include "server/game/exchange.h"
#include "server/world/residents.h"

namespace stockade::server {

void registerAccount(Exchange& exchange, const std::string& name, const std::string& password,
                     const std::string& email);
// What serving a request will ask of the hashes, for a thread to work out ahead; none for most requests.
SecretWork secretWorkOf(Exchange& exchange, const Packet& request);

// For the account that is logged in.
Player& createRole(Exchange& exchange, Preset preset);
// What the world holds of a veteran's past, for a role that has just been made.
void settleVeteran(Exchange& exchange, Account& account, Player& player);
// The same of a chief of a highest town hall who plays alone: only a greeting as one who comes back.
void settleLate(Exchange& exchange, Player& player);

// A copy of the stored player or the robot that has this id, for another player to look at or to raid. Robots are made
// afresh each time, so that nothing done to them lasts.
std::optional<Player> anyPlayer(Exchange& exchange, int id);
// What others see of the stored player or the robot that has this id; of nobody, the id alone.
Resident residentWithId(Exchange& exchange, int id);

}  // namespace stockade::server
