#include "protocol/village/target_packets.h"
#include "screens/achievements/achievements_window.h"
#include "screens/achievements/star_popup.h"
#include "screens/battle/hud/battle_stars.h"
#include "screens/battle_entry/entry_screen.h"
#include "screens/targets/target_guidance.h"
#include "screens/targets/target_screen.h"
#include "screens/targets/target_window.h"
#include "session/battle/campaign.h"
#include "session/progress/targets.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/bases/scenes.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kRaidsWon = 10001;  // Record 1 of group 101: three raids won.
constexpr int kLastGroupOfPageZero = 105;

class ProgressScreens : public TestHomeScene {
 protected:
  ProgressScreens() {
    enterHome();
    global::cache_achieve = false;
  }

  ui_achieve_t& openAchievements(std::optional<int> tab = {}) {
    achievements.RefreshAchieve();
    openScreen(to::Achievements{.tab = tab});
    frames(1);
    return *ui_achieve_t::g_layer;
  }
  void claimAll(int group) {
    for (const AchievementRow& row : config::achievement_cfg()) {
      if (row.group_id == group) player.completeAchieve_.insert(row.id);
    }
  }

  achieve_manager_t achievements;
  target_manager_t targets;
};

TEST_F(ProgressScreens, TheWindowOpensOnThePreferredTabAndLocksTheLaterPages) {
  ui_achieve_t& fresh = openAchievements();
  EXPECT_EQ(fresh.shownTab(), ui_achieve_t::kAchievements);
  EXPECT_EQ(fresh.nowGroupId(), 101);
  EXPECT_EQ(fresh.lockIndex(), 0);
  fresh.close();
  frames(1);

  // A claimable challenge wins.
  player.achieveRecords_[ACHIEVEMENT_TYPE_LOOT_MAX][1].action_count = 20000;
  ui_achieve_t& challenge = openAchievements();
  EXPECT_EQ(challenge.shownTab(), ui_achieve_t::kChallenges);
  EXPECT_EQ(challenge.nowGroupId(), 201);
  challenge.SwitchToAchieve();
  challenge.SwitchToChallenge();
  EXPECT_EQ(challenge.nowGroupId(), 201);
}

TEST_F(ProgressScreens, ATabOpensOnItsClaimableGroupUnlessALaterGroupHasALevelToClaim) {
  struct Case {
    std::optional<int> levels, challengeLevels, group;
    bool challenges;
    int expected;
  };
  for (const auto& [levels, challengeLevels, group, challenges, expected] :
       {Case{102, {}, 104, false, 104}, Case{104, {}, 102, false, 104}, Case{{}, {}, {}, false, 101},
        Case{{}, {}, 104, true, 201}, Case{{}, 203, 104, true, 203}, Case{{}, 202, 204, true, 204}}) {
    achievements.preferGroupId = levels;
    achievements.perferGroupIdChallenge = challengeLevels;
    achievements.prefer_page = group;
    EXPECT_EQ(ui_achieve_t::getPerferGroupId(challenges), expected) << expected;
  }
  // Asked for, the challenges show although none waits.
  ui_achieve_t& window = openAchievements(ui_achieve_t::kChallenges);
  EXPECT_EQ(window.shownTab(), ui_achieve_t::kChallenges);
  EXPECT_EQ(window.nowGroupId(), 201);
}

TEST_F(ProgressScreens, AClaimInARowIsBookedSentAndMovesToTheNextLevel) {
  player.achieveRecords_[ACHIEVEMENT_TYPE_WIN_PVP_ATTACK][0].action_count = 12;
  const int gems = player.gem_;
  ui_achieve_t& window = openAchievements();
  ASSERT_THAT(window.rows(), Not(IsEmpty()));
  ui_achieve_node_t& row = *window.rows().front();
  EXPECT_EQ(row.shownLevel().id, kRaidsWon);
  takeSentIds();
  tap(text("ui_achieve_t_receiveRewards"));
  play(1);
  EXPECT_TRUE(player.completeAchieve_.contains(kRaidsWon));
  EXPECT_THAT(takeSentIds(), Contains(C2S_DONE_ACHIEVEMENTS));
  EXPECT_EQ(player.gem_, gems + config::achievement_cfg().at(kRaidsWon).gem_reward);
  // Ten raids are reached as well, so the next level offers its claim at once.
  EXPECT_EQ(row.shownLevel().id, kRaidsWon + 1);
  EXPECT_TRUE(row.receiveButton());
  EXPECT_EQ(row.stars(), 1);
}

