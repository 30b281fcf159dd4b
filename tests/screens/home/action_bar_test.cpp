/*
 * Exercises the row of buttons that slides up for a selected building: what it offers, what the
 * faces say, what a press sends and when the row goes or is rebuilt. Tests put records, enter the
 * home, select one and press by tag, then read tags, labels, sent ids and tips. The clock matters,
 * since many changes reach the bar only at its poll; a short play therefore stands between a
 * change and its check. Seal times, repairs and the help flag are globals which tests set
 * directly.
 */
#include "config/tables/heroes.h"
#include "config/tables/vip.h"
#include "foundation/platform_facts.h"
#include "platform/storage/key_value_store.h"
#include "protocol/village/repair_packets.h"
#include "screens/action_bar/action_handlers.h"
#include "screens/action_bar/offered_actions.h"
#include "session/listeners/tutorial.h"
#include "session/village/repairs.h"
#include "session/village/seals.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/presentation/hero/hero_services.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

class ActionBar : public TestHomeScene {
 protected:
  // A bar that is still sliding exists but has another y, so it does not count as up.
  bool isBarUp() const { return ui_obj_attr_layer_t::g_layer && ui_obj_attr_layer_t::g_layer->y() == 0; }

  objData& putAtWork(int subType, int level, GridCell tile, ObjectState work, int secondsLeft) {
    objData& record = put(subType, level, tile);
    record.is_building = work;
    record.left_build_time = secondsLeft;
    return record;
  }

  // The hero is tied to the station by the building id, and a share below 1 makes it rest, as with
  // 0.2 and 0.98. No halo is given, which the tests that expect the no-halo tip rely on.
  const objData& putHero(double healthShare) {
    const objData& station = put(HERO_STATION, 0, {10, 10});
    const int row = *GetHeroLevelConfigId(1, 5);
    global::homeData.tHeros.push_back({.BelongType = HERO_SELF,
                                       .HeroConfigId = row,
                                       .hp = static_cast<int>(config::heroFullHp(row) * healthShare),
                                       .HeroBuildingId = station.id});
    return station;
  }

  // The texts of the labels on a button of the bar.
  static std::vector<std::string> textsOn(ActionTag tag) {
    std::vector<std::string> found;
    // A std::function, because the walk calls itself. Empty labels are skipped, so a face that was
    // cleared yields an empty list.
    const std::function<void(const Node&)> collect = [&](const Node& node) {
      if (const auto* label = dynamic_cast<const Label*>(&node); label && !label->text().empty())
        found.push_back(std::string(label->text()));
      for (const Ref<Node>& child : node.children()) collect(*child);
    };
    // Needs a bar that is up and has this button; both are dereferenced unchecked.
    collect(*ui_obj_attr_layer_t::g_layer->button(tag));
    return found;
  }

  void confirm() {
    tap(text("ui_okCancelLayer_ok"));
    // Long enough for the bar's poll, so what the OK changed can be read from the bar when this
    // returns.
    play(0.7);
  }
};

