#include "server/battle/refight.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <ranges>
#include <stdexcept>

#include "config/edition.h"
#include "foundation/constants/world.h"
#include "logic/battle/guarded_tiles.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "logic/battle/replay_feed.h"
#include "logic/battle/unpack_battle.h"
#include "logic/objects/hero.h"
#include "logic/village.h"
#include "protocol/packet.h"

namespace stockade::server {
namespace {

constexpr int kFramesPerSecond = 30;
// The scouting, and then the fight, which begins with the first drop at the latest; and the curtain's opening.
constexpr int kLongestWaitForFirstDrop = (30 + 180 + 10) * kFramesPerSecond;
// The client's count-down runs on timers of a second, so by frames it may end a battle a little late.
constexpr int kLongestTimedFight = HeadlessRaid::kFightFrames + kFramesPerSecond;
// A campaign battle has no time limit; one that lasts longer than this is taken for a forgery.
constexpr int kLongestCampaignFight = 30 * 60 * kFramesPerSecond;
// Logic ticks fall every two and a half frames, on the frames that are 0 and 3 after a multiple of five.
constexpr int kMostStartsTried = 8;
// The log has a hero where it stood at the first drop, cut to hundredths of a half tile.
constexpr double kHeroPlaceTolerance = 0.01;

// An honest log's likeliest start is nearly always the first one tried, and the starts that do not fit fall out at
// their first blow: all the starts of one log together may take the frames of so many whole fights, each with the
// longest wait before it.
constexpr int kFightsOfWork = 3;

class LogFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void check(bool condition, const char* fault) {
  if (!condition) throw LogFault(fault);
}

// The frames that the fights of one log may run, over all the starts tried, so that no log costs the workers more
// than so many battles of its length.
class FrameBudget {
 public:
  FrameBudget(int frames, const std::function<void(int)>& pause) : left_(frames), pause_(pause) {}
  void spend() {
    check(left_ > 0, "it takes more work to fight than such a battle can");
    --left_;
    if (++spent_ % kFramesBetweenPauses == 0 && pause_) pause_(missed_);
  }
  int spent() const { return spent_; }
  // A start whose fight did not log what the log does.
  void missed() { ++missed_; }