TEST_F(ProgressScreens, TakingTheLastGroupRewardOfAPageOpensTheNext) {
  player.completeAchieveGroups_ = {101, 102, 103, 104};
  claimAll(kLastGroupOfPageZero);
  ui_achieve_t& window = openAchievements(ui_achieve_t::kAchievements);
  EXPECT_EQ(window.nowGroupId(), kLastGroupOfPageZero);
  takeSentIds();
  tap(text("ui_achieve_t_receiveRewards"));  // Every row of the group is complete.
  play(1);
  EXPECT_TRUE(player.completeAchieveGroups_.contains(kLastGroupOfPageZero));
  EXPECT_THAT(takeSentIds(), Contains(C2S_DONE_ACHIEVEMENTS_GROUP));
  EXPECT_EQ(window.lockIndex(), 1);
  EXPECT_TRUE(shows("achieve/complete.png"));
}

// The dots follow the strip also when a tab is shown again, and the strip comes back to the current group's page.
TEST_F(ProgressScreens, ThePageDotsMarkTheShownPageAfterTheTabsAreSwitched) {
  ui_achieve_t& window = openAchievements();
  ASSERT_EQ(window.nowGroupId(), 101);
  const auto currentDotX = [this] {
    const Node* dot = find("page_dot/page_current.png");
    return dot ? dot->worldBounds().center().x : -1;
  };
  const double firstDot = currentDotX();
  const Node* name = find(config::achievement_group_cfg().at(103).name);
  ASSERT_TRUE(name);
  const Point from = name->worldBounds().center();
  drag(from, from - Point{400, 0}, true);
  play(1);
  ASSERT_FALSE(shows(config::achievement_group_cfg().at(103).name));
  ASSERT_GT(currentDotX(), firstDot);

  window.SwitchToChallenge();
  frames(1);
  window.SwitchToAchieve();
  frames(1);
  EXPECT_TRUE(shows(config::achievement_group_cfg().at(103).name));
  EXPECT_DOUBLE_EQ(currentDotX(), firstDot);
}

TEST_F(ProgressScreens, AClaimedTargetShowsTheNextAndTheLastRemovesTheSideWindow) {
  player.tTargetRecords[TARGET_TYPE_PVE][1].action_count = 1;
  openScreen(to::Targets{});
  frames(1);
  ASSERT_TRUE(ui_target_t::g_layer);
  EXPECT_TRUE(shows(text("ui_target_button_get")));
  takeSentIds();
  tap(text("ui_target_button_get"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_DONE_TARGETS));
  receive(DoneTargetReply{FLAG_DONE_TARGET_SUCC});
  frames(1);
  EXPECT_EQ(ui_target_t::g_layer->selected(), 2);
  EXPECT_TRUE(shows(text("ui_target_button_guide")));

  const Ref<Node> window = make<ui_target_window_t>();
  home().add(window);
  for (int id = 1; id < config::target_config().size(); ++id) player.tDoneTargetList.insert(id);
  global::DoneTargetId = config::target_config().size();
  receive(DoneTargetReply{FLAG_DONE_TARGET_SUCC});
  frames(1);
  EXPECT_TRUE(player.bTargetOver);
  EXPECT_FALSE(ui_target_window_t::g_layer);
}