TEST_F(ActionBar, OffersWhatEachBuildingAllows) {
  player.clanId_ = 3;
  // Neighbour of the wall at {30, 4}, which is therefore offered the row selection; the wall at
  // {30, 10} has none beside it and is not.
  put(WALL_TYPE, 1, {31, 4});
  // Keeps the address of each record while later rows put more, so it relies on put returning
  // references that stay valid.
  const std::vector<std::pair<const objData*, std::vector<ActionTag>>> cases{
      {&put(GOLDMINE_TYPE, 5, {4, 4}), {TAG_INFO, TAG_UPGRADE, TAG_BOOST, TAG_COLLECT}},
      {&putAtWork(BARRACKS_TYPE, 3, {10, 4}, STATE_UPGRADING, 500), {TAG_INFO, TAG_FINISHNOW, TAG_CANCEL, TAG_TRAIN}},
      {&putAtWork(BARRACKS_TYPE, 1, {16, 4}, STATE_CONSTRUCTION, 500), {TAG_INFO, TAG_FINISHNOW, TAG_CANCEL}},
      {&put(ALLIANCE_CASTLE_TYPE, 0, {22, 4}), {TAG_INFO, TAG_UPGRADE}},
      {&put(ALLIANCE_CASTLE_TYPE, 1, {4, 10}), {TAG_INFO, TAG_UPGRADE, TAG_CLAN, TAG_REQUEST}},
      {&put(LABORATORY_TYPE, 1, {10, 10}), {TAG_INFO, TAG_UPGRADE, TAG_RESEARCH}},
      {&put(SPELLFACTORY_TYPE, 1, {16, 10}), {TAG_INFO, TAG_UPGRADE, TAG_BOOST, TAG_SPELLS}},
      {&put(BOW_AIR_TYPE, 1, {22, 10}), {TAG_INFO, TAG_UPGRADE, TAG_TRANSFORM}},
      {&put(WALL_TYPE, 1, {30, 4}), {TAG_INFO, TAG_ROW_SELECT, TAG_UPGRADE}},
      {&put(WALL_TYPE, 1, {30, 10}), {TAG_INFO, TAG_UPGRADE}},
      {&put(MINE_TYPE, 1, {30, 16}), {TAG_INFO, TAG_RECOVER}},
      {&put(WHITE_FLAG, 1, {30, 22}), {TAG_INFO, TAG_SELL}},
      {&put(STONE1_TYPE, 1, {30, 28}), {TAG_REMOVE}},
  };
  enterHome();
  for (const auto& [record, offered] : cases) {
    select(*record);
    EXPECT_EQ(actions(), offered) << record->buildingId;
  }

  // Repairs that start keep the bar that is up as it was made; the next one is made for them.
  global::g_repairBuildingData.push_back({hall.id, 100});
  play(0.7);
  EXPECT_THAT(actions(), ElementsAre(TAG_REMOVE));
  select(hall);
  // Empties the record of sent packets, so that the check after the press sees that press alone.
  takeSent();
  press(TAG_INFO);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_ONE_KEY_FIX_DESTORYED_BUILDING));
  // Its face is cleared, and the bar keeps its button.
  EXPECT_THAT(actions(), ElementsAre(TAG_INFO));
  EXPECT_THAT(textsOn(TAG_INFO), IsEmpty());
  // No reply arrives in these two seconds, and the polls in between must not write the face again.
  play(2);
  EXPECT_THAT(textsOn(TAG_INFO), IsEmpty());
  select(*cases.back().first);
  EXPECT_THAT(actions(), IsEmpty());

  // The own repairs wait through a visit, and the host's buildings keep their Info.
  enterVisit();
  select(*cases.back().first);
  EXPECT_THAT(actions(), IsEmpty());
  select(*cases.front().first);
  EXPECT_THAT(actions(), ElementsAre(TAG_INFO));
  EXPECT_FALSE(shows(text("ui_objAttrLayer_repairBuilding_repair")));
  press(TAG_INFO);
  EXPECT_THAT(takeSentIds(), Not(Contains(C2S_ONE_KEY_FIX_DESTORYED_BUILDING)));
}

// Own repairs hold back a removal wherever the player may clear, and the bar says why.
TEST_F(ActionBar, AnObstacleWaitingForRepairsSaysSo) {
  const objData& stone = put(STONE1_TYPE, 1, {16, 4});
  const std::string busy = text("ui_objAttrLayer_repairBuilding_repair_busy_stock");
  // The number of tips expected once repairs run. It also tells whether the stone can be removed
  // before them: 1 where the player may clear, 0 on a visit without helping.
  const struct {
    bool isVisit, isHelping;
    int tips;
  } cases[] = {{false, false, 1}, {true, true, 1}, {true, false, 0}};
  for (const auto& each : cases) {
    global::g_canHelpFriend = each.isHelping;
    // The list is global and the previous round left an entry in it.
    global::g_repairBuildingData.clear();
    each.isVisit ? enterVisit() : enterHome();
    select(stone);
    EXPECT_EQ(actions(), each.tips ? std::vector{TAG_REMOVE} : std::vector<ActionTag>{}) << each.isVisit;
    // Puts the bar away before the repairs begin, since a bar that is already up would keep its
    // button through them.
    tapTile({2, 2});
    play(1);
    // Not the stone's own id: repairs of another building are enough to hold the removal back.
    global::g_repairBuildingData.push_back({stone.id + 1000, 100});
    tips.shown.clear();
    select(stone);
    EXPECT_THAT(actions(), IsEmpty());
    EXPECT_EQ(std::ranges::count(tips.shown, busy), each.tips) << each.isVisit << each.isHelping;
    tapTile({2, 2});
    play(1);
  }
}

TEST_F(ActionBar, FinishNowFollowsTheClockAndTheBarIsRebuilt) {
  // Just over an hour, so the seal does not make the finish free yet. Four seconds later about
  // 3599 remain, and the question already open must change its price to 0.
  const objData& site = putAtWork(CANNON_TYPE, 1, {10, 10}, STATE_CONSTRUCTION, 3603);
  seals::g_tOpenSealTime[SEAL_FREE_FINISH] = 1000;
  enterHome();
  select(site);
  press(TAG_FINISHNOW);
  // The bar leaves while the question is up, and the price is not 0 at this point.
  EXPECT_FALSE(isBarUp() || shows(text("ui_finish_now_content_format", 0)));
  play(4);
  EXPECT_TRUE(shows(text("ui_finish_now_content_format", 0)));
  accept("ui_finish_now_title");
  play(0.7);
  // The player starts with 100 gems; a free finish takes none.
  EXPECT_EQ(player.gem_, 100);
  EXPECT_TRUE(isBarUp());
  EXPECT_THAT(actions(), ElementsAre(TAG_INFO, TAG_UPGRADE));
}

