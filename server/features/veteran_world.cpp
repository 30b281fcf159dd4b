// What a veteran's first login finds of the world that it has played in for a year: a clan of its own with made-up
// members, raids by made-up players while it was away, what its clan mates did for it meanwhile, and the security
// question that it once set on its account without an answer, and a place on the arena's ladder with the points of
// the challenges that it has won and not yet spent.
#include <fmt/format.h>

#include <array>

#include "config/edition.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/units.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/player/records.h"
#include "server/store/clan_store.h"
#include "server/world/presets.h"
#include "server/world/village_layout.h"

namespace stockade::server {
namespace {

constexpr int kHour = 3600;
constexpr int kClanIcon = 4;
constexpr int kMates = 6;
// Robots of indices below those of the made-up clans' members belong to no clan.
constexpr int kFirstRaiderIndex = kMates / 3 + 1;
// Enough for the cheapest of the points exchange, twice.
constexpr int kArenaPoints = 26'000;

int mateId(int place) { return robotId(kTopHallLevel - place % 3, 1 + place / 3); }

struct MadeUpDefence {
  int hoursAgo;
  int stars;
  int percent;
  int cups;
  int gold;
  int elixir;
  std::array<UnitStack, 2> army;
};

constexpr std::array kDefences{
    MadeUpDefence{2, 2, 64, 18, 41'000, 38'500, {{{ARMY_GIANT, 4, 8}, {ARMY_ARCHER, 5, 30}}}},
    MadeUpDefence{9, 0, 23, 11, 6'200, 5'900, {{{ARMY_BARBARIAN, 5, 40}, {ARMY_WALLBREAKER, 4, 6}}}},
    MadeUpDefence{27, 1, 51, 9, 22'800, 19'300, {{{ARMY_WIZARD, 4, 10}, {ARMY_BALLOON, 3, 6}}}},
};

void foundClan(Exchange& exchange, const Player& player) {
  const bool regional = config::edition() == config::Edition::Regional;
  ClanStore clans(exchange.store().database());
  const int clanId = clans.add({.name = fmt::format("Hearthwood {}", player.id),
                                .leaderId = player.id,
                                .settings = {kClanIcon,
                                             regional ? "Bạn cũ cùng nhau đi cướp. Ai cũng được vào."
                                                      : "Old friends who raid together. Everyone is welcome.",
                                             CLAN_JOIN_ANYONE, 0}});
  clans.join(player.id, clanId, exchange.now() - kDefences.back().hoursAgo * kHour);
  for (int place = 0; place < kMates; ++place) {
    clans.join(mateId(place), clanId, exchange.now() - (kMates - place) * kHour);
  }
}

// Their replays were not kept, and they are still to be avenged.
void logDefences(Exchange& exchange, const Player& player) {
  for (int index = 0; index < std::ssize(kDefences); ++index) {
    const MadeUpDefence& defence = kDefences[index];
    const Player raider = robotWithId(robotId(kTopHallLevel, kFirstRaiderIndex + index)).value();
    battleRecord entry{.isNew = 1,
                       .playerId = raider.id,
                       .time = exchange.now() - defence.hoursAgo * kHour,
                       .playerLevel = raider.level,
                       .playerName = raider.profile.name,
                       .photoInfo = photoOf(raider),
                       .opponentCup = raider.cups,
                       .gold = defence.gold,
                       .elixir = defence.elixir,
                       .isVictory = defence.stars == 0,
                       .gainLossCup = defence.cups,
                       .damagePercent = defence.percent,
                       .star = defence.stars,
                       .sendArmies = {defence.army.begin(), defence.army.end()}};
    exchange.store().save(player.id, LogKind::kDefence, entry);
  }
}

void noteHelp(Exchange& exchange, Player& player) {
  for (int place = 0; place < kMates / 2; ++place) {
    const Player mate = robotWithId(mateId(place)).value();
    HelpNote note{.helperId = mate.id, .helperName = mate.profile.name, .time = exchange.now() - (place + 1) * kHour};
    if (place % 2 == 0) {
      note.resourceType = place == 0 ? COST_GOLD : COST_ELIXIR;
      note.amount = 1'500 * (place + 1);
    } else {
      note.helpType = kHelpRemovedObstacle;
      note.buildingSubType = STONE1_TYPE;
      note.exp = 12;
      note.gems = 2;
    }
    player.helpNotes.push_back(std::move(note));
  }
}

}  // namespace

void settleVeteran(Exchange& exchange, Account& account, Player& player) {
  foundClan(exchange, player);
  joinArena(exchange, player);
  player.arena.score = kArenaPoints;
  logDefences(exchange, player);
  noteHelp(exchange, player);
  account.question = config::edition() == config::Edition::Regional ? "Tên chú chó săn đầu tiên của tôi?"
                                                                    : "The name of my first war hound?";
}

}  // namespace stockade::server
