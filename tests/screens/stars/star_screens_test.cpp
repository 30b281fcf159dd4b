#include <numeric>
#include <ranges>

#include "config/tables/heroes.h"
#include "engine/text/text_style.h"
#include "foundation/diagnostics/error_reports.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/stars/star_packets.h"
#include "screens/stars/astrology_screen.h"
#include "screens/stars/credits_exchange_screen.h"
#include "screens/stars/pick_path.h"
#include "screens/stars/star_equipment_screen.h"
#include "session/stars/divination.h"
#include "tests/support/screens/test_home_scene.h"
#include "tools/sight/sight.h"
#include "village/presentation/hero/hero_services.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/questions.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"
#include "widgets/stars/lucky_star.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kDimBlade = 1;     // Group 1, quality 1.
constexpr int kDimShield = 11;   // Group 2.
constexpr int kClearHeart = 71;  // Group 3.
constexpr int kRadiantBlade = 151;
constexpr int kBlazingHourglass = 231;  // Of the longest names.

std::vector<int> idsOf(const StarList& stars) {
  std::vector<int> ids;
  for (const playerStar& star : stars) ids.push_back(star.Id);
  return ids;
}

class StarScreens : public TestHomeScene {
 protected:
  void putHero(int level) {
    const objData& station = put(HERO_STATION, 1, {10, 10});
    const HeroRow& row = *global::getHeroConfigByTypeAndLevel(2, level);
    global::homeData.tHeros.push_back({.Name = "Ann",
                                       .BelongType = HERO_SELF,
                                       .HeroConfigId = row.id,
                                       .hp = config::heroFullHp(row.id),
                                       .HeroBuildingId = station.id});
  }
  void bagOf(int count, int starLuckId = kDimBlade) {
    player.star_bag_.clear();
    for (int id = 1; id <= count; ++id) player.star_bag_.push_back({.Id = id, .StarLuckId = starLuckId});
  }
  ui_star_equipment_t& openEquipment() {
    showScreen(to::StarEquipment{});
    frames(1);
    return *ui_star_equipment_t::g_layer;
  }
  void drag(Point from, Point to) {
    engine().input().press(from);
    for (int step = 1; step <= 4; ++step) {
      engine().input().move(from + (to - from) * (step / 4.0));
      frames(1);
    }
    engine().input().release(to);
    frames(1);
  }
  void drag(int from, int to) {
    ui_star_equipment_t& screen = *ui_star_equipment_t::g_layer;
    drag(screen.worldOf(from), screen.worldOf(to));
  }
  int starAt(int place) const {
    const auto& entries = ui_star_equipment_t::g_layer->entries();
    const auto found = entries.find(place);
    return found == entries.end() ? 0 : found->second.starId;
  }
};

TEST_F(StarScreens, TwoOpenRowsShowTenStarsAndLockTheRest) {
  player.OpenRow = 2;
  bagOf(12);
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  for (int place = 1; place <= 10; ++place) EXPECT_EQ(starAt(place), place);
  for (int place = 11; place <= 20; ++place) EXPECT_TRUE(screen.isClosed(place)) << place;
  for (int place = 21; place <= 24; ++place) EXPECT_TRUE(screen.isClosed(place)) << "no hero, no holes";

  // A touch on any lock offers the next row; with too few gems OK leads to the shop and nothing is sent.
  player.OpenRow = 3;
  player.gem_ = 100;
  engine().input().tap(screen.worldOf(18));
  frames(1);
  EXPECT_TRUE(shows(text("starEquipmentunLockContent", 400)));
  ASSERT_TRUE(ui_okCancelLayer_t::g_layer);
  EXPECT_EQ(ui_okCancelLayer_t::g_layer->okButton().parent()->touchPriority(), kMenuPriority - 2)
      << "above the screen's own touches, as the merge questions are";
  tap(text("ui_okCancelLayer_ok"));
  frames(1);
  EXPECT_THAT(takeSentIds(), Not(Contains(C2S_OPEN_STAR_ROW)));
}

