/*
 * Checks how a hero at its station rests, wakes, levels, changes kind and upgrades its halo, and
 * how a clan hero is called and sent away. The tests write a hero into the home data, show the
 * home from it, then drive the services by ticks, direct calls and server replies. They read back
 * the hero, the player's purse and the requests sent. The data has to be set before the home is
 * shown, and a replacement is checked some frames after its reply.
 */
#include "village/presentation/hero/hero_services.h"

#include "config/tables/heroes.h"
#include "config/tables/vip.h"
#include "foundation/time/time_tools.h"
#include "protocol/vip/privilege_packets.h"
#include "session/village/seals.h"
#include "tests/support/village/test_home.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/hero/clan_hero_list.h"
#include "widgets/pictures/progress.h"

namespace stockade {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr int kStartingHero = 1;
constexpr int kAttackHero = 2;
constexpr int kDefenceHero = 3;

class Hero : public TestHome {
 protected:
  // Puts one hero at the station in place of the earlier list and shows the home anew. Hit points
  // are rounded up from the given share of the full count, and a hero short of them comes in
  // resting. A halo type without a config for the level leaves the halo id at 0. The type and
  // level need a config row.
  void showHero(int type, int level, double health = 1, int haloLevel = 1) {
    const HeroRow& row = *global::getHeroConfigByTypeAndLevel(type, level);
    player.playerLv_ = level;
    global::homeData.tHeros = {{.Name = "Ann",
                                .HeroConfigId = row.id,
                                .HaloConfigId = GetHaloLevelConfigId(row.halo_type, haloLevel).value_or(0),
                                .hp = static_cast<int>(std::ceil(config::heroFullHp(row.id) * health)),
                                .HeroBuildingId = station.id}};
    showHome();
  }
  CGameHero& hero() const { return *land().control().GetMyHero(); }
  HeroServices& services() const { return *hero().services(); }
  // Ticks a second at a time, since the rest counts off one second a frame and a single long tick
  // would leave the others gathered.
  void rest(int seconds) const {
    for (int second = 0; second < seconds; ++second) services().Tick(1);
  }

