#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "config/tables/buildings.h"
#include "foundation/constants/units.h"
#include "protocol/account/profile_packets.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/progress/target_manager.h"
#include "session/progress/targets.h"
#include "session/stars/star_requests.h"
#include "session/tutorial/guide_manager.h"
#include "session/tutorial/guide_presenter.h"
#include "session/village/home.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Record = std::tuple<int, int, int>;

// Stands in for the screens: every place is in sight, and what was shown is written down.
class SeenGuide : public GuidePresenter {
 public:
  bool showTargetArrow(const TargetGuideArrow& place, std::optional<int> type, bool dragMap) override {
    arrows.push_back(place.parent + ":" + place.tag.value_or("") + ":" + (type ? std::to_string(*type) : ""));
    arrowShows = true;
    drags += dragMap;
    return true;
  }
  void removeTargetArrow() override { arrowShows = false; }
  void showTargetCount(int /*tip*/, int count, std::optional<int>) override { counts.push_back(count); }
  void showTargetDialogue(int dialogue) override { dialogues.push_back(dialogue); }
  void setGivenParent(const GuideParent* parent) override { given = parent; }
  const GuideParent* shownScreen(TargetObject screen) override {
    return screen == TARGET_OBJECT_STAR_EQUIP ? &starScreen : nullptr;
  }
  void showTargetWindowGuide() override { ++windowAsked; }
  void openVipTrial() override { ++vipOffers; }

  std::vector<std::string> arrows;
  std::vector<int> counts;
  std::vector<int> dialogues;
  bool arrowShows = false;
  int drags = 0;
  const GuideParent* given = nullptr;
  GuideParent starScreen;  // The session never looks into a screen: only its address is handed on.
  int windowAsked = 0;
  int vipOffers = 0;
  Subscription subscription = Listeners<GuidePresenter>::add(*this);
};

TargetGuideRow guideOf(int id, std::vector<TargetGuideStep> steps) { return {id, std::move(steps)}; }

TargetGuideStep awaiting(int event, GuideSubject type, int next, bool immediately = true,
                         std::vector<TargetGuideRule> check = {}) {
  TargetGuideStep step;
  step.guide_type = event;
  step.data_type = std::move(type);
  step.next = next;
  step.immediately = immediately;
  step.arrow_pos = TargetGuideArrow{.parent = "PARENT", .tag = std::to_string(next)};
  step.check = std::move(check);
  return step;
}

Table<TargetGuideRow> guidesOf(std::vector<TargetGuideRow> rows) {
  std::vector<int> keys;
  for (const TargetGuideRow& row : rows) keys.push_back(row.id);
  return Table<TargetGuideRow>(TableKeys("target_guide_config", keys), std::move(rows));
}

class TargetGuideTest : public testing::Test {
 protected:
  // The tutorial is over, as for every guide.
  void begin(const Table<TargetGuideRow>& guides = config::target_guide_config()) {
    game.logIn();
    manager.emplace(config::guide_config(), guides);
    manager->NewInstance(1, 0, 0);
    game.takeSent();
  }
  std::vector<Record> saved() {
    std::vector<Record> records;
    for (const auto& sent : game.takeSent<NewPlayerGuideRequest>()) {
      records.emplace_back(sent.finishType, sent.guideId, sent.buildId);
    }
    return records;
  }
  int index() const { return manager->targetGuide().index(); }
  static void report(TargetGuideEvent event, std::optional<int> type = {}, std::optional<int> subType = {}) {
    guide::AchieveTargetGuide(event, type, subType);
  }

  TestSession game;
  SeenGuide seen;
  std::optional<GuideManager> manager;
};

// An army camp of the home village holds the troops.
void keepTroops(int type, int count) {
  auto camp = std::make_shared<objData>();
  camp->id = 900;
  camp->buildingId = config::getBuildingConfig(ARMYCAMP_TYPE, 1).id;
  camp->extra_unit = {{type, count, 0}};
  global::homeData.buildingsData.push_back(camp);
}

