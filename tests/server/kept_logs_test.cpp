// Each player keeps the newest battles of each kind, and behind each kept entry the replay of that battle.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/constants/units.h"
#include "server/features/settlement.h"
#include "server/game/exchange.h"
#include "server/local_server.h"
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

}  // namespace
}  // namespace stockade::server