// Four slots at most, gems first, then experience, the resources and the goods.
TEST_F(ProgressScreens, TheRewardsOfATargetFillFourSlotsInTheirOrder) {
  const TargetRow row{
      .exp_reward = 10, .gem_reward = 5, .goods_list = {{87, 1}}, .resource_list = {.gold = 1200, .elixir = 200}};
  std::vector<std::pair<std::string, std::string>> shown;
  for (const ui_target_t::Slot& slot : ui_target_t::slotsOf(row)) {
    shown.emplace_back(slot.icon, slot.count);
    EXPECT_FALSE(slot.goods);
  }
  EXPECT_THAT(shown, ElementsAre(Pair("home_icon_2/jewel.png", "5"), Pair("home_icon_2/reward_exp.png", "+10"),
                                 Pair("home_icon_2/gold.png", "x1,200"), Pair("home_icon_2/elixir.png", "x200")));

  // With every target claimed, the list holds them all, the last is chosen and neither button shows.
  for (int id = 1; id <= config::target_config().size(); ++id) player.tDoneTargetList.insert(id);
  openScreen(to::Targets{});
  frames(1);
  ASSERT_TRUE(ui_target_t::g_layer);
  EXPECT_EQ(ui_target_t::g_layer->selected(), config::target_config().size());
  EXPECT_FALSE(shows(text("ui_target_button_get")));
  EXPECT_FALSE(shows(text("ui_target_button_guide")));
}

TEST_F(ProgressScreens, TheSideWindowSlidesOnceAtATime) {
  const Ref<ui_target_window_t> window = make<ui_target_window_t>();
  home().add(window);
  EXPECT_TRUE(window->isHidden());
  window->show();
  window->hide();  // Still sliding.
  EXPECT_FALSE(window->isHidden());
  play(0.2);
  window->hide();
  EXPECT_TRUE(window->isHidden());
}

// The stars of a new level belong to the village: a screen opened while they stand lies over them.
TEST_F(ProgressScreens, TheStarsOfANewLevelLieUnderAScreenOpenedAfterThem) {
  const AchievementNotices notices;
  achievements.RefreshAchieve();
  Listeners<AchievementNoticeListener>::notify(&AchievementNoticeListener::showHeldNotice, kRaidsWon);
  const auto placeOf = [](const auto& found) {
    const auto& children = nowSceneObj().children();
    return std::ranges::find_if(children, found) - children.begin();
  };
  const auto popup = placeOf([](const Ref<Node>& child) { return dynamic_cast<add_star_ani_t*>(child.get()); });
  ASSERT_LT(popup, std::ssize(nowSceneObj().children()));
  openAchievements();
  EXPECT_LT(popup, placeOf([](const Ref<Node>& child) { return child.get() == ui_achieve_t::g_layer.get(); }));
}

// The stars held before stand in their slots; the new ones fly in together from the middle of the screen, and the
// popup goes five seconds after they land.
TEST_F(ProgressScreens, TheNewStarsOfAPopupFlyInTogetherAndItGoesFiveSecondsLater) {
  const Ref<add_star_ani_t> popup = make<add_star_ani_t>(3, 1, "Raider");
  nowSceneObj().add(popup);
  const auto stars = [&] {
    std::vector<const Node*> found;
    for (const Ref<Node>& child : popup->box().children()) {
      if (dynamic_cast<const Sprite*>(child.get())) found.push_back(child.get());
    }
    return found;
  };
  ASSERT_EQ(stars().size(), 3u);
  // The star area is 80 % by 70 % of the popup: slots at 0.2, 0.5 and 0.8 of its width, at 0.54 of its height + 15.
  const Size area{popup->width() * 0.8, popup->height() * 0.7};
  const auto slot = [&](double share) { return Point{area.width * share, area.height * 0.54 + 15}; };
  const Point centre = popup->box().toLocal(kBoard.center());
  // They start at five times their own size and land at it.
  EXPECT_NEAR((stars()[0]->position() - slot(0.2)).length(), 0, 0.01);
  EXPECT_DOUBLE_EQ(stars()[0]->scaleX(), 1);
  for (const Node* flying : {stars()[1], stars()[2]}) {
    EXPECT_NEAR((flying->position() - centre).length(), 0, 0.01);
    EXPECT_NEAR(flying->scaleX(), 5, 1e-6);
  }
  play(1.05);
  EXPECT_NEAR((stars()[1]->position() - slot(0.5)).length(), 0, 0.01);
  EXPECT_NEAR((stars()[2]->position() - slot(0.8)).length(), 0, 0.01);
  EXPECT_NEAR(stars()[2]->scaleX(), 1, 1e-6);
  play(4.8);
  EXPECT_TRUE(popup->parent());
  play(0.3);
  EXPECT_FALSE(popup->parent());
}