  objData& station = put(HERO_STATION, 0, {26, 20});
};

TEST_F(Hero, RestsUntilItIsWhole) {
  showHero(kStartingHero, 1, 0.4);
  // The whole rest is 960 seconds and 0.4 of the hit points are there, so 0.6 of 960, or 576, is
  // left.
  EXPECT_EQ(services().GetRemainingRestTime(), 576);
  ASSERT_TRUE(view(station).progressBar());
  // Of the whole rest, what the hit points already have.
  EXPECT_NEAR(view(station).progressBar()->fraction(), 0.4, 1e-9);
  // Half a second into the second second, the count shows what is left of that one too.
  for (int half = 0; half < 3; ++half) services().Tick(0.5);
  ASSERT_TRUE(view(station).progressLabel());
  EXPECT_EQ(view(station).progressLabel()->text(), tools::convertSecToStr(574));
  services().Tick(0.5);
  // Two seconds have passed, so this stops at 81 left. A gem covers 80 seconds and a started one
  // is paid in full: 81 costs 2, 80 costs 1.
  rest(576 - 81 - 2);
  EXPECT_EQ(services().GetRestNowCost(), 2);
  rest(1);
  EXPECT_EQ(services().GetRestNowCost(), 1);
  rest(79);
  EXPECT_TRUE(services().IsOnRest());
  rest(1);
  EXPECT_FALSE(services().IsOnRest());
  EXPECT_EQ(hero().GetLogicObject()->GetHp(), hero().max_hp.Get());
  EXPECT_FALSE(view(station).progressBar());
}

// A long frame, as the home clock gives while a window covers the board, gathers seconds that the rest only counts off
// one a frame; the price already takes them off.
TEST_F(Hero, ALongFramesGatheredSecondsComeOffThePrice) {
  showHero(kStartingHero, 1, 0.4);
  rest(11);
  ASSERT_EQ(services().GetRemainingRestTime(), 565);
  EXPECT_EQ(services().GetRestNowCost(), 8);
  // Ten whole seconds pass here: this frame counts one and nine wait for the frames below. The
  // price falls to 7 because 555 fits into seven times 80, while 565 did not.
  services().Tick(10.5);
  EXPECT_EQ(services().GetRemainingRestTime(), 555);
  EXPECT_EQ(services().GetRestNowCost(), 7);
  // The following frames count the gathered seconds off, and the time left stays where it is.
  for (int frame = 0; frame < 9; ++frame) services().Tick(0);
  EXPECT_EQ(services().GetRemainingRestTime(), 555);
}

TEST_F(Hero, WakingUsesTheSealThenTheFreeRevivalsThenGems) {
  player.VipLevel = 2;
  seals::g_tOpenSealTime[SEAL_HERO_REVIVAL] = 99;
  // One use short of the seal's limit, so it covers the first waking and is spent by the second.
  seals::g_tOpenSealEffect[SEAL_HERO_REVIVAL] = config::seal_config().at(SEAL_HERO_REVIVAL).effect_param3 - 1;
  const std::array<std::array<int, 3>, 3> gemsFreeAndPaid{{{100, 0, 0}, {100, 1, 0}, {93, 1, 1}}};
  // The hero is put back to rest each round while the player's counts carry on: the seal changes
  // none of them, then the one free revival goes, then 7 gems.
  for (const auto& expected : gemsFreeAndPaid) {
    showHero(kStartingHero, 1, 0.4);
    services().ResetNow();
    services().ResetNow();
    EXPECT_EQ((std::array{player.gem_, player.DailyHeroFreeCount, player.DailyHeroGemCount}), expected);
    EXPECT_THAT(takeSent<HeroRestNowRequest>(), SizeIs(1));
  }
}

TEST_F(Hero, OnlyARisingLevelHealsIt) {
  showHero(kStartingHero, 2, 0.5);
  services().OnUpdatePlayerProperty(2, 9, *GetHeroLevelConfigId(kStartingHero, 2));
  EXPECT_TRUE(services().IsOnRest());
  services().OnUpdatePlayerProperty(3, 0, *GetHeroLevelConfigId(kStartingHero, 3));
  EXPECT_FALSE(services().IsOnRest());
  EXPECT_EQ(hero().GetLevel(), 3);
  EXPECT_EQ(hero().hp.Get(), config::heroFullHp(hero().GetServerData().HeroConfigId));
  EXPECT_THROW(services().OnUpdatePlayerProperty(4, 0, 9999), ScriptError);
}

TEST_F(Hero, IsReplacedByTheKindThatItChoosesAtLevelTen) {
  showHero(kStartingHero, 9);
  services().SelectHero(kAttackHero, false);
  EXPECT_THAT(takeSentIds(), IsEmpty());

  showHero(kStartingHero, 10, 0.5);
  const obj_t& before = hero().obj();
  services().SelectHero(kAttackHero, false);
  // A refusal leaves the hero standing; the swap waits for the successful reply.
  receive(SelectHeroReply{SELECT_HERO_NAME_TAKEN});
  EXPECT_FALSE(before.isGone());
  receive(SelectHeroReply{SELECT_HERO_DONE});
  frames(2);
  EXPECT_TRUE(before.isGone());
  EXPECT_EQ(hero().GetServerData().HeroConfigId, GetHeroLevelConfigId(kAttackHero, 10));
  EXPECT_FALSE(services().IsOnRest());
  EXPECT_EQ(building(station).GetLinkHero(), &hero());
}

// On a visit the hero on the map is the host's, which a late answer to the player's own choice leaves as it is.
TEST_F(Hero, AChoiceAnsweredOnAVisitChangesNoHero) {
  showHero(kStartingHero, 10);
  services().SelectHero(kAttackHero, false);
  showVisit();
  const CGameHero* host = land().control().GetMyHero();
  ASSERT_TRUE(host);
  receive(SelectHeroReply{SELECT_HERO_DONE});
  receive(TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_SUCC});
  frames(2);
  EXPECT_EQ(land().control().GetMyHero(), host);
  EXPECT_FALSE(host->obj().isGone());
}

