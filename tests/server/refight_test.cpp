// The server fights every reported raid and challenge again from its log, settles it by its own outcome, and refuses
// a result that the log does not bear out.
#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "config/tables/buildings.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "logic/battle/spoils.h"
#include "platform/device/digest.h"
#include "protocol/account/login_packets.h"
#include "protocol/arena/arena_packets.h"
#include "protocol/battle/battle_log_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "server/battle/refight.h"
#include "server/game/exchange.h"
#include "server/net/turns.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/store/arena_store.h"
#include "server/world/sample_raid.h"
#include "session/account/login.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_start.h"
#include "session/battle/client_simulation.h"
#include "tests/server/served_game.h"
#include "tools/harness/longest_log.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using namespace gamesvr;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The session's own reports, with the result changed on its way out.
class AlteredReports final : public BattleReportSink {
 public:
  explicit AlteredReports(std::function<void(BattleSummary&)> change) : change_(std::move(change)) {}

  void onLootChanged(const BattleLoot& total) override { client_.onLootChanged(total); }
  void sendInterim(const BattleSummary& summary, std::vector<replayAction> log) override {
    client_.sendInterim(summary, std::move(log));
  }
  void recordAction(AchievementType action, int data, int value) override { client_.recordAction(action, data, value); }
  void writeBattleEndDataToGloble(const BattleOutcome& outcome) override {
    client_.writeBattleEndDataToGloble(outcome);
  }
  void sendResult(const BattleSummary& summary) override {
    BattleSummary changed = summary;
    if (change_) change_(changed);
    client_.sendResult(changed);
  }
  void sendCheck(std::vector<replayAction> log) override { client_.sendCheck(std::move(log)); }

 private:
  BattleReportSink& client_ = *clientServices(nullptr).reports;
  std::function<void(BattleSummary&)> change_;
};

// The session's own reports, with the result and its log left out when the client goes before it can send them.
class ReportsWithoutResult final : public BattleReportSink {
 public:
  void onLootChanged(const BattleLoot& total) override { client_.onLootChanged(total); }
  void sendInterim(const BattleSummary& summary, std::vector<replayAction> log) override {
    client_.sendInterim(summary, std::move(log));
  }
  void recordAction(AchievementType action, int data, int value) override { client_.recordAction(action, data, value); }
  void writeBattleEndDataToGloble(const BattleOutcome& outcome) override {
    client_.writeBattleEndDataToGloble(outcome);
  }

 private:
  BattleReportSink& client_ = *clientServices(nullptr).reports;
};

// The session's own reports, with the result and its log held back until `sendHeld`: the interim reports, which are
// fought as they come, can be settled before the fight of the result is held.
class ResultHeldBack final : public BattleReportSink {
 public:
  void onLootChanged(const BattleLoot& total) override { client_.onLootChanged(total); }
  void sendInterim(const BattleSummary& summary, std::vector<replayAction> log) override {
    client_.sendInterim(summary, std::move(log));
  }
  void recordAction(AchievementType action, int data, int value) override { client_.recordAction(action, data, value); }
  void writeBattleEndDataToGloble(const BattleOutcome& outcome) override {
    client_.writeBattleEndDataToGloble(outcome);
  }
  void sendResult(const BattleSummary& summary) override { result_ = summary; }
  void sendCheck(std::vector<replayAction> log) override { log_ = std::move(log); }
  void sendHeld() {
    if (result_) client_.sendResult(*result_);
    if (log_) client_.sendCheck(std::move(*log_));
  }

 private:
  BattleReportSink& client_ = *clientServices(nullptr).reports;
  std::optional<BattleSummary> result_;
  std::optional<std::vector<replayAction>> log_;
};

// The troops one after another at one spot, after the client has let the battle run for a while.
std::vector<RaidDrop> dropsAfter(int frames, const battleData& battle) {
  std::vector<RaidDrop> drops;
  for (const auto& [type, entry] : battle.army) {
    for (int i = 0; i < entry.count; ++i)
      drops.push_back({frames + 3 * static_cast<int>(drops.size()), type, {22, 0.5}});
  }
  return drops;
}

// Keeps the result as the client's recorder sends it.
class KeptResult final : public BattleReportSink {
 public:
  void sendResult(const BattleSummary& summary) override { result = summary; }
  std::optional<BattleSummary> result;
};