TEST_F(StarScreens, APlaceOutOfRangeOrRowsBeyondTheBagAreFaultsAndWornStarsStandLarger) {
  EXPECT_THAT([] { ui_star_equipment_t::getPositionByIndex(25); },
              ThrowsMessage<ScriptError>(HasSubstr("invalid _idx, out of range")));
  Node worn, bagged;
  updateSpriteScale(worn, 21);
  updateSpriteScale(bagged, 20);
  EXPECT_GT(worn.scaleX(), bagged.scaleX());
  enterHome();
  openEquipment();
  player.OpenRow = 5;
  EXPECT_THAT([] { ui_star_equipment_t::g_layer->updatedBatchNode(); },
              ThrowsMessage<ScriptError>(HasSubstr("invalid config, global.g_mainPlayer.OpenRow-->5")));

  // Every bag star is checked, the unshown ones beyond the open rows too.
  player.OpenRow = 2;
  bagOf(12);
  player.star_bag_.back().HopePos = 21;
  EXPECT_THAT([] { ui_star_equipment_t::g_layer->updatedBatchNode(); },
              ThrowsMessage<ScriptError>(HasSubstr("star_bag_ error, invalid k = 21")));
  player.OpenRow = 0;
}

// A worn star that the record puts in a hole the hero's level keeps closed is told of, and takes that hole: its lock
// goes, and a bag star dropped on it offers the merge as on any worn star.
TEST_F(StarScreens, AWornStarInAClosedHoleIsReportedAndTakesTheHole) {
  struct Reports : Listening<ErrorReportHost> {
    Identity identity() const override { return {}; }
    void appendToErrorLog(const std::string&) override {}
    void uploadErrorReport(const std::string& report, const std::string& label) override {
      texts.push_back(label + " " + report);
    }
    void loseConnection() override {}
    std::vector<std::string> texts;
  } reports;
  player.OpenRow = 1;
  bagOf(1);
  player.star_equip_hero = {{.Id = 50, .StarLuckId = kDimShield, .HopePos = 2}};
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  EXPECT_THAT(reports.texts, ElementsAre(AllOf(HasSubstr("ui_star_equipment_t.updatedBatchNode"),
                                               HasSubstr("error at tNowEquipStar_, holeIndex:22, btnIndex:3"))));
  EXPECT_EQ(starAt(22), 50);
  EXPECT_FALSE(screen.isClosed(22));
  EXPECT_TRUE(screen.isClosed(21));
  const auto locksAt = [&screen](int place) {
    return std::ranges::count_if(lookAround(), [&](const Sighting& seen) {
      return seen.name == "star_equipment_lock.png" && seen.area.contains(screen.worldOf(place));
    });
  };
  EXPECT_EQ(locksAt(22), 0);
  EXPECT_EQ(locksAt(21), 1);

  drag(1, 22);
  EXPECT_TRUE(shows(text("luckyStarMerge")));
}

TEST_F(StarScreens, MergeAllTakesTheShownOrderAndKeepsTheUnshownStarsEvenOnCancel) {
  player.OpenRow = 2;
  bagOf(12);
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  const auto mergeAllAndCancel = [this] {
    tap(text("aKeyToSynthesize"));
    ASSERT_TRUE(ui_okCancelLayer_t::g_layer);
    EXPECT_TRUE(player.MergeLock);
    tap(text("ui_okCancelLayer_cancel"));
    frames(1);
    EXPECT_FALSE(player.MergeLock);
  };
  mergeAllAndCancel();
  EXPECT_THAT(idsOf(player.star_bag_), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));

  player.OpenRow = 3;
  screen.updatedBatchNode();
  drag(2, 14);
  EXPECT_EQ(starAt(14), 2);
  EXPECT_THAT(takeSentIds(), IsEmpty());
  mergeAllAndCancel();
  EXPECT_THAT(idsOf(player.star_bag_), ElementsAre(1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2));
}

