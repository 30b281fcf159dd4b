#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "config/text.h"
#include "platform/device/bridge.h"
#include "protocol/village/fireworks_packets.h"
#include "protocol/village/seal_packets.h"
#include "protocol/village/target_packets.h"
#include "session/account/account.h"
#include "session/activities/fireworks.h"
#include "session/player/player.h"
#include "session/village/heroes.h"
#include "session/village/home.h"
#include "session/village/purchases.h"
#include "session/village/repairs.h"
#include "session/village/seals.h"
#include "session/village/wishes.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::IsEmpty;

class VillageReplies : public testing::Test {
 protected:
  VillageReplies() { game.logIn(); }

  TestSession game;
  FakeVillage village;
  FakeProgress progress;
};

// No listener is built here, so the results must show in the data. Blessings are kept by their
// first number, the latest winning: {1, 3, 40} replaces {1, 2, 30}, and {2, 8, 0} replaces {2, 7,
// 0}.
TEST_F(VillageReplies, ACommunionIsPaidAndRaisesItsBlessingWithTheScreenClosed) {
  const int price = config::wish_comm_config().at(LADY_COMM_TYPE_2).cost;
  // Takes the first goods row whose first effect is a wish. The check for an empty list has to
  // come before effect[0].
  const int candle = std::ranges::find_if(config::goods_config(), [](const GoodsRow& row) {
                       return !row.effect.empty() && row.effect[0].type == "wish";
                     })->id;
  village.stocks[COST_GOLD] = {10 * price, 10 * price};
  g_mainPlayer.setBagItems({{candle, 5}});
  global::ladyComm4count = 2;

  game.receive(LadyCommReply{0, {LADY_COMM_TYPE_1, {1, 2, 30}}});
  // Four communions in one reply cost 4 * price: of the 10 * price in stock, 6 * price stay.
  game.receive(MultiLadyCommReply{0, {LADY_COMM_TYPE_2, {1, 3, 40}}, {.times = 4}});
  game.receive(LadyCommReply{0, {LADY_COMM_TYPE_4, {2, 7, 0}}});
  // These three and the single one before them use up four of the five candles.
  game.receive(MultiLadyCommReply{0, {LADY_COMM_TYPE_4, {2, 8, 0}}, {.times = 3}});
  game.receive(LadyCommReply{1});

  EXPECT_EQ(global::homeData.tWish, (std::map<int, tWish>{{1, {1, 3, 40}}, {2, {2, 8, 0}}}));
  EXPECT_EQ(global::nFreeWishCnt, 1);
  EXPECT_EQ(global::ladyComm4count, 1);
  EXPECT_EQ(village.stocks[COST_GOLD].stored, 6 * price);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(candle), 1);
  // One entry for each successful reply, not for each communion, of which there are 1 + 4 + 1 + 3
  // = 9.
  EXPECT_EQ(progress.targets.size(), 4u);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("gs_building_onGetLadyComm_error")));
  EXPECT_THAT(bridge().callsOf("stat_send_custom_event").at(0).arguments,
              ElementsAre("女神祝福", "总使用次数=4", "总使用人数=ann", "使用金币祝福人数=ann",
                          fmt::format("金币总消耗量={}", 4 * price)));
}

// Stands in for the hero on screen: it answers questions about rest from its fields, which a test
// sets first, and records what it is told.
struct Hero : Listening<OwnHeroListener> {
  void OnUpdatePlayerProperty(int level, int exp, int heroConfigId) override {
    properties = {level, exp, heroConfigId};
  }
  void OnSelectHeroReturn(int, const std::string& tip) override { tips.push_back(tip); }
  bool IsOnRest() const override { return resting; }
  int GetRemainingRestTime() const override { return resting ? 60 : 0; }
  int GetRestNowCost() const override { return cost; }
  // Leaves `resting` as it is, so a second revival within one reply would be counted too.
  void ResetNow() override { ++revivals; }

  bool resting = true;
  int cost = 10;
  int revivals = 0;
  std::vector<int> properties;
  std::vector<std::string> tips;
};

// A hero who is not resting needs no revival, yet the switch stays on. A visit to another's
// village, a cost of 101 or 99 revivals already used prevents both the revival and the switch.
TEST_F(VillageReplies, OnlyTheOwnRestingHeroIsRevivedAutomatically) {
  const struct {
    bool visiting;
    bool resting;
    int cost;
    int revivalsUsed;
    int revivals;
    bool switchedOn;
  } cases[] = {{false, true, 10, 0, 1, true},
               {false, false, 0, 0, 0, true},
               {true, true, 10, 0, 0, false},
               {false, true, 101, 0, 0, false},
               {false, true, 10, 99, 0, false}};
  g_mainPlayer.VipLevel = 5;
  for (const auto& expected : cases) {
    Hero hero;
    hero.resting = expected.resting;
    hero.cost = expected.cost;
    global::homeData.isOther = expected.visiting;
    g_mainPlayer.DailyHeroFreeCount = g_mainPlayer.DailyHeroGemCount = expected.revivalsUsed;
    // Cleared for each case, so that a true afterwards can only come from this reply.
    g_mainPlayer.IsAutoResume = false;
    game.receive(AutoResumeStateReply{AUTO_RESUME_ON});
    EXPECT_EQ(std::pair(hero.revivals, g_mainPlayer.IsAutoResume), std::pair(expected.revivals, expected.switchedOn));
  }
}

