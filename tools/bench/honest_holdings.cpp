#include "tools/bench/honest_holdings.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ranges>

#include "config/tables/resources.h"
#include "foundation/constants/buildings.h"
#include "platform/storage/files.h"
#include "server/game/exchange.h"
#include "server/player/player.h"
#include "server/player/progress.h"
#include "server/player/village.h"
#include "server/store/clan_store.h"
#include "server/store/friend_store.h"
#include "server/store/store.h"

namespace stockade::bench {
namespace {

std::filesystem::path photoOf(const std::filesystem::path& home, int playerId) {
  return home / "photo" / fmt::format("AndroidPlayerImage_1_{}_big.jpg", playerId);
}

// Names joined as a list.
class Names {
 public:
  void add(bool isNamed, const char* name) {
    if (isNamed) text_ += fmt::format("{}{}", text_.empty() ? "" : ", ", name);
  }
  std::string text() && { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace

std::string HonestHoldings::differencesFrom(const HonestHoldings& other) const {
  Names differing;
  differing.add(purse != other.purse, "purse");
  differing.add(buildings != other.buildings, "village");
  differing.add(clan != other.clan, "clan");
  differing.add(clanMembers != other.clanMembers, "clan members");
  differing.add(friends != other.friends, "friends");
  differing.add(replays != other.replays, "replays");
  differing.add(photo != other.photo, "photo");
  return std::move(differing).text();
}

std::string HonestHoldings::lacking() const {
  Names lacked;
  lacked.add(buildings.empty(), "village");
  lacked.add(!clan, "clan");
  lacked.add(friends.empty(), "friends");
  lacked.add(replays.empty(), "replays");
  lacked.add(!photo, "photo");
  return std::move(lacked).text();
}

namespace {

HonestHoldings holdingsOf(server::LocalServer& server, const std::filesystem::path& home,
                          const server::Player& player) {
  HonestHoldings held;
  held.photo = readWholeFile(photoOf(home, player.id), 1 << 20);
  held.purse = player.purse;
  for (const server::Building& building : player.buildings) {
    held.buildings.emplace_back(building.id, building.rowId, building.x, building.y, static_cast<int>(building.state));
  }
  server.editWorld([&](server::Exchange& exchange) {
    server::ClanStore clans(exchange.store().database());
    held.clan = clans.clanOf(player.id);
    if (held.clan) held.clanMembers = clans.members(*held.clan);
    held.friends = server::FriendStore(exchange.store().database()).friendsOf(player.id);
    for (const server::LogKind kind : {server::LogKind::kAttack, server::LogKind::kDefence}) {
      for (const battleRecord& entry : exchange.store().log(player.id, kind)) {
        const std::optional<BattleReportReply> replay = exchange.store().replay(player.id, entry.time);
        held.replays.emplace_back(entry.time, replay ? encode(*replay).body : WireBytes{});
      }
    }
  });
  return held;
}

}  // namespace

HonestHoldings holdingsOf(server::LocalServer& server, const std::filesystem::path& home, const std::string& account) {
  return holdingsOf(server, home, server.player(account));
}

HonestHoldings holdingsInHome(const std::filesystem::path& home, const std::string& account) {
  server::LocalServer kept(server::ServerOptions::quick(home));
  return holdingsOf(kept, home, account);
}

std::uint64_t villageMark(const BattleVillage& village) {
  WireWriter wire;
  wire.record(const_cast<BattleVillage&>(village));  // a layout changes nothing while writing
  const WireBytes bytes = std::move(wire).finish();
  // FNV-1a, 64 bits; never 0, which marks no village.
  std::uint64_t mark = 14695981039346656037ULL;
  for (const auto byte : bytes) mark = (mark ^ static_cast<std::uint8_t>(byte)) * 1099511628211ULL;
  return mark == 0 ? 1 : mark;
}

std::string ShieldedVeteran::changesIn(const HonestHoldings& now) const {
  if (const std::string lacked = before.lacking(); !lacked.empty()) {
    return fmt::format("the honest veteran had no {} to keep", lacked);
  }
  const std::string changed = now.differencesFrom(before);
  return changed.empty() ? changed : fmt::format("the honest veteran's {} changed", changed);
}

std::string ShieldedVeteran::changesIn(const std::filesystem::path& home) const {
  return changesIn(holdingsInHome(home, account));
}

ShieldedVeteran addShieldedVeteran(server::LocalServer& made, const std::filesystem::path& home,
                                   const std::string& account, const std::string& password, const std::string& name) {
  ShieldedVeteran veteran{.account = account, .id = made.addAccount(account, password, server::Preset::kVeteran, name)};
  made.edit(account, [](server::Player& player) { player.shieldLeft = kShieldedFor; });
  // As the player's own upload leaves it.
  writeWholeFile(photoOf(home, veteran.id), fmt::format("{}'s own face", name));
  veteran.before = holdingsOf(made, home, account);
  return veteran;
}

void bandTogether(server::LocalServer& made, const std::vector<std::string>& accounts, int eachClan) {
  std::vector<int> ids;
  for (const std::string& account : accounts) ids.push_back(made.player(account).id);
  made.editWorld([&](server::Exchange& exchange) {
    server::ClanStore clans(exchange.store().database());
    server::FriendStore friends(exchange.store().database());
    const int now = exchange.now();
    int clanId = 0;
    for (std::size_t at = 0; at < ids.size(); ++at) {
      if (at % static_cast<std::size_t>(eachClan) == 0) {
        clanId = clans.add({.name = fmt::format("Band {}", at / eachClan + 1),
                            .leaderId = ids[at],
                            .settings = {.joinType = CLAN_JOIN_ANYONE}});
      }
      clans.join(ids[at], clanId, now);
      if (at + 1 < ids.size()) {
        friends.befriend(ids[at], ids[at + 1], now);
        friends.befriend(ids[at + 1], ids[at], now);
      }
    }
  });
}

namespace {

using Books = RaidLedger::Books;

// Straight from the store, as the server left it on disk: a server's start would first settle the raids under way.
Books booksOf(server::Store& store, const std::filesystem::path& home, const std::string& account,
              RaidLedger::Play play) {
  const std::optional<server::Account> known = store.account(account);
  const std::optional<server::Player> player = known ? store.player(known->playerId) : std::nullopt;
  if (!player) throw std::runtime_error(fmt::format("the store has no player of {}", account));
  Books books{.account = account, .id = player->id, .play = play};
  HonestHoldings& held = books.held;
  held.photo = readWholeFile(photoOf(home, player->id), 1 << 20);
  held.purse = player->purse;
  for (const server::Building& building : player->buildings) {
    held.buildings.emplace_back(building.id, building.rowId, building.x, building.y, static_cast<int>(building.state));
    if (building.row().type == BUILDING_TYPE_TRAPS) books.traps.insert(building.id);
    if (!building.row().resource_per_hour.empty()) {
      const Cost made = server::yieldOf(building);
      books.collected[made.type] += made.amount;
      books.collectedAnHour[made.type] += config::getCostTypeAndVal(building.row().resource_per_hour).amount *
                                          std::max(1.0, building.row().boost_speed);
    }
  }
  books.readAt = std::chrono::system_clock::now();
  server::ClanStore clans(store.database());
  held.clan = clans.clanOf(player->id);
  if (held.clan) held.clanMembers = clans.members(*held.clan);
  held.friends = server::FriendStore(store.database()).friendsOf(player->id);
  books.attacks = store.log(player->id, server::LogKind::kAttack);
  books.defences = store.log(player->id, server::LogKind::kDefence);
  for (const auto* log : {&books.defences, &books.attacks}) {
    for (const battleRecord& entry : *log) {
      const std::optional<BattleReportReply> replay = store.replay(player->id, entry.time);
      held.replays.emplace_back(entry.time, replay ? encode(*replay).body : WireBytes{});
    }
  }
  books.recovered = player->recoveries.spent;
  for (const CostType resource : {COST_GOLD, COST_ELIXIR}) books.looted[resource] = server::lootedOf(*player, resource);
  return books;
}

std::string nameOf(CostType resource) {
  const std::string_view key = config::keyOfCost(resource);
  return key.empty() ? fmt::format("resource {}", static_cast<int>(resource)) : std::string(key);
}

const battleRecord* entryAt(const std::vector<battleRecord>& log, int time) {
  const auto found = std::ranges::find(log, time, &battleRecord::time);
  return found == log.end() ? nullptr : &*found;
}

// The store keeps so many of a player's battles of each kind, the newest, and lets go of the oldest only past them.
constexpr std::size_t kNewestKept = server::Store::kLogLength;

// Whether an entry of this time has gone from the log as the newer ones pushed it out: only a log that holds all that
// the store keeps has let any go, and only those older than all that it holds.
bool isPushedOut(const std::vector<battleRecord>& log, int time) {
  return log.size() >= kNewestKept && std::ranges::min(log, {}, &battleRecord::time).time > time;
}

// Whether newer battles may have pushed out of the log some of those fought since it was last read: the oldest go
// first, so some went only where the log is full and none of those read before is left.
bool mayHaveLetGo(const std::vector<battleRecord>& was, const std::vector<battleRecord>& is) {
  const bool added =
      std::ranges::any_of(is, [&](const battleRecord& entry) { return entryAt(was, entry.time) == nullptr; });
  const bool noneLeft =
      std::ranges::none_of(was, [&](const battleRecord& entry) { return entryAt(is, entry.time) != nullptr; });
  return added && noneLeft && is.size() >= kNewestKept;
}

// What a log entry tells of its battle, which the two sides must agree on and which stays as it was once booked; the
// flags that the player's own reading or a revenge turn are left out.
auto bookedOf(const battleRecord& entry) {
  return std::tie(entry.playerId, entry.time, entry.gold, entry.elixir, entry.isVictory, entry.gainLossCup,
                  entry.damagePercent, entry.star);
}
auto settledOf(const battleRecord& entry) {
  return std::tie(entry.time, entry.gold, entry.elixir, entry.isVictory, entry.damagePercent, entry.star);
}

// The wrongs found, each named once in a list.
class Wrongs {
 public:
  void add(std::string wrong) {
    ++count_;
    if (count_ <= kTold) text_ += fmt::format("{}{}", text_.empty() ? "" : "; ", wrong);
  }
  std::string text() && {
    if (count_ > kTold) text_ += fmt::format("; and {} more", count_ - kTold);
    return std::move(text_);
  }

 private:
  static constexpr int kTold = 6;
  std::string text_;
  int count_ = 0;
};

}  // namespace

void RaidLedger::add(server::LocalServer& server, const std::filesystem::path& home, const std::string& account,
                     Play play) {
  server.editWorld(
      [&](server::Exchange& exchange) { before_.push_back(booksOf(exchange.store(), home, account, play)); });
}

RaidLedger::Weighed RaidLedger::weigh(server::LocalServer& server, const std::filesystem::path& home,
                                      const std::vector<InFlight>& watched) const {
  Weighed weighed;
  server.editWorld([&](server::Exchange& exchange) { weighed = weigh(exchange.store(), home, watched); });
  return weighed;
}

RaidLedger::Weighed RaidLedger::weigh(const std::filesystem::path& home, const std::vector<InFlight>& watched) const {
  server::Store store(home, false);
  return weigh(store, home, watched);
}

RaidLedger::Held RaidLedger::answeredHeld(server::LocalServer& server, const std::vector<Answered>& answered) {
  Held held;
  server.editWorld([&](server::Exchange& exchange) { held = answeredHeld(exchange.store(), answered); });
  return held;
}

RaidLedger::Held RaidLedger::answeredHeld(const std::filesystem::path& home, const std::vector<Answered>& answered) {
  server::Store store(home, false);
  return answeredHeld(store, answered);
}

RaidLedger::Held RaidLedger::answeredHeld(server::Store& store, const std::vector<Answered>& answered) {
  // A battle is booked after its search found it and before its verdict was sent; the seconds in which the raider
  // heard either are read on its own clock, apart from the server's, so each bound is given a second's slack.
  constexpr int kClocksApart = 1;
  Held held;
  Wrongs wrongs;
  std::map<int, std::vector<Answered>> byRaider;
  for (const Answered& battle : answered) byRaider[battle.attackerId].push_back(battle);
  // Whether a log of the player holds an entry of that second, or could have let it go.
  const auto heldAt = [&store](int playerId, int time) {
    if (!store.player(playerId)) return false;
    return std::ranges::any_of(std::array{server::LogKind::kAttack, server::LogKind::kDefence}, [&](auto kind) {
      const std::vector<battleRecord> log = store.log(playerId, kind);
      return entryAt(log, time) != nullptr || isPushedOut(log, time);
    });
  };
  for (auto& [raider, battles] : byRaider) {
    const std::vector<battleRecord> log = store.log(raider, server::LogKind::kAttack);
    std::multimap<int, const battleRecord*> unclaimed;  // By time.
    for (const battleRecord& entry : log) unclaimed.emplace(entry.time, &entry);
    // Whether the row's replay is of the village as the battle's search handed it out.
    const auto isOfItsSearch = [&store](const Answered& battle, int playerId, int time) {
      if (battle.village == 0) return true;
      const std::optional<BattleReportReply> replay = store.replay(playerId, time);
      return replay && villageMark(replay->battle.village) == battle.village;
    };
    // Whether the entry may be of a battle whose verdict was heard before its second: booked one past a side's newest.
    const auto bookedPastItsVerdict = [&](const battleRecord& entry) {
      return heldAt(raider, entry.time - 1) || heldAt(entry.playerId, entry.time - 1);
    };
    // The earliest heard first, each taking the earliest entry that it may: where a battle heard after it could take
    // that entry, it could take any later one that this battle could, so none is left without one that another could
    // have done without.
    std::ranges::sort(battles, {}, &Answered::heardAt);
    for (const Answered& battle : battles) {
      ++held.weighed;
      const auto taken = std::ranges::find_if(
          unclaimed.lower_bound(battle.foundAt - kClocksApart), unclaimed.end(), [&](const auto& at) {
            const battleRecord& entry = *at.second;
            return entry.playerId == battle.defenderId &&
                   (entry.time <= battle.heardAt + kClocksApart || bookedPastItsVerdict(entry)) &&
                   isOfItsSearch(battle, raider, entry.time);
          });
      if (taken == unclaimed.end()) {
        if (isPushedOut(log, battle.foundAt - kClocksApart)) {
          ++held.pushedOut;
        } else {
          wrongs.add(
              fmt::format("the raid of player {} on player {} found at {} was answered as settled, and the store "
                          "holds no entry of it",
                          raider, battle.defenderId, battle.foundAt));
        }
        continue;
      }
      const int time = taken->first;
      unclaimed.erase(taken);
      // A made-up village is no player's, and keeps no log.
      if (!store.player(battle.defenderId)) continue;
      const std::vector<battleRecord> defences = store.log(battle.defenderId, server::LogKind::kDefence);
      const battleRecord* mirrored = entryAt(defences, time);
      const bool isMirrored =
          mirrored != nullptr && mirrored->playerId == raider && isOfItsSearch(battle, battle.defenderId, time);
      if (!isMirrored && !isPushedOut(defences, time)) {
        wrongs.add(
            fmt::format("the raid of player {} on player {} found at {} was answered as settled, and the store "
                        "holds it on the raider's side only",
                        raider, battle.defenderId, battle.foundAt));
      }
    }
  }
  held.wrong = std::move(wrongs).text();
  return held;
}

RaidLedger::Weighed RaidLedger::weigh(server::Store& store, const std::filesystem::path& home,
                                      const std::vector<InFlight>& watched) const {
  Weighed weighed;
  Wrongs wrongs;
  std::set<std::pair<int, int>> settled;  // By attacker and time.
  const auto nameOfPlayer = [&](int id) {
    const auto known = std::ranges::find(before_, id, &Books::id);
    return known == before_.end() ? fmt::format("player {}", id) : known->account;
  };
  std::vector<Books> nows;
  for (const Books& before : before_) nows.push_back(booksOf(store, home, before.account, before.play));

  // Each battle fought since, by its raider, its defender and its time, as whichever side kept it books it: a battle
  // that newer ones pushed out of one side's log is still counted where the other side kept it.
  std::map<std::tuple<int, int, int>, battleRecord> fought;
  // The accounts whose raids, and those whose defences, newer battles may have pushed out.
  std::set<int> raidsLetGo, defencesLetGo;
  for (std::size_t at = 0; at < before_.size(); ++at) {
    const Books& before = before_[at];
    const Books& now = nows[at];
    for (const battleRecord& entry : now.attacks) {
      if (!entryAt(before.attacks, entry.time)) fought.try_emplace({before.id, entry.playerId, entry.time}, entry);
    }
    for (const battleRecord& entry : now.defences) {
      if (!entryAt(before.defences, entry.time)) fought.try_emplace({entry.playerId, before.id, entry.time}, entry);
    }
    if (mayHaveLetGo(before.attacks, now.attacks)) raidsLetGo.insert(before.id);
    if (mayHaveLetGo(before.defences, now.defences)) defencesLetGo.insert(before.id);
  }
  // A player that the ledger does not weigh may have let its battles go too, where its log is full.
  for (int id = 1; id < store.nextPlayerId(); ++id) {
    if (std::ranges::find(before_, id, &Books::id) != before_.end() || !store.player(id)) continue;
    if (store.log(id, server::LogKind::kAttack).size() >= kNewestKept) raidsLetGo.insert(id);
    if (store.log(id, server::LogKind::kDefence).size() >= kNewestKept) defencesLetGo.insert(id);
  }

  // What each raider that let raids go looted in them, by its achievements' count of all its loot less what the logs
  // book of its raids: the most that the battles that neither side kept can have taken, and in all, where every raider
  // that let raids go is weighed and still counted.
  const std::vector<CostType> looted{COST_GOLD, COST_ELIXIR};
  std::map<int, std::map<CostType, std::optional<long long>>> unloggedBy;
  std::map<CostType, std::optional<long long>> unlogged;
  for (const CostType resource : looted) unlogged[resource] = 0;
  for (const int raider : raidsLetGo) {
    const auto books = std::ranges::find(before_, raider, &Books::id);
    for (const CostType resource : looted) {
      std::optional<long long>& its = unloggedBy[raider][resource];
      if (books != before_.end()) {
        const std::optional<int> was = books->looted.at(resource);
        const std::optional<int> is = nows[books - before_.begin()].looted.at(resource);
        long long logged = 0;
        for (const auto& [battle, entry] : fought) {
          if (std::get<0>(battle) == raider) logged += resource == COST_GOLD ? entry.gold : entry.elixir;
        }
        // A count that rose by less than the logs book does not follow the raids, and tells nothing.
        if (was && is && static_cast<long long>(*is) - *was >= logged)
          its = static_cast<long long>(*is) - *was - logged;
      }
      unlogged[resource] = its && unlogged[resource] ? std::optional(*its + *unlogged[resource]) : std::nullopt;
    }
  }
  // What the villages that let defences go could be robbed of fell beyond what their logs book, in all.
  std::map<CostType, long long> fellUnbooked;

  for (std::size_t at = 0; at < before_.size(); ++at) {
    const Books& before = before_[at];
    const Books& now = nows[at];
    const std::string& who = before.account;
    std::map<CostType, int> won, lost;
    bool isRaided = false;
    for (const auto& [battle, entry] : fought) {
      const auto& [attackerId, defenderId, time] = battle;
      if (attackerId != before.id && defenderId != before.id) continue;
      const bool attacks = attackerId == before.id;
      (attacks ? won : lost)[COST_GOLD] += entry.gold;
      (attacks ? won : lost)[COST_ELIXIR] += entry.elixir;
      isRaided = isRaided || !attacks;
    }
    // What neither side kept of the battles fought since is booked nowhere. A raid of its own that its log let go may
    // have been on a made-up village, which keeps no log, and the rise is then weighed only from below; a raid on it,
    // only where a raider let go of raids too, and it took no more than those raiders looted beyond their logs.
    const bool wonUnseen = raidsLetGo.contains(before.id);
    const auto unseenOn = [&](CostType resource) -> std::optional<long long> {
      if (!defencesLetGo.contains(before.id)) return 0;
      const std::optional<long long> own = unloggedBy.contains(before.id) ? unloggedBy[before.id][resource] : 0;
      if (!unlogged.contains(resource)) return 0;
      return own && unlogged[resource] ? std::optional(*unlogged[resource] - *own) : std::nullopt;
    };
    const auto beyond = [](long long unseen) {
      return unseen > 0 ? fmt::format(", and the {} that its raiders looted in battles that neither side kept", unseen)
                        : std::string();
    };
    for (const auto& [kind, was, is] : {std::tuple{server::LogKind::kAttack, &before.attacks, &now.attacks},
                                        std::tuple{server::LogKind::kDefence, &before.defences, &now.defences}}) {
      const bool attacks = kind == server::LogKind::kAttack;
      const char* side = attacks ? "attack" : "defence";
      int added = 0;
      for (const battleRecord& entry : *is) added += entryAt(*was, entry.time) == nullptr;
      // What was booked before stays as it was, unless newer battles pushed it out.
      for (const battleRecord& entry : *was) {
        const battleRecord* kept = entryAt(*is, entry.time);
        if (kept == nullptr && !(added > 0 && isPushedOut(*is, entry.time))) {
          wrongs.add(fmt::format("{}'s {} entry of {} went", who, side, entry.time));
        } else if (kept != nullptr && bookedOf(*kept) != bookedOf(entry)) {
          wrongs.add(fmt::format("{}'s {} entry of {} changed", who, side, entry.time));
        }
      }
      for (const battleRecord& entry : *is) {
        if (entryAt(*was, entry.time) != nullptr) continue;
        const int attackerId = attacks ? before.id : entry.playerId;
        // Once for each battle, on whichever side the ledger meets it first.
        if (settled.insert({attackerId, entry.time}).second && entry.star == 3 && entry.damagePercent == 100 &&
            falseClaimers_.contains(nameOfPlayer(attackerId))) {
          wrongs.add(fmt::format("the false claim of {} on {} of {} was booked as it was made",
                                 nameOfPlayer(attackerId), nameOfPlayer(attacks ? entry.playerId : before.id),
                                 entry.time));
        }
        [&] {
          const std::optional<BattleReportReply> replay = store.replay(before.id, entry.time);
          if (!replay) wrongs.add(fmt::format("{}'s {} of {} has no replay kept", who, side, entry.time));
          const int otherId = entry.playerId;
          const std::optional<server::Player> other = store.player(otherId);
          // A made-up village is no player's, and keeps no log.
          if (!other) return;
          const std::vector<battleRecord> otherLog =
              store.log(otherId, attacks ? server::LogKind::kDefence : server::LogKind::kAttack);
          const battleRecord* mirrored = entryAt(otherLog, entry.time);
          if (mirrored == nullptr) {
            if (isPushedOut(otherLog, entry.time)) {
              ++weighed.mirrorsLetGo;
            } else {
              wrongs.add(fmt::format("{}'s {} of {} is settled on one side only: {} has no entry of it", who, side,
                                     entry.time, nameOfPlayer(otherId)));
            }
            return;
          }
          ++weighed.mirrorsWeighed;
          if (mirrored->playerId != before.id || settledOf(*mirrored) != settledOf(entry)) {
            wrongs.add(fmt::format("{}'s {} of {} and {}'s entry of it disagree", who, side, entry.time,
                                   nameOfPlayer(otherId)));
          }
          const std::optional<BattleReportReply> otherReplay = store.replay(otherId, entry.time);
          if (!otherReplay) {
            wrongs.add(
                fmt::format("{}'s {} of {} has no replay kept by {}", who, side, entry.time, nameOfPlayer(otherId)));
          } else if (replay && encode(*replay).body != encode(*otherReplay).body) {
            wrongs.add(fmt::format("{}'s {} of {} has another replay kept by {}", who, side, entry.time,
                                   nameOfPlayer(otherId)));
          }
        }();
      }
    }
    // The purse rose by no more than the account's raids won. What a raid could rob, the purse and what the collectors
    // hold, fell by what the raids on it took, as their entries book it, and what its traps spent recovering, less no
    // more than the collectors made meanwhile: a raid takes its loot from the collectors as well as from the purse, so
    // that the purse alone would hide a defender robbed twice of its storages. But for the gold of a raider, whose
    // searches cost gold, and who collects. Where neither side kept some of the battles fought since, what the logs
    // book is only the least that was won or taken, and the rise or the fall is weighed only from below.
    std::set<CostType> resources;
    for (const auto* purse : {&before.held.purse, &now.held.purse}) {
      for (const auto& [resource, amount] : *purse) resources.insert(resource);
    }
    const auto amount = [](const std::map<CostType, int>& of, CostType resource) {
      const auto found = of.find(resource);
      return found == of.end() ? 0 : found->second;
    };
    for (const auto* collected : {&before.collected, &now.collected}) {
      for (const auto& [resource, held] : *collected) resources.insert(resource);
    }
    const double hours = std::chrono::duration<double, std::ratio<3600>>(now.readAt - before.readAt).count();
    for (const CostType resource : resources) {
      const int change = amount(now.held.purse, resource) - amount(before.held.purse, resource);
      const int recovering = std::max(0, amount(now.recovered, resource) - amount(before.recovered, resource));
      if (!wonUnseen && change > amount(won, resource)) {
        wrongs.add(fmt::format("{}'s {} rose by {}, past the {} that its settled raids won", who, nameOf(resource),
                               change, amount(won, resource)));
      }
      const std::optional<long long> unseen = unseenOn(resource);
      if (before.play == Play::kRaids) {
        if (resource != COST_GOLD && unseen && -change > amount(lost, resource) + recovering + *unseen) {
          wrongs.add(fmt::format("{}'s {} fell by {}, past the {} that the settled raids on it took{}", who,
                                 nameOf(resource), -change, amount(lost, resource) + recovering, beyond(*unseen)));
        }
        continue;
      }
      const auto found = before.collectedAnHour.find(resource);
      // Each collector rounds what it has made down, and may have made up to its whole unit more.
      const int made = found == before.collectedAnHour.end()
                           ? 0
                           : static_cast<int>(found->second * hours) + static_cast<int>(before.collectedAnHour.size());
      const int robbable = change + amount(now.collected, resource) - amount(before.collected, resource);
      const int booked = amount(lost, resource) + recovering;
      if (defencesLetGo.contains(before.id)) fellUnbooked[resource] += -robbable - booked;
      if (unseen && -robbable > booked + *unseen) {
        wrongs.add(
            fmt::format("what {} could be robbed of in {} fell by {}, past the {} that the settled raids on it "
                        "took{}",
                        who, nameOf(resource), -robbable, booked, beyond(*unseen)));
      } else if (-robbable < booked - made) {
        wrongs.add(
            fmt::format("what {} could be robbed of in {} fell by {}, short of the {} that the settled raids "
                        "on it took, less the {} that its collectors made",
                        who, nameOf(resource), -robbable, booked, made));
      }
    }

    // The village: as it was, but for what a settled raid on it did: traps gone off and tombs of the fallen.
    const auto& was = before.held.buildings;
    const auto& is = now.held.buildings;
    if (!isRaided && was != is) {
      wrongs.add(fmt::format("{}'s village changed, with no raid on it settled", who));
    } else if (isRaided) {
      for (const auto& [id, row, x, y, state] : was) {
        const auto kept = std::ranges::find(is, id, [](const auto& building) { return std::get<0>(building); });
        if (kept == is.end()) {
          wrongs.add(fmt::format("{}'s building {} went", who, id));
        } else if (std::tie(std::get<1>(*kept), std::get<2>(*kept), std::get<3>(*kept)) != std::tie(row, x, y) ||
                   (std::get<4>(*kept) != state && !before.traps.contains(id))) {
          wrongs.add(fmt::format("{}'s building {} changed", who, id));
        }
      }
      for (const auto& [id, row, x, y, state] : is) {
        const bool isNew =
            std::ranges::find(was, id, [](const auto& building) { return std::get<0>(building); }) == was.end();
        if (isNew && config::buildings().at(row).sub_type != TOMBSTONE_TYPE) {
          wrongs.add(fmt::format("{}'s village has a new building {} that no raid leaves", who, id));
        }
      }
    }

    // What no raid touches.
    Names untouched;
    untouched.add(now.held.clan != before.held.clan, "clan");
    untouched.add(now.held.clanMembers != before.held.clanMembers, "clan members");
    untouched.add(now.held.friends != before.held.friends, "friends");
    untouched.add(now.held.photo != before.held.photo, "photo");
    if (std::string changed = std::move(untouched).text(); !changed.empty()) {
      wrongs.add(fmt::format("{}'s {} changed", who, changed));
    }
    // The replays of the battles booked before are as they were.
    for (const auto& [time, replay] : before.held.replays) {
      const auto kept = std::ranges::find(now.held.replays, time, [](const auto& pair) { return pair.first; });
      if (kept != now.held.replays.end() && kept->second != replay) {
        wrongs.add(fmt::format("{}'s replay of {} changed", who, time));
      }
    }

    // A raid that the store holds as settled is booked whole: its entry is there on the raider's side.
    if (const std::optional<server::Raid> raid = store.raidOf(before.id);
        raid && raid->stageId == 0 && raid->arenaIndex == 0) {
      if (!raid->isSettled) {
        weighed.inFlight.push_back({before.id, raid->defenderId(), raid->startTime});
      } else if (raid->logTime != 0 && entryAt(now.attacks, raid->logTime) == nullptr &&
                 !isPushedOut(now.attacks, raid->logTime)) {
        wrongs.add(fmt::format("{}'s raid of {} is settled with no entry of it booked", who, raid->logTime));
      }
    }
    // A watched raid booked since has an entry on its defender after its start, which the rules above have weighed.
    for (const InFlight& raid : watched) {
      if (raid.attackerId != before.id) continue;
      weighed.watchedSettled += std::ranges::any_of(now.attacks, [&](const battleRecord& entry) {
        return entry.playerId == raid.defenderId && entry.time >= raid.startTime &&
               entryAt(before.attacks, entry.time) == nullptr;
      });
    }
  }
  // Each battle that neither side kept took from one village at most.
  for (const auto& [resource, fell] : fellUnbooked) {
    const auto most = unlogged.find(resource);
    if (most != unlogged.end() && most->second && fell > *most->second) {
      wrongs.add(
          fmt::format("what the villages that let defences go could be robbed of in {} fell by {} past what "
                      "their logs book, beyond the {} that their raiders looted in battles that neither side "
                      "kept",
                      nameOf(resource), fell, *most->second));
    }
  }
  weighed.wrong = std::move(wrongs).text();
  weighed.settled = static_cast<int>(settled.size());
  weighed.accounts = static_cast<int>(before_.size());
  weighed.inClans =
      static_cast<int>(std::ranges::count_if(before_, [](const Books& books) { return books.held.clan.has_value(); }));
  weighed.withFriends =
      static_cast<int>(std::ranges::count_if(before_, [](const Books& books) { return !books.held.friends.empty(); }));
  return weighed;
}

}  // namespace stockade::bench
