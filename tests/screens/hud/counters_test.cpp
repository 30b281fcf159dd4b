/*
 * Builds the home HUD over prepared player data and checks what its counters, experience bonus,
 * sheet holds and repair banner do as time passes. The usual path is to set player or global
 * state, call enter so that the HUD is built from it, let time run with play or frames, and then
 * read back texts, nodes, sent requests or tips. What the HUD must find as it is built has to be
 * set before enter. Later changes need time to show, so the lengths given to play are part of what
 * is tested. Sheet counts are compared with values taken at the start of a test, not with fixed
 * numbers.
 */
#include "foundation/constants/board.h"
#include "foundation/platform_facts.h"
#include "foundation/time/time_tools.h"
#include "platform/device/bridge.h"
#include "screens/tutorial/dialogue_scene.h"
#include "session/account/login.h"
#include "session/activities/activities.h"
#include "session/bag/offers.h"
#include "session/village/repair_clock.h"
#include "session/village/repairs.h"
#include "tests/screens/hud/test_hud.h"
#include "tests/support/session/stand_ins.h"
#include "village/view_model/vm_building.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/pictures/avatar.h"
#include "widgets/pieces/hud_pieces.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::Contains;
using testing::ElementsAre;

// A portrait of the scene that follows home, made before home is cleaned up, still gets its photo.
TEST(HudCounters, APortraitOfTheNextSceneGetsItsPhotoAfterTheHudHasGone) {
  // Answers each photo lookup with the same pending path and no finished picture, so the portrait
  // has to wait for a notice that carries this path.
  struct AllOnTheirWay : Listening<PhotoFiles> {
    PhotoLookup getPhotoFilePath(const std::string&, int, std::optional<int>, bool) override {
      return {.pending = "photos/a_small.png"};
    }
  } store;
  TestHud game;
  game.enter();
  const Ref<Node> next = make<Scene>();
  auto& portrait = next->add(avatar({.playerId = 8, .photo = {"a_small.png", PhotoName::kUploaded}},
                                    {.listenDown = true, .isWaitRefresh = true}));
  // The order matters: the portrait is already listening when home is torn down, and a cleanup
  // that dropped its listener along with the HUD's would leave it without a face.
  replaceScene(next);
  game.frames(1);
  ASSERT_FALSE(homeHud());
  Listeners<PhotoDownloadListener>::notify(&PhotoDownloadListener::photoDownCallBack, "photos/a_small.png", false);
  EXPECT_NE(portrait.face(), nullptr) << "the failed download ends its spinner";
}

TEST(HudCounters, GoldGlidesUpSlowlyAndDownAtOnce) {
  TestHud game;
  // Five storages, at x = 4, 8, 12, 16 and 20, give the gold enough capacity for the whole
  // 3,456,789 to be held and shown.
  for (int i = 0; i < 5; ++i) game.put(GOLDSTROAGE_TYPE, 10, {4 + 4 * i, 4});
  game.enter();
  const auto& gold = dynamic_cast<ResourceBar&>(game.buttonOf("GOLD"));
  game.player.AddResource(COST_GOLD, 3'456'789);
  game.play(0.6);
  // Halfway up, the number is neither the old one nor the new, while the bar already stands at its
  // final fraction: only the text glides.
  EXPECT_THAT(gold.amount().text(), testing::Not(testing::AnyOf("0", "3,456,789")));
  EXPECT_DOUBLE_EQ(gold.bar().fraction(), 3'456'789.0 / game.player.GetResource(COST_GOLD).capacity);
  // 1.3 s after the change the glide is over.
  game.play(0.7);
  EXPECT_EQ(gold.amount().text(), "3,456,789");

  // Adds -3,455,790, which leaves 999. The same 0.6 s that caught the rise halfway is enough for
  // the fall to be complete.
  game.player.addGold(999 - 3'456'789);
  game.play(0.6);
  EXPECT_EQ(gold.amount().text(), "999");
}

// The daily pack weighs its price against the gems as the counter shows them, which may still be gliding.
TEST(HudCounters, TheGemsAsShownLagBehindThePlayersUntilTheirGlideEnds) {
  TestHud game;
  game.enter();
  game.player.gem_ = 20;
  // Lets the counter settle on 20, so that the next change starts from a known shown value.
  game.play(1.5);
  EXPECT_EQ(homeHud()->curShowJewel(), 20);
  daily_buy::curTime = 1000;
  daily_buy::buyTimes = 0;
  game.player.gem_ = 500;  // Taken up at the counter's next look.
  openScreen(to::DailyPack{});
  game.frames(1);
  game.tap(text("daily_pack_buy"));
  // The player already has 500 gems, but just one frame has passed since the window opened and the
  // counter still says 20, so the purchase turns into the offer to buy gems.
  EXPECT_THAT(game.takeSentIds(), testing::Not(Contains(C2S_BUY_DAILY_DISCOUNT_ITEM)));
  EXPECT_TRUE(game.shows(text("ui_buy_gem_tips_title")));

  game.tap("home_icon_2/close.png");
  // Once the counter has reached 500 the same tap sends the request, with nothing else about the
  // pack changed.
  game.play(1.5);
  EXPECT_EQ(homeHud()->curShowJewel(), 500);
  openScreen(to::DailyPack{});
  game.frames(1);
  game.tap(text("daily_pack_buy"));
  EXPECT_THAT(game.takeSentIds(), Contains(C2S_BUY_DAILY_DISCOUNT_ITEM));
}