TEST_F(Hero, KeepsItsHaloLevelThroughATransformation) {
  showHero(kAttackHero, 20, 1, 3);
  services().SelectHero(kDefenceHero, true);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_TRANSFORM_HERO));
  services().OnSelectHeroReturn(SELECT_HERO_DONE, "");
  const HeroRecord& record = hero().GetServerData();
  EXPECT_EQ(record.configData, global::getHeroConfigByTypeAndLevel(kDefenceHero, 20));
  // Halo ids depend on the halo type of the hero's kind, so the level, 3, is carried over and the
  // id looked up afresh.
  EXPECT_EQ(record.HaloConfigId, GetHaloLevelConfigId(record.configData->halo_type, 3));
}

TEST_F(Hero, UpgradesItsHaloAsFarAsItsLevelAllows) {
  showHero(kAttackHero, 10);
  const HaloRow& first = config::halo_config().at(hero().GetServerData().HaloConfigId);
  services().UpgradeHalo();
  EXPECT_EQ(elixir(), kElixir - *first.upgrade_cost.elixir);
  EXPECT_EQ(services().haloUpgradeRefusal(), text("ui_hero_halo_updating_tips"));
  // Leaves one second of the upgrade, so finishing it now costs one gem of the 100.
  services().Tick(first.upgrade_time - 1);
  services().UpgradeHaloNow();
  EXPECT_EQ(player.gem_, 99);
  EXPECT_EQ(hero().GetServerData().HaloConfigId, GetNextHaloLevelId(first.id));
  EXPECT_EQ(services().haloUpgradeRefusal(), text("ui_hero_halo_updateError_updateHeroFirst"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_UPGRADE_HALO, C2S_FINISH_UPGRADE_HALO));

  // Set before the home is shown again. The hero's halo is back at level 1, so the refusal comes
  // from the town hall's work and not from the hero's level.
  hall.is_building = STATE_UPGRADING;
  hall.left_build_time = 99;
  showHero(kAttackHero, 10);
  EXPECT_EQ(services().haloUpgradeRefusal(), text("ui_hero_halo_updateError_townHallUpdating"));
}

TEST_F(Hero, ACalledHeroReplacesTheLastWithItsStationAndGoesWithItWhenTheClanIsLeft) {
  struct Exchange : Listening<ClanHeroListListener> {
    void getClanHeroListFinished(const std::map<int, clanHeroData>& heroes) override { wait = heroes.at(5).RestCDTime; }
    void callHeroResult(bool succeeded, int, const std::string&) override { results.push_back(succeeded); }
    int wait = 0;
    std::vector<bool> results;
  } exchange;
  showHero(kStartingHero, 1);
  const ClanHeroListReply list{{{5, "Bo", *GetHeroLevelConfigId(kAttackHero, 12), 1, 0, 700, 100}}};
  receive(list);
  advance(30);
  receive(list);
  // The second reply's 100 stands as sent; the 30 seconds since the first are not taken off.
  EXPECT_EQ(exchange.wait, 100);

  // Buys a station, asks for hero 5 on it and answers for the server. The reply carries the new
  // station's id, so a refusal takes away that station and not an earlier one.
  const auto call = [&](int x, int result) -> obj_t& {
    obj_t& placed = buy(HERO_STATION, 0, {x, 10});
    land().control().GetClanHeroListMgr().CallHero(5, {1.0 * x, 10});
    receive(CallHeroReply{result, 5, placed.id(), 4});
    frames(2);
    return placed;
  };
  const obj_t& first = call(10, CALL_HERO_DONE);
  EXPECT_TRUE(call(14, CALL_HERO_COOLING_DOWN).isGone());
  EXPECT_FALSE(first.isGone());
  const obj_t& second = call(14, CALL_HERO_DONE);
  EXPECT_TRUE(first.isGone());
  ASSERT_TRUE(second.building().GetLinkHero());
  EXPECT_EQ(second.building().GetLinkHero()->GetServerData().Name, "Bo");
  // Two calls at 700 each; the refused one costs nothing.
  EXPECT_EQ(gold(), kGold - 1400);
  EXPECT_EQ(player.have_call_hero.get(), 1);
  EXPECT_THAT(exchange.results, ElementsAre(true, false, true));

  // Leaving the clan takes the called hero away with its station.
  land().control().GetClanHeroListMgr().OnExltClan();
  frames(2);
  EXPECT_TRUE(second.isGone());
}

}  // namespace
}  // namespace stockade