// Each asks for the sheets that it draws from as it opens and gives them back as it goes.
TEST_F(ProgressScreens, TheStarsAndTheProgressScreensHoldTheirSheetsWhileTheyLive) {
  const std::vector<std::string> stars{"ui/achieve/achieve.plist", "ui/settleCount/settleCount.plist",
                                       "ui/settleCount/unit_bg.plist"};
  struct Case {
    std::string_view what;
    std::function<Node*()> open;
    std::vector<std::string> sheets;
  };
  const Case cases[] = {
      {"star popup", [] { return &nowSceneObj().add(make<add_star_ani_t>(2, 1, "Raider")); }, stars},
      {"battle stars", [] { return &nowSceneObj().add(make<BattleStars>()); }, stars},
      {"achievements",
       [this] { return &openAchievements(); },
       {"ui/achieve/achieve.plist", "ui/achieve/achieve_category.plist", "effects/effect_cupframe.plist",
        "effects/effect_cuptwinkle.plist", "ui/page_dot/page_dot.plist"}},
      {"targets",
       [] { return openScreen(to::Targets{}); },
       {"ui/milestones/milestones.plist", "ui/backpack/goods.plist"}},
  };
  for (const auto& [what, open, sheets] : cases) {
    const auto counts = [&sheets] {
      std::vector<std::pair<int, int>> found;
      for (const std::string& sheet : sheets) {
        found.emplace_back(resmng::plistCount(g_res_prefix + sheet), resmng::plistReturns(g_res_prefix + sheet));
      }
      return found;
    };
    const auto before = counts();
    // The page dots ask for their sheet themselves, besides the screen that shows them.
    const auto more = [&before, &sheets](int asked, int returned) {
      auto expected = before;
      for (std::size_t i = 0; i < sheets.size(); ++i) {
        const int holders = sheets[i] == "ui/page_dot/page_dot.plist" ? 2 : 1;
        expected[i].first += holders * asked;
        expected[i].second += holders * returned;
      }
      return expected;
    };
    Node* node = open();
    ASSERT_TRUE(node) << what;
    frames(1);
    EXPECT_EQ(counts(), more(1, 0)) << what;
    node->remove();
    frames(1);
    EXPECT_EQ(counts(), more(1, 1)) << what;
  }
}

// The stars stand over the map wherever a selected building may be: its name and level come down below them while they
// show, and go back up once they have gone.
TEST_F(ProgressScreens, TheNameOfABuildingSelectedUnderTheStarsComesDownBelowThem) {
  const objData& mine = put(GOLDMINE_TYPE, 3, {20, 20});
  enterHome();
  select(mine);
  const vm_building_t& view = onMap(mine).buildingView();
  const auto signs = [&] {
    double left = kBoard.width, right = 0, bottom = kBoard.height, top = 0;
    for (const Node* sign : view.shownSigns()) {
      const Rect box = sign->worldBounds();
      left = std::min(left, box.x), right = std::max(right, box.right());
      bottom = std::min(bottom, box.y), top = std::max(top, box.top());
    }
    return Rect{left, bottom, right - left, top - bottom};
  };
  ASSERT_EQ(view.shownSigns().size(), 2u);  // The name and the level.

  const AchievementNotices notices;
  achievements.RefreshAchieve();
  Listeners<AchievementNoticeListener>::notify(&AchievementNoticeListener::showHeldNotice, kRaidsWon);
  const auto popup = [] {
    for (const Ref<Node>& child : nowSceneObj().children()) {
      if (const auto* found = dynamic_cast<const add_star_ani_t*>(child.get())) return found;
    }
    return static_cast<const add_star_ani_t*>(nullptr);
  };
  ASSERT_TRUE(popup());
  const Rect box = popup()->box().worldBounds();
  // The top of the name halfway up the box, under its middle.
  const Rect resting = signs();
  home().scaleContainer().doDrag(
      Point{box.center().x, box.center().y} - Point{resting.center().x, resting.top()} + kBoard.center(),
      kBoard.center());
  frames(1);
  const Rect shifted = signs();
  ASSERT_LT(std::abs(shifted.center().x - box.center().x), 1);
  EXPECT_FALSE(shifted.intersects(box)) << shifted.top() << " over " << box.y;
  EXPECT_GE(shifted.top(), box.y - 60);  // Just below, not far down.

  play(7);
  ASSERT_FALSE(popup());
  EXPECT_NEAR(signs().top(), box.center().y, 1);
}