// A removal cost keeps every digit, grouped; the gems that finish or repair now stand alone in the number font; the
// troop request counts down across the top; and a pressed face stays as it is.
TEST_F(ActionBar, FacesWriteTheirFiguresWhereTheirButtonsAsk) {
  player.clanId_ = 3;
  // A request made 100 seconds ago is still cooling down, so the request button has a time to
  // show.
  LocalStorage::localStorageSetItem("requestDonateTime", static_cast<double>(gameClock().now() - 100));
  const objData& stone = put(STONE4_TYPE, 1, {30, 28});
  const objData& site = putAtWork(BARRACKS_TYPE, 3, {10, 4}, STATE_UPGRADING, 90'000);
  const objData& castle = put(ALLIANCE_CASTLE_TYPE, 1, {4, 10});
  enterHome();
  const auto jewelsOn = [](ActionTag tag) {
    int found = 0;
    // Walks the whole subtree of the button and adds one for each sprite whose frame is the jewel.
    const std::function<void(const Node&)> count = [&](const Node& node) {
      const auto* picture = dynamic_cast<const Sprite*>(&node);
      found += picture && picture->frame() && picture->frame()->name == "home_icon_2/jewel.png";
      for (const Ref<Node>& child : node.children()) count(*child);
    };
    count(*ui_obj_attr_layer_t::g_layer->button(tag));
    return found;
  };

  select(stone);
  EXPECT_THAT(textsOn(TAG_REMOVE), Contains("2,500"));
  EXPECT_EQ(ui_obj_attr_layer_t::g_layer->button(TAG_REMOVE)->pressScale(), 1);

  select(site);
  // Worked out from the time left now instead of the 90'000 put in, because some of that may
  // already have passed.
  const std::string price = groupedDigits(seals::finishNowPrice(onMap(site).building().upgradeLeftTime()));
  EXPECT_THAT(textsOn(TAG_FINISHNOW), Contains(price));
  EXPECT_EQ(jewelsOn(TAG_FINISHNOW), 1) << "the face's own icon, and none beside the price";

  global::g_repairBuildNeedGem = 1234;
  global::g_repairBuildingData.push_back({site.id, 100});
  select(castle);
  EXPECT_THAT(textsOn(TAG_INFO), Contains("1,234"));
  EXPECT_EQ(jewelsOn(TAG_INFO), 1);
  // With the repairs gone the castle offers its request again, but the bar that is up was made for
  // them; the tap on bare ground below makes the next selection build a new one.
  global::g_repairBuildingData.clear();

  tapTile({2, 2});
  select(castle);
  const ActionButton& request = *ui_obj_attr_layer_t::g_layer->button(TAG_REQUEST);
  ASSERT_FALSE(request.timeText().empty());
  const Node* countDown = find(request.timeText());
  ASSERT_TRUE(countDown);
  // The countdown is centred over the button and lies in its upper half, as y grows upwards.
  EXPECT_NEAR(countDown->worldBounds().center().x, request.worldBounds().center().x, 1e-6);
  EXPECT_GT(countDown->worldBounds().center().y, request.worldBounds().center().y);
}

TEST_F(ActionBar, NamesTheLevelOfAnythingAboveLevelZero) {
  const objData& flag = put(WHITE_FLAG, 1, {30, 22});
  const objData& castle = put(ALLIANCE_CASTLE_TYPE, 0, {22, 4});
  enterHome();
  select(flag);
  EXPECT_TRUE(shows(onMap(flag).configData->name + " ( " + text("ui_building_level_info") + " 1 )"));
  // At level 0 the name stands alone, without the bracket.
  select(castle);
  EXPECT_TRUE(shows(onMap(castle).configData->name));
}

TEST_F(ActionBar, AFinishThatTheSealMadeFreeStaysFreeOnTheBar) {
  const objData& site = putAtWork(CANNON_TYPE, 1, {10, 10}, STATE_CONSTRUCTION, 3000);
  seals::g_tOpenSealTime[SEAL_FREE_FINISH] = 1000;
  enterHome();
  select(site);
  EXPECT_THAT(textsOn(TAG_FINISHNOW), Contains("0"));
  // The seal runs out while the bar is up. The 2.5 seconds let the poll run again, and it must not
  // bring a price back onto a face that was free.
  seals::g_tOpenSealTime[SEAL_FREE_FINISH] = 0;
  play(2.5);
  EXPECT_THAT(textsOn(TAG_FINISHNOW), Contains("0"));
}

TEST_F(ActionBar, FinishNowShortOfGemsOffersTheShopAndPutsTheBarAway) {
  const objData& site = putAtWork(CANNON_TYPE, 1, {10, 10}, STATE_CONSTRUCTION, 90'000);
  enterHome();
  select(site);
  // Guards the premise: were the price within the player's gems, the press would not lead to the
  // shop.
  ASSERT_GT(seals::finishNowPrice(90'000), player.gem_);
  press(TAG_FINISHNOW);
  play(0.2);
  EXPECT_TRUE(shows(text("ui_buy_gem_tips_title")));
  EXPECT_FALSE(isBarUp());
}

// Work that starts takes the crossbow's second form from the bar at once, before the bar's poll would see it: from the
// bar that is up, and from the bar that comes back from under the screen that started the work.
TEST_F(ActionBar, WorkThatStartsTakesTheSecondFormFromTheBarAtOnce) {
  // One bow for each round, picked by using the flag as index 0 or 1, because the first is at work
  // after its round.
  const objData* bows[] = {&put(BOW_AIR_TYPE, 1, {10, 10}), &put(BOW_ANY_TYPE, 1, {20, 10})};
  enterHome();
  for (const bool underAScreen : {false, true}) {
    const objData& bow = *bows[underAScreen];
    select(bow);
    ASSERT_THAT(actions(), Contains(TAG_TRANSFORM)) << underAScreen;
    // Taken while the button exists; the tap further down goes to this spot even when the button
    // has gone.
    const Point transform = ui_obj_attr_layer_t::g_layer->button(TAG_TRANSFORM)->worldBounds().center();
    if (underAScreen) ActionBarHost::g_layer->setObjAttrBtnHide(true);
    // Written straight into the record, so nothing announces the change and the bar has to find it
    // out by itself.
    onMap(bow).data().is_building = STATE_UPGRADING;
    if (underAScreen) {
      ActionBarHost::g_layer->setObjAttrBtnHide(false);
      EXPECT_THAT(actions(), Not(Contains(TAG_TRANSFORM)));
    }
    takeSent();
    // A raw tap instead of press, which needs a button with the tag. Either the button is gone or
    // it has to refuse; in both cases nothing may be sent.
    engine().input().tap(transform);
    frames(1);
    EXPECT_THAT(takeSentIds(), IsEmpty()) << underAScreen;
    play(0.7);
    EXPECT_THAT(actions(), Not(Contains(TAG_TRANSFORM))) << underAScreen;
  }
}

TEST_F(ActionBar, AnUpgradeAsksBeforeItEndsABoost) {
  std::function<bool(Cost)> upgrade;
  // Catches the way to the information panel and keeps the upgrade callback it was given, so the
  // test can call it as the panel's button would.
  const Route<to::BuildingInfo> panel([&](const to::BuildingInfo& to) {
    upgrade = to.onUpgrade;
    return nullptr;
  });
  const objData& mine = put(GOLDMINE_TYPE, 3, {10, 10});
  enterHome();
  select(mine);
  press(TAG_BOOST);
  accept("ui_boost_production_title");
  play(0.7);
  // The second press falls in the running boost: it brings the tip, but no second packet and no
  // second charge.
  press(TAG_BOOST);
  EXPECT_EQ(player.gem_, 100 - onMap(mine).configData->boost_cost);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_BOOST));
  EXPECT_THAT(tips.shown, ElementsAre(text("in_the_acceleration")));

  press(TAG_UPGRADE);
  // True means the panel's request was taken, not that work began: the building stays normal until
  // the question about the boost is answered.
  EXPECT_TRUE(upgrade({}));
  EXPECT_EQ(mine.is_building, STATE_NORMAL);
  confirm();
  EXPECT_EQ(mine.is_building, STATE_UPGRADING);
}

// Whatever then offers a builder, the OK of the question was the action.
TEST_F(ActionBar, AnUpgradeOrRemovalThatCannotStartLeavesTheBarAway) {
  std::function<bool(Cost)> upgrade;
  const Route<to::BuildingInfo> panel([&](const to::BuildingInfo& to) {
    upgrade = to.onUpgrade;
    return make<Node>();
  });
  const objData& mine = put(GOLDMINE_TYPE, 3, {10, 10});
  const objData& stone = put(STONE1_TYPE, 1, {16, 4});
  enterHome();
  // Sets the boost directly, so the upgrade has a question to ask; with no free builder the work
  // then cannot start after its OK.
  onMap(mine).data().isBoost_ = true;
  onMap(mine).data().boostTime_ = 3600;
  player.builderFree_ = 0;

  select(mine);
  press(TAG_UPGRADE);
  EXPECT_TRUE(upgrade({}));
  confirm();
  EXPECT_EQ(mine.is_building, STATE_NORMAL);
  EXPECT_FALSE(isBarUp()) << "upgrade";

  select(stone);
  // Lets the new bar finish its slide, so that its absence after the removal is due to the OK and
  // not to a bar that never came up.
  play(0.5);
  ASSERT_TRUE(isBarUp());
  press(TAG_REMOVE);
  confirm();
  EXPECT_EQ(stone.is_building, STATE_NORMAL);
  EXPECT_FALSE(isBarUp()) << "removal";
}

TEST_F(ActionBar, GoesWithABuildingThatIsSoldCancelledOrCleared) {
  const std::pair<const objData*, ActionTag> cases[] = {
      {&put(WHITE_FLAG, 1, {4, 4}), TAG_SELL},
      {&putAtWork(CANNON_TYPE, 1, {10, 4}, STATE_CONSTRUCTION, 500), TAG_CANCEL},
      {&put(STONE1_TYPE, 1, {16, 4}), TAG_REMOVE}};
  enterHome();
  for (const auto& [record, action] : cases) {
    select(*record);
    press(action);
    confirm();
    EXPECT_TRUE(playUntil([&] { return !map().objects().getBuildingById(record->id); })) << action;
    play(0.2);
    // The host holds the touched object as a pointer, so it has to be dropped with the building or
    // it would dangle.
    EXPECT_FALSE(ui_obj_attr_layer_t::g_layer || ActionBarHost::g_layer->touchedObj()) << action;
  }
}

TEST_F(ActionBar, AReplacedBarsSlideNeverEnds) {
  enterHome();
  select(hall);
  ActionBarHost& host = *ActionBarHost::g_layer;
  host.removeObjAttrBtnLayer();
  // A single frame leaves the old bar still on its way out when the new one is made. Were its
  // slide to end as planned, that end would fall on the new bar within the half second played
  // below.
  frames(1);
  host.createObjAttrBtnLayer(onMap(hut));
  play(0.5);
  EXPECT_TRUE(isBarUp());
  EXPECT_EQ(host.touchedObj(), &onMap(hut));
}

TEST_F(ActionBar, ARebuildWithNothingSelectedOnlyTakesTheBarAway) {
  // Counts only the notices that the bar has gone. Declared before the subscription, it is
  // destroyed after it and so is there for as long as it is watched.
  struct : ActionBarWatcher {
    void onBarPresent(bool present) override { ends += present ? 0 : 1; }
    int ends = 0;
  } hud;
  const Subscription watching = Listeners<ActionBarWatcher>::add(hud);
  enterHome();
  select(hall);
  play(0.2);
  ActionBarHost& host = *ActionBarHost::g_layer;
  // Clears the selection without telling the host, which still has the hall as its touched object;
  // that is the state the rebuild must cope with.
  map().selection().forget(onMap(hall));
  host.resetObjAttrBtnLayer(onMap(hall));
  play(0.2);
  EXPECT_FALSE(host.bar());
  EXPECT_EQ(host.touchedObj(), &onMap(hall));
  EXPECT_EQ(hud.ends, 0) << "the chat ticker stays where the bar put it";
}

TEST_F(ActionBar, AWallRowIsUpgradedOnlyUnderItsSeal) {
  const objData& wall = put(WALL_TYPE, 1, {10, 10});
  put(WALL_TYPE, 1, {11, 10});
  enterHome();
  for (const int sealSeconds : {0, 1000}) {
    seals::g_tOpenSealTime[SEAL_FREE_FINISH] = sealSeconds;
    // Drops the row selection of the previous round, so the wall is selected afresh under the new
    // seal time.
    tapTile({4, 4});
    select(wall);
    press(TAG_ROW_SELECT);
    // The comparison turns into a size: 0 buttons without the seal, 1 with it.
    EXPECT_THAT(actions(), SizeIs(sealSeconds > 0));
  }
  press(TAG_ROW_UPGRADE);
  // One packet for each of the two walls in the row.
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_UPGRADE, C2S_BUILDINGS_UPGRADE));
}