TEST_F(StarScreens, AMergeQuestionThatAnotherReplacesLetsTheMergeGo) {
  bagOf(3);
  enterHome();
  openEquipment();
  drag(1, 2);
  ASSERT_TRUE(player.MergeLock);
  ask({.title = "Another", .content = "question"});
  frames(12);
  EXPECT_FALSE(player.MergeLock);
  EXPECT_EQ(starAt(1), 1);
  EXPECT_THAT(takeSentIds(), Not(Contains(C2S_STAR_MERGE)));
}

// A touch taken away mid-drag (the window minimised, the curtain closing) ends as a release there does: the star goes
// home, and the next touch is a touch of its own rather than the old drag's end.
TEST_F(StarScreens, ACancelledDragEndsWhereTheFingerWas) {
  bagOf(3);
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  const Point between = (screen.worldOf(1) + screen.worldOf(2)) * 0.5;
  engine().input().press(screen.worldOf(1));
  engine().input().move(between);
  frames(1);
  engine().input().cancelTouches();
  play(0.5);
  EXPECT_EQ(screen.entries().at(1).sprite->position(), ui_star_equipment_t::getPositionByIndex(1));

  engine().input().tap(screen.worldOf(2));
  frames(1);
  EXPECT_FALSE(ui_okCancelLayer_t::g_layer) << "no merge of the cancelled drag";
  EXPECT_FALSE(player.MergeLock);
  EXPECT_TRUE(screen.popup().isOpen());
  EXPECT_EQ(starAt(1), 1);
  EXPECT_EQ(starAt(2), 2);
}

// A star gliding home when its holes are redrawn (a tab switch, a reply) never ends its glide: the screen must take
// drags again all the same.
TEST_F(StarScreens, ARedrawDuringTheGlideHomeLeavesTheStarsFreeToDrag) {
  bagOf(3);
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  drag(screen.worldOf(1), (screen.worldOf(1) + screen.worldOf(2)) * 0.5);
  tap(text("armOfTheServices"));
  tap(text("ui_hero_choose_title"));
  drag(2, 3);
  EXPECT_TRUE(player.MergeLock);
  EXPECT_TRUE(ui_okCancelLayer_t::g_layer);
}

