// Two accounts on one server: one raids the other, who finds the raid in the defence log, watches it again, takes
// revenge, and finds the mails of the inbox.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "foundation/time/clock.h"
#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/battle_log/battle_log_screen.h"
#include "server/game/exchange.h"
#include "server/player/village.h"
#include "session/battle/battle_logs.h"
#include "session/mail/inbox.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/battle_steps.h"
#include "village/land/land.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

using battle_steps::deployEverything;
using battle_steps::playUntilShown;

// What the attacker's troops and the defences did, by frame and doer. The defending heroes' going to war and the end
// are the raid's own, which a replay does not write again.
std::vector<std::tuple<int, int, int>> blowsOf(const std::vector<replayAction>& log) {
  std::vector<std::tuple<int, int, int>> blows;
  for (const replayAction& action : log) {
    if (action.type == C2S_BATTLE_END || (action.type == C2S_SEND_HERO && action.id < 0)) continue;
    blows.emplace_back(static_cast<int>(action.type), action.time, action.id);
  }
  return blows;
}

bool isReplaying() { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; }

void openLog(Journey& game) {
  game.tap("home_icon_2/email.png");
  game.waitFor(text("ui_battleLogLayer_ccLabelBattleLog"));
  game.frames(2);
}

void closeLog(Journey& game) {
  game.tap("home_icon_2/close.png");
  game.frames(2);
}

class BattleLog : public testing::TestWithParam<bool> {
 protected:
  BattleLog() : game({.preset = Preset::kLate, .regional = GetParam()}) {
    // Two villages fit, so that the search draws before the raid, as it does among players.
    game.server().addAccount("skipped01", Journey::kPassword, Preset::kLate, "Skipped");
    game.server().addAccount("raided01", Journey::kPassword, Preset::kLate, "Raided");
  }

  void shot(std::string_view name) { game.keepShot(name); }

  // The tester raids the other account and goes home; then the other account comes in.
  void raid() {
    game.login();
    game.tap(text("hud_attack"));
    game.tap(text("searchRival"));
    game.waitFor(text("changeScene"));
    if (!game.shows("Raided")) {
      game.tap(text("changeScene"));
      game.waitFor("Raided");
      game.waitFor(text("changeScene"));
    }
    deployEverything(game);
    playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
    game.tap(text("ui_userlogin_ccLabelBackStr"));
    game.waitForVillage();
  }

  void comeBackRaided(const std::function<void(server::Player&)>& change = {}) {
    if (change) game.server().edit("raided01", change);
    game.comeBack("raided01");
    // New raids open the notice board on its defence log first.
    game.frames(2);
    if (game.shows(text("ui_ememy_raid_t_enemyRaid"))) {
      game.tap(text("ui_buildingCancelUpgradeLayer_t_buttonCommit"));
      game.frames(2);
    }
  }

  Journey game;
};

TEST_P(BattleLog, TheRaidedWatchesTheRaidAgainAndTakesRevengeOnce) {
  raid();
  if (GetParam()) return;  // The regional channel names its accounts itself, so the raided one is not for it.
  comeBackRaided();
  openLog(game);
  ASSERT_EQ(global::battlelog.size(), 1u);
  const battleRecord raid = global::battlelog.front();
  EXPECT_EQ(g_mainPlayer.newSysMailCount_, 0);
  game.waitFor(text("ui_battleLogLayer_ccLabelRevenge"));
  shot("battle_log_defence");

  // Repairs stand in the way first.
  game.tap(text("ui_battleLogLayer_ccLabelRevenge"));
  game.waitFor(text("ui_objAttrLayer_repairBuilding_repair_city"));

  game.tap(text("ui_battleLogLayer_ccLabelReplay"));
  game.waitUntil("the replay", [] { return isReplaying(); });
  EXPECT_EQ(global::replayDefId, raid.playerId);
  game.play(2);
  shot("battle_log_replay");
  // To its end, where it shows what the row says, the raided village's hero among its defenders.
  ASSERT_THAT(game.server().player("raided01").heroes, testing::SizeIs(1));
  game.play(200);
  const auto* replay = dynamic_cast<ui_replay_battle_t*>(&engine().scene());
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->land().avatar().GetBattleRecorder().StatisticDamageProgress().percent(), raid.damagePercent);
  // Blow by blow, as the server fought the raid that it settled: the replay starts where the log's ticks say the
  // raid's first drop came, and stops where it ended.
  std::vector<replayAction> fought;
  game.server().editWorld([&](server::Exchange& exchange) {
    fought = exchange.store().replay(raid.playerId, raid.time).value().battle.actions;
  });
  const auto& played = replay->land().avatar().GetBattleRecorder().log().entries();
  EXPECT_THAT(blowsOf({played.begin(), played.end()}), testing::ElementsAreArray(blowsOf(fought)));
  playUntilShown(game, text("ui_home_return_home"));
  game.tap(text("ui_home_return_home"));
  game.waitForVillage();

  // Then an empty army.
  std::map<int, int> troops;
  comeBackRaided([&troops](server::Player& raided) {
    for (server::Building& building : raided.buildings) building.repairLeft = 0;
    troops = std::exchange(raided.troops, {});
  });
  openLog(game);
  game.tap(text("ui_battleLogLayer_ccLabelRevenge"));
  game.waitFor(text("ui_battlelog_cell_noUnit"));

  // Then the shield is to be given up.
  comeBackRaided([&troops](server::Player& raided) {
    raided.troops = troops;
    raided.shieldLeft = 3600;
  });
  ASSERT_GT(g_mainPlayer.shieldTime_, 0);
  openLog(game);
  game.tap(text("ui_battleLogLayer_ccLabelRevenge"));
  game.waitFor(text("request_battle_clean_shield_warning"));
  shot("battle_log_shield");
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitFor(text("endOfTheFight"));
  ASSERT_TRUE(ui_battle_t::g_layer);
  deployEverything(game);
  playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
  game.tap(text("ui_userlogin_ccLabelBackStr"));
  game.waitForVillage();

  openLog(game);
  EXPECT_FALSE(game.shows(text("ui_battleLogLayer_ccLabelRevenge")));
  EXPECT_EQ(global::battlelog.front().isRevenge, REVENGE_TAKEN);
  game.comeBack("raided01");
  openLog(game);
  EXPECT_FALSE(game.shows(text("ui_battleLogLayer_ccLabelRevenge")));
}