TEST_F(VillageReplies, TheAutomaticReviveTellsWhatItDoesAsItSwitches) {
  g_mainPlayer.IsAutoResume = false;
  game.receive(AutoResumeHpReply{kAutoResumeSwitched});
  EXPECT_TRUE(g_mainPlayer.IsAutoResume);
  game.receive(AutoResumeHpReply{kAutoResumeSwitched});
  EXPECT_FALSE(g_mainPlayer.IsAutoResume);
  // Any other result must add no tip: the list below holds only those of the two switches.
  game.receive(AutoResumeHpReply{kAutoResumeSwitched + 1});
  EXPECT_THAT(game.takeTips(), ElementsAre(text("hero_auto_revive_on_tips"), text("hero_auto_revive_off_tips")));
}

TEST_F(VillageReplies, NewPropertiesGoThroughTheHeroAndOnlyAtHome) {
  const PlayerPropertiesPush push{
      {{PLAYER_PROPERTY_LEVEL, 2}, {PLAYER_PROPERTY_EXP, 5}, {PLAYER_PROPERTY_HERO_ID, 102}, {9, 9}}};
  {
    Hero hero;
    // Away from home the hero hears nothing; the same push reaches it once the mode is back.
    village.villageMode = VILLAGEMODE_BATTLE;
    game.receive(push);
    EXPECT_THAT(hero.properties, IsEmpty());
    village.villageMode = VILLAGEMODE_HOME;
    game.receive(push);
    EXPECT_THAT(hero.properties, ElementsAre(2, 5, 102));

    for (int result = 0; result <= 4; ++result) game.receive(SelectHeroReply{result});
    // The set drops duplicates, so a size of 5 proves that each result from 0 to 4 has a tip of
    // its own.
    EXPECT_EQ(std::set(hero.tips.begin(), hero.tips.end()).size(), 5u);
  }
  // The hero is gone by now, so the experience goes straight to the player. The level is still 1,
  // because the pushes of level 2 above did not write it.
  game.receive(PlayerPropertiesPush{{{PLAYER_PROPERTY_EXP, 3}}});
  EXPECT_EQ(std::pair(g_mainPlayer.playerLv_, g_mainPlayer.playerCurExp_), std::pair(1, 3));

  resmng::g_bind_name.clear();
  // With no bound name left, the pushed level is also kept as the first level.
  game.receive(push);
  EXPECT_EQ(global::firstLv, 2);
}

// A building target with levels {2, 5} becomes two entries, each with a count of 1 in place of the
// 99 sent; the other type keeps its count of 3. The list of done targets is replaced, so the 9
// goes.
TEST_F(VillageReplies, EachListedLevelOfATargetIsOneBuilding) {
  g_mainPlayer.tDoneTargetList = {9};
  game.receive(SyncTargetsPush{{{TARGET_TYPE_BUILDING_LV, 4, 99, {2, 5}}, {TARGET_TYPE_PVE, 1, 3, {0}}}, {1, 2}});
  EXPECT_THAT(progress.targets,
              ElementsAre(ElementsAre(TARGET_TYPE_BUILDING_LV, 4, 1, 2), ElementsAre(TARGET_TYPE_BUILDING_LV, 4, 1, 5),
                          ElementsAre(TARGET_TYPE_PVE, 1, 3, 0)));
  EXPECT_THAT(g_mainPlayer.tDoneTargetList, ElementsAre(1, 2));
}

TEST_F(VillageReplies, SealsCountDownToClosed) {
  game.receive(SealInfoReply{{{1, 2}}});
  game.receive(OpenSealReply{FLAG_OPEN_SEAL_SUCC, 3, 1});
  game.receive(OpenSealReply{FLAG_OPEN_SEAL_FAIL_FOR_GEM, 4, 100});
  // An empty reply must not wipe the seals known so far: 1 and 3 still count down below.
  game.receive(SealInfoReply{});
  game.receive(SealExtraInfoPush{.revivalsUsed = 1, .revengesUsed = 2});
  EXPECT_THAT(game.takeTips(), ElementsAre(text("ui_redemption_t_open_seal_succ"), text("ui_buy_gem_tips_title")));
  EXPECT_EQ(seals::g_tOpenSealEffect, (std::map<int, int>{{2, 2}, {5, 1}}));

  // Seal 1 goes from 2 to 1 and stays open, while seal 3 goes from 1 to 0 and closes.
  seals::tickSecTimer();
  EXPECT_TRUE(seals::isOpen(1));
  EXPECT_FALSE(seals::isOpen(3));
  // Seal 3 stays at 0 instead of falling below it, and closed seals keep their entries.
  seals::tickSecTimer();
  EXPECT_EQ(seals::g_tOpenSealTime, (std::map<int, int>{{1, 0}, {3, 0}}));
}