TEST_F(StarScreens, DraggingEquipsByTheReplysStarAndSwitchingTabsRedraws) {
  putHero(30);
  player.star_bag_ = {{.Id = 1, .StarLuckId = kDimBlade}, {.Id = 2, .StarLuckId = kDimShield}};
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  EXPECT_FALSE(screen.isClosed(22));
  EXPECT_TRUE(screen.isClosed(23));
  drag(2, 22);
  EXPECT_THAT(takeSent<StarEquipRequest>(), ElementsAre(FieldsAre(2, EQUIP_STAR_TYPE_HERO, 2)));
  EXPECT_TRUE(player.EquipLock);

  // While it waits, the player looks at the troops; the reply then redraws that tab from the record.
  tap(text("armOfTheServices"));
  receive(StarEquipReply{FLAG_S2C_STAR_MAN_SUCC, 2, EQUIP_STAR_TYPE_HERO});
  EXPECT_FALSE(player.EquipLock);
  EXPECT_THAT(idsOf(player.star_equip_hero), ElementsAre(2));
  EXPECT_EQ(starAt(22), 0);
  EXPECT_EQ(starAt(1), 1);
  tap(text("ui_hero_choose_title"));
  EXPECT_EQ(starAt(22), 2);

  // A group that the hero wears already glides back with its tip.
  player.star_bag_.push_back({.Id = 3, .StarLuckId = 12});
  screen.updatedBatchNode();
  takeTips();
  drag(2, 21);
  EXPECT_THAT(takeTips(), Contains(text("star_man_equip_group_limit")));
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// A refusal glides the star home on the tab that the reply names, and moves nothing on another.
TEST_F(StarScreens, ARefusedEquipGlidesBackOnTheTabThatItsReplyNames) {
  putHero(30);
  bagOf(2);
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  const Point home = ui_star_equipment_t::getPositionByIndex(2);
  drag(2, 22);
  receive(StarEquipReply{FLAG_S2C_STAR_MAN_FAIL, 2, EQUIP_STAR_TYPE_ARMY});
  play(0.5);
  EXPECT_FALSE(player.EquipLock);
  EXPECT_NE(screen.entries().at(2).sprite->position(), home);

  screen.updatedBatchNode();
  drag(2, 22);
  ASSERT_TRUE(player.EquipLock);
  receive(StarEquipReply{FLAG_S2C_STAR_MAN_FAIL, 2, EQUIP_STAR_TYPE_HERO});
  play(0.5);
  EXPECT_FALSE(player.EquipLock);
  EXPECT_EQ(starAt(2), 2);
  EXPECT_EQ(screen.entries().at(2).sprite->position(), home);
}

// A worn star's long name takes a second line of the caption's type rather than one line of a type half as big.
TEST_F(StarScreens, AWornStarsLongNameKeepsItsTypeOnTwoLines) {
  putHero(30);
  player.star_equip_hero = {{.Id = 1, .StarLuckId = kBlazingHourglass, .HopePos = 1}};
  enterHome();
  openEquipment();
  ASSERT_EQ(starAt(21), 1);
  const auto* name = dynamic_cast<const Label*>(find(config::star_luck_config().at(kBlazingHourglass).name));
  ASSERT_NE(name, nullptr);
  EXPECT_GT(name->worldBounds().height, 30);
}

// A star carried between the bag and a hole takes the captions of its new place: a worn star's name takes two lines of
// the caption's size, and the bag's one line of its column.
TEST_F(StarScreens, AMovedStarIsCaptionedAsItsNewPlaceIs) {
  putHero(30);
  player.star_bag_ = {{.Id = 1, .StarLuckId = kBlazingHourglass}};
  enterHome();
  openEquipment();
  const std::string& name = config::star_luck_config().at(kBlazingHourglass).name;
  const auto heightOfName = [this, &name] {
    const auto* shown = dynamic_cast<const Label*>(find(name));
    return shown ? shown->worldBounds().height : 0.0;
  };
  EXPECT_GT(heightOfName(), 0);
  EXPECT_LT(heightOfName(), 30);
  drag(1, 21);
  receive(StarEquipReply{FLAG_S2C_STAR_MAN_SUCC, 1, EQUIP_STAR_TYPE_HERO});
  ASSERT_EQ(starAt(21), 1);
  const auto* worn = dynamic_cast<const Label*>(find(name));
  ASSERT_NE(worn, nullptr);
  EXPECT_GT(worn->worldBounds().height, 30);

  drag(21, 1);
  receive(StarUnEquipReply{FLAG_S2C_STAR_MAN_SUCC, 1});
  ASSERT_EQ(starAt(1), 1);
  EXPECT_GT(heightOfName(), 0);
  EXPECT_LT(heightOfName(), 30);
}

TEST_F(StarScreens, ATapTellsOfAStarAndTheLockButtonLocksIt) {
  bagOf(2);
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  tap(text("astrologyLock"));
  EXPECT_THAT(takeTips(), Contains(text("starEquipmentLockTips")));
  engine().input().tap(screen.worldOf(2));
  frames(1);
  EXPECT_TRUE(screen.popup().isOpen());
  tap(text("astrologyLock"));
  EXPECT_EQ(player.star_bag_[1].IsLocked, 1);
  EXPECT_TRUE(screen.entries().at(2).lockSprite);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_STAR_LOCK));

  // A locked star dropped on another glides home, and for a moment nothing else can be picked.
  drag(2, 1);
  EXPECT_FALSE(player.MergeLock);
  EXPECT_EQ(starAt(2), 2);
}