struct StartedGuides : Listening<TutorialListener> {
  void StartTargetGuide(int guideId, std::optional<int> type, const GuideParent*, bool notSaved) override {
    started.emplace_back(guideId, type.value_or(-1), notSaved);
  }
  std::vector<std::tuple<int, int, bool>> started;
};

// One target guide at a time, as the guide manager runs them.
struct RunningGuide : Listening<TutorialListener> {
  void StartTargetGuide(int guideId, std::optional<int>, const GuideParent*, bool) override {
    started.push_back(guideId);
    running = guideId;
  }
  void FinishTargetGuide() override { running.reset(); }
  bool IsTargetGuide() const override { return running.has_value(); }
  bool IsTargetGuideId(int guideId) const override { return running == guideId; }
  std::vector<int> started;
  std::optional<int> running;
};

// A reached target's hint asks for the claim, its tab plays from its own sheet, and the window's guide starts unless
// another runs; the next target, still open, takes both away, gives the sheet back and ends the guide.
TEST_F(ProgressScreens, TheSideWindowOfAReachedTargetAnimatesItsTabAndGuidesToItUntilTheNextIsOpen) {
  const auto tipsShow = [this] {
    for (int frame = 0; frame <= 14; ++frame) {
      if (shows(fmt::format("target_tips_{:05}.png", frame))) return true;
    }
    return false;
  };
  for (const bool anotherRuns : {false, true}) {
    RunningGuide guides;
    if (anotherRuns) guides.running = 3;
    player.tDoneTargetList.clear();
    player.tTargetRecords[TARGET_TYPE_PVE][1].action_count = 1;
    ASSERT_EQ(target_manager_t::getCurTarget()->status, target_manager_t::Status_Reach);
    const std::string sheet = g_res_prefix + "effects/target_tips.plist";
    const int asked = resmng::plistCount(sheet), returned = resmng::plistReturns(sheet);
    const Ref<ui_target_window_t> window = make<ui_target_window_t>();
    home().add(window);
    window->show();
    play(0.2);
    EXPECT_TRUE(shows(text("ui_target_window_click_get")));
    EXPECT_FALSE(shows(text("ui_target_window_click_detail")));
    EXPECT_TRUE(tipsShow());
    EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
    EXPECT_EQ(resmng::plistReturns(sheet), returned);
    EXPECT_EQ(guides.started, anotherRuns ? std::vector<int>{} : std::vector{ui_target_window_t::kWindowGuide});

    player.tDoneTargetList.insert(1);
    ASSERT_EQ(target_manager_t::getCurTarget()->status, target_manager_t::Status_No_Reach);
    window->refreshWindow();
    frames(1);
    EXPECT_TRUE(shows(text("ui_target_window_click_detail")));
    EXPECT_FALSE(tipsShow());
    EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
    EXPECT_EQ(guides.running, anotherRuns ? std::optional(3) : std::nullopt);
    window->remove();
  }
}

class TargetGuidance : public TestHomeScene {};

// The highest of a level is the first, unless a later one is upgrading; a bound leaves out those at or above it.
TEST_F(TargetGuidance, TheBuildingToWorkOnIsTheHighestAndAnUpgradingOneAmongItsEquals) {
  put(CANNON_TYPE, 3, {10, 30});
  objData& second = put(CANNON_TYPE, 3, {14, 30});
  second.is_building = STATE_UPGRADING;
  const int low = put(CANNON_TYPE, 1, {18, 30}).id;
  put(CANNON_TYPE, 1, {22, 30});
  const int secondId = second.id;
  enterHome();
  const auto chosen = [](std::optional<BuildingChoice> choice, std::optional<int> below = {}) {
    const obj_t* building = GetBuildingByType(CANNON_TYPE, choice, below);
    return building ? building->data().id : 0;
  };
  EXPECT_EQ(chosen(BuildingChoice::kHighest), secondId);
  EXPECT_EQ(chosen(BuildingChoice::kHighest, 3), low);
  EXPECT_EQ(chosen(BuildingChoice::kLowest), low);
  EXPECT_EQ(chosen(BuildingChoice::kHighest, 1), 0);
  EXPECT_EQ(chosen(std::nullopt, 1), low);  // None counts as highest.
  EXPECT_EQ(chosen(std::nullopt), secondId);
}

