// The accounts of a benchmark, made with the quick options, given hashes of their password at the server's own cost,
// as players' passwords are hashed: one hash of it for all of them, as making one for each at that cost would take the
// setup minutes, and checking any of them costs the server as much as checking a player's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/game/exchange.h"
#include "server/local_server.h"
#include "server/store/secrets.h"
#include "server/store/store.h"

namespace stockade::bench {

inline void hashAtCost(server::LocalServer& made, const std::vector<std::string>& accounts, const std::string& password,
                       int cost) {
  const std::string hash = server::hashSecret(password, cost);
  made.editWorld([&](server::Exchange& exchange) {
    for (const std::string& name : accounts) {
      std::optional<server::Account> account = exchange.store().account(name);
      if (!account) continue;
      account->passwordHash = hash;
      exchange.store().save(*account);
    }
  });
}

}  // namespace stockade::bench
