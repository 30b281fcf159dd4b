// From the role to the village: entering the game, visiting, and coming home.
#include <algorithm>
#include <cmath>
#include <utility>

#include "protocol/account/login_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/features/settlement.h"
#include "server/player/heroes.h"
#include "server/player/records.h"

namespace stockade::server {
namespace {

int roleIdOf(Exchange& exchange) { return exchange.store().account(exchange.login().account).value().playerId; }

void onGetRole(Exchange& exchange) {
  const Player* player = exchange.findPlayer(roleIdOf(exchange));
  exchange.send(
      player ? GetRoleReply{FLAG_GET_ROLE_SUCC, player->id, player->profile.name, player->level, player->profile.sex}
             : GetRoleReply{FLAG_GET_ROLE_NONE});
}

void onCreateRole(Exchange& exchange) {
  exchange.send(CreateRoleReply{FLAG_CREATE_PLAYER_SUCC, createRole(exchange, exchange.options().preset).id});
}

// The client counts production and hands out ids from what its own village says, so the server starts from there too.
void startCountingAfresh(Exchange& exchange) {
  Player& player = exchange.player();
  for (Building& building : player.buildings) {
    // Read as it stands, so that a building with no yield is given none.
    const Yield& yield = *std::as_const(building.yield);
    const int whole = static_cast<int>(yield.since);
    building.yield = {.told = yield.told + whole, .since = yield.since - whole};
    // It restores a unit in progress with the seals that hold now, whatever that started with, and from the whole
    // seconds spent on it that the village tells.
    if (Production* production = building.production.ifHeld()) {
      production->headTime = 0;
      production->headProgress = std::floor(production->headProgress / building.speed()) * building.speed();
    }
    if (building.boostLeft > 0) building.tellClientOfBoost();
  }
  exchange.login().lastIdLoaded = player.maxBuildingId = std::ranges::max(player.buildings, {}, &Building::id).id;
  exchange.login().fractions.clear();
  const Hero& hero = ownHero(player);
  exchange.login().toldHero = ToldHero{hero.rowId, static_cast<int>(hero.hp)};
}

// What the client forgets with every village, or counts by itself in a battle.
void followOwnVillage(Exchange& exchange) {
  pushAchievements(exchange);
  pushShieldCoolDowns(exchange);
  pushStamina(exchange);
  pushAttackLog(exchange);
}

void onEnter(Exchange& exchange, const EnterRequest& request) {
  refuseUnless(request.playerId == roleIdOf(exchange), "the role is not the account's");
  endUndroppedRaids(exchange, request.playerId, Comer::kOwner);
  endOutlivedRaids(exchange, request.playerId);
  refuseUnless(!isUnderAttack(exchange, request.playerId), "the village is being raided",
               EnterReply{FLAG_ENTER_IN_BATTLE});
  exchange.login() = {.account = exchange.login().account,
                      .playerId = request.playerId,
                      .channel = exchange.login().channel,
                      .ends = exchange.login().ends,
                      .tries = exchange.login().tries};
  exchange.store().forgetOwnerTurnedAway(request.playerId);
  endRaid(exchange);
  Player& player = exchange.player();
  startCountingAfresh(exchange);

  pushProfile(exchange);  // First, or the role's level would raise prompts that have been shown.
  exchange.send(EnterReply{FLAG_ENTER_SUCC, withClan(exchange, roleOf(player), player.id), player.profile.sex});
  pushTutorial(exchange);  // After the level, which decides whether the tutorial runs.
  pushRepairs(exchange);
  exchange.send(BuildingsDataReply{villageOf(player)});
  pushFriendList(exchange);
  followOwnVillage(exchange);
  pushTargets(exchange);
  pushMails(exchange);
  pushHelpNotes(exchange);
  pushOffers(exchange);
  pushDefenceLog(exchange);
  pushClanNews(exchange);
  pushRankRewards(exchange);
  pushChatHistory(exchange);
  pushArenaNews(exchange);
  pushFreeDivines(exchange);
  pushTroopCalls(exchange);
  pushDailyTasks(exchange);
  pushActivities(exchange);
}

// The owner's village is awaited for it from now on: see `isOwnerAwaited`.
void onRefusedEntry(Exchange& exchange, const EnterRequest& request) {
  if (request.playerId == roleIdOf(exchange) && isUnderAttack(exchange, request.playerId))
    exchange.store().noteOwnerTurnedAway(request.playerId, exchange.now());
}

void sendVillage(Exchange& exchange, const Player& host) {
  exchange.send(BuildingsVisitReply{host.id, powerOf(host), withClan(exchange, roleOf(host), host.id), photoOf(host),
                                    villageOf(host)});
}

void onVisit(Exchange& exchange, const BuildingsVisitRequest& request) {
  endRaid(exchange);
  if (request.playerId == exchange.login().playerId) {
    startCountingAfresh(exchange);
    sendVillage(exchange, exchange.player());
    return followOwnVillage(exchange);
  }
  std::optional<Player> host = anyPlayer(exchange, request.playerId);
  // The reply has no form for a failure, and the client waits behind its curtain.
  refuseUnless(host, "there is no such player", InconsistencyPush{});
  host->purse.erase(COST_GEMS);  // No visitor's business.
  sendVillage(exchange, *host);
}

}  // namespace

void addLoginRoutes(Routes& routes) {
  routes.ignore(C2S_HEART).openTo(Access::kAnyone);
  routes.on(C2S_GET_ROLE, onGetRole).openTo(Access::kLoggedIn).orElse(GetRoleReply{FLAG_GET_ROLE_NONE});
  routes.on(C2S_CREATE_ROLE, onCreateRole).openTo(Access::kLoggedIn).orElse(CreateRoleReply{FLAG_CREATE_PLAYER_FAIL});
  routes.on(onEnter).openTo(Access::kLoggedIn).orElse(EnterReply{FLAG_ENTER_FAIL}).whenRefused(onRefusedEntry);
  routes.on(onVisit);
}

}  // namespace stockade::server