// Target 4 asks for a town hall of level 2: with one, the hall's upgrade is pointed at, by a guide that is not saved.
// The arrow that an earlier guidance left on the bar goes first.
TEST_F(TargetGuidance, AGuideToABuildingsButtonIsNotSavedAndTheBarsOldArrowGoes) {
  enterHome();
  const StartedGuides guides;
  player.tTargetRecords[TARGET_TYPE_BUILDING_LV][TOWNHALL_TYPE] = {.action_count = 1, .action_level = {1}};
  doTargetGuide(4);
  ASSERT_THAT(guides.started, SizeIs(1));
  const auto [guide, type, notSaved] = guides.started.front();
  EXPECT_THAT(guide, AnyOf(kUpgradeButtonGuide, kFinishButtonGuide));
  EXPECT_EQ(type, TOWNHALL_TYPE);
  EXPECT_TRUE(notSaved);

  ASSERT_TRUE(ui_obj_attr_layer_t::g_layer);
  Node& old = ui_obj_attr_layer_t::g_layer->add(make<Node>());
  ui_obj_attr_layer_t::g_layer->oTargetArrow = &old;
  doTargetGuide(12);  // To a home button.
  frames(1);
  EXPECT_FALSE(ui_obj_attr_layer_t::g_layer && ui_obj_attr_layer_t::g_layer->oTargetArrow);
}

// Target 1 leads to the campaign's attack. While the attack screen waits for the campaign's progress, the guidance
// that runs when it opens is the whole of it again: the arrow that another guidance has left since goes first.
TEST_F(TargetGuidance, AnAttackScreenThatWaitsForTheCampaignRunsTheWholeGuidanceAgain) {
  enterHome();
  doTargetGuide(1);
  ASSERT_FALSE(ui_attack_home_layer_t::g_layer);
  ASSERT_TRUE(global::playerPveProgress.observer);
  player.tTargetRecords[TARGET_TYPE_BUILDING_LV][TOWNHALL_TYPE] = {.action_count = 1, .action_level = {1}};
  doTargetGuide(4);
  ASSERT_TRUE(ui_obj_attr_layer_t::g_layer);
  Node& old = ui_obj_attr_layer_t::g_layer->add(make<Node>());
  ui_obj_attr_layer_t::g_layer->oTargetArrow = &old;

  std::exchange(global::playerPveProgress.observer, nullptr)();
  frames(1);
  EXPECT_FALSE(ui_obj_attr_layer_t::g_layer && ui_obj_attr_layer_t::g_layer->oTargetArrow);
  EXPECT_TRUE(global::playerPveProgress.observer) << "still no screen: it waits again";
  global::playerPveProgress.observer = nullptr;
}

// Target 7 asks for obstacles cleared: the guidance points at the remove button of an obstacle with no work on it, so
// a stone whose removal already runs is passed over for the next.
TEST_F(TargetGuidance, AnObstacleGuideSkipsOnesWhoseWorkRuns) {
  for (const int busy : {STATE_REMOVE, STATE_UPGRADING, STATE_CONSTRUCTION}) {
    put(STONE1_TYPE, 1, {10 + 4 * busy, 10}).is_building = busy;
  }
  const int idle = put(STONE1_TYPE, 1, {30, 10}).id;
  enterHome();
  const StartedGuides guides;
  doTargetGuide(7);
  ASSERT_THAT(guides.started, SizeIs(1));
  EXPECT_EQ(std::get<0>(guides.started.front()), kRemoveButtonGuide);
  const obj_t* selected = map().selection().selectedObj();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->data().id, idle);
}

}  // namespace
}  // namespace stockade
