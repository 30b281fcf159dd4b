// What a veteran's first login finds of the world that it has played in for a year: a clan of its own with made-up
// members, who are its friends too, raids by made-up players while it was away, fought against its own village and
// kept with their replays, what its clan mates did for it meanwhile, a greeting as a chief who comes back, the security
// question that it once set on its account without an answer, and a place on the arena's ladder among chiefs of its
// strength, with the points of the challenges that it has won and not yet spent.
//
// Nothing of it is taken from anybody else: the mates are robots that belong to no clan yet, and the place on the
// ladder is a robot's, which leaves it, so that no other player moves.
#include <fmt/format.h>

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "config/edition.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/units.h"
#include "logic/battle/spoils.h"
#include "logic/battle/unpack_battle.h"
#include "protocol/mail/mail_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/features/line_up.h"
#include "server/features/settlement.h"
#include "server/player/records.h"
#include "server/player/village.h"
#include "server/store/arena_store.h"
#include "server/store/clan_store.h"
#include "server/store/donation_store.h"
#include "server/store/friend_store.h"
#include "server/world/presets.h"
#include "server/world/sample_raid.h"
#include "server/world/village_layout.h"

namespace stockade::server {
namespace {

constexpr int kHour = 3600;
constexpr int kGoldPurse = 1;
constexpr int kElixirFlask = 2;
constexpr int kWardCharm = 11;
constexpr int kStardust = 19;
constexpr int kMates = 6;
constexpr int kHelpers = kMates / 2;
// The mates come from the highest town halls first, at indices that neither the made-up clans nor the top of the
// arena's ladder use; the raiders are robots of the highest town hall that belong to no clan.
constexpr int kFirstMateIndex = 70;
constexpr int kMateHalls = 3;
constexpr int kFirstRaiderIndex = 3;
// A place among the robots of the highest town hall on a new ladder.
constexpr int kLadderPlace = 10;
// The call for troops that a mate has open when the veteran comes back: its room, what it holds and its age.
constexpr int kOpenCallAsked = 15;
constexpr int kOpenCallGiven = 6;
constexpr int kOpenCallAge = 25 * 60;

// A clan's name keeps to ten characters, as the players' own must. Each clan has a crest and a notice of its own, in
// each edition's language, as its members wrote it, within the 60 bytes that a notice may take.
struct VeteranClanLook {
  std::string_view name;
  int icon;
  std::string_view notice;
  std::string_view regionalNotice;
};
constexpr std::array<VeteranClanLook, 6> kClanLooks{{
    {"Hearthwood", 4, "Old friends who raid together. Everyone is welcome.",
     "Bạn cũ cùng nhau đi cướp. Ai cũng được vào."},
    {"Emberfold", 9, "War every weekend. Donate before you ask.", "Cuối tuần là đánh. Góp lính rồi hãy xin."},
    {"Oakenhold", 1, "Builders first. Max your walls, then raid.", "Xây trước đã. Tường cao rồi hãy đi cướp."},
    {"Stonebrook", 7, "Quiet clan of long standing. Be kind in chat.", "Bang lâu năm, yên tĩnh. Nói chuyện tử tế nhé."},
    {"Ravenmoor", 2, "Night raiders. Ask for troops any time.", "Cướp đêm. Cần lính cứ xin."},
    {"Wolfsgate", 10, "We hunt as a pack. Three stars or nothing.", "Đi săn theo bầy. Ba sao hoặc không gì cả."},
}};
// Past the named clans, a numbered one, which takes the first look's crest and notice.
constexpr std::string_view kNumberedClanName = "Hearth {}";

struct MadeUpDefence {
  int hoursAgo;
  int troops;
  std::uint64_t seed;
};

// The raids that did damage enough for a shield came long enough ago for it to have run out, as the veteran has none.
constexpr std::array kDefences{
    MadeUpDefence{2, 25, 12},
    MadeUpDefence{9, 80, 13},
    MadeUpDefence{27, 120, 11},
};

// An even raid: as much at stake on both sides as the opponents' searches put there.
constexpr BattleStakes kEvenStakes{.winCup = 30, .loseCup = 20, .defenderWinCup = 20, .defenderLoseCup = 30};

struct FreeClan {
  std::string name;
  const VeteranClanLook& look;
};

FreeClan freeClan(ClanStore& clans) {
  for (const VeteranClanLook& look : kClanLooks) {
    if (!clans.clanNamed(look.name)) return {std::string(look.name), look};
  }
  for (int number = 2;; ++number) {
    std::string name = fmt::format(fmt::runtime(kNumberedClanName), number);
    if (!clans.clanNamed(name)) return {std::move(name), kClanLooks.front()};
  }
}

// Robots that belong to no clan, the highest town halls first and among them a mix of the three.
std::vector<int> freeMates(ClanStore& clans) {
  std::vector<int> mates;
  const auto take = [&](int highest, int lowest) {
    for (int index = kFirstMateIndex; index < kRobotsPerLevel; ++index) {
      for (int hall = highest; hall >= lowest; --hall) {
        if (std::ssize(mates) == kMates) return;
        const int id = robotId(hall, index);
        if (!clans.clanOf(id)) mates.push_back(id);
      }
    }
  };
  take(kTopHallLevel, kTopHallLevel - kMateHalls + 1);
  take(kTopHallLevel - kMateHalls, 1);
  return mates;
}

std::vector<int> foundClan(Exchange& exchange, const Player& player) {
  const bool regional = config::edition() == config::Edition::Regional;
  ClanStore clans(exchange.store().database());
  const FreeClan clan = freeClan(clans);
  const int clanId =
      clans.add({.name = clan.name,
                 .leaderId = player.id,
                 .settings = {clan.look.icon, std::string(regional ? clan.look.regionalNotice : clan.look.notice),
                              CLAN_JOIN_ANYONE, 0}});
  clans.join(player.id, clanId, exchange.now() - kDefences.back().hoursAgo * kHour);
  const std::vector<int> mates = freeMates(clans);
  for (int place = 0; place < std::ssize(mates); ++place) {
    clans.join(mates[place], clanId, exchange.now() - (kMates - place) * kHour);
  }
  // A year of giving troops to each other.
  DonationStore donations(exchange.store().database());
  donations.keepMadeUpTally(player.id);
  for (const int mate : mates) donations.keepMadeUpTally(mate);
  // And a mate's call of a while ago, which the others have begun to fill, so that the clan's chat has one to answer.
  if (!mates.empty()) {
    donations.open({.playerId = mates.front(),
                    .clanId = clanId,
                    .present = kOpenCallGiven,
                    .asked = kOpenCallAsked,
                    .time = exchange.now() - kOpenCallAge});
  }
  return mates;
}

// A robot's place among those of the highest town halls, which it leaves; at the bottom when none is left.
void takePlaceOnLadder(Exchange& exchange, Player& player) {
  joinArena(exchange, player);
  ArenaStore ladder(exchange.store().database());
  for (int rank = kLadderPlace; rank < ladder.length(); ++rank) {
    const std::optional<int> holder = ladder.playerAt(rank);
    if (!holder || !isRobot(*holder)) continue;
    ladder.swapPlaces(player.id, *holder);
    ladder.leaveLast(*holder);
    return;
  }
}

// The village as the raid found it, and the raider's army: fought once for each, as every veteran starts alike.
FoughtRaid foughtDefence(const OpponentBattle& opponent, int raiderHall, const MadeUpDefence& defence) {
  static std::mutex guard;
  static std::map<std::pair<WireBytes, std::uint64_t>, FoughtRaid> fought;
  OpponentBattle layout = opponent;
  WireWriter wire;
  wire.record(layout);
  std::pair key{std::move(wire).finish(), defence.seed};
  const std::scoped_lock lock(guard);
  if (const auto found = fought.find(key); found != fought.end()) return found->second;
  const SampleRaid raid = makeSampleRaid({.townHallLevel = raiderHall, .troops = defence.troops, .seed = defence.seed},
                                         unpackOpponentBattle(opponent, BATTLE_MODE_PVP));
  return fought[std::move(key)] = fightSampleRaid(raid);
}

// Its mines and big bombs rebuild themselves, and those that the raids set off were paid for as they were rebuilt.
void rebuildTraps(Player& player, const BattleSummary& summary) {
  constexpr std::array kSelfRebuilding{MINE_TYPE, SUPER_BOMB_TYPE};
  for (Building& building : player.buildings) {
    if (std::ranges::count(kSelfRebuilding, building.row().sub_type) == 0) continue;
    building.recoversItself = true;
    if (std::ranges::count(summary.destroyedBuildings, building.id) == 0) continue;
    if (const std::optional<Cost> paid = recoverTrap(player, building)) {
      player.recoveries.spent[paid->type] += paid->amount;
      ++player.recoveries.traps[building.rowId];
    }
  }
}

battleRecord logEntryOf(const Player& raider, int time, const FoughtRaid& fought) {
  const BattleSummary& summary = fought.summary;
  battleRecord entry{.isNew = 1,
                     .playerId = raider.id,
                     .time = time,
                     .playerLevel = raider.level,
                     .playerName = raider.profile.name,
                     .photoInfo = photoOf(raider),
                     .opponentCup = raider.cups,
                     .isVictory = summary.stars == 0,
                     .gainLossCup = std::abs(cupsOfBattle(kEvenStakes, summary.stars, summary.percent)),
                     .damagePercent = summary.percent,
                     .star = summary.stars,
                     .canReplay = 1};
  for (const LootTally& loot : summary.loot) {
    entry.gold += loot.gold;
    entry.elixir += loot.elixir;
  }
  std::map<std::pair<int, int>, int> sent;
  for (const UnitTally& units : summary.attackerUnits) sent[{units.unit_type, units.unit_lv}] += units.unit_count;
  for (const auto& [kind, count] : sent) entry.sendArmies.push_back({kind.first, kind.second, count});
  return entry;
}

// Still to be avenged. The trophies that they took are among those that the veteran holds now. The oldest came first:
// each raid found the village as the one before it left it, and its loot went from the storages that it robbed.
void logDefences(Exchange& exchange, Player& player) {
  for (int index = std::ssize(kDefences) - 1; index >= 0; --index) {
    const MadeUpDefence& defence = kDefences[index];
    const Player raider = robotWithId(robotId(kTopHallLevel, kFirstRaiderIndex + index)).value();
    // Without the defending hero: with one, the client's replay of a made-up raid ends otherwise than the raid did.
    const OpponentBattle opponent{.village = battleVillageOf(player), .bonuses = bonusesOf(raider, player)};
    const FoughtRaid fought = foughtDefence(opponent, townHallLevel(raider), defence);
    const int time = exchange.now() - defence.hoursAgo * kHour;
    const battleRecord entry = logEntryOf(raider, time, fought);
    exchange.store().save(player.id, LogKind::kDefence, entry);
    exchange.store().saveReplay(player.id, time,
                                {.result = FLAG_REQUEST_BATTLE_REPORT_SUCC,
                                 .RobGold = entry.gold,
                                 .RobElixir = entry.elixir,
                                 .battle = {.attacker = sideOf(raider),
                                            .defender = sideOf(player),
                                            .village = opponent.village,
                                            .bonuses = opponent.bonuses,
                                            .actions = fought.log}});
    std::map<int, LootTally> loot;
    for (const LootTally& taken : fought.summary.loot) loot[taken.building_id] = taken;
    rob(player, loot);
    rebuildTraps(player, fought.summary);
  }
}

// The helpers are the clan mates that it befriended.
void noteHelp(Exchange& exchange, Player& player, const std::vector<int>& mates) {
  FriendStore friends(exchange.store().database());
  for (int place = 0; place < std::min<int>(kHelpers, std::ssize(mates)); ++place) {
    const Player mate = robotWithId(mates[place]).value();
    friends.befriend(player.id, mate.id, exchange.now() - kDefences.back().hoursAgo * kHour);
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

// A chief who comes back is greeted as one, not as a newcomer: a notice, and a gift put aside for the return.
void greetReturningChief(Exchange& exchange, Player& player, std::string notice, StoredMail gift) {
  const int now = exchange.now();
  gift.time = now;
  gift.mailType = MAIL_TYPE_REWARD;
  player.mailbox = {
      .mails = {{.time = now - 1, .mailType = MAIL_TYPE_NOTICE, .wording = std::move(notice)}, std::move(gift)},
      .welcomed = true};
}

}  // namespace

void settleVeteran(Exchange& exchange, Account& account, Player& player) {
  const std::vector<int> mates = foundClan(exchange, player);
  takePlaceOnLadder(exchange, player);
  // As much as the made-up chiefs around it hold, enough for the cheapest of the points exchange twice.
  player.arena.score = madeUpArenaPoints(ArenaStore(exchange.store().database()).rankOf(player.id).value_or(0));
  logDefences(exchange, player);
  noteHelp(exchange, player, mates);
  greetReturningChief(exchange, player, "world_mail_welcome_back",
                      {.wording = "world_mail_clan_gathered", .rewards = {{COST_GEMS, 30}}, .goods = {{kStardust, 2}}});
  account.question = config::edition() == config::Edition::Regional ? "Tên chú chó săn đầu tiên của tôi?"
                                                                    : "The name of my first war hound?";
}

void settleLate(Exchange& exchange, Player& player) {
  greetReturningChief(exchange, player, "world_mail_walls_stood",
                      {.wording = "world_mail_elders_gift",
                       .rewards = {{COST_GEMS, 20}},
                       .goods = {{kGoldPurse, 1}, {kElixirFlask, 1}, {kWardCharm, 1}, {kStardust, 2}}});
}

}  // namespace stockade::server