// Raids of every kind of unit, with heroes and clan troops on both sides, whose first drop comes at any frame.
TEST(RefightOfSampleRaids, GivesTheClientsOwnResultWhateverFrameItsFirstDropCameAt) {
  for (const RaidRecipe& recipe : {RaidRecipe{3, 30, 1, false}, {6, 60, 2, true}, {9, 100, 3, true}}) {
    for (const int wait : {0, 1, 2, 3, 4, 250}) {
      SCOPED_TRACE(fmt::format("town hall {}, first drop at frame {}", recipe.townHallLevel, wait));
      SampleRaid raid = makeSampleRaid(recipe);
      const int first = std::ranges::min(raid.drops, {}, &RaidDrop::frame).frame;
      for (RaidDrop& drop : raid.drops) drop.frame += wait - first;
      KeptResult kept;
      HeadlessRaid client(raid.battle, raid.drops, &kept);
      client.run();
      ASSERT_TRUE(kept.result);

      const Refought fought = refight(raid.battle, client.avatar().GetBattleRecorder().log().report());
      ASSERT_FALSE(fought.fault) << *fought.fault;
      EXPECT_EQ(fought.summary, *kept.result);
      EXPECT_EQ(fought.outcome, client.avatar().GetBattleRecorder().outcome());
      EXPECT_EQ(fought.firstDropFrame % 5, wait % 5);
    }
  }
}