TEST_F(ActionBar, ARefusedRecoveryIsUndone) {
  objData& trap = put(MINE_TYPE, 1, {10, 10});
  trap.is_building = STATE_DESTROYED;
  enterHome();
  select(trap);
  // The refusal comes first because it must leave the trap destroyed and the gold whole, which the
  // second round needs to press again.
  for (const bool accepted : {false, true}) {
    press(TAG_RECOVER);
    // The cost is taken at the press, before the server answers; result 0 lets it stand and 1
    // gives it back.
    EXPECT_LT(gold(), kGold);
    receive(SetAutoRecoverReply{.result = accepted ? 0 : 1, .id = trap.id});
    play(0.7);
    EXPECT_EQ(gold() < kGold, accepted);
    EXPECT_EQ(trap.is_building, accepted ? STATE_NORMAL : STATE_DESTROYED);
  }
}

TEST_F(ActionBar, OnlyARestingHeroIsRevived) {
  player.VipLevel = 4;
  const objData& station = putHero(0.2);
  enterHome();
  select(station);
  EXPECT_THAT(actions(), ElementsAre(TAG_HERO, TAG_RESET_NOW, TAG_HEROREVIVE));
  press(TAG_RESET_NOW);
  EXPECT_THAT(actions(), ElementsAre(TAG_HERO, TAG_HEROREVIVE));
  press(TAG_HEROREVIVE);
  // The revive button needs no rest to be offered, and the order shows that each press sent its
  // own packet.
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_FINSIH_REST, C2S_AUTO_RESUME_HP));
  // The sum is checked, so it does not matter whether the reset was a free one or was paid with
  // gems.
  EXPECT_EQ(player.DailyHeroFreeCount + player.DailyHeroGemCount, 1);
}