// The star chosen for the lock belongs to its holes as they were laid: a tab switch or a rebuild lets the choice go, so
// the lock never reaches the star that the same place holds afterwards.
TEST_F(StarScreens, ATabSwitchOrARebuildLetsTheChosenStarGo) {
  putHero(30);
  player.OpenRow = 2;
  bagOf(1);
  player.star_equip_hero = {{.Id = 11, .StarLuckId = kDimShield, .HopePos = 1}};
  player.star_equip_army = {{.Id = 12, .StarLuckId = kClearHeart, .HopePos = 1}};
  enterHome();
  ui_star_equipment_t& screen = openEquipment();
  const auto chooseAndThen = [&](int place, const std::function<void()>& then) {
    engine().input().tap(screen.worldOf(place));
    frames(1);
    then();
    takeTips();
    tap(text("astrologyLock"));
    EXPECT_THAT(takeTips(), Contains(text("starEquipmentLockTips")));
    EXPECT_THAT(takeSentIds(), IsEmpty());
  };

  chooseAndThen(21, [this] { tap(text("armOfTheServices")); });
  EXPECT_EQ(starAt(21), 12);
  EXPECT_EQ(player.star_equip_army[0].IsLocked, 0);
  EXPECT_EQ(player.star_equip_hero[0].IsLocked, 0);

  chooseAndThen(1, [this] { receive(OpenStarRowReply{FLAG_S2C_STAR_MAN_SUCC}); });
  EXPECT_EQ(player.OpenRow, 3);
  EXPECT_EQ(player.star_bag_[0].IsLocked, 0);

  // Chosen and left alone, the star keeps its choice: the lock switches it and switches it back.
  engine().input().tap(screen.worldOf(21));
  frames(1);
  tap(text("astrologyLock"));
  EXPECT_EQ(player.star_equip_army[0].IsLocked, 1);
  tap(text("astrologyLock"));
  EXPECT_EQ(player.star_equip_army[0].IsLocked, 0);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_STAR_LOCK, C2S_STAR_LOCK));
}

class Divining : public StarScreens {
 protected:
  Divining() {
    player.free_divine_count = 20;
    enterHome();
  }
  ui_astrology_t& open() {
    showScreen(to::Divination{});
    frames(1);
    return *ui_astrology_t::g_layer;
  }
  bool greyed(std::string_view button) {
    return dynamic_cast<const Sprite&>(*static_cast<Button*>(ui_astrology_t::g_layer->exposed(button))->face()).grey();
  }
  void divined(int id, int starLuckId, int opened = 0) {
    receive(DivineReply{FLAG_S2C_DIVINE_SUCC, opened, id, starLuckId});
  }
};

TEST_F(Divining, AStargazerSendsAndItsStarJoinsTheBooth) {
  ui_astrology_t& screen = open();
  tap("astrology_warrior.png");
  EXPECT_THAT(takeSent<DivineRequest>(), ElementsAre(FieldsAre(1, false)));
  EXPECT_EQ(player.free_divine_count, 19);
  divined(7, kRadiantBlade);
  EXPECT_THAT(screen.shownStars(), ElementsAre(Pair(7, Field(&ui_astrology_t::Shown::index, 1))));
  engine().input().tap(screen.shownStars().at(7).item->worldBounds().center());
  frames(1);
  EXPECT_TRUE(screen.popup().isOpen());
}

// A divination closes the stargazer that was used, unless it is the first, and may open the next one.
TEST_F(Divining, AStarFromAStargazerShowsWhichStargazersAreNowOpen) {
  player.Stargazers = {true, true, false, false, false};
  ui_astrology_t& screen = open();
  const auto isOpen = [&](int level) {
    return static_cast<Button*>(screen.exposed(fmt::format("stargazer{}", level)))->enabled();
  };
  ASSERT_TRUE(isOpen(2));
  ASSERT_FALSE(isOpen(3));
  player.Divine = 2;  // As the request to the second stargazer leaves it.
  divined(7, kRadiantBlade, 3);
  EXPECT_FALSE(isOpen(2));
  EXPECT_TRUE(isOpen(3));
  EXPECT_TRUE(isOpen(1));
  // A failure uses its stargazer up as well.
  player.Divine = 3;
  receive(DivineReply{FLAG_S2C_DIVINE_FAIL});
  EXPECT_FALSE(isOpen(3));
  EXPECT_TRUE(isOpen(1));
}