// The battle scene keeps troops, heroes and the clan's bundle a tile away from the buildings that can be hit, but
// lets a spell fall anywhere; a log that drops otherwise cannot have come from it.
TEST(RefightOfSampleRaids, RefusesADropBesideABuildingUnlessItIsASpell) {
  struct Case {
    const char* what;
    std::function<bool(const RaidDrop&)> isMoved;  // The first such drop goes beside the town hall.
    bool isRefused;
  };
  const auto isTroop = [](const RaidDrop& drop) {
    return !drop.hero && drop.unitType != ARMY_ALLIANCE_CASTLE && !isSpellType(drop.unitType);
  };
  const Case cases[] = {
      {"a troop", isTroop, true},
      {"a hero", [](const RaidDrop& drop) { return drop.hero.has_value(); }, true},
      {"the clan's bundle", [](const RaidDrop& drop) { return drop.unitType == ARMY_ALLIANCE_CASTLE; }, true},
      {"a spell", [](const RaidDrop& drop) { return !drop.hero && isSpellType(drop.unitType); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleRaid raid = makeSampleRaid({6, 60, 2, true});
    const ObjDataPtr& hall = raid.battle.buildingsData.front();
    const auto moved = std::ranges::find_if(raid.drops, c.isMoved);
    ASSERT_NE(moved, raid.drops.end());
    moved->tile = {hall->x - 1.0, static_cast<double>(hall->y)};
    KeptResult kept;
    HeadlessRaid client(raid.battle, raid.drops, &kept);
    client.run();

    const Refought fought = refight(raid.battle, client.avatar().GetBattleRecorder().log().report());
    if (c.isRefused) {
      EXPECT_EQ(fought.fault, "it drops a troop beside a building");
    } else {
      EXPECT_FALSE(fought.fault) << *fought.fault;
    }
  }
}

// However its log is made, a fight costs the workers at most the frames of a few battles of its length, and pauses
// every so many of them, over every start it tries, so that work that waits may go on its thread before it ends.
TEST(RefightOfSampleRaids, RunsNoMoreFramesThanItsBound) {
  SampleRaid raid = makeSampleRaid({6, 60, 2, true});
  KeptResult kept;
  HeadlessRaid client(raid.battle, raid.drops, &kept);
  client.run();
  const std::vector<replayAction> log = client.avatar().GetBattleRecorder().log().report();
  int pauses = 0;
  const Refought fought = refight(raid.battle, log, std::nullopt, [&](int missed) {
    // An honest log holds at the first start that its fight tries.
    EXPECT_EQ(missed, 0);
    ++pauses;
  });
  ASSERT_FALSE(fought.fault) << *fought.fault;
  ASSERT_GE(fought.framesFought, kFramesBetweenPauses);
  EXPECT_EQ(pauses, fought.framesFought / kFramesBetweenPauses);
  EXPECT_FALSE(refight(raid.battle, log, fought.framesFought).fault);
  EXPECT_EQ(refight(raid.battle, log, fought.framesFought - 1).fault,
            "it takes more work to fight than such a battle can");
}

// A log of so many troops, each dropped at the first frame, that ends at that frame.
std::vector<replayAction> dropsEndingAt(int troops, int lasted) {
  std::vector<replayAction> log;
  for (int troop = 1; troop <= troops; ++troop) log.push_back({.type = C2S_SEND_ARMY, .id = troop});
  log.push_back({.type = C2S_BATTLE_END, .time = lasted});
  return log;
}

// A campaign battle may last half an hour, and a claim of one weighs as its fight may cost, several times what a
// raid's claim of the same drops weighs: a doubling more at least, so that its fight under way lends its thread to
// such a raid's.
TEST(RefightOfSampleRaids, ALongCampaignClaimWeighsAsTheFramesItsFightMayTake) {
  constexpr int kHalfAnHour = 30 * 60 * 30;
  for (const int troops : {1, 20, 200}) {
    const std::uint64_t raid = workOf(BATTLE_MODE_PVP, dropsEndingAt(troops, HeadlessRaid::kFightFrames));
    const std::uint64_t campaign = workOf(BATTLE_MODE_PVE, dropsEndingAt(troops, kHalfAnHour));
    EXPECT_GT(std::bit_width(campaign), std::bit_width(raid)) << troops;
    EXPECT_GE(campaign, 4 * raid) << troops;
  }
}

// The clan castle is one drop of the log but releases all the troops that it holds, and its fight fights each of them:
// a claim that drops a castle of twenty troops weighs as one of twenty troops dropped at its frame, read or still
// packed, and a raid that drops it vouches for no more than its troops would.
TEST(RefightOfSampleRaids, AClanCastleWeighsTheTroopsThatItReleases) {
  constexpr int kCalled = 20;
  RefightWork castle;
  castle.battle.opponent.army = {{.armyId = 1, .ownCount = 1}, {.armyId = 2, .calledCount = kCalled}};
  castle.log = {{.type = C2S_SEND_ARMY, .id = 1, .armyType = ARMY_ALLIANCE_CASTLE},
                {.type = C2S_BATTLE_END, .time = HeadlessRaid::kFightFrames}};
  const std::uint64_t troops = workOf(BATTLE_MODE_PVP, dropsEndingAt(kCalled, HeadlessRaid::kFightFrames));
  EXPECT_EQ(workOf(castle), troops);
  EXPECT_EQ(workOf(BATTLE_MODE_PVP, castle.log, castleTroopsOf(castle.battle)), troops);

  RefightWork packed{.carried = toPayload(longestCheck())};
  packed.battle = castle.battle;
  RefightWork packedOwn = packed;
  packedOwn.battle.opponent.army = {{.armyId = 1, .ownCount = kCalled}};
  EXPECT_EQ(workOf(packed), workOf(packedOwn));
}

// What a log still packed weighs, before it is read, is what its battle's army could fight for: a raid of the whole
// army that lasted the battle, once upheld, vouches for the next whatever the bytes of its log, and a raid of a few
// troops for no long log of a large army.
TEST(RefightOfSampleRaids, ALogStillPackedWeighsWhatItsArmyCouldFightFor) {
  const auto packedOf = [](int troops) {
    RefightWork work{.carried = toPayload(longestCheck())};
    work.battle.opponent.army = {{.armyId = 1, .ownCount = troops}};
    return work;
  };
  const auto vouches = [](std::uint64_t upheld, std::uint64_t weighs) {
    return TakingTurns<int>::vouches(static_cast<std::size_t>(upheld), weighs);
  };
  EXPECT_TRUE(vouches(workOf(BATTLE_MODE_PVP, dropsEndingAt(10, HeadlessRaid::kFightFrames)), workOf(packedOf(10))));
  EXPECT_FALSE(vouches(workOf(BATTLE_MODE_PVP, dropsEndingAt(10, HeadlessRaid::kFightFrames)), workOf(packedOf(100))));
  EXPECT_FALSE(vouches(workOf(BATTLE_MODE_PVP, dropsEndingAt(2, HeadlessRaid::kFightFrames)), workOf(packedOf(1'000))));
  // A packed log too short to hold its army's drops weighs by its bytes.
  RefightWork brief = packedOf(1'000);
  brief.carried = toPayload(encode(BattleCheckRequest{dropsEndingAt(2, 100)}));
  EXPECT_TRUE(vouches(workOf(BATTLE_MODE_PVP, dropsEndingAt(2, HeadlessRaid::kFightFrames)), workOf(brief)));
}

// A log that its army could not have made is refused before any fight, whatever it costs to make: one more troop of
// a kind than the army holds, a second clan bundle, an entry after the battle's end, or defending heroes that are not
// the battle's.
TEST(RefightOfSampleRaids, RefusesWithoutAFightALogThatItsArmyCouldNotHaveMade) {
  struct Case {
    const char* what;
    std::function<void(const battleData&, std::vector<replayAction>&)> forge;
    const char* fault;
  };
  const auto isDropOf = [](bool (*kind)(int)) {
    return [kind](const replayAction& action) {
      return action.type == C2S_SEND_ARMY && action.id > 0 && !action.isDonate && kind(action.armyType);
    };
  };
  // Drops the first dropped of a kind again, once more than the army holds of it.
  const auto dropAgain = [](auto isDrop) {
    return [isDrop](const battleData& battle, std::vector<replayAction>& log) {
      const auto drop = std::ranges::find_if(log, isDrop);
      ASSERT_NE(drop, log.end());
      const replayAction again = *drop;
      const auto dropped = std::ranges::count_if(
          log, [&](const replayAction& action) { return isDrop(action) && action.armyType == again.armyType; });
      const std::ptrdiff_t copies = battle.army.at(again.armyType).count - dropped + 1;
      log.insert(std::next(drop), static_cast<std::size_t>(copies), again);
    };
  };
  const Case cases[] = {
      {"a troop more", dropAgain(isDropOf([](int type) { return type < ARMY_ALLIANCE_CASTLE && !isSpellType(type); })),
       "it drops more than its army holds"},
      {"a second bundle", dropAgain(isDropOf([](int type) { return type == ARMY_ALLIANCE_CASTLE; })),
       "it drops more than its army holds"},
      {"a spell more", dropAgain(isDropOf(isSpellType)), "it drops more than its army holds"},
      {"a blow after the end",
       [](const battleData&, std::vector<replayAction>& log) {
         const auto blow = std::ranges::find(log, C2S_DAMAGE_TARGET, &replayAction::type);
         ASSERT_NE(blow, log.end());
         replayAction late = *blow;
         late.time = std::ranges::max(log, {}, &replayAction::time).time + 1;
         log.push_back(late);
       },
       "it logs more after its end"},
      // The defending heroes neither come nor go before the first drop, so no frame of the scouting is spent on a log
      // that names others at its first drop.
      {"other defending heroes",
       [](const battleData&, std::vector<replayAction>& log) {
         const auto hero = std::ranges::find_if(
             log, [](const replayAction& action) { return action.type == C2S_SEND_HERO && action.id < 0; });
         ASSERT_NE(hero, log.end());
         log.erase(hero);
       },
       "no fight of its drops logs what it logs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleRaid raid = makeSampleRaid({6, 60, 2, true});
    KeptResult kept;
    HeadlessRaid client(raid.battle, raid.drops, &kept);
    client.run();
    std::vector<replayAction> log = client.avatar().GetBattleRecorder().log().report();
    ASSERT_FALSE(refight(raid.battle, log).fault);
    c.forge(raid.battle, log);
    // Not one frame of fighting is spent on it.
    EXPECT_EQ(refight(raid.battle, log, 0).fault, c.fault);
  }
}

class Refights : public ServedGame {
 protected:
  // Ann, of the late preset with six giants, raids Bob and reports the raid only by interim logs; `before` is Ann as
  // the raid began.
  void raidReportingOnlyInterimLogs(Player& before) {
    server->addAccount("bob", "secret", Preset::kStarter, "Bob");
    begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
    before = ann();
    send(packRequestTestBattle("Bob"));
    const battleData battle = scenes.battle();
    ReportsWithoutResult interimOnly;
    ASSERT_GT(HeadlessRaid(battle, dropsAfter(0, battle), &interimOnly).run().loot.gold, 0);
    settle();
  }
  int gold() { return amountOf(ann(), COST_GOLD); }
  // Until the server has read all that the client sent, while its fights may be held.
  void readAllSent() {
    for (int turn = 0; turn < 100; ++turn) {
      game.platform->poll();
      server->poll(1);
    }
  }
  // Ann logs in on a new connection and asks to enter, after her role if so.
  RawClient enterElsewhere(int playerId, bool asksRole) {
    RawClient client(server->port(), [this] { server->poll(); });
    client.send(LoginRequest{"ann", "secret"});
    EXPECT_EQ(client.await<LoginReply>().value_or(LoginReply{}).result, FLAG_LOGIN_SUCC);
    if (asksRole) client.send(GetRoleRequest{});
    client.send(EnterRequest{playerId});
    for (int turn = 0; turn < 20; ++turn) server->poll(1);
    return client;
  }
};

// Bob's hero strolls about his village until the first drop, which comes after a wait of any length. A result that
// the log does not give is refused, and the raid is settled by the server's own fight all the same.
TEST_F(Refights, ARaidSettlesAsItsClientReckonsItWhenItsFirstDropComesAndAnAlteredResultIsRefused) {
  struct Case {
    const char* what;
    int wait;                                    // In frames.
    std::function<void(BattleSummary&)> change;  // None for an honest client.
  };
  const Case cases[] = {
      {"at once", 0, {}},
      {"after two frames", 2, {}},
      {"late in the scouting", 611, {}},
      {"with a percent less", 4, [](BattleSummary& result) { --result.percent; }},
      {"with a star less", 4, [](BattleSummary& result) { --result.stars; }},
      {"with loot from nowhere", 4,
       [](BattleSummary& result) {
         result.loot.push_back({9999, 1, 0});
       }},
      {"with a troop fewer", 4, [](BattleSummary& result) { result.attackerUnits.front().unit_count -= 1; }},
  };
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  int station = 0;
  server->edit("bob", [&station](Player& bob) {
    station = addBuilding(bob, config::getBuildingConfig(HERO_STATION, 0), 14, 16).id;
  });
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server->edit("bob", [station](Player& bob) {
      bob.shieldLeft = 0;
      if (std::ranges::count(bob.heroes, HERO_GOODS, &Hero::belonging) == 0)
        bob.heroes.emplace_back(makeHero(2, kHeroChoiceLevel, 1, station)).belonging = HERO_GOODS;
    });
    server->edit("ann", [](Player& ann) { ann.troops = {{ARMY_GIANT, 6}}; });
    comeHome();
    const Player before = ann();
    const Player bobBefore = server->player("bob");
    send(packRequestTestBattle("Bob"));
    const battleData battle = scenes.battle();
    ASSERT_FALSE(battle.tHeros.empty());
    AlteredReports reports(c.change);
    const BattleOutcome outcome = HeadlessRaid(battle, dropsAfter(c.wait, battle), &reports).run();
    settle();
    ASSERT_GT(outcome.stars, 0);

    if (c.change) {
      // The client gives up the connection, and the raid is settled by the fight of the last log that came.
      EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the log does not give the result")));
      EXPECT_THAT(game.takeDialogs(), testing::SizeIs(1));
      logIn("ann");
    }
    EXPECT_THAT(server->takeRefusals(), IsEmpty());
    const Player after = ann();
    EXPECT_EQ(after.purse.at(COST_GOLD), before.purse.at(COST_GOLD) + outcome.loot.gold);
    EXPECT_EQ(after.cups, before.cups + cupsOfBattle(*battle.stakes, outcome.stars, outcome.damagePercent));
    EXPECT_TRUE(std::ranges::none_of(forcesOf(after), [](const auto& units) { return units.second > 0; }));
    EXPECT_LT(server->player("bob").purse.at(COST_GOLD), bobBefore.purse.at(COST_GOLD));
  }
}

// Ann logs in again on another connection while her raid is still to be settled: its result's log is being fought,
// or only its interim reports came. The old connection leaves once that fight is back, and the raid is settled by
// it, once, whatever the new connection asks meanwhile.
TEST_F(Refights, ALoginElsewhereWhileARaidIsStillToBeSettledLeavesItToItsFight) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  server->addAccount("carl", "secret", Preset::kStarter, "Carl");
  begin(Preset::kLate);
  for (const bool withResult : {true, false}) {
    SCOPED_TRACE(withResult ? "its result's log is being fought" : "only its interim reports came");
    server->edit("ann", [](Player& ann) { ann.troops = {{ARMY_GIANT, 6}}; });
    ASSERT_EQ(logIn("ann"), FLAG_LOGIN_SUCC);
    const Player before = ann();
    send(packRequestTestBattle(withResult ? "Bob" : "Carl"));
    const battleData battle = scenes.battle();
    ResultHeldBack reports;
    const BattleOutcome outcome = HeadlessRaid(battle, dropsAfter(0, battle), &reports).run();
    ASSERT_GT(outcome.loot.gold, 0);
    settle();
    server->holdFights();
    server->takeRequests();
    if (withResult) reports.sendHeld();
    readAllSent();
    ASSERT_EQ(std::ranges::count(server->takeRequests(), C2S_BATTLE_CHECK), withResult ? 1 : 0);

    RawClient again = enterElsewhere(before.id, true);
    server->holdFights(false);
    const auto entered = again.await<EnterReply>();
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->result, FLAG_ENTER_SUCC);

    const Player after = ann();
    if (withResult) {
      EXPECT_EQ(after.purse.at(COST_GOLD), before.purse.at(COST_GOLD) + outcome.loot.gold);
      EXPECT_EQ(after.cups, before.cups + cupsOfBattle(*battle.stakes, outcome.stars, outcome.damagePercent));
    } else {
      EXPECT_GT(after.purse.at(COST_GOLD), before.purse.at(COST_GOLD));
    }
    EXPECT_THAT(server->takeRefusals(), IsEmpty());
  }
}

// Ann logs in twice more while her raid's log is fought, and each new login asks at once to enter. The entry of
// the login in between, which has been taken over meanwhile, is not served when the fight comes back: the last login
// enters and keeps the game, and the raid is settled by its fight.
TEST_F(Refights, AThirdLoginWhileARaidIsFoughtKeepsTheGameThatTheSecondAskedFor) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  const Player before = ann();
  send(packRequestTestBattle("Bob"));
  const battleData battle = scenes.battle();
  ResultHeldBack reports;
  const BattleOutcome outcome = HeadlessRaid(battle, dropsAfter(0, battle), &reports).run();
  ASSERT_GT(outcome.loot.gold, 0);
  settle();
  server->holdFights();
  server->takeRequests();
  reports.sendHeld();
  readAllSent();
  ASSERT_EQ(std::ranges::count(server->takeRequests(), C2S_BATTLE_CHECK), 1);

  std::vector<RawClient> logins;
  for (int login = 0; login < 2; ++login) logins.push_back(enterElsewhere(before.id, false));
  EXPECT_EQ(logins.front().await<KickoutPush>().value_or(KickoutPush{}).flag, FLAG_RELOGIN);
  server->holdFights(false);
  const auto entered = logins.back().await<EnterReply>();
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->result, FLAG_ENTER_SUCC);
  EXPECT_FALSE(logins.back().awaitUntil<KickoutPush>(RawClient::Clock::now() + std::chrono::milliseconds(200)));
  EXPECT_EQ(ann().purse.at(COST_GOLD), before.purse.at(COST_GOLD) + outcome.loot.gold);
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
}

// A login again on the same connection leaves the battle of the one before it, which is settled by the fight of its
// last interim log, off the loop, before the login is served.
TEST_F(Refights, ALoginAgainOnTheSameConnectionSettlesTheBattleThatItLeavesByItsFight) {
  Player before;
  raidReportingOnlyInterimLogs(before);
  send(gamesvr::packLoginGsData("ann", "secret", ""));
  EXPECT_GT(ann().purse.at(COST_GOLD), before.purse.at(COST_GOLD));
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
}

// Ann's connection drops while the line is stalled, with a request of hers held and her raid still to be settled. The
// connection waits for the fight of the battle that it leaves, and the request that was held is not served for it
// when the line goes on; the raid is settled by that fight.
TEST_F(Refights, ARequestHeldOnAConnectionThatLeftMeanwhileIsNotServed) {
  Player before;
  raidReportingOnlyInterimLogs(before);
  const int interimsFought = server->fightsFought();
  server->holdFights();
  server->stall();
  server->refuse(C2S_GET_ROLE);  // So that serving it would show.
  const int passed = server->packetsPassed();
  resmng::sendGsData(GetRoleRequest{});
  // The server alone, so that the client does not come back meanwhile.
  for (int turn = 0; turn < 200 && server->packetsPassed() == passed; ++turn) server->poll(1);
  ASSERT_EQ(server->packetsPassed(), passed + 1);
  server->drop();
  for (int turn = 0; turn < 20; ++turn) server->poll(1);
  EXPECT_EQ(server->fightsFought(), interimsFought + 1);

  server->resume();
  for (int turn = 0; turn < 20; ++turn) server->poll(1);
  server->holdFights(false);
  for (int turn = 0; turn < 2000 && gold() == amountOf(before, COST_GOLD); ++turn) server->poll(1);
  EXPECT_GT(gold(), amountOf(before, COST_GOLD));
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
}

// The login again waits for the fight of the battle that it leaves, and meanwhile another connection logs in and asks
// to enter. The old connection leaves with that fight's result, which is not fought a second time, and the entry that
// waited is served once the battle is settled.
TEST_F(Refights, ALoginAgainTakenOverWhileItsLeftBattleIsFoughtLeavesWithThatFight) {
  Player before;
  raidReportingOnlyInterimLogs(before);
  const int interimsFought = server->fightsFought();
  server->holdFights();
  resmng::sendGsData(gamesvr::packLoginGsData("ann", "secret", ""));
  readAllSent();
  RawClient again = enterElsewhere(before.id, false);
  server->holdFights(false);
  const auto entered = again.await<EnterReply>();
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->result, FLAG_ENTER_SUCC);
  EXPECT_GT(ann().purse.at(COST_GOLD), before.purse.at(COST_GOLD));
  EXPECT_EQ(server->fightsFought(), interimsFought + 1);
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
}

// A rogue client, with both keys, claims three stars with no troops, for a raid and for a challenge. The refused log
// ends the battle at once, as a lost one.
TEST_F(Refights, AForgedResultWithNoTroopsIsRefusedForARaidAndForAChallenge) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  const Player bobBefore = server->player("bob");
  RawClient raider(server->port(), [this] { server->poll(); });
  const int raiderId = raider.enter("raider");
  raider.send(FinishNpcChallengeRequest{});
  const auto forge = [&](RawClient& client, const Packet& battle, PacketId reply) {
    client.send(battle);
    const auto sign = client.await<BattleSignPush>();
    ASSERT_TRUE(sign);
    ASSERT_TRUE(client.await(reply));
    const BattleSigner signer{sign->sign, settings().BATTLE_RESULT_VERIFY_KEY, settings().BATTLE_RESULT_EXTRA_CHECK_KEY,
                              util::MD5String};
    client.send(signer.result({.isWin = true, .percent = 100, .stars = 3}));
    client.send(BattleCheckRequest{});
    const auto verdict = client.await<BattleResultReply>();
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->result, FLAG_CHECK_BATTLE_FAIL);
    EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the log does not give the result")));
  };

  const Player before = server->player("raider");
  forge(raider, encode(TestBattleRequest{"Bob"}), S2C_TEST_BIT_ONE);
  // The refused log ended the battle, lost: the logs after it find none.
  for (int again = 0; again < 3; ++again) {
    raider.send(BattleCheckRequest{});
    ASSERT_EQ(raider.await<BattleCheckReply>()->result, FLAG_CHECK_BATTLE_SUCC);
  }
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
  EXPECT_LE(server->player("raider").cups, before.cups);
  EXPECT_EQ(server->player("raider").purse.at(COST_GOLD), before.purse.at(COST_GOLD));
  EXPECT_EQ(server->player("bob").purse, bobBefore.purse);

  RawClient challenger(server->port(), [this] { server->poll(); });
  challenger.enter("raider");
  challenger.send(ArenaInfoRequest{});
  const auto info = challenger.await<ArenaInfoReply>();
  ASSERT_TRUE(info);
  int rank = 0;
  server->editWorld(
      [&](Exchange& exchange) { rank = ArenaStore(exchange.store().database()).rankOf(raiderId).value(); });
  const auto above = std::ranges::find(info->rivals, rank - 1, &ArenaRival::rank);
  ASSERT_NE(above, info->rivals.end());
  forge(challenger, encode(ArenaBattleRequest{above->playerId, above->rank}), S2C_REQUEST_ARENA_BATTLE);
  server->editWorld(
      [&](Exchange& exchange) { EXPECT_EQ(ArenaStore(exchange.store().database()).rankOf(raiderId), rank); });
}