// Short of gems, a revival asks with no title over the bar, which stays until the shop is chosen.
TEST_F(ActionBar, ARevivalShortOfGemsAsksWhetherToGoToTheShop) {
  player.VipLevel = 4;
  player.gem_ = 0;
  const objData& station = putHero(0.2);
  // Adds the free revivals still left to the number used, so that none remains and the reset has a
  // price.
  player.DailyHeroFreeCount += revivalsLeft().free;
  for (const int channel : {1, 8}) {
    SCOPED_TRACE(channel);
    // In force for one round; the home is entered again below it, so the bar is built under that
    // round's channel.
    const ScopedPlatformFacts edition{{.channel = channel}};
    enterHome();
    select(station);
    press(TAG_RESET_NOW);
    ASSERT_TRUE(ui_okCancelLayer_t::g_layer);
    EXPECT_TRUE(shows(text("tipBuyGem")));
    EXPECT_FALSE(shows(text("attentionTitle")));
    EXPECT_TRUE(isBarUp());
    EXPECT_TRUE(restingHero());
    // Pictures are written only when the environment names a folder; the checks do not depend on
    // it.
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
      shot(std::filesystem::path(folder) / fmt::format("revival_short_of_gems_{}.png", channel));
    }
    confirm();
    EXPECT_FALSE(isBarUp());
  }
}