// The dialogue that shows where the elixir is kept frames its counter whole: the caption over the bar as well.
TEST(HudCounters, TheElixirsFlashingFrameTakesInTheWordsOverItsBar) {
  TestHud game;
  game.enter();
  const auto& elixir = dynamic_cast<ResourceBar&>(game.buttonOf("ELIXIR"));
  const std::string photos = g_res_prefix + "ui/photo/photo.plist";
  const int asked = resmng::plistCount(photos);
  DialogueScene& dialogue = nowSceneObj().add(make<DialogueScene>(1019));
  game.frames(1);
  ASSERT_TRUE(dialogue.flash() && dialogue.arrow());
  EXPECT_EQ(resmng::plistCount(photos), asked + 1);
  EXPECT_EQ(dynamic_cast<const Sprite&>(*dialogue.flash()).frame()->name, "photo/photo.png");
  EXPECT_EQ(dialogue.arrow()->position(), Point(kBoard.width - 275, kBoard.height - 135));
  EXPECT_EQ(dialogue.arrow()->rotation(), 225);
  const Rect frame = dialogue.flash()->worldBounds();
  // Two opposite corners of each child suffice, as the bounds are upright rectangles. Going
  // through the children takes in the caption, which reaches beyond the bar.
  for (const Ref<Node>& part : elixir.children()) {
    const Rect drawn = part->worldBounds();
    EXPECT_TRUE(frame.contains(drawn.origin()) && frame.contains({drawn.right(), drawn.top()}));
  }
}

