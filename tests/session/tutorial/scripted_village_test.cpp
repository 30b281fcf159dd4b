/*
 * Builds small tables of tutorial rows in memory and checks what the session makes of them: a
 * village, a campaign, and the step at which a broken-off group goes on. Rows pass through tableOf
 * into a Table. Village rows then go to scriptedVillage and layScriptedVillage, while step rows go
 * to groupChain, whose groups resumePoint compares with the buildings and troops at hand. The
 * tests need no login or packets; the one thing they change outside themselves is the log sink,
 * which the last test puts back.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "session/tutorial/guide_chain.h"
#include "session/tutorial/scripted_village.h"

namespace stockade {
namespace {

using testing::ElementsAre;

// Works for both row types because it needs nothing but an id member. The keys keep the order of
// the rows.
template <class Row>
Table<Row> tableOf(std::vector<Row> rows) {
  std::vector<int> keys;
  for (const Row& row : rows) keys.push_back(row.id);
  return Table<Row>(TableKeys("test", keys), std::move(rows));
}

// Rows are laid over each other up to the asked id, here 3, so the fourth row's jewel of 1 must
// not show.
TEST(ScriptedVillageTest, LaterRowsChangeOnlyTheFieldsTheyName) {
  GuideVillageRow first{.id = 1, .jewel = 500};
  first.building = {{.id = 37, .buildingId = 10001, .x = 18, .y = 18, .gold_stored = 1500},
                    {.id = 29, .buildingId = 10901, .x = 17, .y = 12}};
  GuideVillageRow second{.id = 2, .jewel = 480};
  second.building = {{.id = 41, .buildingId = 11401, .x = 18, .y = 24}};
  GuideVillageRow third{.id = 3};
  // Names neither place nor gold for id 37, so 18 and 1500 below can only come from the first row.
  third.building = {{.id = 37, .buildingId = 10002, .is_building = STATE_UPGRADING}};
  GuideVillageRow fourth{.id = 4, .jewel = 1};
  const auto rows = tableOf<GuideVillageRow>({first, second, third, fourth});

  const ScriptedVillage village = scriptedVillage(rows, 3);
  // Ids 37 and 29 from the first row and 41 from the second; the third row changes 37 and adds
  // nothing.
  ASSERT_EQ(village.buildings.size(), 3u);
  const objData& hall = village.buildings.at(37);
  EXPECT_EQ(hall.buildingId, 10002);
  EXPECT_EQ(hall.x, 18);
  EXPECT_EQ(hall.gold_stored, 1500);
  EXPECT_EQ(hall.is_building, STATE_UPGRADING);
  // The third row gives no jewel, so the 480 of the second stands.
  EXPECT_EQ(village.jewel, 480);

  homeData home;
  // A value other than 0, so that the check below shows that laying the village clears it.
  home.armyUpgradeType = 3;
  layScriptedVillage(village, home);
  EXPECT_EQ(home.buildingsData.size(), 3u);
  // The highest id laid is 41, yet the counter stands at the constant.
  EXPECT_EQ(home.maxBuildingId, kScriptedVillageTopId);
  EXPECT_EQ(home.armyUpgradeType, 0);

  // What the tutorial bought, laid again at a resume, keeps the next purchase from taking its id.
  GuideVillageRow bought{.id = 5};
  bought.building = {{.id = 201, .buildingId = 14801, .x = 22, .y = 26}};
  layScriptedVillage(scriptedVillage(tableOf<GuideVillageRow>({first, bought}), 5), home);
  EXPECT_EQ(home.maxBuildingId, 201);
}

// Group 6 has one stage without stars, group 7 adds a second one behind a stage of three stars,
// and by group 11 both have three.
TEST(ScriptedVillageTest, TheCampaignFollowsTheGroup) {
  // Keeps just the stars, so that one comparison covers the number of stages, their order and
  // their result.
  auto stars = [](int group) {
    std::vector<int> found;
    for (const pveProgressItem& stage : scriptedCampaign(group)) found.push_back(stage.starNum);
    return found;
  };
  EXPECT_THAT(stars(6), ElementsAre(0));
  EXPECT_THAT(stars(7), ElementsAre(3, 0));
  EXPECT_THAT(stars(11), ElementsAre(3, 3));
  EXPECT_EQ(scriptedCampaign(11).back().restElixir, 500);
}

// Puts its steps into group 1, which is why the tests look up groups.at(1). A next of 0 ends the
// chain.
GuideStepRow row(int id, int next, GuideEvent type, std::optional<GuideSubject> subject = {}, int count = -1) {
  return {.id = id, .gid = 1, .next_id = next, .guide_type = type, .type = subject, .count = count};
}

// Only the purchase in 1001 and the upgrade in 1003 leave something in the village to recognise;
// the dialogues and the click are passed over when a later step proves done.
TEST(GuideResumeTest, AGroupResumesAfterItsLastDoneStep) {
  const auto chain = tableOf<GuideStepRow>(
      {row(1000, 1001, GUIDE_DIALOGUE, 1), row(1001, 1002, GUIDE_BUY_BUILDING, 11401),
       row(1002, 1003, GUIDE_CLICKBUTTON, std::string("ATTACK")), row(1003, 1004, GUIDE_UPGRADE_BUILDING, 10001),
       row(1004, 1005, GUIDE_ADDSCENE, std::string("ui_home")), row(1005, 0, GUIDE_DIALOGUE, 2)});
  const GuideGroups groups = groupChain(chain);
  ASSERT_EQ(groups.size(), 1u);
  const auto& group = groups.at(1);

  auto building = [](int id, int buildingId, int state = STATE_NORMAL) {
    return std::make_shared<objData>(objData{.id = id, .buildingId = buildingId, .is_building = state});
  };
  struct Case {
    std::vector<ObjDataPtr> village;
    int resumesAt;
  };
  // Building 11401 proves step 1001, so the group goes on at 1002. Building 10001 under upgrade,
  // or already 10002, proves 1003; the result is then 1005 and not 1004, since the scene step is
  // passed over too.
  for (const Case& c : {Case{{}, 1000}, Case{{building(41, 11401)}, 1002},
                        Case{{building(41, 11401), building(37, 10001, STATE_UPGRADING)}, 1005},
                        Case{{building(41, 11401), building(37, 10002)}, 1005}}) {
    EXPECT_EQ(resumePoint(group, &c.village, false, chain).stepId, c.resumesAt);
  }
  // Without a village to look at, nothing counts as done, just as with an empty one.
  EXPECT_EQ(resumePoint(group, nullptr, false, chain).stepId, 1000);
}

TEST(GuideResumeTest, TroopsThatAreReadyCountForTheStepsAfterThem) {
  const auto chain =
      tableOf<GuideStepRow>({row(1000, 1001, GUIDE_BUY_SOLDIER, 1, 5), row(1001, 1002, GUIDE_CLICKBUTTON, -1),
                             row(1002, 1003, GUIDE_CLICKBUTTON, -1), row(1003, 1004, GUIDE_CLICKBUTTON, -1),
                             row(1004, 0, GUIDE_CLICKBUTTON, -1)});
  auto camp = std::make_shared<objData>(objData{.id = 29, .buildingId = 10901});
  camp->extra_unit = {{1, 5, 0}};
  const std::vector<ObjDataPtr> village{camp};
  // All 5 troops stand in extra_unit, so the purchase and the three clicks after it are skipped.
  EXPECT_EQ(resumePoint(groupChain(chain).at(1), &village, false, chain).stepId, 1004);

  // The village holds the same pointer, so this changes what resumePoint sees. Now 2 troops are
  // ready and 3 are in unit: together they meet the 5 of step 1000, but the clicks from 1001 on
  // are still to be done, with the training screen opened for them.
  camp->extra_unit = {{1, 2, 0}};
  camp->unit = {{1, 3, 0}};
  const ResumePoint training = resumePoint(groupChain(chain).at(1), &village, false, chain);
  EXPECT_EQ(training.stepId, 1001);
  EXPECT_TRUE(training.opensTraining);
}

// A chain that comes back to a step puts that step into its group once more, says so, and goes no further.
TEST(GuideResumeTest, AChainThatComesBackEndsThereWithTheStepTwice) {
  const auto chain = tableOf<GuideStepRow>({row(1000, 1001, GUIDE_DIALOGUE, 1), row(1001, 1000, GUIDE_DIALOGUE, 2)});
  std::vector<std::string> logged;
  const LogSink before = setLogSink([&](std::string_view line) { logged.emplace_back(line); });
  const GuideGroups groups = groupChain(chain);
  // The sink writes into a local vector by reference, so it has to go before that vector does.
  setLogSink(before);
  std::vector<int> ids;
  for (const GuideStepRow& step : groups.at(1)) ids.push_back(step.id);
  EXPECT_THAT(ids, ElementsAre(1000, 1001, 1000));
  EXPECT_THAT(logged, ElementsAre(testing::HasSubstr("重复 id 1000")));
}

}  // namespace
}  // namespace stockade