// Free revives do not follow the rest: that button stays until the bar is made again. A priced one goes in place.
class RevivalWhenTheRestEnds : public ActionBar, public WithParamInterface<bool> {};

TEST_P(RevivalWhenTheRestEnds, StaysOnlyWhileFree) {
  // True with free revivals left, false once they are used up and the reset costs gems.
  const bool free = GetParam();
  player.VipLevel = 4;
  // So near to full health that the rest can run out while the test plays.
  const objData& station = putHero(0.98);
  if (!free) player.DailyHeroFreeCount += revivalsLeft().free;
  enterHome();
  select(station);
  if (free) {
    EXPECT_THAT(textsOn(TAG_RESET_NOW), Contains(EndsWith(text("number_of_times") + " ")));
  } else {
    // The price keeps the colour that it was given, whatever the gems do.
    const auto priceColour = [] {
      // Takes the label on the button whose text begins with a digit as the price, and gives no
      // value when there is none.
      std::optional<Color> found;
      const std::function<void(const Node&)> look = [&](const Node& node) {
        if (const auto* label = dynamic_cast<const Label*>(&node);
            label && !label->text().empty() && std::isdigit(static_cast<unsigned char>(label->text()[0])))
          found = label->color();
        for (const Ref<Node>& child : node.children()) look(*child);
      };
      look(*ui_obj_attr_layer_t::g_layer->button(TAG_RESET_NOW));
      return found;
    };
    const std::optional<Color> given = priceColour();
    ASSERT_TRUE(given);
    // Swaps between no gems and plenty, so whether the player can pay is likely to change while
    // the bar is up.
    player.gem_ = player.gem_ > 0 ? 0 : 10'000;
    play(0.7);
    EXPECT_EQ(priceColour(), given);
  }
  EXPECT_TRUE(shows(text(free ? "freeRecovery" : "ui_hero_resetNow")));
  ASSERT_TRUE(playUntil([&] { return !restingHero(); }));
  // Gives the poll time to see that the rest is over; only the priced button goes with it.
  play(1);
  EXPECT_EQ(ui_obj_attr_layer_t::g_layer->button(TAG_RESET_NOW) != nullptr, free);
  select(station);
  play(1);
  EXPECT_FALSE(ui_obj_attr_layer_t::g_layer->button(TAG_RESET_NOW));
}