TEST_F(TargetGuideTest, TheTrainingGuideLeadsFromTheBarracksToTheTrainingScreenAndBack) {
  begin();
  keepTroops(ARMY_BARBARIAN, 18);
  guide::StartTargetGuide(1, ARMY_BARBARIAN, nullptr, true);
  EXPECT_THAT(saved(), ElementsAre(Record{1, 0, 0}));  // Not to be saved.
  EXPECT_THAT(seen.arrows, ElementsAre("building::10"));

  report(TARGET_GUIDE_SELECT_BUILDING, BARRACKS_TYPE);
  EXPECT_EQ(index(), 2);
  report(TARGET_GUIDE_SELECT_BUILDING, GOLDMINE_TYPE);  // Another building: back to the barracks.
  EXPECT_EQ(index(), 1);
  report(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_BUILDING_ATTR, BARRACKS_TYPE);
  EXPECT_EQ(index(), 2);
  report(TARGET_GUIDE_CLICK_OBJ_ATTR, 105);  // Another button: the step stays.
  EXPECT_EQ(index(), 2);
  report(TARGET_GUIDE_CLICK_OBJ_ATTR, 104);

  // The training screen's step waits until the screen says it is open, and then counts from the troops at home.
  EXPECT_EQ(index(), 3);
  const std::size_t shown = seen.arrows.size();
  EXPECT_THAT(saved(), ElementsAre(Record{1, 0, 0}));
  report(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_TRAIN_ARMY);
  EXPECT_EQ(seen.arrows.size(), shown + 1);
  EXPECT_EQ(seen.arrows.back(), "parent_key:tile_{}:1");
  guide::GatherTargetGuide(TARGET_GUIDE_TRAIN_ARMY, ARMY_ARCHER, 1);  // Not the guide's troop.
  EXPECT_EQ(index(), 3);
  guide::GatherTargetGuide(TARGET_GUIDE_TRAIN_ARMY, ARMY_BARBARIAN, 1);
  EXPECT_EQ(index(), 4);
  EXPECT_EQ(manager->targetGuide().count(), 18);
  guide::GatherTargetGuide(TARGET_GUIDE_TRAIN_ARMY, ARMY_BARBARIAN, 1);
  EXPECT_EQ(index(), 4);
  EXPECT_EQ(seen.counts.back(), 19);
  guide::GatherTargetGuide(TARGET_GUIDE_TRAIN_ARMY, ARMY_BARBARIAN, 5);  // Beyond the count passes as well.
  EXPECT_EQ(index(), 5);
  EXPECT_EQ(seen.arrows.back(), "parent_key:closeButton:");

  report(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_TRAIN_ARMY);
  EXPECT_FALSE(manager->IsTargetGuide());
  EXPECT_FALSE(seen.arrowShows);
  EXPECT_THAT(saved(), ElementsAre(Record{1, 0, 0}, Record{1, 0, 0}));  // Step 3 shown again, and the end.
  EXPECT_EQ(seen.windowAsked, 1);
}

// A counting step starts from the troops of the guide's own type at home, whichever troop its reports are of.
TEST_F(TargetGuideTest, ACountStartsFromTheTroopsOfTheGuidesType) {
  TargetGuideStep counting = awaiting(TARGET_GUIDE_TRAIN_ARMY, ARMY_ARCHER, -1);
  counting.data_count = 25;
  const Table<TargetGuideRow> guides = guidesOf({guideOf(1, {counting})});
  begin(guides);
  keepTroops(ARMY_BARBARIAN, 18);
  keepTroops(ARMY_ARCHER, 3);
  guide::StartTargetGuide(1, ARMY_BARBARIAN, nullptr, true);
  EXPECT_EQ(manager->targetGuide().count(), 18);
}

TEST_F(TargetGuideTest, RulesJumpHideOrEndAndAnUnmatchedReportRerunsOnlyAStepThatHasRules) {
  const Table<TargetGuideRow> guides =
      guidesOf({guideOf(2, {awaiting(TARGET_GUIDE_CLICK_BAG, -1, 2, true, {{TARGET_GUIDE_SURE, -1, -1, 0}}),
                            awaiting(TARGET_GUIDE_CLICK_GET_STAR, -1, 3, false, {{TARGET_GUIDE_SURE, -1, -1, 1, true}}),
                            awaiting(TARGET_GUIDE_CLICK_STAR_BAG, -1, -1, false,
                                     {{TARGET_GUIDE_CANCEL, -1, -1, 2}, {TARGET_GUIDE_NEW_OBJECT, 4, 77, -1}})})});
  begin(guides);
  guide::StartTargetGuide(2);
  EXPECT_THAT(saved(), ElementsAre(Record{1, 2, -1}));

  report(TARGET_GUIDE_CANCEL);  // No rule takes it: the step runs again and its arrow shows again.
  EXPECT_TRUE(seen.arrowShows);
  EXPECT_EQ(seen.arrows.size(), 2u);
  report(TARGET_GUIDE_SURE);  // Jump 0 hides the arrow, and the rerun of the immediate step shows it.
  EXPECT_EQ(seen.arrows.size(), 3u);

  report(TARGET_GUIDE_CLICK_BAG);
  EXPECT_EQ(index(), 2);
  EXPECT_EQ(seen.arrows.size(), 3u);  // Not immediate: the previous arrow stays.
  report(TARGET_GUIDE_SURE);          // The fifth value keeps the arrow of step 1 from showing.
  EXPECT_EQ(index(), 1);
  EXPECT_EQ(seen.arrows.size(), 4u);  // Step 1 is immediate all the same.
  report(TARGET_GUIDE_CLICK_BAG);
  report(TARGET_GUIDE_CLICK_GET_STAR);
  EXPECT_EQ(index(), 3);
  report(TARGET_GUIDE_CANCEL);  // Back to 2, shown by the rule.
  EXPECT_EQ(index(), 2);
  EXPECT_EQ(seen.arrows.back(), "PARENT:3:");
  report(TARGET_GUIDE_CLICK_GET_STAR);
  report(TARGET_GUIDE_NEW_OBJECT, 4, 76);  // The sub-type must match too.
  EXPECT_EQ(index(), 3);
  report(TARGET_GUIDE_NEW_OBJECT, 4, 77);
  EXPECT_FALSE(manager->IsTargetGuide());
}

