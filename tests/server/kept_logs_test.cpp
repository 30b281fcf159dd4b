// Each player keeps the newest battles of each kind, and behind each kept entry the replay of that battle.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "foundation/constants/units.h"
#include "server/features/settlement.h"
#include "server/game/exchange.h"
#include "server/local_server.h"
#include "server/store/store.h"
#include "server/world/presets.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade::server {
namespace {

constexpr std::size_t kKept = 20;

struct Fought {
  int attacker = 0;
  int defender = 0;
  int logTime = 0;
  std::vector<replayAction> actions;
};

// Battles among three players in one second, so that each battle's log time is past the newest of both sides and the
// times run far ahead of the clock: each player raids and is raided well past what its rows keep. What each row keeps
// is the newest of its kind, each entry with its own battle's replay on the raider's row and on the defender's.
TEST(KeptLogs, PastTheirBoundTheRowsKeepTheNewestBattlesEachWithItsOwnReplay) {
  TempFolder home;
  LocalServer server(ServerOptions::quick(home.path()));
  const std::vector<int> players = {server.addAccount("annabel", "secret", Preset::kLate, "Ann"),
                                    server.addAccount("bobby01", "secret", Preset::kLate, "Bob"),
                                    server.addAccount("cidney1", "secret", Preset::kLate, "Cid")};
  std::vector<Fought> battles;
  server.editWorld([&](Exchange& exchange) {
    const int now = exchange.now();
    for (int round = 0; round < 33; ++round) {
      // Around the three of them, and some rounds across, so that the rows fill at different paces.
      std::vector<std::pair<int, int>> pairs = {{0, 1}, {1, 2}, {2, 0}};
      if (round % 3 == 0) pairs.emplace_back(0, 2);
      for (const auto& [attacker, defender] : pairs) {
        Raid raid;
        raid.battle.attacker.playerId = players[attacker];
        raid.battle.defender.playerId = players[defender];
        // A drop that tells this battle's replay from every other's.
        raid.battle.actions = {{.type = C2S_SEND_ARMY,
                                .time = static_cast<int>(battles.size()),
                                .id = static_cast<int>(battles.size()) + 1,
                                .armyType = ARMY_BARBARIAN,
                                .armyLevel = 1}};
        raid.report = BattleSummary{};
        exchange.login().playerId = players[attacker];
        settle(exchange, raid);
        battles.push_back({players[attacker], players[defender], raid.logTime, raid.battle.actions});
      }
    }
    EXPECT_GT(battles.back().logTime - now, static_cast<int>(kKept));
  });
  server.editWorld([&](Exchange& exchange) {
    // Each battle that either side still lists keeps its replay once, for both rows.
    std::set<std::pair<int, int>> listed;
    for (const int player : players) {
      for (const LogKind kind : {LogKind::kAttack, LogKind::kDefence}) {
        for (const battleRecord& entry : exchange.store().log(player, kind)) {
          for (const Fought& battle : battles) {
            if (battle.logTime == entry.time && (battle.attacker == player || battle.defender == player))
              listed.emplace(battle.attacker, battle.logTime);
          }
        }
      }
    }
    EXPECT_EQ(
        firstInteger(exchange.store().database().query("SELECT COUNT(*) FROM battle_logs WHERE replay IS NOT NULL")),
        static_cast<int>(listed.size()));
    for (const int player : players) {
      for (const LogKind kind : {LogKind::kAttack, LogKind::kDefence}) {
        SCOPED_TRACE(testing::Message() << "player " << player << (kind == LogKind::kAttack ? " raiding" : " raided"));
        std::vector<const Fought*> ofRow;
        for (const Fought& battle : battles) {
          if ((kind == LogKind::kAttack ? battle.attacker : battle.defender) == player) ofRow.push_back(&battle);
        }
        ASSERT_GT(ofRow.size(), kKept);
        ofRow.erase(ofRow.begin(), ofRow.end() - kKept);
        std::vector<int> expected;
        for (const Fought* battle : ofRow) expected.push_back(battle->logTime);
        std::vector<int> kept;
        for (const battleRecord& entry : exchange.store().log(player, kind)) kept.push_back(entry.time);
        EXPECT_EQ(kept, expected);
        for (const Fought* battle : ofRow) {
          const std::optional<BattleReportReply> replay = exchange.store().replay(player, battle->logTime);
          ASSERT_TRUE(replay) << "at " << battle->logTime;
          EXPECT_EQ(replay->battle.actions, battle->actions) << "at " << battle->logTime;
        }
        // Nothing of a battle pushed out of the row stays behind.
        for (const Fought& battle : battles) {
          const bool onRow = (kind == LogKind::kAttack ? battle.attacker : battle.defender) == player;
          if (onRow && battle.logTime < expected.front()) {
            EXPECT_FALSE(exchange.store().replay(player, battle.logTime)) << "at " << battle.logTime;
          }
        }
      }
    }
  });
}

// A store from before kept a copy of a battle's replay on each side's row: both still read, and once the raider's row
// is pushed out the defender's keeps its own copy.
TEST(KeptLogs, AStoreFromBeforeKeepsTheReplayOfEachRow) {
  TempFolder home;
  constexpr int kRaider = 7;
  constexpr int kDefender = 8;
  constexpr int kFirst = 1'000;
  const BattleReportReply replay{.RobGold = 123};
  {
    Store store(home.path(), false);
    store.save(kRaider, LogKind::kAttack, battleRecord{.time = kFirst});
    store.save(kDefender, LogKind::kDefence, battleRecord{.time = kFirst});
    for (const int player : {kRaider, kDefender}) store.saveReplay(player, kFirst, replay);
    store.database().runScript("DROP INDEX replays_held_for; ALTER TABLE battle_logs DROP COLUMN replay_on");
  }
  Store store(home.path(), false);
  for (const int player : {kRaider, kDefender}) {
    ASSERT_TRUE(store.replay(player, kFirst)) << player;
    EXPECT_EQ(store.replay(player, kFirst)->RobGold, 123);
  }
  for (int later = 1; later <= Store::kLogLength; ++later) {
    store.save(kRaider, LogKind::kAttack, battleRecord{.time = kFirst + later});
  }
  EXPECT_FALSE(store.replay(kRaider, kFirst));
  ASSERT_TRUE(store.replay(kDefender, kFirst));
  EXPECT_EQ(store.replay(kDefender, kFirst)->RobGold, 123);
}

}  // namespace
}  // namespace stockade::server