// Runs every TEST_P of this suite with false and true, including the one defined further down.
INSTANTIATE_TEST_SUITE_P(ActionBar, RevivalWhenTheRestEnds, Bool());

// A reset-now takes its button out at once and leaves its place empty: the row closes up at the next poll that sees
// the rest end, and in free-revive status, which does not follow the rest, only when the bar is made again.
// The halo is the HUD's: its button stands past the end of the station's row, which stays centred without it, and
// follows the row as it closes up. Its press is told to the tutorial as the bar's are.
TEST_F(ActionBar, AStationsHaloButtonIsTheHudsBesideTheRow) {
  struct Listener : Listening<TutorialListener> {
    // Records the subject of each report and returns true, which lets the press go on.
    bool Achieve(const GuideReport& report) override {
      if (report.subject) clicks.push_back(*report.subject);
      return true;
    }
    std::vector<GuideSubject> clicks;
  } tutorial;
  player.VipLevel = 4;
  player.gem_ = 10'000;
  const objData& station = putHero(0.2);
  player.DailyHeroFreeCount += revivalsLeft().free;  // A priced reset, after which the row closes up.
  enterHome();
  select(station);
  ui_obj_attr_layer_t& bar = *ui_obj_attr_layer_t::g_layer;
  const Button* halo = ActionBarHost::g_layer->haloButton();
  ASSERT_TRUE(halo);
  EXPECT_THAT(actions(), Not(Contains(TAG_HALO)));
  EXPECT_FALSE(bar.button(TAG_HALO));
  // Left edge of the first button and right edge of the last. The row is centred when the two add
  // up to the board's width: 200 and 600 on a board 800 wide.
  const auto rowEnds = [&bar] {
    const std::vector<ActionTag> tags = bar.tags();
    return std::pair{bar.button(tags.front())->worldBounds().x, bar.button(tags.back())->worldBounds().right()};
  };
  std::vector<double> rights;
  // The reset at the end of the first round makes the second measure the row after it has closed
  // up, with the halo button again 20 past its end.
  for (const bool rests : {true, false}) {
    const auto [left, right] = rowEnds();
    EXPECT_DOUBLE_EQ(left + right, kBoard.width) << "centred, resting " << rests;
    EXPECT_DOUBLE_EQ(halo->worldBounds().x, right + 20) << "resting " << rests;
    rights.push_back(right);
    if (rests) {
      press(TAG_RESET_NOW);
      play(1);
    }
  }
  EXPECT_LT(rights[1], rights[0]) << "the row closed up";

  // The earlier reset was reported too, so the list is emptied before the halo button is pressed.
  tutorial.clicks.clear();
  pressHalo();
  EXPECT_THAT(tutorial.clicks, Contains(GuideSubject("OBJ_ATTR_119")));
  EXPECT_THAT(tips.shown, ElementsAre(text("multi_hero_no_halo_tips")));
}

TEST_P(RevivalWhenTheRestEnds, AResetNowLeavesAGapUntilTheRowClosesUp) {
  const bool free = GetParam();
  player.VipLevel = 4;
  player.gem_ = 10'000;
  const objData& station = putHero(0.2);
  if (!free) player.DailyHeroFreeCount += revivalsLeft().free;
  enterHome();
  select(station);
  const auto places = [] {
    std::vector<double> xs;
    for (const ActionTag tag : ui_obj_attr_layer_t::g_layer->tags())
      xs.push_back(ui_obj_attr_layer_t::g_layer->button(tag)->x());
    return xs;
  };
  std::vector<double> before = places();
  ASSERT_THAT(actions(), ElementsAre(TAG_HERO, TAG_RESET_NOW, TAG_HEROREVIVE));
  // Leaves the places of the first and last button, which is what the row must still show if
  // nothing moved when the middle one went.
  before.erase(before.begin() + 1);

  // Calls the handler directly and checks before any time is played, so the poll cannot have
  // closed the gap yet.
  handlerOf(TAG_RESET_NOW)(*ui_obj_attr_layer_t::g_layer->obj());
  EXPECT_THAT(actions(), ElementsAre(TAG_HERO, TAG_HEROREVIVE));
  EXPECT_EQ(places(), before);
  play(1);
  EXPECT_FALSE(restingHero());
  // After a poll the two buttons have moved together if the reset was priced, and stand where they
  // were if it was free.
  EXPECT_EQ(places() == before, free);
  select(station);
  play(1);
  EXPECT_NE(places(), before);
}