TEST_F(TargetGuideTest, AnEndThatAsksForItRunsTheFinishActionOnceAndAnyOtherEndDropsIt) {
  TargetGuideStep offer = awaiting(TARGET_GUIDE_CLICK_BAG, -1, -2, true, {{TARGET_GUIDE_CANCEL, -1, -1, -1}});
  offer.effect = {"vip"};
  const Table<TargetGuideRow> guides = guidesOf({guideOf(17, {offer})});
  begin(guides);
  int runs = 0;
  guide::StartTargetGuide(17, 5);
  EXPECT_EQ(seen.vipOffers, 1);  // The step's effect.
  guide::SetCurTargetGuideFinishFun([&runs] { ++runs; });
  report(TARGET_GUIDE_CLICK_BAG);
  EXPECT_EQ(runs, 1);
  report(TARGET_GUIDE_CLICK_BAG);
  EXPECT_EQ(runs, 1);

  guide::StartTargetGuide(17, 5);
  guide::SetCurTargetGuideFinishFun([&runs] { ++runs; });
  report(TARGET_GUIDE_CANCEL);
  EXPECT_FALSE(manager->IsTargetGuide());
  EXPECT_EQ(runs, 1);
}

// The level-ten guide offers the VIP trial card at each login until it is used; then it points at the hero station
// and is no longer kept for a login, which would offer a card that is gone.
TEST_F(TargetGuideTest, TheVipTrialIsOfferedUntilItsCardIsUsed) {
  begin();
  guide::StartTargetGuide(15, -1);
  EXPECT_THAT(saved(), ElementsAre(Record{1, 15, -1}));
  guide::CheckTargetGuide();  // A new login before the card is used offers it again.
  EXPECT_EQ(seen.vipOffers, 2);
  report(TARGET_GUIDE_CLICK_USE_BAG, 105);  // A report that the offer does not await leaves it as it is.
  EXPECT_EQ(seen.vipOffers, 2);
  saved();

  report(TARGET_GUIDE_APPLY_VIP);
  EXPECT_EQ(index(), 2);
  EXPECT_EQ(seen.arrows.back(), "building::29");
  EXPECT_THAT(saved(), ElementsAre(Record{1, 0, 0}));
  EXPECT_EQ(seen.vipOffers, 2);
}

TEST_F(TargetGuideTest, TheStarGuidesHideTheBoothOnceAndGoOnIntoEachOther) {
  begin();
  playerStar star;
  star.Id = 7;
  star.StarLuckId = 1;
  global::g_mainPlayer.setStarBooth({star});
  guide::StartTargetGuide(4);
  EXPECT_TRUE(global::nGuideHideStar);
  EXPECT_THAT(global::g_mainPlayer.getStarBooth(), IsEmpty());
  guide::CheckTargetGuide();  // A return home: the hidden stars stay hidden, and are not lost.
  ASSERT_EQ(global::tGuideStarBooth.size(), 1u);

  report(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_STAR_EQUIP);
  report(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_ASTROLOGY);
  EXPECT_TRUE(manager->IsTargetGuideId(5));
  global::g_mainPlayer.DivineLock = true;  // As a divination begins.
  guide::MakeStarDivineData();             // The first divination.
  EXPECT_FALSE(global::nGuideHideStar);
  EXPECT_FALSE(global::g_mainPlayer.isBusy());
  ASSERT_EQ(global::g_mainPlayer.getStarBooth().size(), 1u);
  EXPECT_EQ(global::g_mainPlayer.getStarBooth()[0].Id, 7);

  report(TARGET_GUIDE_CLICK_ASTROLOGER_STAR);
  report(TARGET_GUIDE_CLICK_GET_STAR);
  report(TARGET_GUIDE_CLICK_STAR_BAG);
  report(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_STAR_EQUIP);
  EXPECT_TRUE(manager->IsTargetGuideId(6));
  EXPECT_EQ(seen.given, &seen.starScreen);
  report(TARGET_GUIDE_EQUIP_STAR_HERO, 1);
  EXPECT_FALSE(manager->IsTargetGuide());
  EXPECT_THAT(saved(), ElementsAre(Record{1, 4, -1}, Record{1, 4, -1}, Record{1, 0, 0}, Record{1, 5, -1},
                                   Record{1, 0, 0}, Record{1, 6, -1}, Record{1, 0, 0}));
}