 private:
  int left_;
  int spent_ = 0;
  int missed_ = 0;
  const std::function<void(int)>& pause_;
};

battleData battleOf(const HandedOutBattle& handed) {
  if (handed.mode == BATTLE_MODE_PVE) return unpackCampaignBattle(handed.stage);
  return unpackOpponentBattle(handed.opponent, static_cast<BattleMode>(handed.mode));
}

bool isPlayersDrop(const replayAction& action) {
  return action.id > 0 && ((action.type == C2S_SEND_ARMY && !action.isDonate) || action.type == C2S_SEND_HERO);
}

bool isOnMap(Point tile) {
  return tile.x >= 0 && tile.y >= 0 && tile.x < MAP_WIDTH_IN_GRASS && tile.y < MAP_HEIGHT_IN_GRASS;
}

// The drops by their frames since the first, each of what the battle handed out.
std::vector<RaidDrop> dropsOf(const battleData& battle, const std::vector<replayAction>& log, int endTime) {
  std::vector<RaidDrop> drops;
  std::vector<bool> heroTaken(battle.attHero.size());
  std::map<int, int> dropped;  // By army type.
  const GuardedTiles guarded(battle.buildingsData);
  int last = 0;
  for (const replayAction& action : log) {
    if (!isPlayersDrop(action)) continue;
    check(action.time >= last && action.time <= endTime, "its drops are out of order or after its end");
    last = action.time;
    const Point tile{action.x, action.y};
    check(isOnMap(tile), "a drop falls off the map");
    const bool isSpell = action.type == C2S_SEND_ARMY && isSpellType(action.armyType);
    check(isSpell || !guarded.isGuarded({static_cast<int>(tile.x), static_cast<int>(tile.y)}),
          "it drops a troop beside a building");
    if (action.type == C2S_SEND_ARMY) {
      const auto entry = battle.army.find(action.armyType);
      check(entry != battle.army.end() && entry->second.lv == action.armyLevel,
            "it drops a unit that was not handed out");
      check(++dropped[action.armyType] <= entry->second.count, "it drops more than its army holds");
      drops.push_back({action.time, action.armyType, tile});
      continue;
    }
    std::size_t hero = 0;
    while (hero < heroTaken.size() && (heroTaken[hero] || battle.attHero[hero].BelongType != action.nBelongType ||
                                       battle.attHero[hero].HeroConfigId != action.HeroConfigId)) {
      ++hero;
    }
    check(hero < heroTaken.size(), "it drops a hero that was not handed out");
    heroTaken[hero] = true;
    drops.push_back({action.time, 0, tile, static_cast<int>(hero)});
  }
  check(drops.empty() || drops.front().frame == 0, "it does not count from its first drop");
  return drops;
}

// The defending heroes as the log has them at the first drop, by id.
std::map<int, Point> heroesAtFirstDrop(const std::vector<replayAction>& log) {
  std::map<int, Point> heroes;
  for (const replayAction& action : log) {
    if (action.time > 0) break;
    if (action.type == C2S_SEND_HERO && action.id < 0) heroes[action.id] = {action.x, action.y};
  }
  return heroes;
}

bool isSameHeroes(const CLogicVillage& village, const std::map<int, Point>& logged) {
  return std::ranges::equal(village.GetFriendHero() | std::views::keys, logged | std::views::keys);
}

bool standAsLogged(const CLogicVillage& village, const std::map<int, Point>& logged) {
  const auto& heroes = village.GetFriendHero();
  if (heroes.size() != logged.size()) return false;
  return std::ranges::all_of(heroes, [&](const auto& pair) {
    const auto found = logged.find(pair.first);
    if (found == logged.end()) return false;
    const Point at = pair.second->GetCenterGridPosition();
    return std::abs(at.x - found->second.x) <= kHeroPlaceTolerance &&
           std::abs(at.y - found->second.y) <= kHeroPlaceTolerance;
  });
}

// Calls `tryStart` with the frames at which the first drop may have come, the likeliest first, until one answers
// true, and answers whether one did.
bool tryStarts(const battleData& battle, const std::vector<replayAction>& log, FrameBudget& budget,
               const std::function<bool(int)>& tryStart) {
  const std::vector<int> phases = likelyPhases(log);
  const auto isLikely = [&](int frame) { return std::ranges::count(phases, frame % kFramesPerTickCycle) > 0; };
  std::vector<int> others;
  int tried = 0;
  const auto offer = [&](int frame) {
    if (!isLikely(frame)) {
      others.push_back(frame);
      return false;
    }
    return ++tried <= kMostStartsTried && tryStart(frame);
  };
  if (battle.tHeros.empty()) {
    // Nothing moves before the first drop, and only the ticks' pace counts.
    for (int frame = 0; frame < kFramesPerTickCycle; ++frame) {
      if (offer(frame)) return true;
    }
  } else {
    const std::map<int, Point> logged = heroesAtFirstDrop(log);
    HeadlessRaid scouting(battle, {});
    CLogicAvatar& avatar = scouting.avatar();
    // The defending heroes neither come nor go before the first drop: a log that names others than the battle's
    // stands as none of its frames, and is not scouted through.
    if (!isSameHeroes(avatar.GetVillage(), logged)) return false;
    for (int frame = 0; frame <= kLongestWaitForFirstDrop && tried < kMostStartsTried; ++frame) {
      if (standAsLogged(avatar.GetVillage(), logged) && offer(frame)) return true;
      budget.spend();
      avatar.GetTickMgr().TickWithTime();
      avatar.IsBattleEnd();
    }
  }
  for (const int frame : others) {
    if (++tried > kMostStartsTried) return false;
    if (tryStart(frame)) return true;
  }
  return false;
}

// What of a client's entry a fight's must match: the kind, the frame and the actor. A log is compared by these alone,
// so they are all that is kept of it, rather than a copy of every path and every hit of a log that may be the longest.
struct EntryKey {
  PacketId type{};
  int time = 0;
  int id = 0;
};

bool isSameEntry(const replayAction& mine, const EntryKey& theirs) {
  return mine.type == theirs.type && mine.time == theirs.time && mine.id == theirs.id;
}

// Keeps the result as the client's recorder sends it, at the very moment of the end; the fight's own log is read
// from its recorder.
class KeptResult final : public BattleReportSink {
 public:
  bool takesLogs() const override { return false; }
  void sendResult(const BattleSummary& summary) override { result = summary; }
  std::optional<BattleSummary> result;
};

// Fights from one start, and gives up at the first entry that the client's log does not have at the same place.
std::optional<Refought> fightFrom(const battleData& battle, const std::vector<RaidDrop>& drops, int endTime, int start,
                                  const replayAction& end, const std::vector<EntryKey>& theirs, FrameBudget& budget) {
  std::vector<RaidDrop> shifted = drops;
  for (RaidDrop& drop : shifted) drop.frame += start;
  KeptResult kept;
  HeadlessRaid raid(battle, shifted, &kept, start + endTime);
  const std::deque<replayAction>& mine = raid.avatar().GetBattleRecorder().log().entries();
  // The client leaves the latest blows out of a log too long to be reported, and a report sent in the middle of a
  // tick lacks what that tick logs after it.
  const bool isCut = theirs.size() + 1 >= ActionLog::kMostReported;
  std::size_t compared = 0;
  const auto agrees = [&] {
    for (; compared < mine.size(); ++compared) {
      const replayAction& entry = mine[compared];
      if (entry.type == C2S_BATTLE_END) continue;
      if (compared < theirs.size() && isSameEntry(entry, theirs[compared])) continue;
      if (compared >= theirs.size() && (entry.time == endTime || (isCut && entry.type == C2S_DAMAGE_TARGET))) continue;
      return false;
    }
    return true;
  };
  for (bool running = true; running;) {
    budget.spend();
    running = raid.step();
    if (!agrees()) return std::nullopt;
  }
  if (std::ranges::count_if(mine, [](const replayAction& entry) { return entry.type != C2S_BATTLE_END; }) <
      std::ssize(theirs)) {
    return std::nullopt;
  }
  // The server's own entries, as many as the client's, and the log's end without what it carried: the replay of the
  // battle, whatever else the client's carried.
  std::vector<replayAction> own;
  own.reserve(theirs.size() + 1);
  for (const replayAction& entry : mine) {
    if (own.size() == theirs.size()) break;
    if (entry.type != C2S_BATTLE_END) own.push_back(entry);
  }
  replayAction& last = own.emplace_back(end);
  last.path.clear();
  last.targetsEffect.clear();
  return Refought{.log = std::make_shared<const std::vector<replayAction>>(std::move(own)),
                  .summary = kept.result.value_or(BattleSummary{}),
                  .outcome = raid.avatar().GetBattleRecorder().outcome(),
                  .firstDropFrame = start};
}

Refought fight(const battleData& battle, const std::vector<replayAction>& log, std::optional<int> mostFrames,
               const std::function<void(int)>& pause) {
  const auto end = std::ranges::find(log | std::views::reverse, C2S_BATTLE_END, &replayAction::type);
  check(end != log.rend(), "it has no end");
  const int endTime = end->time;
  check(endTime >= 0 && endTime <= (battle.battleMode == BATTLE_MODE_PVE ? kLongestCampaignFight : kLongestTimedFight),
        "it lasts longer than such a battle can");
  // Nothing of a battle comes after its end, so a log with more can have come from no such battle.
  check(std::ranges::all_of(log, [endTime](const replayAction& action) { return action.time <= endTime; }),
        "it logs more after its end");
  const std::vector<RaidDrop> drops = dropsOf(battle, log, endTime);
  check(!drops.empty(), "it drops nothing");

  std::vector<EntryKey> theirs;
  theirs.reserve(log.size());
  for (const replayAction& action : log) {
    if (action.type != C2S_BATTLE_END) theirs.push_back({action.type, action.time, action.id});
  }
  FrameBudget budget(mostFrames.value_or(kLongestWaitForFirstDrop +
                                         kFightsOfWork * (kLongestWaitForFirstDrop + endTime + kFramesPerTickCycle)),
                     pause);
  std::optional<Refought> fought;
  const bool found = tryStarts(battle, log, budget, [&](int start) {
    fought = fightFrom(battle, drops, endTime, start, *end, theirs, budget);
    if (!fought) budget.missed();
    return fought.has_value();
  });
  check(found, "no fight of its drops logs what it logs");
  fought->framesFought = budget.spent();
  return std::move(*fought);
}

std::vector<std::string> namesOf(std::vector<int> ids) {
  std::ranges::sort(ids);
  std::vector<std::string> names;
  for (const int id : ids) names.push_back(std::to_string(id));
  return names;
}

std::vector<std::string> unitsOf(std::vector<UnitTally> units) {
  std::ranges::sort(units, {}, [](const UnitTally& units) { return std::pair{units.unit_type, units.unit_lv}; });
  std::vector<std::string> names;
  for (const UnitTally& tally : units) {
    names.push_back(fmt::format("{}:{}x{}+{}", tally.unit_type, tally.unit_lv, tally.unit_count, tally.unit_donate));
  }
  return names;
}

std::vector<std::string> lootOf(std::vector<LootTally> loot) {
  std::ranges::sort(loot, {}, &LootTally::building_id);
  std::vector<std::string> names;
  for (const LootTally& tally : loot)
    names.push_back(fmt::format("{}:{}/{}", tally.building_id, tally.gold, tally.elixir));
  return names;
}

}  // namespace

namespace {

// The log of a carried check or interim report, and the report less its log; false where it does not read.
bool readCarried(RefightWork& work) {
  const std::optional<Packet> request = fromPayload(std::exchange(work.carried, {}), work.compression);
  if (!request) return false;
  if (request->id == C2S_BATTLE_TEMP_DATA) {
    std::optional<BattleTempDataRequest> interim = decode<BattleTempDataRequest>(request->body);
    if (!interim) return false;
    work.log = std::exchange(interim->actions, {});
    work.interim = std::move(interim);
    return true;
  }
  std::optional<BattleCheckRequest> check = decode<BattleCheckRequest>(request->body);
  if (!check) return false;
  work.log = std::move(check->actions);
  return true;
}

}  // namespace

Refought refight(RefightWork& work) {
  if (!work.carried.empty() && !readCarried(work)) {
    return {.fault = "it does not read", .isUnreadable = true, .sign = work.sign};
  }
  const config::ScopedDataChannel tables(work.channel);
  Refought fought;
  try {
    fought = refight(battleOf(work.battle), work.log, std::nullopt, work.pause);
  } catch (const std::exception& error) {
    fought = {.fault = error.what()};
  }
  fought.sign = work.sign;
  // By the fight's own entries, never by the bytes that carried the log: a log padded past what its battle logs
  // weighs as the battle.
  if (fought.log) fought.weighed = workOf(work.battle.mode, *fought.log, castleTroopsOf(work.battle));
  if (work.interim) {
    fought.interim = std::move(work.interim);
    fought.kept = fought.log;
    if (fought.fault) {
      try {
        fought.kept = std::make_shared<const std::vector<replayAction>>(handedOutDropsOf(work.battle, work.log));
      } catch (const std::exception&) {
        fought.kept = std::make_shared<const std::vector<replayAction>>();  // A battle that cannot be laid out.
      }
    }
  }
  return fought;
}

std::vector<replayAction> handedOutDropsOf(const HandedOutBattle& handed, const std::vector<replayAction>& log) {
  const battleData battle = battleOf(handed);
  std::map<int, int> troopsLeft;
  for (const auto& [type, entry] : battle.army) troopsLeft[type] = entry.count;
  std::vector<bool> heroTaken(battle.attHero.size());
  std::vector<replayAction> drops;
  for (const replayAction& action : log) {
    if (action.type == C2S_SEND_ARMY && action.id > 0) {
      const auto entry = battle.army.find(action.armyType);
      if (entry == battle.army.end() || entry->second.lv != action.armyLevel || troopsLeft[action.armyType] == 0) {
        continue;
      }
      --troopsLeft[action.armyType];
      drops.push_back(action);
    } else if (action.type == C2S_SEND_HERO && action.id > 0) {
      for (std::size_t hero = 0; hero < heroTaken.size(); ++hero) {
        if (heroTaken[hero] || battle.attHero[hero].BelongType != action.nBelongType ||
            battle.attHero[hero].HeroConfigId != action.HeroConfigId) {
          continue;
        }
        heroTaken[hero] = true;
        drops.push_back(action);
        break;
      }
    }
  }
  const auto end = std::ranges::find(log | std::views::reverse, C2S_BATTLE_END, &replayAction::type);
  const int longest = battle.battleMode == BATTLE_MODE_PVE ? kLongestCampaignFight : kLongestTimedFight;
  if (end != log.rend()) drops.push_back({.type = C2S_BATTLE_END, .time = std::clamp(end->time, 0, longest)});
  return drops;
}

Refought refight(const battleData& battle, const std::vector<replayAction>& log, std::optional<int> mostFrames,
                 const std::function<void(int)>& pause) {
  try {
    return fight(battle, log, mostFrames, pause);
  } catch (const std::exception& error) {
    return {.fault = error.what()};
  }
}

namespace {

// What the village's own buildings, defences and strollers take a frame, as so many units on the field.
constexpr std::uint64_t kVillageAsUnits = 20;

std::uint64_t longestOf(int mode) {
  return static_cast<std::uint64_t>(mode == BATTLE_MODE_PVE ? kLongestCampaignFight : kLongestTimedFight) + 1;
}

const std::vector<AttackUnit>& armyOf(const HandedOutBattle& battle) {
  return battle.mode == BATTLE_MODE_PVE ? battle.stage.army : battle.opponent.army;
}

// The most drops that a battle's fight lets through: each troop and spell of its own army, and each hero.
std::uint64_t handedOutDropsOf(const HandedOutBattle& battle) {
  std::uint64_t drops =
      battle.mode == BATTLE_MODE_PVE ? battle.stage.heroes.size() : battle.opponent.attackingHeroes.size();
  for (const AttackUnit& unit : armyOf(battle)) drops += static_cast<std::uint64_t>(std::max(unit.ownCount, 0));
  return drops;
}

}  // namespace

namespace {

// The frames that the fight of a log of that end may spend over all the starts it tries (its budget in `fight`), and
// how many starts each drop of it may be fought from within them: a claim that no start holds costs all of both.
std::uint64_t triedFramesOf(std::uint64_t endTime) {
  return kLongestWaitForFirstDrop + kFightsOfWork * (kLongestWaitForFirstDrop + endTime + kFramesPerTickCycle);
}
std::uint64_t startsTriedOf(std::uint64_t endTime) {
  return std::clamp<std::uint64_t>(triedFramesOf(endTime) / (endTime + 1), 1, kMostStartsTried);
}

}  // namespace

std::uint64_t castleTroopsOf(const HandedOutBattle& battle) {
  std::uint64_t troops = 0;
  for (const AttackUnit& unit : armyOf(battle)) troops += static_cast<std::uint64_t>(std::max(unit.calledCount, 0));
  return std::max<std::uint64_t>(troops, 1);
}

std::uint64_t workOf(const RefightWork& work) {
  // The fewest unpacked bytes that an entry of a packed log takes: a drop's kind, frame, actor, place and unit.
  constexpr std::size_t kLeastEntryBytes = 16;
  if (!work.carried.empty()) {
    // No more drops than its bytes could hold, nor than the battle handed out, which a fight refuses past: so that an
    // honest raider's long log weighs what its army could fight for, not what its blows took to tell.
    const std::size_t unpacked = unpackedSizeOf(work.carried, work.compression).value_or(work.carried.size());
    const std::uint64_t drops = std::min<std::uint64_t>(unpacked / kLeastEntryBytes, handedOutDropsOf(work.battle));
    // The clan castle, one of those drops, as the troops it releases.
    const std::uint64_t castle = castleTroopsOf(work.battle) - 1;
    const std::uint64_t longest = longestOf(work.battle.mode);
    return kVillageAsUnits * triedFramesOf(longest) + startsTriedOf(longest) * (drops + castle) * longest;
  }
  return workOf(work.battle.mode, work.log, castleTroopsOf(work.battle));
}

std::uint64_t workOf(int mode, const std::vector<replayAction>& log, std::uint64_t castleTroops) {
  const std::uint64_t longest = longestOf(mode);
  const auto end = std::ranges::find(log | std::views::reverse, C2S_BATTLE_END, &replayAction::type);
  const std::uint64_t endTime =
      end == log.rend() ? longest : std::clamp<std::uint64_t>(std::max(end->time, 0), 1, longest);
  std::uint64_t onTheField = 0;
  for (const replayAction& action : log) {
    if (isPlayersDrop(action)) {
      // The clan castle's troops are on the field from its drop, each as one of the army's.
      const std::uint64_t units =
          action.type == C2S_SEND_ARMY && action.armyType == ARMY_ALLIANCE_CASTLE ? castleTroops : 1;
      onTheField += units * (endTime - std::clamp<std::uint64_t>(std::max(action.time, 0), 0, endTime) + 1);
    }
  }
  return kVillageAsUnits * triedFramesOf(endTime) + startsTriedOf(endTime) * onTheField;
}

std::vector<std::string> differencesOf(const BattleSummary& claimed, const BattleSummary& fought) {
  std::vector<std::string> differences;
  const auto compare = [&](const char* what, const auto& says, const auto& is) {
    if (says != is) differences.push_back(fmt::format("{} {} for {}", what, says, is));
  };
  compare("stars", claimed.stars, fought.stars);
  compare("percent", claimed.percent, fought.percent);
  compare("victory", claimed.isWin, fought.isWin);
  compare("loot", lootOf(claimed.loot), lootOf(fought.loot));
  compare("destroyed", namesOf(claimed.destroyedBuildings), namesOf(fought.destroyedBuildings));
  compare("troops", unitsOf(claimed.attackerUnits), unitsOf(fought.attackerUnits));
  return differences;
}

}  // namespace stockade::server
