/*
 * Raids are looked up and erased straight in the store, with nothing kept here between calls.
 */
#include "server/battle/settlement.h"

#include "server/features/features.h"

namespace stockade::server {

bool isUnderAttack(Exchange& exchange, int playerId) {
  // At time 1000 this asks for raids since 760.
  return exchange.store().isRaidedSince(playerId, exchange.now() - 240);
}

void endRaid(Exchange& exchange) { exchange.store().eraseRaidOf(exchange.login().playerId); }

void pushOffers(Exchange&) {}
void pushShieldCoolDowns(Exchange&) {}
void pushStamina(Exchange&) {}
void pushMiner(Exchange&) {}
void pushBattleLogs(Exchange&) {}

}  // namespace stockade::server