TEST_F(TargetGuideTest, NoGuideStartsDuringTheTutorialAndAReturnHomeSavesAnUnsavedOneThatTheRecordCanHold) {
  game.logIn();
  manager.emplace();
  manager->NewInstance(0, 0, 0);
  game.takeSent();
  guide::StartTargetGuide(9);
  EXPECT_FALSE(manager->IsTargetGuide());
  EXPECT_THAT(saved(), IsEmpty());

  manager->NewInstance(1, 0, 0);
  const int achievement = 10001;  // More than a byte holds.
  guide::StartTargetGuide(20, achievement, nullptr, true);
  guide::CheckTargetGuide();
  EXPECT_TRUE(manager->IsTargetGuideId(20));
  EXPECT_EQ(manager->targetGuide().type(), achievement);
  EXPECT_THAT(saved(), ElementsAre(Record{1, 0, 0}, Record{1, 0, 0}));
  // A type that the record cannot hold is not saved, even when the guide asks to be.
  guide::StartTargetGuide(20, achievement);
  guide::CheckTargetGuide();
  EXPECT_EQ(manager->targetGuide().type(), achievement);
  EXPECT_THAT(saved(), ElementsAre(Record{1, 0, 0}, Record{1, 0, 0}));
  // One that it can hold is saved by the restart at the return home, though it was started not to be.
  guide::StartTargetGuide(1, 1, nullptr, true);
  guide::CheckTargetGuide();
  EXPECT_THAT(saved(), ElementsAre(Record{1, 0, 0}, Record{1, 1, 1}));

  // The saved guide of the last login waits for the village, and starts there from its first step.
  manager->NewInstance(1, 10, -1);
  EXPECT_TRUE(manager->IsTargetGuideId(10));
  EXPECT_FALSE(manager->targetGuide().runs());
  manager->DoCur();
  EXPECT_EQ(index(), 1);
  EXPECT_THAT(saved(), ElementsAre(Record{1, 10, -1}));
}