// What a client sends after a log stays unread until its fight is done, so that requests cannot pile up meanwhile.
TEST_F(Refights, NothingIsReadFromAConnectionWhileItsLogIsFought) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  RawClient raider(server->port(), [this] { server->poll(); });
  raider.enter("raider");
  raider.send(TestBattleRequest{"Bob"});
  const auto sign = raider.await<BattleSignPush>();
  ASSERT_TRUE(sign && raider.await<TestBattleReply>());
  const BattleSigner signer{sign->sign, settings().BATTLE_RESULT_VERIFY_KEY, settings().BATTLE_RESULT_EXTRA_CHECK_KEY,
                            util::MD5String};
  raider.send(signer.result({.isWin = true, .percent = 100, .stars = 3}));
  // A log that drops nothing is refused without a fight.
  raider.send(BattleCheckRequest{{replayAction{.type = C2S_SEND_ARMY, .id = 1, .armyType = ARMY_GIANT, .armyLevel = 1},
                                  replayAction{.type = C2S_BATTLE_END}}});
  for (int beat = 0; beat < 20; ++beat) raider.send(HeartRequest{});
  server->takeRequests();
  // A busy machine may hand the loop the result a turn before the log; the beats behind the log stay unread.
  std::vector<PacketId> read;
  for (int turn = 0; turn < 50 && std::ranges::find(read, C2S_BATTLE_CHECK) == read.end(); ++turn) {
    server->poll();
    std::ranges::copy(server->takeRequests(), std::back_inserter(read));
  }
  EXPECT_THAT(read, ElementsAre(C2S_BATTLE_RESULT, C2S_BATTLE_CHECK));
  ASSERT_EQ(raider.await<BattleResultReply>()->result, FLAG_CHECK_BATTLE_FAIL);
  server->takeRefusals();
}

