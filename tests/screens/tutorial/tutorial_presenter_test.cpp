#include "screens/tutorial/tutorial_presenter.h"

#include <gmock/gmock.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "config/tables/target_guides.h"
#include "config/tables/tutorial_scenes.h"
#include "engine/controls/scroll_view.h"
#include "foundation/constants/units.h"
#include "foundation/platform_facts.h"
#include "logic/objects/character.h"
#include "screens/action_bar/action_bar.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/loot_bar.h"
#include "screens/shop/shop_page.h"
#include "screens/shop/shop_screen.h"
#include "screens/tutorial/scripted_battle.h"
#include "session/tutorial/guide_texts.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/land/map_objects.h"
#include "village/presentation/game_character.h"
#include "village/presentation/scripted_battles.h"
#include "widgets/bases/layer_base.h"
#include "widgets/bases/scenes.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/navigation/to_shop.h"

namespace stockade {
namespace {

using testing::ElementsAre;

class TutorialScreens : public TestHomeScene {
 protected:
  static GuideStepRow stepOf(int id) { return {.id = id, .gid = 1, .guide_type = GUIDE_CLICKBUTTON}; }

  TutorialPresenter presenter;
};

// A step's troops land in a column on the battlefield, each leaving no tomb; a level already researched stays.
TEST_F(TutorialScreens, ATroopStepLandsItsTroopsInAColumn) {
  global::homeData.armyLevel = {{ARMY_ARCHER, 4}};
  showBattle(MakeBattleData(config::guide_battle_config().at(1), BATTLE_MODE_PVE));
  GuideStepRow step = stepOf(5000);
  step.send_army = GuideArmy{.type = ARMY_BARBARIAN, .lv = 2, .count = 3};
  presenter.present(step);
  step.send_army = GuideArmy{.type = ARMY_ARCHER, .lv = 1, .count = 1};
  presenter.present(step);

  std::vector<std::tuple<int, int, Point>> landed;
  for (const auto& [id, unit] : land().objects().atkSoldiers()) {
    const CLogicCharacter& logic = *unit->character().GetLogicObject();
    EXPECT_FALSE(logic.leavesTomb()) << id;
    const Point tile = unit->getTilePos();
    landed.emplace_back(logic.GetType(), logic.GetLogicData().lv, Point{std::round(tile.x), std::round(tile.y)});
  }
  EXPECT_THAT(landed, testing::UnorderedElementsAre(
                          std::tuple(ARMY_BARBARIAN, 2, Point{11, 16}), std::tuple(ARMY_BARBARIAN, 2, Point{11, 18}),
                          std::tuple(ARMY_BARBARIAN, 2, Point{11, 20}), std::tuple(ARMY_ARCHER, 1, Point{11, 16})));
  EXPECT_EQ(global::homeData.armyLevel.at(ARMY_BARBARIAN), 2);
  EXPECT_EQ(global::homeData.armyLevel.at(ARMY_ARCHER), 4);
}

// A step can open a category of the shop that was reported with it.
TEST_F(TutorialScreens, AShopStepOpensItsCategory) {
  enterHome();
  presenter.setGivenParent(NodeParent(openScreen(to::Shop{})).get());
  GuideStepRow step = stepOf(5001);
  step.to_shop_sub = GOODS_TYPE_DEFENSE;
  presenter.present(step);
  frames(1);
  ASSERT_TRUE(ui_shop_sub_layer_t::g_layer);
  EXPECT_TRUE(shows("ground/cannon_1.png"));
}

// A step raises the action bar of a building of its kind, unless the player's selection already holds one: then only
// the research step raises it anew.
TEST_F(TutorialScreens, AStepRaisesTheActionBarOfItsBuilding) {
  const int barracks = put(BARRACKS_TYPE, 1, {26, 20}).id;
  showHome();
  GuideStepRow step = stepOf(5002);
  step.obj_attr = GuideSelection{.build_type = BARRACKS_TYPE, .status = STATE_NORMAL};
  presenter.present(step);
  EXPECT_THAT(above.takeCalls(), ElementsAre(fmt::format("createObjAttrBtnLayer {}", barracks)));

  land().selection().touchAtObj(&obj(barracks));
  above.takeCalls();
  presenter.present(step);
  EXPECT_THAT(above.takeCalls(), testing::IsEmpty());
  step.type = std::string("OBJ_ATTR_110");
  presenter.present(step);
  EXPECT_THAT(above.takeCalls(), ElementsAre(fmt::format("createObjAttrBtnLayer {}", barracks)));
}

// The step that asks for a press on the bar of the building just tapped: its line must not hide the bar's title.
TEST_F(TutorialScreens, ATipLineStandsClearOfAnOpenActionBar) {
  const objData& barracks = put(BARRACKS_TYPE, 1, {26, 20});
  enterHome();
  select(barracks);
  ASSERT_TRUE(ui_obj_attr_layer_t::g_layer && ui_obj_attr_layer_t::g_layer->y() == 0);
  constexpr int kTapTrain = 5;
  GuideStepRow step = stepOf(5003);
  step.tip_text = kTapTrain;
  presenter.present(step);
  frames(1);

  const Node* tip = find(guideTip(kTapTrain));
  ASSERT_TRUE(tip);
  const Rect line = tip->worldBounds();
  for (const Ref<Node>& part : ui_obj_attr_layer_t::g_layer->children()) {
    if (dynamic_cast<const Menu*>(part.get())) continue;
    EXPECT_FALSE(line.intersects(part->worldBounds()));
  }
}

// The arrow starts from the tablet's own point on a tablet, and from the common one elsewhere or when none is given.
TEST_F(TutorialScreens, AnArrowTakesTheTabletsPointsOnATablet) {
  enterHome();
  constexpr int kTapTrain = 5;
  GuideStepRow step = stepOf(5004);
  step.arrow_res = "guide_arrow.png";
  step.arrow_text = kTapTrain;
  step.arrow_pos = GuideArrow{.parent = "home", .pos_begin = {300, 200}, .pos_end = {300, 240}};
  struct Case {
    bool tablet;
    std::optional<Point> ipadBegin;
    Point start;
  };
  for (const Case& c : {Case{false, Point{500, 400}, {300, 200}}, Case{true, Point{500, 400}, {500, 400}},
                        Case{true, std::nullopt, {300, 200}}}) {
    const ScopedPlatformFacts facts({.tablet = c.tablet});
    step.arrow_pos->ipad_pos_begin = c.ipadBegin;
    step.arrow_pos->ipad_pos_end = c.ipadBegin ? std::optional(Point{500, 440}) : std::nullopt;
    presenter.present(step);
    const Node* caption = find(guideTip(kTapTrain, 0));
    ASSERT_TRUE(caption && caption->parent()) << c.tablet;
    EXPECT_EQ(caption->parent()->position(), c.start) << c.tablet << c.ipadBegin.has_value();
  }
}

// A guide's arrow stands at its points in its place, from the place's corner; on a tablet it takes the tablet's pair
// only when that gives a begin point, and then the tablet's end too, or the common end where it gives none.
TEST_F(TutorialScreens, ATargetArrowBouncesBetweenItsPointsInItsPlace) {
  enterHome();
  constexpr double kBounce = 0.4;
  const Point begin{300, 200}, end{300, 170}, ipadBegin{400, 220}, ipadEnd{400, 190};
  struct Case {
    bool tablet;
    std::optional<Point> ipadBegin, ipadEnd;
    Point from, to;
  };
  for (const Case& c :
       {Case{false, ipadBegin, ipadEnd, begin, end}, Case{true, ipadBegin, ipadEnd, ipadBegin, ipadEnd},
        Case{true, ipadBegin, std::nullopt, ipadBegin, end}, Case{true, std::nullopt, ipadEnd, begin, end}}) {
    const ScopedPlatformFacts facts({.tablet = c.tablet});
    const TargetGuideArrow place{
        .parent = "home", .pos_begin = begin, .pos_end = end, .ipad_pos_begin = c.ipadBegin, .ipad_pos_end = c.ipadEnd};
    ASSERT_TRUE(presenter.showTargetArrow(place, std::nullopt, false));
    const Node* arrow = presenter.targetArrow();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->parent(), presenter.GetParentWithType("home", std::nullopt, ""));
    EXPECT_EQ(arrow->position(), c.from) << c.tablet << c.ipadBegin.has_value() << c.ipadEnd.has_value();
    play(kBounce);
    EXPECT_NEAR(arrow->position().x, c.to.x, 1e-6);
    EXPECT_NEAR(arrow->position().y, c.to.y, 1e-6);
  }
}

// A list that an arrow points into scrolls to the step's place, to the tablet's own on a tablet.
TEST_F(TutorialScreens, AnArrowIntoAListScrollsItToTheStepsPlace) {
  enterHome();
  layer_base_t& screen = nowSceneObj().add(make<layer_base_t>());
  ScrollView& list = screen.expose("scrollView_", screen.add(make<ScrollView>(Size{200, 200}, Size{200, 1000})));
  const NodeParent given(&screen);
  presenter.setGivenParent(given.get());
  GuideStepRow step = stepOf(5005);
  step.arrow_res = "guide_arrow.png";
  step.arrow_pos = GuideArrow{.parent = "parent_key", .tag = "scrollView_", .scroll_to = Point{0, -300}};
  for (const auto& [tablet, ipad, offset] : {std::tuple{false, std::optional(Point{0, -500}), Point{0, -300}},
                                             std::tuple{true, std::optional(Point{0, -500}), Point{0, -500}},
                                             std::tuple{true, std::optional<Point>(), Point{0, -300}}}) {
    const ScopedPlatformFacts facts({.tablet = tablet});
    list.setOffset({0, 0});
    step.arrow_pos->ipad_scroll_to = ipad;
    presenter.present(step);
    EXPECT_EQ(list.offset(), offset) << tablet << ipad.has_value();
  }
}

// A scrolling kind points into the given screen's list, whichever of its two names the list bears.
TEST_F(TutorialScreens, AScrollingKindFindsTheGivenScreensList) {
  enterHome();
  for (const char* name : {"scrollView_", "ccTableViewShop_"}) {
    layer_base_t& screen = nowSceneObj().add(make<layer_base_t>());
    ScrollView& list = screen.expose(name, screen.add(make<ScrollView>(Size{200, 200}, Size{200, 1000})));
    const NodeParent given(&screen);
    presenter.setGivenParent(given.get());
    GuideStepRow step = stepOf(5006);
    step.arrow_res = "guide_arrow.png";
    step.arrow_pos = GuideArrow{.parent = "list_scroll", .scroll_to = Point{0, -200}};
    presenter.present(step);
    EXPECT_EQ(list.offset(), (Point{0, -200})) << name;
    EXPECT_EQ(presenter.GetParentWithType("list_scroll", std::nullopt, ""), &list) << name;
    screen.remove();
  }
}

// The shop's kinds find the open shop and its category's list, whatever screen the step was given.
TEST_F(TutorialScreens, TheShopsKindsFindTheOpenShopScreens) {
  enterHome();
  EXPECT_EQ(presenter.GetParentWithType("shop_sup", std::nullopt, ""), nullptr);
  EXPECT_EQ(presenter.GetParentWithType("shop_sub_scroll", std::nullopt, ""), nullptr);
  Node* const shop = openScreen(to::Shop{});
  presenter.setGivenParent(NodeParent(shop).get());
  GuideStepRow step = stepOf(5007);
  step.to_shop_sub = GOODS_TYPE_DEFENSE;
  presenter.present(step);
  frames(1);
  presenter.setGivenParent(nullptr);
  EXPECT_EQ(presenter.GetParentWithType("shop_sup", std::nullopt, ""), shop);
  ASSERT_TRUE(ui_shop_sub_layer_t::g_layer);
  EXPECT_EQ(presenter.GetParentWithType("shop_sub_scroll", std::nullopt, ""),
            ui_shop_sub_layer_t::g_layer->exposed("ccTableViewShop_"));
}

// In a battle, the buttons' step hides the battle's icons and its end button, and the tip line stands on the icons'
// layer; the end of the tutorial shows them again.
TEST_F(TutorialScreens, InABattleTheStepsButtonsAndTipGoToTheIconLayer) {
  auto data = std::make_shared<battleData>(MakeBattleData(config::guide_battle_config().at(1), BATTLE_MODE_PVE));
  data->army = scriptedArmyOf(config::guide_battle_config().at(1));
  replaceScene(make<ui_battle_t>(data));
  frames(1);
  ASSERT_TRUE(ui_battle_t::g_layer);
  ui_battle_t& battle = *ui_battle_t::g_layer;
  ASSERT_TRUE(battle.endMenu() && battle.endMenu()->visible());
  GuideStepRow step = stepOf(5008);
  step.home_icon = std::vector<std::string>{};
  step.tip_text = 5;
  presenter.present(step);
  EXPECT_FALSE(battle.endMenu()->visible());
  const Node* tip = find(guideTip(5));
  ASSERT_TRUE(tip);
  bool onIcons = false;
  for (const Node* node = tip; node; node = node->parent())
    onIcons = onIcons || node == static_cast<const Node*>(&battle.iconLayer());
  EXPECT_TRUE(onIcons);
  for (const Ref<Node>& icon : battle.iconLayer().children()) {
    if (icon.get() != tip) {
      EXPECT_FALSE(icon->visible());
    }
  }
  presenter.restoreHome();
  EXPECT_TRUE(battle.endMenu()->visible());
}

// An arrow's count stands low on the arrow, at a fifth of its height, and shows the count that the step starts from.
TEST_F(TutorialScreens, AnArrowsCountStandsLowOnItAndStartsFromTheStepsCount) {
  enterHome();
  constexpr int kTrainedTip = 11;
  GuideStepRow step = stepOf(5009);
  step.arrow_res = "guide_arrow.png";
  step.arrow_pos = GuideArrow{.parent = "home", .pos_begin = {500, 400}, .pos_end = {500, 360}};
  step.arrow_text = kTrainedTip;
  presenter.present(step);
  presenter.showCount(step, 3);
  const Node* count = find(guideTip(kTrainedTip, 3));
  ASSERT_TRUE(count && count->parent());
  const Node& arrow = *count->parent();
  EXPECT_DOUBLE_EQ(count->position().x, arrow.width() / 2);
  EXPECT_DOUBLE_EQ(count->position().y, arrow.height() / 5);
}

// A numbered button is looked for on the action bar first, then among the parts of the screen that the step was given.
TEST_F(TutorialScreens, AnActionButtonKindFindsTheBarsButtonOrTheGivenScreens) {
  const objData& barracks = put(BARRACKS_TYPE, 1, {26, 20});
  enterHome();
  layer_base_t& screen = nowSceneObj().add(make<layer_base_t>());
  Node& window = screen.add(make<Node>());
  Menu& menu = window.add(make<Menu>());
  Button& research = menu.add(make<Button>(Size{80, 80}));
  research.setTag(TAG_RESEARCH);
  menu.add(make<Button>(Size{80, 80})).setTag(TAG_TRAIN);
  Node& alone = window.add(make<Button>(Size{80, 80}));  // In no menu.
  alone.setTag(TAG_REMOVE);
  const NodeParent given(&screen);
  const auto find = [&](std::string_view tag) { return presenter.GetParentWithType("obj_attr", std::nullopt, tag); };

  EXPECT_EQ(find("110"), nullptr);  // no bar up, and no screen given
  presenter.setGivenParent(given.get());
  EXPECT_EQ(find("110"), &research);
  select(barracks);
  ASSERT_TRUE(ui_obj_attr_layer_t::g_layer);
  EXPECT_EQ(find("104"), ui_obj_attr_layer_t::g_layer->button(TAG_TRAIN));
  EXPECT_EQ(find("110"), &research);  // the barracks' bar has no research button
  EXPECT_EQ(find("113"), &alone);
  EXPECT_EQ(find("999"), nullptr);
  EXPECT_EQ(find("research"), nullptr);

  // The step's arrow stands on that button.
  GuideStepRow step = stepOf(5007);
  step.arrow_res = "guide_arrow.png";
  step.arrow_pos = GuideArrow{.parent = "obj_attr", .tag = "110"};
  const std::size_t parts = research.children().size();
  presenter.present(step);
  EXPECT_EQ(research.children().size(), parts + 1);
}

}  // namespace
}  // namespace stockade