// The bar spans the whole node, and the caption is placed by the capacity's length, again whenever the capacity moves.
TEST(HudCounters, TheResourceBarsCaptionStandsByTheCapacitysLength) {
  TestHud game;
  game.enter();
  ResourceBar& gold = nowSceneObj().add(addResProgress(COST_GOLD, {1, 1'500}), {900, 500});
  EXPECT_EQ(gold.bar().worldBounds(), gold.worldBounds());
  EXPECT_EQ(gold.capacity().style().size, 19);
  // A long capacity places it by the rule; a short one, by which the caption would touch the capacity, keeps it clear.
  for (const int capacity : {3'440'000, 1'500, 20'000}) {
    gold.setStock({1, capacity});
    const Rect shown = gold.capacity().worldBounds();
    const Rect caption = gold.caption().worldBounds();
    // The rule allows 19 points a character: a text of nine characters puts the caption's left
    // edge 171 points left of the capacity's right edge.
    const double characters = static_cast<double>(gold.capacity().text().size());
    if (capacity > 1'000'000) {
      EXPECT_DOUBLE_EQ(caption.x, shown.right() - 19 * characters);
    }
    EXPECT_LE(caption.x, shown.right() - 19 * characters) << capacity;
    // At least 4 points stay free between caption and capacity; the 1e-9 only absorbs rounding.
    EXPECT_LE(caption.right(), shown.x - 4 + 1e-9) << capacity;
  }
}

TEST(HudCounters, SecondsAreCountedInWholeTenths) {
  TestHud game;
  game.player.shieldTime_ = 100;
  game.player.ExpAddRate = 0.29;
  // The bonus ends at 5 s, within the second play, so its end is seen as "+0%" and exactly one
  // tip.
  game.player.ExpAddExpireTimestamp = gameClock().now() + 5;
  game.enter(12);
  EXPECT_TRUE(game.shows("+29%"));
  // The third second is not over at 3.0 s, nor the tenth at 9.9 s.
  game.play(3.1);
  EXPECT_EQ(game.player.shieldTime_, 98);
  // Brings the time to 10.3 s, by which ten whole seconds have gone from the shield: 100 - 10 =
  // 90.
  game.play(7.2);
  EXPECT_EQ(game.player.shieldTime_, 90);
  EXPECT_TRUE(game.shows("+0%"));
  EXPECT_THAT(game.takeTips(), ElementsAre(text("heroAddExpAndRatioTimeOutTips")));
}

TEST(HudCounters, TheBonusTakesTouchesFourTimesAsWideAsItsMarkAndTwiceAsHigh) {
  TestHud game;
  game.player.ExpAddRate = 0.2;
  game.player.ExpAddExpireTimestamp = gameClock().now() + 600;
  game.enter(12);
  const Point middle = game.find("+20%")->parent()->worldBounds().center();
  const double mark = game.find("home_icon_2/exp_add.png")->worldBounds().width;
  // Four marks wide means two to each side of the middle and two high means one up, so 1.9 and 0.9
  // lie just inside the edges.
  for (const Point off : {Point{1.9 * mark, 0}, Point{-1.9 * mark, 0}, Point{0, 0.9 * mark}}) {
    game.tapAt(middle + off);
    EXPECT_THAT(game.takeTips(),
                ElementsAre(text("heroAddExpAndRatioTimeExpireTips", 20, tools::convertTimeSecondsToStr(600))));
  }
}

TEST(HudCounters, TheBonusCutsItsFractionOff) {
  // 0.155 tells cutting from rounding, which would give 16. 0.29 guards against cutting too much:
  // as a double, 0.29 * 100 is 28.999999999999996, and a bare cut would show 28.
  for (const auto& [rate, shown] : {std::pair{0.155, "+15%"}, {0.29, "+29%"}, {0.2, "+20%"}}) {
    TestHud game;
    game.player.ExpAddRate = rate;
    game.enter(12);
    EXPECT_TRUE(game.shows(shown)) << rate;
  }
}

// A step that shows a counter shows its bar and its icon; its "+" goes with the rest.
TEST(HudCounters, ATutorialStepNamingACounterHidesItsPlus) {
  TestHud game;
  game.player.builderAmount_ = 4;
  game.enter();
  ASSERT_EQ(game.pluses().size(), 3u);
  homeHud()->showOnly(std::vector<std::string>{"JEWEL", "BUILDER", "SHIELD"});
  game.frames(1);
  EXPECT_TRUE(game.has("BUILDER") && game.buttonOf("BUILDER").visible());
  EXPECT_TRUE(game.pluses().empty());
  // No list at all lifts the restriction, and the pluses come back without the HUD being built
  // again.
  homeHud()->showOnly(std::nullopt);
  game.frames(1);
  EXPECT_EQ(game.pluses().size(), 3u);
}

TEST(HudCounters, SpentGemsCountWhileTheRichRankingRuns) {
  TestHud game;
  global::allAcivityTime[ACTIVITY_RICH_RANKING].endTime = gameClock().now() + 3;
  game.enter();
  // Each change gets 2 s, and the ranking ends after 3. The 50 spent first counts; the 20 gained
  // takes nothing off; the last 5 are spent at about 4 s, after the end, so the total stays 50 and
  // not 55. The rank is asked for after each change, even the last.
  for (const int change : {-50, 20, -5}) {
    game.takeSent();
    game.player.addGems(change);
    game.play(2);
    EXPECT_THAT(game.takeSentIds(), Contains(C2S_GET_RICH_RANK));
  }
  EXPECT_EQ(global::playerAccGem, 50);
  EXPECT_TRUE(game.shows("65"));
}

TEST(HudServices, OneChannelHearsOfTheRoleOnceALogin) {
  TestHud game({"channel=13"});
  game.enter();
  game.enter();  // Home again, in the same login.
  ASSERT_EQ(bridge().callsOf("submitExtendData").size(), 1u);
  EXPECT_EQ(bridge().callsOf("submitExtendData")[0].arguments[1], "Ann");

  // Marks a new login: without it the next enter would count as coming home again, and the role
  // would not be submitted a second time.
  cleanPlayerData();  // The login reply of the account that comes next.
  game.player.playerName_ = "Bea";
  game.enter();
  ASSERT_EQ(bridge().callsOf("submitExtendData").size(), 2u);
  EXPECT_EQ(bridge().callsOf("submitExtendData")[1].arguments[1], "Bea");
}

TEST(HudServices, TheFriendsSheetIsHeldWhileAHudLives) {
  TestHud game;
  const std::string sheet = g_res_prefix + "ui/friends/friends.plist";
  const int asked = resmng::plistCount(sheet), returned = resmng::plistReturns(sheet);
  game.enter();
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  EXPECT_EQ(resmng::plistReturns(sheet), returned);
  // Each HUD asks for the sheet itself and the one that goes returns its own hold, so two requests
  // and one return leave one hold for the living HUD.
  game.enter(1, true);  // A visit's HUD replaces the home's.
  EXPECT_EQ(resmng::plistCount(sheet), asked + 2);
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

TEST(RepairBanner, RestoresEachBuildingInItsTimeAndOffersTheLog) {
  TestHud game;
  StandInScreen<to::BattleLog> log;
  // Has to arrive before enter, so that the HUD opens with the banner in place of the builder
  // counter. The entry with id 999 must not disturb the repair of the other two.
  game.receive(RepairBuildingInfoPush{{{game.hall, 9}, {game.barracks, 3}, {999, 2}}});
  game.enter();
  const auto stands = [&](int id) { return game.obj(id).buildingView().sprite().visible(); };
  EXPECT_FALSE(stands(game.hall) || stands(game.barracks) || game.has("BUILDER"));
  EXPECT_EQ(global::g_repairBuildNeedGem, 2);
  // While repairs run, the attack button answers with a tip.
  game.press("ATTACK");
  EXPECT_THAT(game.takeTips(), ElementsAre(text("ui_objAttrLayer_repairBuilding_repair_city")));

  game.play(4.2);
  EXPECT_TRUE(stands(game.barracks) && !stands(game.hall));
  EXPECT_TRUE(game.shows(text("repair_progress", 50)));
  // Makes 8.2 s in all: the hall is back before its full 9 s are over, and the counters return
  // with it.
  game.play(4);
  EXPECT_TRUE(stands(game.hall) && game.has("BUILDER") && game.has("SHIELD"));
  EXPECT_FALSE(game.obj(game.hall).data().isBreaken);
  game.tap(text("ui_objAttrLayer_repairBuilding_repairTipsBtnOK_"));
  EXPECT_TRUE(log.open);
}

// The banner brings its sheets for as long as it shows, and asks the price it was given until its first second ends.
TEST(RepairBanner, HoldsItsSheetsAndTheOpeningPriceUntilTheFirstSecond) {
  TestHud game;
  const std::string raid = g_res_prefix + "ui/battlelog/enemy_raid.plist";
  const std::string heads = g_res_prefix + "ui/battle_damage_repair/battle_damage_repair.plist";
  const int asked = resmng::plistCount(raid) + resmng::plistCount(heads);
  const int returned = resmng::plistReturns(raid) + resmng::plistReturns(heads);
  // A wall beside the hall gives two buildings of different size, and so both ruin pictures.
  const int wall = game.put(WALL_TYPE, 1, {30, 30}).id;
  game.receive(RepairBuildingInfoPush{{{game.hall, 600}, {wall, 60}}});
  game.enter();
  EXPECT_EQ(resmng::plistCount(raid) + resmng::plistCount(heads), asked + 2);

  const Node* banner = game.find("repair_bg.png");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->worldBounds().size(), (Size{492, 114}));
  EXPECT_TRUE(game.shows("enemy_raid/message_bubble.png") && game.shows("pg_black.png"));
  EXPECT_TRUE(game.shows("10") && !game.shows("20"));
  EXPECT_TRUE(game.shows("build_ruin_1.png") && game.shows("build_ruin_2.png")) << "by the size of each building";
  const double startWidth = game.find("loading/loading_01.png")->worldBounds().width;
  EXPECT_NEAR(startWidth, 10, 0.01);

  game.play(1.05);
  EXPECT_TRUE(game.shows("20") && !game.shows("10"));
  // One second of 600 would be 360 / 600 = 0.6 points, so the bar keeps its least width of 10.
  EXPECT_NEAR(game.find("loading/loading_01.png")->worldBounds().width, startWidth, 0.01) << "1 s of 600 is below 3 %";
  // Brings the time to 21 whole seconds. With a total of about 600 s that is some 12.6 points,
  // past the least width, so the bar now follows the time.
  game.play(20);
  const double total = global::g_repairBuildMaxTime;
  EXPECT_NEAR(game.find("loading/loading_01.png")->worldBounds().width, 360 * 21 / total, 0.01);

  // Ending the repair by its flag, long before the time is up, must also take the banner away and
  // return both sheets.
  global::g_repairBuildIsFinish = true;
  game.play(1);
  EXPECT_FALSE(game.shows("repair_bg.png"));
  EXPECT_EQ(resmng::plistReturns(raid) + resmng::plistReturns(heads), returned + 2);
}

TEST(RepairBanner, TheLastSecondsAreNotShown) {
  TestHud game;
  game.receive(RepairBuildingInfoPush{{{game.hall, 2}}});
  game.enter();
  // With 2 s left on arrival the repair counts as done while the HUD is built: the list is
  // emptied, the hall is whole and the builder counter is there without any time being played.
  EXPECT_TRUE(global::g_repairBuildingData.empty() && game.has("BUILDER"));
  EXPECT_FALSE(game.shows("repair_bg.png") || game.obj(game.hall).data().isBreaken);
}

}  // namespace
}  // namespace stockade