// Each guide of the game, followed to its end by the reports of the screens that it names.
TEST_F(TargetGuideTest, EveryGuideIsFollowedToItsEnd) {
  struct Case {
    int id;
    std::optional<int> type;
    std::vector<TargetGuideReport> reports;
    std::vector<std::string> arrows;
  };
  using R = TargetGuideReport;
  constexpr int kHeroStationId = 31;
  const std::vector<Case> cases = {
      {1,
       ARMY_BARBARIAN,
       {R{TARGET_GUIDE_SELECT_BUILDING, BARRACKS_TYPE}, R{TARGET_GUIDE_CLICK_OBJ_ATTR, 104},
        R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_TRAIN_ARMY}, R{TARGET_GUIDE_TRAIN_ARMY, 1, 1},
        R{TARGET_GUIDE_TRAIN_ARMY, 1, 20}, R{TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_TRAIN_ARMY}},
       {"building::10", "action_bar::104", "parent_key:tile_{}:1", "parent_key:tile_{}:1", "parent_key:closeButton:"}},
      {2,
       {},
       {R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_PACK}, R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_USE_BAG},
        R{TARGET_GUIDE_CLICK_USE_BAG, 87}},
       {"home_button:BAG:", "parent_key:1:", "parent_key:useButton:"}},
      {3,
       ARMY_ARCHER,
       {R{TARGET_GUIDE_SELECT_BUILDING, LABORATORY_TYPE}, R{TARGET_GUIDE_CLICK_OBJ_ATTR, 110},
        R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_LABORATORY}, R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_ARMY_INFO},
        R{TARGET_GUIDE_UPGRADE_ARMY, ARMY_ARCHER}},
       {"building::11", "action_bar::110", "parent_key:tile_{}:2", "parent_key:upgradeButton_:"}},
      {5,
       {},
       {R{TARGET_GUIDE_CLICK_ASTROLOGER_STAR}, R{TARGET_GUIDE_CLICK_GET_STAR}, R{TARGET_GUIDE_CLICK_STAR_BAG},
        R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_STAR_EQUIP}, R{TARGET_GUIDE_EQUIP_STAR_HERO, 1}},
       {"parent_key:stargazer1:", "parent_key:pickAstrologyStar:", "parent_key:energyPackage:", "parent_key:hole1:"}},
      {9,
       {},
       {R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_TARGET}, R{TARGET_GUIDE_CLICK_TARGET_GUIDE}},
       {"target_window::", "screen:TARGET_GUIDE:23"}},
      {10,
       {},
       {R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_TARGET}, R{TARGET_GUIDE_CLICK_TARGET_GUIDE}},
       {"target_window::", "screen:TARGET_GUIDE:23"}},
      {11,
       GOLDMINE_TYPE,
       {R{TARGET_GUIDE_CLICK_OBJ_ATTR, 102}, R{TARGET_GUIDE_UPGRADE_BUILDING, GOLDMINE_TYPE}},
       {"action_bar::102", "parent_key:upgradeButton_:"}},
      {12,
       GOLDMINE_TYPE,
       {R{TARGET_GUIDE_CLICK_OBJ_ATTR, 107}, R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_SURE_LAYER},
        R{TARGET_GUIDE_SURE, TARGET_OBJECT_SURE_LAYER}},
       {"action_bar::107", "parent_key:okButton:", "parent_key:okButton:"}},
      {13, {}, {R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_STAR_EQUIP}}, {"home_button:ASTROLOGY:"}},
      {14, {}, {R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_GOD_WISH}}, {"home_button:WISH:"}},
      {15,
       {},
       {R{TARGET_GUIDE_APPLY_VIP}, R{TARGET_GUIDE_SELECT_BUILDING, HERO_STATION}, R{TARGET_GUIDE_CLICK_OBJ_ATTR, 116}},
       {"building::29", "action_bar::116"}},
      {16, {}, {R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_TARGET}}, {"target_window::"}},
      {17,
       STONE1_TYPE,
       {R{TARGET_GUIDE_CLICK_OBJ_ATTR, 113}, R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_CONFIRM},
        R{TARGET_GUIDE_SURE, TARGET_OBJECT_CONFIRM}},
       {"action_bar::113", "parent_key:okButton_:", "parent_key:okButton_:"}},
      {18,
       kHeroStationId,
       {R{TARGET_GUIDE_SELECT_BUILDING, HERO_STATION}, R{TARGET_GUIDE_CLICK_OBJ_ATTR, 116}},
       {"building_id::31", "action_bar::116"}},
      {19,
       {},
       {R{TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_ARENA}, R{TARGET_GUIDE_CLICK_ARENA_HERO_SHOW, 1},
        R{TARGET_GUIDE_CLICK_ARENA_BATTLE}},
       {"home_button:ARENA:", "parent_key:examiner:", "parent_key:challengeButton:"}},
      {20, 10001, {R{TARGET_GUIDE_ACHIEVE_RECEIVE, 10001}}, {"achievement_receive::"}},
  };
  begin();
  for (const Case& c : cases) {
    seen.arrows.clear();
    guide::StartTargetGuide(c.id, c.type);
    for (const R& each : c.reports) {
      ASSERT_TRUE(manager->targetGuide().runs()) << "guide " << c.id << " ended early";
      if (each.event == TARGET_GUIDE_TRAIN_ARMY) {
        guide::GatherTargetGuide(each.event, *each.type, *each.subType);
      } else {
        report(each.event, each.type, each.subType);
      }
    }
    EXPECT_FALSE(manager->targetGuide().runs()) << "guide " << c.id;
    EXPECT_EQ(seen.arrows, c.arrows) << "guide " << c.id;
  }
}

TEST_F(TargetGuideTest, TheStarGuideThatOpensTheDivinationGoesOnThere) {
  begin();
  guide::StartTargetGuide(4);
  report(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_STAR_EQUIP);
  EXPECT_EQ(seen.arrows.back(), "parent_key:astrologyButton:");
  report(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_ASTROLOGY);
  EXPECT_TRUE(manager->IsTargetGuideId(5));
  EXPECT_EQ(seen.arrows.back(), "parent_key:stargazer1:");
}

}  // namespace
}  // namespace stockade