// The log's rows open no summary of the raids: the notices show the new ones at home.
TEST_P(BattleLog, TheAttackLogShowsTheRaid) {
  raid();
  openLog(game);
  game.tap(text("ui_battleLogLayer_ccLabelAttackLog"));
  game.waitFor("Raided");
  EXPECT_FALSE(game.shows(text("ui_battleLogLayer_ccLabelRevenge")));
  shot("battle_log_attack");
  if (GetParam()) return;
  closeLog(game);
  comeBackRaided();
  openLog(game);
  game.waitFor(text("ui_battleLogLayer_ccLabelRevenge"));
  EXPECT_FALSE(game.shows("info_button.png"));
}

// A claim pays once: after a restart the mail stays claimed and pays nothing more.
TEST_P(BattleLog, AClaimedMailCreditsOnceAcrossARestart) {
  game.login();
  openLog(game);
  game.tap(text("ui_battleLogLayer_ccLabelInbox"));
  game.waitFor(text("get_button_tips"));
  shot("inbox");
  const int gems = g_mainPlayer.gem_;
  const int serverGems = game.serverPlayer().purse.at(COST_GEMS);
  game.tap("...");
  game.frames(2);
  shot("inbox_goods");
  while (game.shows(text("get_button_tips"))) {
    game.tap(text("get_button_tips"));
    game.frames(3);
  }
  EXPECT_EQ(g_mainPlayer.gem_, gems + 20);
  EXPECT_EQ(game.serverPlayer().purse.at(COST_GEMS), serverGems + 20);
  EXPECT_TRUE(game.shows(text("ui_inbox_node_t_hasGotReward")));

  game.comeBack();
  EXPECT_EQ(g_mainPlayer.gem_, gems + 20);
  openLog(game);
  game.tap(text("ui_battleLogLayer_ccLabelInbox"));
  game.waitFor(text("ui_inbox_node_t_hasGotReward"));
  EXPECT_FALSE(game.shows(text("get_button_tips")));
  resmng::sendGsData(gamesvr::packGetMailReward(global::inBox.back().msgTime));
  game.frames(3);
  EXPECT_EQ(game.serverPlayer().purse.at(COST_GEMS), serverGems + 20);
}

// The server may send the defence log anew while the screen is open: the screen shows the list as it is now, the new
// record and the one that came before it, each in its own row.
TEST(BattleLogPush, TheOpenScreenShowsADefenceThatTheServerSends) {
  Journey game({.preset = Preset::kLate});
  game.login();
  openLog(game);
  game.waitFor(text("no_attack_battle_report_information_currently1"));
  const auto raidBy = [](int playerId, std::string name, int time) {
    return battleRecord{.playerId = playerId, .time = time, .playerName = std::move(name), .canReplay = 1};
  };
  const battleRecord first = raidBy(1'000'001, "Cragbeard", static_cast<int>(gameClock().now()) - 60);
  game.server().push(DefenceLogPush{{first}});
  game.waitFor("Cragbeard");
  EXPECT_FALSE(game.shows(text("no_attack_battle_report_information_currently1")));

  // The newest comes first in the list, where the first one stood.
  game.server().push(DefenceLogPush{{raidBy(1'000'002, "Mossjaw", first.time + 30), first}});
  game.waitFor("Mossjaw");
  game.waitFor("Cragbeard");
  EXPECT_EQ(global::battlelog.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Editions, BattleLog, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
