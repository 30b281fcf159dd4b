// The day's tasks under the real HUD: what the header counts as the server tells the day, how the rewards show their
// goods, and where the friends' tasks lead.
#include "session/activities/daily_tasks.h"
#include "config/tables/achievements.h"
#include "protocol/activities/daily_task_packets.h"
#include "session/friends/friends.h"
#include "tests/screens/hud/test_hud.h"
#include "tests/support/config/scoped_data.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_social.h"
#include "widgets/pictures/progress.h"

namespace stockade {
namespace {

constexpr int kClearForFriends = 8;
constexpr int kGoldForFriends = 9;

// Every task done but those named.
DailyTasksPush allDoneBut(std::initializer_list<int> open) {
  DailyTasksPush push{.isZeroUpdate = 1};
  for (const DailyTaskRow& task : config::active_value_config()) {
    const bool isOpen = std::ranges::find(open, task.id) != open.end();
    push.tasks.push_back({task.id, isOpen ? 0 : task.num});
  }
  return push;
}

class DailyTasks : public testing::Test {
 protected:
  DailyTasks() { game.enter(20); }

  void open() {
    game.press("REWARD");
    game.frames(1);
    ASSERT_TRUE(game.shows(text("ui_reward_tittle")));
  }
  const ProgressBar& bar() const {
    const Node* groove = game.find("loading/loading_02.png");
    const auto* points = groove ? dynamic_cast<const ProgressBar*>(groove->parent()) : nullptr;
    if (!points) throw std::runtime_error("no bar of points");
    return *points;
  }

  TestHud game;
};

// The tasks, and so the points that they give, arrive with the first packet, which may come after the screen opened.
TEST_F(DailyTasks, TheBarCountsThePointsOfTasksThatArriveWhileItIsOpen) {
  open();
  EXPECT_DOUBLE_EQ(bar().fraction(), 0);
  DailyTasksPush push{.isZeroUpdate = 1, .tasks = {{1, 1}, {3, 3}}};
  game.receive(push);
  game.frames(1);
  EXPECT_TRUE(game.shows(text("ui_reward_value", 4)));
  EXPECT_TRUE(game.shows(text("ui_reward_complete", 2, 18)));
  EXPECT_DOUBLE_EQ(bar().fraction(), 4.0 / 27);
  EXPECT_TRUE(game.shows(text("ui_reward_warmming1")));  // Chosen once, at opening.
}

TEST_F(DailyTasks, ARewardsGoodsShowTheirCountsInTheirFrames) {
  game.receive(allDoneBut({}));
  open();
  EXPECT_TRUE(game.shows("milestones/milestones_icon_bg.png"));
  for (const char* count : {"X15", "X5", "X3", "X1"}) EXPECT_TRUE(game.shows(count)) << count;
  EXPECT_FALSE(game.shows("backpack_cell_bg.png"));
}

// The reward list is dragged once it holds as many rows as fit whole in its view, six of them; with fewer it stands.
TEST_F(DailyTasks, TheRewardListDragsFromAsManyRowsAsFitInItsView) {
  const auto dragsWith = [this](const std::vector<std::pair<std::string, std::string>>& data) {
    const ScopedData rewards(data);
    game.receive(allDoneBut({}));
    open();
    Node* found = game.find(groupedDigits(50'000));
    while (found && !dynamic_cast<TableView*>(found)) found = found->parent();
    if (!found) throw std::runtime_error("no reward list");
    const bool drags = static_cast<TableView*>(found)->dragEnabled();
    while (found && !dynamic_cast<ui_layer_base_t*>(found)) found = found->parent();
    static_cast<ui_layer_base_t*>(found)->close();
    game.frames(1);
    return drags;
  };
  EXPECT_FALSE(dragsWith({}));  // The five of the day.
  EXPECT_TRUE(dragsWith({{"tables/active_award_config.json", R"({"rows": [
      {"id": 1, "need_num": 3, "award": {"gold": 50000}, "goods_list": "[]"},
      {"id": 2, "need_num": 8, "award": {"elixir": 2000}, "goods_list": "[]"},
      {"id": 3, "need_num": 14, "award": {"elixir": 3000}, "goods_list": "[]"},
      {"id": 4, "need_num": 22, "goods_list": "[{22,15},{133,5}]"},
      {"id": 5, "need_num": 25, "goods_list": "[{109,5},{19,3},{21,1}]"},
      {"id": 6, "need_num": 27, "award": {"elixir": 4000}, "goods_list": "[]"}]})"}}));
}

// Clearing a friend's obstacles puts one who can be helped on top; collecting a friend's gold leaves the list as it is.
TEST_F(DailyTasks, TheFriendsTasksOpenTheFriendsAndOnlyClearingPutsAHelpableOneFirst) {
  StandInScreen<to::Friends> friends;
  global::playerFriendsData.data = {friendData{.playerId = 7, .isCanHelp = 1}};
  for (const int task : {kClearForFriends, kGoldForFriends}) {
    game.receive(allDoneBut({task}));
    open();
    // The ninth row is the first that is not done, so the list opens at its end, past it.
    if (task == kGoldForFriends) game.drag({300, 400}, {300, 300});
    game.frames(30);
    game.tap(text("ui_reward_goto"));
    game.frames(1);
    ASSERT_TRUE(friends.open) << task;
    EXPECT_EQ(friends.asked.helpFirst, task == kClearForFriends) << task;
    EXPECT_TRUE(friends.asked.actionBar);
    friends.open->close();
    game.frames(1);
  }
}

// Hears what the screens on the way tell the target guide.
struct HeardGuide : TutorialListener {
  void AchieveTargetGuide(const TargetGuideReport& report) override { heard.emplace_back(report.event, report.type); }

  std::vector<std::pair<TargetGuideEvent, std::optional<int>>> heard;
  Subscription subscription = Listeners<TutorialListener>::add(*this);
};

// The star task goes by way of the star equipment, which tells the guides that it opened and how many stars the hero
// wears, and then gives its place to the divination.
TEST_F(DailyTasks, TheStarTaskOpensTheStarEquipmentWhichGivesWayToTheDivination) {
  constexpr int kDivineAStar = 2;
  HeardGuide guide;
  game.receive(allDoneBut({kDivineAStar}));
  open();
  game.tap(text("ui_reward_goto"));
  game.frames(1);
  EXPECT_THAT(guide.heard,
              testing::IsSupersetOf({std::pair{TARGET_GUIDE_NEW_OBJECT, std::optional<int>(TARGET_OBJECT_STAR_EQUIP)},
                                     std::pair{TARGET_GUIDE_EQUIP_STAR_HERO_COUNT, std::optional<int>(0)}}));
  EXPECT_TRUE(game.shows(text("astrology")));
  EXPECT_FALSE(game.shows(text("armOfTheServices")));  // A tab of the star equipment.
  EXPECT_FALSE(game.shows(text("ui_reward_tittle")));
}

}  // namespace
}  // namespace stockade