// Opening them all shares the single seal's texts; a result of neither list is a plain failure.
TEST_F(VillageReplies, SealResultsNameTheirTip) {
  game.receive(OneKeyOpenSealReply{FLAG_ONE_KEY_OPEN_SEAL_FOR_LEVEL});
  game.receive(OneKeyOpenSealReply{FLAG_ONE_KEY_OPEN_SEAL_FOR_GEM});
  game.receive(OneKeyOpenSealReply{99});
  game.receive(OpenSealReply{FLAG_OPEN_SEAL_FAIL_FOR_TIME, 3, 0});
  game.receive(OpenSealReply{99, 3, 0});
  EXPECT_THAT(game.takeTips(),
              ElementsAre(text("ui_redemption_t_open_seal_fail_for_level"), text("ui_buy_gem_tips_title"),
                          text("defeatInfo"), text("ui_redemption_t_open_seal_fail_for_time"), text("defeatInfo")));
  EXPECT_FALSE(seals::isOpen(3));
}

TEST_F(VillageReplies, RepairsAreCountedDownUntilTheBannerTakesOver) {
  // Time adds up over the calls: the second reading is fifteen seconds after the push.
  const auto timeAfter = [&](int seconds) {
    for (int i = 0; i < seconds; ++i) game.advance(1);
    return global::g_repairBuildMaxTime;
  };
  game.receive(RepairBuildingInfoPush{{{1, 5}, {2, 30}}});
  // The longest repair sets the time, so 30 - 10 leaves 20.
  EXPECT_EQ(timeAfter(10), 20);
  // Only three of these five seconds are taken off, as with the 90 that becomes 87 below.
  EXPECT_EQ(timeAfter(5), 17);

  game.receive(RepairBuildingInfoPush{{{1, 100}}});
  global::g_repairBuildMaxTime = 90;
  EXPECT_EQ(timeAfter(5), 87);

  game.receive(RepairBuildingInfoPush{{{1, 100}}});
  // A later push replaces the time even when it is shorter, and the 9 then stands still.
  game.receive(RepairBuildingInfoPush{{{1, 9}}});
  EXPECT_EQ(timeAfter(5), 9);
}

// The list goes from {4, 5} to {4, 5, 6} and then to {5, 6}. Both replies with result 1 leave it
// alone: 7 is not added and 5 is not removed.
TEST_F(VillageReplies, AutomaticRecoveryListsEachBuildingOnce) {
  game.receive(LoginAutoRecoverPush{{4, 5}});
  // Building 5 is known since the login, so it must not be listed a second time.
  game.receive(SetAutoRecoverReply{2, 5});
  game.receive(SetAutoRecoverReply{0, 6});
  game.receive(SetAutoRecoverReply{1, 7});
  game.receive(CancelAutoRecoverReply{0, 4});
  game.receive(CancelAutoRecoverReply{1, 5});
  EXPECT_THAT(global::autoRecoverBudinglsId, ElementsAre(5, 6));
  EXPECT_THAT(game.takeTips(), ElementsAre(text("ui_obj_recover_failed")));
}

TEST_F(VillageReplies, WonGoodsWaitInTheFireworksLayerOnlyWhileThereIsOne) {
  // Says that it is there for as long as the activity is not closed, so the state pushes below
  // decide where won goods go.
  struct Layer : Listening<FireworksListener> {
    bool getSharedLayer() override { return !fireworks::isActiveClose; }
    void myFireworks(int) override {}
  } layer;
  game.receive(CannonActivityStatePush{true});
  EXPECT_THAT(global::tOffTheShelf, IsEmpty());
  game.receive(CannonAddGoodsPush{{{1, 2}}});
  game.receive(CannonActivityStatePush{false});
  game.receive(CannonAddGoodsPush{{{2, 3}}});
  // Takes from the bag alone: 3 of goods 2 become 2, while the waiting goods 1 keep their count.
  game.receive(DeleteGoodsPush{{{2, 1}, {1, 1}}});
  EXPECT_EQ(fireworks::tAddGoodsList, (GoodsList{{1, 2}}));
  EXPECT_EQ(g_mainPlayer.bag_, (GoodsList{{2, 2}}));

  // Hands the waiting goods to the bag and empties the list, so that they cannot be added twice.
  fireworks::showGetGoods();
  EXPECT_THAT(fireworks::tAddGoodsList, IsEmpty());
  EXPECT_EQ(g_mainPlayer.bag_, (GoodsList{{1, 2}, {2, 2}}));

  game.receive(FireGunsReply{1, 1});
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REQUEST_BAG));
}

// The -5 counts as nothing, so the total is 3 and not -2.
TEST_F(VillageReplies, ANegativeBroadcastTakesNoFireworksFromTheNextOnes) {
  game.receive(CannonPlayPush{77, -5});
  game.receive(CannonPlayPush{78, 3});
  EXPECT_EQ(fireworks::fireworksOthers, 3);
}

}  // namespace
}  // namespace stockade
