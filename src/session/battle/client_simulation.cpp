/*
 * Connects a battle simulation to the logged-in player's globals, settings and connection. The
 * simulation asks the circumstances object about the player's situation and hands its events to
 * the report sink, which either writes them to the player record and the battle globals or sends
 * them to the server. Neither object has data of its own; they read the globals at each call.
 */
#include "session/battle/client_simulation.h"

#include <utility>
#include <vector>

#include "foundation/random.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "session/analytics.h"
#include "session/battle/battle_state.h"
#include "session/listeners/progress.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/identity.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"

namespace stockade {
namespace {

// Put together for each report, so a report is signed with the strBattleSign of that moment.
BattleSigner signer() {
  return {global::strBattleSign, settings().BATTLE_RESULT_VERIFY_KEY, settings().BATTLE_RESULT_EXTRA_CHECK_KEY,
          util::MD5String};
}

class ClientReports final : public BattleReportSink {
  void onLootChanged(const BattleLoot& total) override { noteLoot(total); }

  // settleBattle reads the damage, stars and loot back from these globals, so this has to run
  // before it.
  void writeBattleEndDataToGloble(const BattleOutcome& outcome) override {
    global::battleDamagePercent_ = outcome.damagePercent;
    global::battleStarCount_ = outcome.stars;
    noteLoot(outcome.loot);
  }

  void recordAction(AchievementType action, int data, int value) override {
    progress::recordAction(action, data, value);
  }
  void stat_pvp_win_count() override { global::stat_pvp_win_count(resmng::g_bind_name); }

  void sendInterim(const BattleSummary& summary, std::vector<replayAction> log) override {
    resmng::sendGsData(signer().interim(summary, std::move(log)));
  }
  void sendResult(const BattleSummary& summary) override { resmng::sendGsData(signer().result(summary)); }
  void sendCheck(std::vector<replayAction> log) override { resmng::sendGsData(BattleCheckRequest{std::move(log)}); }

  // The loot is a running total and is assigned, not added: reports of 100 and then 250 gold leave
  // 250.
  static void noteLoot(const BattleLoot& loot) {
    global::g_mainPlayer.robbedGold_ = loot.gold;
    global::g_mainPlayer.robbedElixir_ = loot.elixir;
    global::g_mainPlayer.robbedDark_ = loot.darkElixir;
  }
};

class ClientCircumstances final : public PlayerCircumstances {
  bool isTutorialRunning() const override { return guide::IsBattleMode(); }
  bool isRepairRunning() const override { return !global::g_repairBuildingData.empty(); }
  bool isHelpingFriend() const override { return global::homeData.isOther && global::g_canHelpFriend; }
};

}  // namespace

SimulationServices clientServices(UnitSpawner* spawner) {
  // Static, because the services hold plain pointers that must stay valid after this returns.
  // Simulations share both objects and the random source; the spawner is passed on as given, null
  // included.
  static const ClientCircumstances circumstances;
  static ClientReports reports;
  return {spawner, &circumstances, &reports, &sharedRandom()};
}

}  // namespace stockade