TEST_F(ActionBar, AsksForItsSheetsAndGivesThemBack) {
  const objData& flag = put(WHITE_FLAG, 1, {30, 22});
  enterHome();
  // Done after entering the home, so that only what the bar itself asks for is counted.
  resmng::resetPlistCounts();
  select(flag);
  ASSERT_TRUE(isBarUp());
  const std::string sheets[] = {g_res_prefix + "ui/building_command/building_command.plist",
                                g_res_prefix + "ui/tips/tips.plist"};
  for (const std::string& sheet : sheets) {
    EXPECT_EQ(resmng::plistCount(sheet), 1) << sheet;
    EXPECT_EQ(resmng::plistReturns(sheet), 0) << sheet;
  }
  // Deselects the flag; the sheets are given back once the bar has gone, and only once each.
  tapTile({2, 2});
  play(1);
  for (const std::string& sheet : sheets) EXPECT_EQ(resmng::plistReturns(sheet), 1) << sheet;
}

TEST_F(ActionBar, TheTutorialCanRefuseAPress) {
  struct Refuser : Listening<TutorialListener> {
    // Refuses the sell button's subject alone. A report without a subject compares unequal and is
    // let through.
    bool Achieve(const GuideReport& report) override { return report.subject != GuideSubject("OBJ_ATTR_112"); }
  } tutorial;
  const objData& flag = put(WHITE_FLAG, 1, {4, 4});
  enterHome();
  select(flag);
  press(TAG_SELL);
  EXPECT_FALSE(shows(text("ui_sell_title")));
}

TEST_F(ActionBar, ASaleNamesDarkElixirBeforeGems) {
  const objData& flag = put(WHITE_FLAG, 1, {4, 4});
  enterHome();
  // A copy, so that the changed cost does not reach the shared table; the map object is pointed at
  // it before the selection builds the bar.
  BuildingRow precious = *onMap(flag).configData;
  precious.build_cost = {.dark_elixir = 40, .gem = 25};
  onMap(flag).configData = &precious;
  select(flag);
  press(TAG_SELL);
  // The sale names 4, a tenth of the 40 dark elixir, and leaves the 25 gems out.
  EXPECT_TRUE(shows(text("ui_sell_content", precious.name, "4", text("ui_buy_tips_dark_elixir"))));
}

TEST_F(ActionBar, AButtonIsHiddenAndShownByItsTag) {
  const objData& mine = put(GOLDMINE_TYPE, 5, {4, 4});
  enterHome();
  select(mine);
  ui_obj_attr_layer_t& bar = *ui_obj_attr_layer_t::g_layer;
  bar.setButtonVisiableWithTag(TAG_BOOST, false);
  // The mine has no sell button, so this call must change nothing.
  bar.setButtonVisiableWithTag(TAG_SELL, false);
  EXPECT_FALSE(bar.button(TAG_BOOST)->visible());
  EXPECT_TRUE(bar.button(TAG_INFO)->visible() && bar.button(TAG_COLLECT)->visible());
  // Hiding leaves the tag in the row: all four are still listed.
  EXPECT_EQ(actions(), (std::vector{TAG_INFO, TAG_UPGRADE, TAG_BOOST, TAG_COLLECT}));
  bar.setButtonVisiableWithTag(TAG_BOOST, true);
  EXPECT_TRUE(bar.button(TAG_BOOST)->visible());
}

TEST_F(ActionBar, TheActionsWithoutAButtonWork) {
  const objData& stone = put(STONE1_TYPE, 1, {16, 4});
  const objData& station = putHero(1);
  enterHome();
  // This tag has no handler, so the function returned is empty.
  EXPECT_FALSE(handlerOf(TAG_HERO_RESTORE));
  handlerOf(TAG_HALO)(onMap(station));
  EXPECT_THAT(tips.shown, ElementsAre(text("multi_hero_no_halo_tips")));

  onMap(stone).building().toRemove();
  handlerOf(TAG_CANCEL_REMOVE)(onMap(stone));
  confirm();
  // Cancelling gives the whole cost back. The sum is compared, so it does not matter which of the
  // two resources paid.
  EXPECT_EQ(gold() + elixir(), kGold + kElixir);

  std::vector<ActionTag> pressed;
  // This bar reports the pressed tag to its callback; its y is set to 0 by hand to put it in place
  // without a slide.
  home().add<ui_npc_attr_layer_t>("Guard", [&](ActionTag tag) { pressed.push_back(tag); }).setY(0);
  tap(text("ui_objAttrLayer_heroTitle"));
  EXPECT_THAT(pressed, ElementsAre(TAG_HERO));
}

}  // namespace
}  // namespace stockade
