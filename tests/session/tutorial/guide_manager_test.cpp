/*
 * Runs the tutorial's step machine on small chains of steps built by hand. Game events are
 * reported through the guide functions, which take no manager and yet act on the one a test has
 * built. The tests then look at the current step, the requests sent to the server and the calls
 * made on the screens. The order of the start matters: log in, fill the village, set
 * bIsGuideBegin, then NewInstance to read the saved record and DoCur to show the step.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "protocol/account/profile_packets.h"
#include "protocol/battle/campaign_packets.h"
#include "session/account/login.h"
#include "session/account/profile.h"
#include "session/battle/campaign.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/prompts.h"
#include "session/tutorial/guide_manager.h"
#include "session/tutorial/guide_presenter.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// The keys are collected after the sort and before the rows are moved, so that key and row at the
// same position belong together. Tests may therefore list their steps in any order.
Table<GuideStepRow> chainOf(std::vector<GuideStepRow> rows) {
  std::ranges::sort(rows, {}, &GuideStepRow::id);
  std::vector<int> keys;
  for (const GuideStepRow& row : rows) keys.push_back(row.id);
  return Table<GuideStepRow>(TableKeys("guide_config", keys), std::move(rows));
}

// The defaults make a step of group 1 that waits for no count. A subject of -1 accepts any
// sub-type, and a next of 0 makes the step the last one.
GuideStepRow step(int id, int next, GuideEvent type, std::optional<GuideSubject> subject, int count = -1, int gid = 1) {
  GuideStepRow row;
  row.id = id;
  row.gid = gid;
  row.next_id = next;
  row.guide_type = type;
  row.type = std::move(subject);
  row.count = count;
  return row;
}

using Record = std::tuple<int, int, int>;

// Reading takes the requests away, so a second call returns only what was sent since the first.
// Each record holds the finish flag, the group and the village, in that order.
std::vector<Record> saved(TestSession& game) {
  std::vector<Record> records;
  for (const auto& sent : game.takeSent<NewPlayerGuideRequest>()) {
    records.emplace_back(sent.finishType, sent.guideId, sent.buildId);
  }
  return records;
}

// A manager on a chain of its own, started as for a new player once the village shows.
class GuideTest : public testing::Test {
 protected:
  void start(std::vector<GuideStepRow> rows, int group = 0, int data = 0, std::function<void()> village = {}) {
    chain_.emplace(chainOf(std::move(rows)));
    manager_.emplace(*chain_);
    game.logIn();
    // Runs after the login and before DoCur, so the buildings are in place when the first step
    // looks for them.
    if (village) village();
    global::bIsGuideBegin = true;
    manager_->NewInstance(0, group, data);
    manager_->DoCur();
    // Drops what the login and the start sent, so that a test sees only the requests it causes
    // itself.
    game.takeSent();
  }
  // Gives 0 when no step is showing, so a failed comparison prints a number instead of reading
  // through a null pointer.
  int current() const { return manager_->currentStep() ? manager_->currentStep()->id : 0; }

  // Members are destroyed in reverse order: first the manager, then the table it was built on, and
  // the session last. Keep this order when adding members.
  TestSession game;
  std::optional<Table<GuideStepRow>> chain_;
  std::optional<GuideManager> manager_;
};

TEST(GuideRecordTest, TheSavedRecordDecidesWhetherTheTutorialRuns) {
  struct Case {
    int finish, guide, build, level;
    bool over;
    std::optional<int> group, targetGuide;
  };
  // The last two cases differ only in level. The record 0, 4, 6 counts as over at level 5 but
  // resumes group 4 at level 3, even though its finish flag is 0 both times. A set finish flag
  // instead makes the guide number the target guide, 10 or 0.
  for (const Case& c : {Case{0, 0, 0, 1, false, 1, {}}, Case{1, 10, -1, 1, true, {}, 10}, Case{1, 0, 0, 1, true, {}, 0},
                        Case{0, 4, 6, 5, true, {}, {}}, Case{0, 4, 6, 3, false, 4, {}}}) {
    TestSession game;
    game.logIn();
    // The level has to be set before NewInstance, which weighs it together with the record.
    global::g_mainPlayer.setCurLevelAndExp(c.level, 0);
    GuideManager manager;
    manager.NewInstance(c.finish, c.guide, c.build);
    EXPECT_EQ(manager.IsGuideOver(), c.over) << c.finish << c.guide << c.build;
    EXPECT_EQ(manager.IsBattleMode(), !c.over);
    EXPECT_EQ(manager.savedGroup(), c.group);
    EXPECT_EQ(manager.targetGuide().id(), c.targetGuide);
    // A new player's record is all zeros, and the saved village then becomes 1 instead of 0.
    if (c.group == 1 && c.guide == 0) {
      EXPECT_EQ(manager.savedBuildId(), 1);
    }
  }
}

// Achieve does two things: its answer says whether the caller may go on, and a report that fits
// also moves the chain. Event, sub-type and count must all fit, and a refused report leaves the
// step where it was.
TEST_F(GuideTest, AStepTakesOnlyTheReportItWaitsFor) {
  GuideStepRow counted = step(1001, 1002, GUIDE_CLICKBUTTON, "SHOP"s, 3);
  GuideStepRow last = step(1002, 0, GUIDE_COLLECT_RES, -1);
  start({step(1000, 1001, GUIDE_CLICKBUTTON, -1), counted, last});

  EXPECT_FALSE(guide::Achieve(GUIDE_ADDSCENE, "ui_home"s));
  EXPECT_TRUE(guide::Achieve(GUIDE_CLICKBUTTON, "ATTACK"s));  // Any button, and no count.
  EXPECT_EQ(current(), 1001);
  EXPECT_FALSE(guide::Achieve(GUIDE_CLICKBUTTON, "SHOP"s));  // No count is not 3.
  EXPECT_FALSE(guide::Achieve(GUIDE_CLICKBUTTON, "SHOP"s, 2));
  EXPECT_TRUE(guide::Achieve(GUIDE_CLICKBUTTON, "SHOP"s, 3));
  EXPECT_EQ(current(), 1002);
  EXPECT_TRUE(guide::Achieve(GUIDE_COLLECT_RES));  // A wildcard takes no sub-type as well.
  EXPECT_TRUE(manager_->IsGuideOver());
  EXPECT_TRUE(guide::Achieve(GUIDE_CLICKBUTTON, "anything"s));  // Nothing runs: everything goes.
}

TEST_F(GuideTest, PassesLocksTipsAndShortcuts) {
  GuideStepRow first = step(1000, 1001, GUIDE_CLICKBUTTON, "ATTACK"s);
  // A passed sub-type is let through without a tip and without moving the chain.
  first.pass_type = {"SHOP"s};
  first.err_tips = 1;
  // The shortcut listens for another event than the step does and jumps from 1000 straight to
  // 1002, past the normal next step 1001.
  first.skip_to = GuideShortcut{GUIDE_ADDSCENE, "SETTLE_COUNT"s, std::nullopt, 1002};
  GuideStepRow locked = step(1002, 1001, GUIDE_CLICKBUTTON, "SETTING"s);
  locked.lock_pass = true;
  start({first, step(1001, 0, GUIDE_DIALOGUE, 7), locked});

  EXPECT_TRUE(guide::Achieve(GUIDE_CLICKBUTTON, "SHOP"s));
  EXPECT_THAT(game.takeTips(), IsEmpty());
  EXPECT_EQ(current(), 1000);
  // FRIEND is neither the step's own button nor a passed one, so it is refused, and err_tips makes
  // that refusal show one tip.
  EXPECT_FALSE(guide::Achieve(GUIDE_CLICKBUTTON, "FRIEND"s));
  EXPECT_EQ(game.takeTips().size(), 1u);

  EXPECT_TRUE(guide::Achieve(GUIDE_ADDSCENE, "SETTLE_COUNT"s));
  EXPECT_EQ(current(), 1002);
  EXPECT_FALSE(guide::Achieve(GUIDE_CLICKBUTTON, "SETTING"s));  // Moves on, and refuses the press.
  EXPECT_EQ(current(), 1001);
}

// A shortcut is taken by the one sub-type that it names: -1 there is a sub-type like any other, not "any".
TEST_F(GuideTest, AShortcutTakesOnlyItsOwnSubType) {
  GuideStepRow first = step(1000, 1001, GUIDE_DIALOGUE, 1);
  first.skip_to = GuideShortcut{GUIDE_OBJ_DIE, -1, std::nullopt, 1002};
  start({first, step(1001, 0, GUIDE_DIALOGUE, 2), step(1002, 0, GUIDE_DIALOGUE, 3)});
  // A step whose own subject is -1 would accept this 7, but the shortcut does not.
  EXPECT_FALSE(guide::Achieve(GUIDE_OBJ_DIE, 7));
  EXPECT_EQ(current(), 1000);
  guide::Achieve(GUIDE_OBJ_DIE, -1);
  EXPECT_EQ(current(), 1002);
}

TEST_F(GuideTest, ATrainingPressIsCutToWhatTheStepStillNeeds) {
  GuideStepRow talk = step(1002, 0, GUIDE_DIALOGUE, 9);
  talk.dialogue = 9;
  start({step(1000, 1001, GUIDE_BUY_SOLDIER, 1, 5), step(1001, 1002, GUIDE_BUY_SOLDIER, 1, 5), talk});

  // Ten are pressed while five are missing, so the press is allowed and the answer cuts it to 5.
  // The surplus is not carried over: step 1001 wants its own five, which come below as 2 + 3.
  const GatherAnswer overshoot = guide::GatherAchieve(GUIDE_BUY_SOLDIER, 1, 10);
  EXPECT_TRUE(overshoot.allowed);
  EXPECT_EQ(overshoot.stillNeeded, 5);
  EXPECT_EQ(current(), 1001);

  EXPECT_FALSE(guide::GatherAchieve(GUIDE_BUY_SOLDIER, 2, 2).allowed);
  const GatherAnswer some = guide::GatherAchieve(GUIDE_BUY_SOLDIER, 1, 2);
  EXPECT_TRUE(some.allowed);
  EXPECT_EQ(current(), 1001);
  const GatherAnswer rest = guide::GatherAchieve(GUIDE_BUY_SOLDIER, 1, 3);
  EXPECT_TRUE(rest.allowed);
  // The three fit exactly. An empty value means that there is nothing to cut, which is different
  // from a 0.
  EXPECT_EQ(rest.stillNeeded, std::nullopt);
  EXPECT_EQ(current(), 1002);

  // A dialogue step counts whatever comes, and moves on only by its shortcut.
  const GatherAnswer died = guide::GatherAchieve(GUIDE_OBJ_DIE, 1, 1);
  EXPECT_TRUE(died.allowed);
  EXPECT_EQ(died.stillNeeded, 0);
  EXPECT_EQ(current(), 1002);
}

TEST_F(GuideTest, ADropCountsOnlyInsideTheTouchSquare) {
  GuideStepRow drop = step(1000, 0, GUIDE_SENDARMY, -1, 2);
  drop.touch_res = "guide_touch.png";
  drop.touch_area = GuideTouchArea{{100, 100}, 40};
  start({drop});

  // The square reaches 40 from its centre along each axis, edges included. 141 is 41 away and is
  // refused, while (140, 60) is a corner and is taken, though a circle of radius 40 would leave it
  // out. The refused drop does not count: two good ones are still needed afterwards.
  EXPECT_FALSE(guide::GatherAchieve(GUIDE_SENDARMY, 0, 1, Point{141, 100}).allowed);
  EXPECT_TRUE(guide::GatherAchieve(GUIDE_SENDARMY, 0, 1, Point{140, 60}).allowed);
  EXPECT_EQ(current(), 1000);
  EXPECT_TRUE(guide::GatherAchieve(GUIDE_SENDARMY, 0, 1, Point{100, 100}).allowed);
  EXPECT_TRUE(manager_->IsGuideOver());
}

TEST_F(GuideTest, StepChangesSaveTheGroupAndTheVillageAndTheEndHandsOver) {
  GuideStepRow second = step(1001, 1002, GUIDE_CLICKBUTTON, "ATTACK"s, -1, 2);
  second.build_data_id = 2;
  start({step(1000, 1001, GUIDE_DIALOGUE, 1), second, step(1002, 0, GUIDE_CLICKBUTTON, "SHOP"s, -1, 2)});

  guide::Achieve(GUIDE_DIALOGUE, 1);
  // Going from group 1 to group 2 saves the new group, together with the village 2 from the step's
  // build_data_id.
  EXPECT_THAT(saved(game), ElementsAre(Record{0, 2, 2}));
  guide::Achieve(GUIDE_CLICKBUTTON, "ATTACK"s);
  // Step 1002 is in group 2 as well and names no village, so there is nothing new to save.
  EXPECT_THAT(saved(game), IsEmpty());
  guide::Achieve(GUIDE_CLICKBUTTON, "SHOP"s);
  // The end sends two records in this order: first the finish, then the hand-over to guide 10.
  // Either one, read back at a login, means that the tutorial is over.
  EXPECT_THAT(saved(game), ElementsAre(Record{1, 0, 0}, Record{1, 10, -1}));
}

TEST_F(GuideTest, TheFilterHoldsBackWhatWouldChangeTheServersVillage) {
  start({step(1000, 0, GUIDE_CLICKBUTTON, "ATTACK"s, -1, 7)}, 7, 1);

  // Training would change the village on the server and is held back. The name and the tutorial's
  // own record must still get through.
  resmng::sendGsData(gamesvr::packTrainTroops(29, 1, 5));
  resmng::sendGsData(gamesvr::packGsGiveName("Ann", 1));
  resmng::sendGsData(gamesvr::packNewGuide(0, 7, 1));
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GIVE_NAME, C2S_NEW_PLAYER_GUIDE));

  // The campaign is answered here, as far as the group has come.
  resmng::sendGsData(encode(PveProgressRequest{}));
  EXPECT_THAT(game.takeSentIds(), IsEmpty());
  const auto& stages = global::playerPveProgress.data;
  // These stages come without any request having left: the first is won with three stars, and the
  // second is still open with 500 gold to take.
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages.at(1).starNum, 3);
  EXPECT_EQ(stages.at(2).starNum, 0);
  EXPECT_EQ(stages.at(2).restGold, 500);

  // The skip is repeated on purpose: both calls together send two records and one village visit.
  manager_->SkipFreshGuide();
  manager_->SkipFreshGuide();
  // The same request now goes out. Only one training request arrives in all, so the one held back
  // earlier was dropped and not queued.
  resmng::sendGsData(gamesvr::packTrainTroops(29, 1, 5));
  EXPECT_THAT(game.takeSentIds(),
              ElementsAre(C2S_NEW_PLAYER_GUIDE, C2S_NEW_PLAYER_GUIDE, C2S_BUILDINGS_VISIT, C2S_BUILDINGS_TRAIN));
  EXPECT_TRUE(manager_->IsGuideOver());
}

TEST_F(GuideTest, TheUpgradeOfTheScriptedTownHallStaysOnTheClient) {
  // The three steps share the default group, so no change of group sends a record, and the empty
  // list below speaks for the upgrade alone.
  start({step(1000, 101802, GUIDE_CLICKBUTTON, -1), step(101802, 1070, GUIDE_CLICKBUTTON, -1),
         step(1070, 0, GUIDE_CLICKBUTTON, -1)});
  guide::Achieve(GUIDE_CLICKBUTTON, "A"s);
  guide::Achieve(GUIDE_CLICKBUTTON, "B"s);
  EXPECT_EQ(current(), 1070);
  EXPECT_THAT(game.takeSentIds(), IsEmpty());
}

TEST_F(GuideTest, TrainingThatIsAlreadyThereCompletesTheStepWithItsOwnCount) {
  start({step(1000, 1001, GUIDE_CLICKBUTTON, -1), step(1001, 1002, GUIDE_BUY_SOLDIER, 1, 5, 2),
         step(1002, 0, GUIDE_CLICKBUTTON, "ATTACK"s, -1, 2)},
        1, 0, [] {
          auto camp = std::make_shared<objData>(objData{.id = 29, .buildingId = 10901});
          // Eight of kind 1 stand ready and step 1001 wants five. The step is therefore complete
          // as soon as it is reached, and one press leads from 1000 to 1002.
          camp->extra_unit = {{1, 8, 0}};
          global::homeData.buildingsData = {camp};
        });
  guide::Achieve(GUIDE_CLICKBUTTON, "TRAIN"s);
  EXPECT_EQ(current(), 1002);
}

// The elixir flashes after the step's dialog is answered; a training step's count starts from the troops queued.
TEST_F(GuideTest, AStepShowsInItsOrderAndCountsFromWhatIsThere) {
  struct Screens : GuidePresenter {
    void present(const GuideStepRow& step) override { heard.push_back("present " + std::to_string(step.id)); }
    void clickSureOk() override { heard.push_back("ok"); }
    void flashOnResource(const GuideStepRow&) override { heard.push_back("flash"); }
    void showCount(const GuideStepRow&, int count) override { heard.push_back("count " + std::to_string(count)); }
    std::vector<std::string> heard;
    // Declared after the list it writes to, so that the list exists before the first call can
    // arrive and the subscription ends before the list is destroyed.
    Subscription subscription = Listeners<GuidePresenter>::add(*this);
  } screens;
  GuideStepRow flash = step(1001, 1002, static_cast<GuideEvent>(17), -1);
  flash.click_sure_ok = true;
  start({step(1000, 1001, GUIDE_CLICKBUTTON, -1), flash, step(1002, 0, GUIDE_BUY_SOLDIER, 1, 5)}, 1, 0, [] {
    auto camp = std::make_shared<objData>(objData{.id = 29, .buildingId = 10901});
    // Two of the five wanted are there: enough to start the count at 2, too few to complete the
    // step.
    camp->extra_unit = {{1, 2, 0}};
    global::homeData.buildingsData = {camp};
  });
  // The start has already presented step 1000, which is not part of the order checked here.
  screens.heard.clear();
  guide::Achieve(GUIDE_CLICKBUTTON, "A"s);
  guide::Achieve(static_cast<GuideEvent>(17), 3);
  EXPECT_THAT(screens.heard, ElementsAre("present 1001", "ok", "flash", "present 1002", "count 2", "flash"));
}

// A player who left once the last step was done, before its report reached the end, finds the tutorial over.
TEST_F(GuideTest, AGroupResumedPastTheLastStepEndsTheTutorial) {
  chain_.emplace(chainOf({step(1000, 1001, GUIDE_DIALOGUE, 1), step(1001, 0, GUIDE_BUY_BUILDING, 11401)}));
  // Set up by hand because start() throws away what is sent during the start, and here that
  // includes the two closing records.
  manager_.emplace(*chain_);
  game.logIn();
  // The building that the last step waits for already stands, though the saved record still says
  // group 1 and not finished.
  global::homeData.buildingsData = {std::make_shared<objData>(objData{.id = 41, .buildingId = 11401})};
  global::bIsGuideBegin = true;
  manager_->NewInstance(0, 1, 1);
  manager_->DoCur();

  EXPECT_TRUE(manager_->IsGuideOver());
  EXPECT_FALSE(manager_->CanSkip());
  EXPECT_THAT(saved(game), ElementsAre(Record{1, 0, 0}, Record{1, 10, -1}));
  // The hand-over works as after a normal finish: the target guide is already under way.
  EXPECT_TRUE(manager_->targetGuide().runs());
}

// Other prompts wait while the tutorial runs, but the one that a step raises shows, even if it was shown before.
TEST_F(GuideTest, AStepsPromptShowsDuringTheTutorial) {
  GuideStepRow prompted = step(1001, 0, GUIDE_PROMPT, -1);
  prompted.prompt = GuidePrompt{PROMPT_NEW_FUNCTION, 2};
  start({step(1000, 1001, GUIDE_CLICKBUTTON, -1), prompted});
  // Marks prompt 2 as shown before, which would normally keep it from showing again.
  global::g_GameTips[PROMPT_NEW_FUNCTION] = {2};
  // Prompt 3 does not come from a step, so it must not reach the cache while the tutorial runs.
  global::g_mainPlayer.onGamePrompt(PROMPT_NEW_FUNCTION, 3);
  EXPECT_THAT(global::infoCache, IsEmpty());

  guide::Achieve(GUIDE_CLICKBUTTON, "A"s);
  EXPECT_THAT(global::infoCache, ElementsAre(PromptData{PROMPT_NEW_FUNCTION, 2}));
  EXPECT_FALSE(manager_->IsGuideOver());
}

// Another player logging in while a step shows finds the home screens as they are without the tutorial.
TEST_F(GuideTest, ALoginAfterATutorialUnderWayPutsBackTheScreensOwnRules) {
  struct Screens : GuidePresenter {
    void restoreHome() override { ++restored; }
    int restored = 0;
    Subscription subscription = Listeners<GuidePresenter>::add(*this);
  } screens;
  start({step(1000, 0, GUIDE_CLICKBUTTON, "ATTACK"s)});
  // This login arrives while step 1000 is showing, so the home screens are restored. The one after
  // it finds no tutorial under way and must not restore them again.
  manager_->NewInstance(1, 0, 0);
  EXPECT_EQ(screens.restored, 1);
  manager_->NewInstance(1, 0, 0);
  EXPECT_EQ(screens.restored, 1);
}

// The manager holds the tutorial's sheet once while the tutorial runs, and gives it back at the skip, at the finish and
// at the next login; the star equipment's guide asks for it again.
TEST_F(GuideTest, TheTutorialsSheetIsHeldWhileItRunsAndGivenBackOnce) {
  struct Screens : GuidePresenter {
    void askForGuideSheet() override { ++asked; }
    void giveBackGuideSheet() override { ++returned; }
    void forgetMapPoint() override { ++forgotten; }
    int asked = 0, returned = 0, forgotten = 0;
    Subscription subscription = Listeners<GuidePresenter>::add(*this);
  } screens;
  start({step(1000, 0, GUIDE_CLICKBUTTON, "ATTACK"s)});
  // Both NewInstance and DoCur have run by now, yet the sheet was asked for only once.
  EXPECT_EQ(std::tuple(screens.asked, screens.returned), std::tuple(1, 0));
  manager_->SkipFreshGuide();
  manager_->SkipFreshGuide();
  EXPECT_EQ(std::tuple(screens.asked, screens.returned), std::tuple(1, 1));
  // A skip leaves the map point alone, while the finish further down has it forgotten once.
  EXPECT_EQ(screens.forgotten, 0);

  manager_->NewInstance(0, 0, 0);
  manager_->DoCur();
  EXPECT_EQ(std::tuple(screens.asked, screens.returned), std::tuple(2, 1));
  // A login while the tutorial runs gives the old hold back and takes a new one, so both counts
  // rise by one. The DoCur that follows must not ask again.
  manager_->NewInstance(0, 0, 0);
  EXPECT_EQ(std::tuple(screens.asked, screens.returned), std::tuple(3, 2));
  manager_->DoCur();
  guide::Achieve(GUIDE_CLICKBUTTON, "ATTACK"s);
  EXPECT_TRUE(manager_->IsGuideOver());
  EXPECT_EQ(std::tuple(screens.asked, screens.returned), std::tuple(3, 3));
  EXPECT_EQ(screens.forgotten, 1);

  // The tutorial's hold is already returned, so this guide takes one of its own, and the next
  // login gives that back.
  manager_->StartTargetGuide(6, -1, nullptr, false);
  EXPECT_EQ(std::tuple(screens.asked, screens.returned), std::tuple(4, 3));
  manager_->NewInstance(1, 0, 0);
  EXPECT_EQ(std::tuple(screens.asked, screens.returned), std::tuple(4, 4));
}

}  // namespace
}  // namespace stockade