TEST_F(Divining, PickingFliesStarsIntoTheBagAndFadesMisfortunesUnderTheirGold) {
  player.star_booth_ = {{.Id = 1, .StarLuckId = kDimBlade}, {.Id = 2, .StarLuckId = kMisfortuneStarId}};
  ui_astrology_t& screen = open();
  tap(text("pickAstrologyStar"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_ONE_KEY_PICKUP));
  receive(StarPickupReply{1, 4000, {1}});
  EXPECT_TRUE(screen.isPicking());
  EXPECT_TRUE(greyed("aKeyToAstrology"));
  EXPECT_TRUE(shows(text("getGoldCoins", 4000)));
  EXPECT_THAT(idsOf(player.star_bag_), ElementsAre(1));
  play(0.5 + 41 * kFrameSeconds);
  EXPECT_FALSE(screen.isPicking());
  EXPECT_FALSE(greyed("aKeyToAstrology"));
  EXPECT_THAT(screen.shownStars(), IsEmpty());
  // The misfortune's gold outlives the redraw: it rises for 2 s and fades for 1 s more.
  play(0.9);
  EXPECT_TRUE(shows(text("getGoldCoins", 4000)));
  play(0.3);
  EXPECT_FALSE(shows(text("getGoldCoins", 4000)));
}

// The display lags the record while a pick plays: a tap finds its star by id, not by its slot.
TEST_F(Divining, AStarTappedDuringAPickIsFoundByItsId) {
  player.star_booth_ = {{.Id = 1, .StarLuckId = kMisfortuneStarId},
                        {.Id = 2, .StarLuckId = kDimBlade},
                        {.Id = 3, .StarLuckId = kRadiantBlade}};
  ui_astrology_t& screen = open();
  receive(StarPickupReply{1, 4000, {3}});
  ASSERT_THAT(idsOf(player.star_booth_), ElementsAre(2));
  engine().input().tap(screen.shownStars().at(2).item->worldBounds().center());
  frames(1);
  EXPECT_TRUE(screen.popup().isOpen());
  EXPECT_TRUE(shows(config::star_luck_config().at(kDimBlade).name + " " + text("vm_building_t_level") + ":1"));
}

TEST_F(Divining, APickOfAStarThatTheBoothDoesNotShowIsAFault) {
  const ui_astrology_t& screen = open();
  EXPECT_THAT(
      [] {
        Listeners<StarBoothListener>::notify(&StarBoothListener::pickStarAnimation, std::vector{99},
                                             std::vector<int>{});
      },
      ThrowsMessage<ScriptError>(HasSubstr("invalid Id")));
  EXPECT_FALSE(screen.isPicking());
}

TEST_F(Divining, ANameWithAWordTooLongForItsLineShrinksRatherThanBreakIt) {
  player.star_booth_ = {{.Id = 1, .StarLuckId = kMisfortuneStarId}};
  open();
  const std::string& name = config::star_luck_config().at(kMisfortuneStarId).name;
  const auto* shown = dynamic_cast<const Label*>(find(name));
  ASSERT_NE(shown, nullptr);
  TextStyle oneLine = shown->style();
  const double width = oneLine.box.width;
  oneLine.box = {};
  for (const auto word : std::views::split(std::string_view(name), ' ')) {
    const std::string_view whole(word.begin(), word.end());
    EXPECT_LE(measureText(whole, oneLine).width, width) << whole;
  }
}