// A settled battle's replay is the log that was fought: a log sent after it changes nothing.
TEST_F(Refights, ALogSentAfterTheSettlementLeavesTheReplayAsFought) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  send(packRequestTestBattle("Bob"));
  const battleData battle = scenes.battle();
  HeadlessRaid(battle, dropsAfter(0, battle), clientServices(nullptr).reports).run();
  resmng::sendGsData(BattleRecordsRequest{});
  settle();
  ASSERT_EQ(global::g_tAttacklog.size(), 1u);
  const int annId = ann().id;
  const auto replayed = [&] {
    std::optional<BattleReportReply> replay;
    server->editWorld(
        [&](Exchange& exchange) { replay = exchange.store().replay(annId, global::g_tAttacklog[0].time); });
    return replay.value().battle.actions.size();
  };
  const std::size_t fought = replayed();
  ASSERT_GT(fought, 1u);

  resmng::sendGsData(BattleCheckRequest{{replayAction{.type = C2S_BATTLE_END}}});
  settle();
  EXPECT_EQ(replayed(), fought);
}

// The requests behind a log wait for its fight, so that what they read has been settled by it.
TEST_F(Refights, RequestsBehindALogWaitForItsFight) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  send(packRequestTestBattle("Bob"));
  const battleData battle = scenes.battle();
  HeadlessRaid(battle, dropsAfter(0, battle), clientServices(nullptr).reports).run();
  resmng::sendGsData(BattleRecordsRequest{});
  settle();
  ASSERT_EQ(global::g_tAttacklog.size(), 1u);
  EXPECT_GT(global::g_tAttacklog[0].star, 0);
}

}  // namespace
}  // namespace stockade::server