// The refusal names the level that opens the advanced divination, and the counters group their thousands.
TEST_F(Divining, AdvancedDivinationBelowItsLevelNamesThatLevel) {
  player.VipLevel = s_nAdvanceAstrologyLimitVip - 1;
  player.gem_ = 12345;
  ui_astrology_t& screen = open();
  EXPECT_TRUE(shows("12,345"));
  static_cast<Button*>(screen.exposed("advancedAstrology"))->tap();
  frames(1);
  EXPECT_TRUE(shows(text("star_divine_advanced", std::to_string(s_nAdvanceAstrologyLimitVip))));
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// A free divination costs nothing however short the purse; the advanced one takes its gems all the same; a stargazer
// not yet open shows its price in white; a full booth refuses; the pick goes out with an empty booth.
TEST_F(Divining, FreeDivinationsAdvancedOnesFullBoothsAndClosedStargazers) {
  player.VipLevel = s_nAdvanceAstrologyLimitVip;
  player.gem_ = 25;
  player.Stargazers = {true, false, false, false, false};
  player.gem_ = 0;  // No open stargazer is short of it: stargazer 1 is free, and the closed ones are white.
  ui_astrology_t& screen = open();
  const std::function<int(const Node&)> reds = [&reds](const Node& node) {
    const auto* shown = dynamic_cast<const Label*>(&node);
    int count = shown && shown->style().color == COLOR_RED ? 1 : 0;
    for (const Ref<Node>& child : node.children()) count += reds(*child);
    return count;
  };
  const Node& row = *screen.exposed("stargazer5")->parent();
  EXPECT_EQ(reds(row), 2) << "the advanced button's two price labels alone";
  player.gem_ = 25;
  screen.updateStargazerCostLabelColor();
  EXPECT_EQ(reds(row), 0);

  tap("astrology_warrior.png");
  EXPECT_EQ(player.free_divine_count, 19);
  divined(1, kDimBlade);
  static_cast<Button*>(screen.exposed("advancedAstrology"))->tap();
  EXPECT_EQ(player.gem_, 5);
  EXPECT_EQ(player.free_divine_count, 19);
  EXPECT_THAT(takeSent<DivineRequest>(), ElementsAre(FieldsAre(1, false), FieldsAre(4, true)));
  divined(2, kDimBlade);

  player.star_booth_.assign(16, {.StarLuckId = kDimBlade});
  takeTips();
  tap("astrology_warrior.png");
  EXPECT_THAT(takeTips(), ElementsAre(text("star_divine_cell_limit")));
  player.star_booth_.clear();
  tap(text("pickAstrologyStar"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_ONE_KEY_PICKUP));
}

TEST_F(Divining, OneKeyRepeatsEveryHalfSecondAndStopsSilentlyAtSixteen) {
  player.VipLevel = 1;
  player.star_booth_.assign(14, {.StarLuckId = kDimBlade});
  for (int i = 0; i < 14; ++i) player.star_booth_[i].Id = 100 + i;
  ui_astrology_t& screen = open();
  tap(text("aKeyToAstrology"));
  EXPECT_TRUE(screen.isOneKeyRunning());
  EXPECT_TRUE(shows(text("stopAnstrology")));
  EXPECT_TRUE(greyed("pickAstrologyStar"));
  EXPECT_THAT(takeSent<DivineRequest>(), SizeIs(1));
  play(0.5);
  EXPECT_THAT(takeSent<DivineRequest>(), IsEmpty());  // The reply has not come.
  divined(1, kDimBlade);
  play(0.5);
  EXPECT_THAT(takeSent<DivineRequest>(), SizeIs(1));
  divined(2, kDimBlade);
  takeTips();
  play(0.5);
  EXPECT_FALSE(screen.isOneKeyRunning());
  EXPECT_TRUE(shows(text("aKeyToAstrology")));
  EXPECT_FALSE(greyed("pickAstrologyStar"));
  EXPECT_THAT(takeTips(), IsEmpty());
}

TEST(PickPath, StartsSixteenStarsAlongItsFortyPoints) {
  const PickPath path = PickPath::through({820, -210});
  EXPECT_THAT(std::vector(path.starts.begin() + 1, path.starts.end()),
              ElementsAre(1, 7, 13, 19, 25, 31, 37, 40, 4, 10, 16, 22, 28, 34, 40, 40));
  std::vector<int> all(kBoothSlots);
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(path.offsetFor(all), 0);
  EXPECT_EQ(path.points[kPathSteps], (Point{820, -210}));
  EXPECT_EQ(boothSlotAt(9), (Point{boothSlotAt(1).x, 91.6}));
}

class Exchanging : public StarScreens {
 protected:
  Exchanging() {
    player.playerLv_ = 20;  // Stardust is used from level 15.
    enterHome();
  }
  ui_credits_exchange_t& open() {
    showScreen(to::CreditsExchange{});
    frames(1);
    return *ui_credits_exchange_t::g_layer;
  }
};

TEST_F(Exchanging, ListsOnlyPricedStarsOfQualityFourAndUp) {
  for (const StarRow* star : creditsExchangeList()) {
    EXPECT_GE(star->color, 4);
    EXPECT_GT(star->worth_point, 0);
  }
  EXPECT_EQ(open().rows(), static_cast<int>(creditsExchangeList().size() + 1) / 2);
}

TEST_F(Exchanging, SuccessLowersThePointsAndARefusedGoodsUseShowsTheRecord) {
  player.PlayerStarPoint = 400;
  player.setBagItems({{19, 3}});
  ui_credits_exchange_t& screen = open();
  tap(text("exchangeButton"));
  const std::vector<StarExchangeRequest> sent = takeSent<StarExchangeRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  receive(StarExchangeReply{FLAG_S2C_STAR_MAN_SUCC, sent[0].starLuckId, 40});
  const int left = 400 - config::star_luck_config().at(sent[0].starLuckId).worth_point;
  EXPECT_EQ(screen.pointsLabel().text(), std::to_string(left));

  tap("home_icon_2/crossAdd.png");
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_THAT(takeSentIds(), Contains(C2S_USE_GOODS));
  receive(encode(UseGoodsReply{FLAG_S2C_USE_GOODS_FAIL, 19, 3, 0}, [](int) { return false; }));
  EXPECT_EQ(screen.pointsLabel().text(), std::to_string(left));
}

// Each sheet that a star screen asks for is given back once when it closes: the screen's own, the hero's picture's and
// those of the stars that its cells show.
TEST_F(Exchanging, EachSheetIsGivenBackAsOftenAsItWasAskedFor) {
  putHero(30);
  const auto counts = [](const std::vector<std::string>& sheets) {
    std::vector<std::pair<int, int>> asked;
    for (const std::string& sheet : sheets) asked.emplace_back(resmng::plistCount(sheet), resmng::plistReturns(sheet));
    return asked;
  };
  const auto balanced = [&counts](const std::vector<std::string>& sheets, const std::function<void()>& openAndClose) {
    const auto before = counts(sheets);
    openAndClose();
    const auto after = counts(sheets);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      // The screen asks once, and each star's picture that shows asks for its own sheet too.
      EXPECT_GE(after[i].first - before[i].first, 1) << sheets[i];
      EXPECT_EQ(after[i].second - before[i].second, after[i].first - before[i].first) << sheets[i];
    }
  };
  balanced({g_res_prefix + "ui/army/soldier_ui.plist"}, [this] {
    openEquipment().close();
    frames(1);
  });
  std::vector<std::string> starSheets;
  for (const StarRow* star : creditsExchangeList()) {
    if (std::ranges::count(starSheets, starSheetOf(star->icon)) == 0) starSheets.push_back(starSheetOf(star->icon));
  }
  ASSERT_THAT(starSheets, Not(IsEmpty()));
  balanced(starSheets, [this] {
    open().close();
    frames(1);
  });
}

}  // namespace
}  // namespace stockade
