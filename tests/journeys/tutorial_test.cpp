#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "config/tables/buildings.h"
#include "config/tables/tutorial_steps.h"
#include "engine/engine.h"
#include "foundation/text/text_format.h"
#include "screens/achievements/achievement_row.h"
#include "screens/achievements/achievements_window.h"
#include "screens/action_bar/action_bar.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle_entry/entry_screen.h"
#include "screens/home/home_scene.h"
#include "screens/training/production_screen.h"
#include "screens/tutorial/dialogue_scene.h"
#include "screens/tutorial/story_scene.h"
#include "server/player/progress.h"
#include "session/account/account.h"
#include "session/battle/campaign.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/progress/target_manager.h"
#include "session/tutorial/guide_manager.h"
#include "session/tutorial/guide_texts.h"
#include "session/village/home.h"
#include "tests/journeys/mine_visits.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/battle_steps.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "village/view_model/vm_building.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Point kMiddle{512, 500};
constexpr Point kHiddenSkip{90, 47};     // The story's top left corner.
constexpr Point kHudSkipCorner{60, 40};  // The same corner at home, over the avatar.
constexpr std::string_view kDropMarker = "guide_touch.png";
constexpr std::string_view kArrow = "guide_arrow.png";
constexpr std::string_view kSteward = "give_name/Adjutant.png";
constexpr int kDropStep = 10062;
constexpr int kShownAchievementGroup = 103;
constexpr int kAchievementsCloseStep = 1059;
// The deploy bar's slots: the fighters trained at the barracks, then the castle's bundle.
constexpr Point kTroopSlot{61, 687};
constexpr Point kBundleSlot{173, 687};

using Placed = std::set<std::tuple<int, int, int, int>>;  // Id, row, x and y.

Placed shownVillage() {
  Placed placed;
  for (const auto& [id, obj] : land_t::current()->objects().buildings()) {
    placed.emplace(id, obj->data().buildingId, obj->data().x, obj->data().y);
  }
  return placed;
}

Placed serverVillage(const Journey& game) {
  Placed placed;
  for (const server::Building& building : game.serverPlayer().buildings) {
    placed.emplace(building.id, building.rowId, building.x, building.y);
  }
  return placed;
}

// Where the drop step's marker stands, in the pixels of a shot.
Point markedGround() {
  const GuideStepRow* drop = config::guide_config().find(kDropStep);
  const Point world = land_t::current()->infoNode().toWorld(drop->touch_area->pos);
  return {world.x, kBoard.height - world.y};
}

// Whether the steward's picture lies over a button of a building's action bar.
bool speakersCoverAButton() {
  const ui_obj_attr_layer_t* bar = ui_obj_attr_layer_t::g_layer.get();
  if (!bar || !DialogueScene::g_layer) return false;
  const std::vector<Sighting> seen = lookAround();
  for (const Sighting& speaker : seen) {
    if (speaker.name != kSteward || !speaker.node->isInside(*DialogueScene::g_layer)) continue;
    for (const Sighting& button : seen) {
      if (button.kind == Sighting::Kind::Button && button.node->isInside(*bar) && speaker.area.intersects(button.area))
        return true;
    }
  }
  return false;
}

int currentStep();

// The building that a step's line speaks of, where the step after it points.
const std::map<int, int> kTalkedOf{{1002, GOLDMINE_TYPE}, {1004, BARRACKS_TYPE}, {1070, TOWNHALL_TYPE}};

// Whether the building that the steward speaks of stands whole on the board, clear of her speech box and picture.
bool talkedOfIsInSight() {
  const auto talked = kTalkedOf.find(currentStep());
  if (talked == kTalkedOf.end() || !DialogueScene::g_layer) return true;
  const std::vector<obj_t*> buildings = land_t::current()->objects().getBuildingsByType(talked->second);
  if (buildings.empty()) return false;
  const Rect body = buildings.front()->vm().getSpriteNode().worldBounds();
  const Rect board{0, 0, kBoard.width, kBoard.height};
  if (!board.contains(body.origin()) || !board.contains({body.right(), body.top()})) return false;
  for (const Sighting& seen : lookAround()) {
    const bool speaking = seen.name == kSteward || seen.name == "guide_dialogue_frame.png";
    if (speaking && seen.node->isInside(*DialogueScene::g_layer) && seen.area.intersects(body)) return false;
  }
  return true;
}

// The line that a step shows when the player did something else than its arrow asks.
constexpr int kWrongMoveTip = 1;
// The drop step's line.
constexpr int kDropTip = 3;
// The line of a step that asks for a building.
constexpr int kTapBuildingTip = 5;

// Whether a sign over the building being placed (its name) lies on one of its answer buttons.
bool signsCoverAnswers() {
  const obj_t* placed = land_t::current()->selection().selectedObj();
  const Node* answers = placed ? placed->buildingView().buyOrNotButtons() : nullptr;
  if (!answers) return false;
  for (const Node* sign : placed->buildingView().shownSigns()) {
    for (const Ref<Node>& button : answers->children()) {
      if (sign->worldBounds().intersects(button->worldBounds())) return true;
    }
  }
  return false;
}

// The three bytes that the client saves.
std::tuple<int, int, int> saved(const Journey& game) {
  const server::TutorialStep& step = game.serverPlayer().tutorial;
  return {step.finishType, step.guideId, step.buildId};
}

// The count over the first troop's arrow, on the training screen's left edge, stays on the screen's panel.
void expectCountInsideItsScreen(const std::string& count) {
  const std::optional<Sighting> seen = lookFor(count);
  ASSERT_TRUE(seen) << count;
  const ProductionScreen* screen = nullptr;
  for (const Node* node = seen->node; node && !screen; node = node->parent()) {
    screen = dynamic_cast<const ProductionScreen*>(node);
  }
  ASSERT_TRUE(screen) << "the count stands on the training screen";
  // The first troop stands at the panel's left edge, the last of a row at its right one.
  const Node* first = screen->exposed("tile_1");
  const Node* last = screen->exposed("tile_5");
  ASSERT_TRUE(first && last);
  EXPECT_GE(seen->area.x, first->worldBounds().x - 1);
  EXPECT_LE(seen->area.right(), last->worldBounds().right() + 1);
}

class Tutorial : public testing::TestWithParam<bool> {
 protected:
  bool regional() const { return GetParam(); }
  // Each step as the newcomer sees it, numbered in order: nothing in sight may look unfinished.
  void shot(Journey& game, std::string_view name) {
    EXPECT_NO_THROW(game.inspect()) << "at " << name;
    if (const std::optional<Sighting> arrow = lookFor(kArrow)) {
      const Rect whole = arrow->node->worldBounds();
      EXPECT_TRUE(whole.x >= 0 && whole.y >= 0 && whole.right() <= kBoard.width && whole.top() <= kBoard.height)
          << "the arrow stands whole on the board at " << name;
    }
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
      game.shot(std::filesystem::path(folder) /
                formatText("tutorial_%02d_%s_%s.png", ++shots_, name, regional() ? "vi" : "en"));
    }
  }

  // Taps through the steward's lines: the first tap of a line writes it out, the second goes on. Dialogues in a row
  // are read as one; each is seen, under the next of `names`, once its first line is written out.
  void readDialogue(Journey& game, std::initializer_list<std::string_view> names) {
    game.waitUntil("a dialogue", [] { return static_cast<bool>(DialogueScene::g_layer); });
    auto name = names.begin();
    Weak<DialogueScene> seen;
    while (DialogueScene::g_layer) {
      if (name != names.end() && (!seen || seen.get() != DialogueScene::g_layer.get())) {
        seen = DialogueScene::g_layer.get();
        game.waitUntil("a written line",
                       [] { return !DialogueScene::g_layer || DialogueScene::g_layer->isLineComplete(); });
        EXPECT_FALSE(speakersCoverAButton()) << "at " << *name;
        EXPECT_TRUE(talkedOfIsInSight()) << "at " << *name;
        shot(game, *name++);
      }
      game.tap(kMiddle);
      game.frames(3);
    }
    EXPECT_EQ(name, names.end()) << "fewer dialogues than named";
    game.frames(2);
  }

 private:
  int shots_ = 0;
};

TEST_P(Tutorial, ANewcomerIsLedThroughItsFirstVillageByTouchesAlone) {
  Journey game({.regional = regional(), .playsTutorial = true});
  game.login("newcomer1");
  EXPECT_FALSE(guide::IsGuideOver());
  EXPECT_EQ(saved(game), std::tuple(0, 0, 0));

  // The story rises, the steward welcomes the chief and shows the gold mine. Dialogues in a row are read as one.
  game.waitUntil("the story", [] { return StoryScene::g_layer && StoryScene::g_layer->showsLines(); });
  game.play(2);
  shot(game, "story");
  game.play(StoryScene::kScrollTime + StoryScene::kReadTime - 1);
  readDialogue(game, {"welcome", "gold_mine_talk"});
  shot(game, "gold_mine");

  // A tap elsewhere does nothing; the mine's gives its gold.
  EXPECT_EQ(saved(game), std::tuple(0, 2, 1));
  game.tapTile({18, 13});
  EXPECT_FALSE(game.shows(text("ui_objAttrLayer_trainTroopsButton")));
  game.tapTile({14, 14});
  game.frames(5);

  // Training: the barracks, its train button, five troops, and the screen closes.
  readDialogue(game, {"training_talk"});
  shot(game, "barracks");
  game.selectBuilding(BARRACKS_TYPE);
  EXPECT_FALSE(game.shows(guideTip(kWrongMoveTip))) << "the barracks is what the arrow points at";
  game.frames(10);
  EXPECT_TRUE(game.shows(kArrow)) << "the train button has its arrow";
  shot(game, "train_button");
  game.tap(text("ui_objAttrLayer_trainTroopsButton"));
  game.frames(5);
  shot(game, "training");
  expectCountInsideItsScreen(guideTip(kTrainingCountTip, 0));
  expectCountInsideItsScreen(text("ui_train_guide_total"));
  for (int i = 0; i < 5; ++i) game.tap("unit_icon/troop_1.png");
  game.frames(2);
  // The arrow has moved on to the close button; the count stays on the screen until it closes.
  expectCountInsideItsScreen(guideTip(kTrainingCountTip, 5));
  expectCountInsideItsScreen(text("ui_train_guide_total"));
  shot(game, "trained");
  game.tap("home_icon_2/close.png");
  game.frames(2);
  EXPECT_FALSE(game.shows(guideTip(kTrainingCountTip, 5)) || game.shows(text("ui_train_guide_total")));
  EXPECT_FALSE(game.shows(guideTip(kWrongMoveTip))) << "training as the arrows ask is never a wrong move";
  for (const server::Building& building : game.serverPlayer().buildings) {
    EXPECT_TRUE(building.production->queue.empty()) << "training stays on the client";
  }

  // The bandits: a battle of the tutorial's own, fought to its end.
  readDialogue(game, {"bandits_talk"});
  game.waitFor(guideTip(kDropTip));
  // The line is there while the curtain still hides the battle: it is over once touches are on again.
  game.waitUntil("the battle",
                 [] { return dynamic_cast<ui_battle_t*>(&engine().scene()) && engine().input().enabled(); });
  EXPECT_FALSE(game.shows(text("chooseSoldierTips"))) << "the step's line stands in for the deploy bar's hint";
  shot(game, "battle");
  game.tap(kTroopSlot);  // The fighters are in hand already; choosing them again changes nothing.
  // Drops count only on the marked ground, where the hand and the arrow point. Once the slot in hand is empty they
  // go, though the step still wants troops there.
  ASSERT_TRUE(game.shows(kDropMarker));
  const Point mark = markedGround();
  game.tap(Point{mark.x + 200, mark.y});
  EXPECT_TRUE(game.shows("5x") && game.shows("1x")) << "a drop beside the mark";
  game.tap(kBundleSlot);
  game.tap(mark);
  EXPECT_FALSE(game.shows(kDropMarker));
  EXPECT_TRUE(game.shows("0x"));
  game.tap(kTroopSlot);
  for (int i = 0; i < 2; ++i) game.tap(mark);
  for (int i = 0; i < 3; ++i) game.tap(Point{150.0 + 10 * i, 450});
  EXPECT_FALSE(game.shows(guideTip(kDropTip))) << "no line asks for a drop once the last troop is down";
  EXPECT_FALSE(game.shows(text("chooseSoldierTips")));
  game.waitFor(text("ui_userlogin_ccLabelBackStr"));
  shot(game, "settlement");
  game.tap(text("ui_userlogin_ccLabelBackStr"));
  game.waitForVillage();
  EXPECT_TRUE(game.serverPlayer().tutorial.raidRewardTaken);

  // A name, and a brazier from the shop. The village, back from the battle, opens the naming screen for the nameless
  // chief, and the steward's words lie over it.
  game.waitUntil("a dialogue", [] { return static_cast<bool>(DialogueScene::g_layer); });
  EXPECT_TRUE(game.shows(text("ui_givename_tips_label"))) << "the village opens the naming screen on its arrival";
  readDialogue(game, {"naming_talk"});
  const std::optional<Sighting> naming = lookFor(text("ui_network_ccLabelConfirmStr"));
  ASSERT_TRUE(naming && naming->tappable) << "the naming screen is up and takes touches";
  EXPECT_FALSE(DialogueScene::g_layer);
  shot(game, "naming");
  game.fill(1, "Rowena");
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.waitFor("Rowena");
  readDialogue(game, {"shop_talk"});
  shot(game, "shop_button");
  game.tap(text("hud_shop"));
  shot(game, "shop");
  game.tap(text("shopLayer_t_title_decorations"));
  shot(game, "decorations");
  game.tap(config::getBuildingConfig(FIRE_TORCH, 1).name);
  EXPECT_FALSE(signsCoverAnswers());
  shot(game, "brazier");
  game.tap("dagou.png");
  game.frames(5);
  EXPECT_EQ(saved(game), std::tuple(0, 7, 5));

  // Leaving now comes back to the last group, in the scripted village with the brazier.
  game.comeBack("newcomer1");
  EXPECT_FALSE(guide::IsGuideOver());
  EXPECT_TRUE(land_t::current()->objects().getBuildingById(201));
  readDialogue(game, {"war_map_news"});
  shot(game, "attack_button");

  // The war map: the bandits' stage won with every star, the next one open, all told by the tutorial itself.
  game.tap(text("hud_attack"));
  game.waitUntil("the war map", [] { return static_cast<bool>(ui_attack_home_layer_t::g_layer); });
  shot(game, "war_map");
  ASSERT_EQ(global::playerPveProgress.data.size(), 2u);
  EXPECT_EQ(global::playerPveProgress.data.at(1).starNum, 3);
  EXPECT_EQ(global::playerPveProgress.data.at(2).starNum, 0);
  EXPECT_EQ(saved(game), std::tuple(0, 7, 5));
  game.tap("home_icon_2/close.png");
  game.frames(5);

  // The achievements, with the campaign's stars counted, and a gift of gold.
  readDialogue(game, {"achievements_talk"});
  shot(game, "achievements_button");
  game.tap("home_icon_2/achievements.png");
  game.waitUntil("the achievements", [] { return static_cast<bool>(ui_achieve_t::g_layer); });
  game.frames(10);
  shot(game, "achievements");
  EXPECT_EQ(ui_achieve_t::g_layer->nowGroupId(), kShownAchievementGroup);
  // The group that the tour opens on counts the campaign stars that it has just told of, so the chief sees them
  // reached, where a group of what the tour only plays at would read nothing done.
  ASSERT_FALSE(ui_achieve_t::g_layer->rows().empty());
  const ui_achieve_node_t& starsRow = *ui_achieve_t::g_layer->rows().front();
  EXPECT_EQ(starsRow.shownLevel().action, ACHIEVEMENT_TYPE_NPC_STARS);
  EXPECT_TRUE(starsRow.receiveButton());
  const int goldBefore = global::g_mainPlayer.GetResource(COST_GOLD).stored;
  game.tap("home_icon_2/close.png");
  game.frames(5);
  game.waitUntil("a dialogue", [] { return static_cast<bool>(DialogueScene::g_layer); });
  EXPECT_EQ(global::g_mainPlayer.GetResource(COST_GOLD).stored, goldBefore + 600);
  readDialogue(game, {"gift"});

  // The town hall, whose upgrade is only spoken of: nothing of it reaches the server.
  shot(game, "town_hall");
  game.selectBuilding(TOWNHALL_TYPE);
  EXPECT_EQ(saved(game), std::tuple(0, 10, 6));
  readDialogue(game, {"town_hall_growth", "farewell"});  // The farewell follows at once.
  game.play(2);
  shot(game, "over");
  // The skip's hidden corner over the avatar goes with the tutorial: a tap there no longer offers to skip it.
  game.waitUntil("the news of the bag gone", [&] { return !game.shows(text("info_title_feature")); });
  game.tap(kHudSkipCorner);
  game.frames(5);
  EXPECT_FALSE(game.shows(text("fresh_guide_skip_content")));

  EXPECT_TRUE(guide::IsGuideOver());
  EXPECT_EQ(saved(game), std::tuple(1, 10, -1));
  EXPECT_EQ(shownVillage(), serverVillage(game));
  // The tour's win was its own make-believe: the first target, to win the campaign's first battle, waits for a real
  // one on both sides.
  EXPECT_EQ(target_manager_t::getTargetStatus(1).status, target_manager_t::Status_No_Reach);
  EXPECT_FALSE(server::isTargetReached(game.serverPlayer(), 1));
  const int goldShown = global::g_mainPlayer.GetResource(COST_GOLD).stored;
  game.comeBack("newcomer1");
  EXPECT_EQ(shownVillage(), serverVillage(game));
  EXPECT_EQ(global::g_mainPlayer.GetResource(COST_GOLD).stored, goldShown);  // The gift among it.
}

TEST_P(Tutorial, TheStorysSkipAsksFirstAndThenTheNamelessChiefIsAskedForAName) {
  Journey game({.regional = regional(), .playsTutorial = true});
  const std::string sheet = g_res_prefix + "ui/guide/new_guide.plist";
  const auto held = [&] { return std::tuple(resmng::plistCount(sheet), resmng::plistReturns(sheet)); };
  const auto [asked, returned] = held();
  game.login("skipper01");
  game.waitUntil("the story", [] { return StoryScene::g_layer && StoryScene::g_layer->showsLines(); });
  EXPECT_EQ(held(), std::tuple(asked + 1, returned));
  game.tap(kHiddenSkip);
  game.waitFor(text("fresh_guide_skip_ok"));
  shot(game, "skip_question");
  game.tap(text("fresh_guide_skip_ok"));
  game.waitUntil("the end of the tutorial", [] { return guide::IsGuideOver(); });
  game.waitForVillage();
  game.play(1);
  shot(game, "skipped");
  EXPECT_EQ(held(), std::tuple(asked + 1, returned + 1));
  EXPECT_TRUE(game.shows(text("ui_givename_tips_label")));
  EXPECT_EQ(saved(game), std::tuple(1, 10, -1));
}

// Left at the naming step, the chief comes back to the naming screen under the steward's words.
TEST_P(Tutorial, AResumedNamingStepShowsTheNamingScreenUnderTheDialogue) {
  constexpr int kNamingGroup = 5;
  constexpr int kAfterTheBattle = 4;
  Journey game({.regional = regional(), .playsTutorial = true});
  game.login("resumer01");
  game.editPlayer([](server::Player& player) {
    player.tutorial = {.finishType = 0, .guideId = kNamingGroup, .buildId = kAfterTheBattle};
  });
  game.comeBack("resumer01");
  game.waitUntil("a dialogue", [] { return static_cast<bool>(DialogueScene::g_layer); });
  EXPECT_TRUE(game.shows(text("ui_givename_tips_label")));
  readDialogue(game, {});
  const std::optional<Sighting> confirm = lookFor(text("ui_network_ccLabelConfirmStr"));
  ASSERT_TRUE(confirm && confirm->tappable);
  game.fill(1, "Osgood");
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.waitFor("Osgood");
  EXPECT_EQ(game.serverPlayer().profile.name, "Osgood");
}

// The mine's door is a place of the map like the buildings: while a step lets only its building be tapped, the door
// does not open the cave, from which a heap's VIP question and the VIP screen's top-up lead to the shop, whose ways
// out the step refuses.
TEST_P(Tutorial, TheMinesDoorStaysShutWhileAStepAsksForABuilding) {
  Journey game({.regional = regional(), .playsTutorial = true});
  game.login("caver0001");
  game.waitUntil("the story", [] { return StoryScene::g_layer && StoryScene::g_layer->showsLines(); });
  game.play(StoryScene::kScrollTime + StoryScene::kReadTime + 1);
  readDialogue(game, {});
  game.waitFor(guideTip(kTapBuildingTip));
  game.wheel(mine_visits::kZoomAt, mine_visits::kZoomOut);
  game.frames(10);
  game.tap(mine_visits::kDoorPixel);
  game.play(2);
  EXPECT_FALSE(game.shows(text("ui_mine_help"))) << "the cave opened under the gold mine's step";
  game.tapTile({14, 14});
  game.frames(5);
  EXPECT_EQ(saved(game), std::tuple(0, 3, 2)) << "the gold mine, under the arrow, still leads on";
}

// The step that the tutorial waits at, 0 when none runs.
int currentStep() {
  const auto* manager = dynamic_cast<const GuideManager*>(Listeners<TutorialListener>::current());
  return manager && manager->currentStep() ? manager->currentStep()->id : 0;
}

void readAnyDialogue(Journey& game) {
  game.waitUntil("a dialogue", [] { return static_cast<bool>(DialogueScene::g_layer); });
  while (DialogueScene::g_layer) {
    game.tap(kMiddle);
    game.frames(3);
  }
  game.frames(2);
}

// Drops every troop on the marked ground, the castle's bundle among them, until the battle is over.
void fightTheBandits(Journey& game) {
  constexpr int kMostRounds = 20;
  game.waitUntil("the battle",
                 [] { return dynamic_cast<ui_battle_t*>(&engine().scene()) && engine().input().enabled(); });
  const Point mark = markedGround();
  for (int round = 0; round < kMostRounds && !game.shows(text("ui_userlogin_ccLabelBackStr")); ++round) {
    for (const Point slot : {kTroopSlot, kBundleSlot}) {
      game.tap(slot);
      game.tap(mark);
    }
    game.play(1);
  }
  game.waitFor(text("ui_userlogin_ccLabelBackStr"));
}

// What the player does at each step that waits for a touch; the steps of a dialogue are read through.
// The village opens the naming screen for a chief with no name, also at a step resumed before the tour's own naming
// step; once no words of the steward lie over it, the chief names itself there and goes on.
bool nameIfAsked(Journey& game) {
  if (DialogueScene::g_layer || !game.shows(text("ui_givename_tips_label"))) return false;
  game.fill(1, "Rowena");
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.waitFor("Rowena");
  return true;
}

const std::map<int, std::function<void(Journey&)>>& stepMoves() {
  static const std::map<int, std::function<void(Journey&)>> moves{
      {1000, [](Journey& game) { game.play(StoryScene::kScrollTime + StoryScene::kReadTime + 1); }},
      {1003,
       [](Journey& game) {
         game.tapTile({14, 14});
       }},
      {1005, [](Journey& game) { game.selectBuilding(BARRACKS_TYPE); }},
      {1006, [](Journey& game) { game.tap(text("ui_objAttrLayer_trainTroopsButton")); }},
      {1008, [](Journey& game) { game.tap("unit_icon/troop_1.png"); }},
      {1009, [](Journey& game) { game.tap("home_icon_2/close.png"); }},
      {1011, [](Journey& game) { game.play(1); }},
      {10062, fightTheBandits},
      {1013, [](Journey& game) { game.tap(text("ui_userlogin_ccLabelBackStr")); }},
      {1014,
       [](Journey& game) {
         if (game.shows(text("ui_userlogin_ccLabelBackStr"))) game.tap(text("ui_userlogin_ccLabelBackStr"));
         game.waitForVillage();
       }},
      {1018, [](Journey& game) { game.tap(text("hud_shop")); }},
      {1020, [](Journey& game) { game.tap(text("shopLayer_t_title_decorations")); }},
      {1022, [](Journey& game) { game.tap(config::getBuildingConfig(FIRE_TORCH, 1).name); }},
      {1023, [](Journey& game) { game.tap("dagou.png"); }},
      {1027, [](Journey& game) { game.tap(text("hud_attack")); }},
      {1029, [](Journey& game) { game.tap("home_icon_2/close.png"); }},
      {1057, [](Journey& game) { game.tap("home_icon_2/achievements.png"); }},
      {1059, [](Journey& game) { game.tap("home_icon_2/close.png"); }},
      {101802, [](Journey& game) { game.selectBuilding(TOWNHALL_TYPE); }},
  };
  return moves;
}

// Wherever the player leaves the tutorial, the next login shows the gold, elixir, buildings and army that the client
// held: a step that changes them saves the village that it leaves, and the resume starts after what is done.
TEST(TutorialLeft, ANewLoginAtEveryStepShowsWhatTheClientHeld) {
  constexpr int kMostMoves = 200;
  Journey game({.playsTutorial = true});
  game.login("leaver001");
  std::set<int> left;
  for (int move = 0; move < kMostMoves && !guide::IsGuideOver(); ++move) {
    game.frames(5);
    const int step = currentStep();
    if (step == 0) continue;
    if (left.insert(step).second) {
      // In a battle the village is out of sight; what it holds is compared once home again.
      const bool atHome = dynamic_cast<const ui_home_t*>(&engine().scene()) && engine().input().enabled();
      if (atHome) {
        game.rememberHoldings();
      } else if (!land_t::homeLand()) {
        EXPECT_THAT([&] { game.rememberHoldings(); },
                    testing::ThrowsMessage<ScriptError>(testing::HasSubstr("at home")));
      }
      game.comeBack("leaver001");
      if (atHome) {
        EXPECT_NO_THROW(game.expectHoldings(formatText("left at step %d", step)));
      }
      continue;
    }
    if (nameIfAsked(game)) continue;
    const auto found = stepMoves().find(step);
    if (found != stepMoves().end()) {
      found->second(game);
    } else if (DialogueScene::g_layer || config::guide_config().find(step)->dialogue) {
      readAnyDialogue(game);
    }
  }
  EXPECT_TRUE(guide::IsGuideOver()) << "stuck at step " << currentStep();
  game.rememberHoldings();
  game.comeBack("leaver001");
  EXPECT_NO_THROW(game.expectHoldings("at the end"));
}

// Walks the tour by its usual moves until the step named, which it leaves to the test, or to its end.
void walkTourTo(Journey& game, std::optional<int> wanted = {}) {
  constexpr int kMostMoves = 200;
  for (int move = 0; move < kMostMoves && currentStep() != wanted && !guide::IsGuideOver(); ++move) {
    game.frames(5);
    const int step = currentStep();
    if (step == wanted || step == 0) continue;
    if (nameIfAsked(game)) continue;
    const auto found = stepMoves().find(step);
    if (found != stepMoves().end()) {
      found->second(game);
    } else if (DialogueScene::g_layer || config::guide_config().find(step)->dialogue) {
      readAnyDialogue(game);
    }
  }
  if (wanted) {
    ASSERT_EQ(currentStep(), *wanted);
    return;
  }
  ASSERT_TRUE(guide::IsGuideOver()) << "stuck at step " << currentStep();
  game.waitForVillage();
  game.waitFor(text("info_title_feature"));
  game.waitUntil("the news of the bag gone", [&] { return !game.shows(text("info_title_feature")); });
}

// A battle given up before its first drop goes home with no result to lead on from: the tour tells of the bandits
// again and sends the chief back to them, where it would otherwise wait at home for drops, refusing every touch.
TEST(TutorialBattle, TheBanditsGivenUpBeforeAnyDropAreMetAgain) {
  Journey game({.playsTutorial = true});
  game.login("quitter01");
  walkTourTo(game, kDropStep);
  game.waitUntil("the battle",
                 [] { return dynamic_cast<ui_battle_t*>(&engine().scene()) && engine().input().enabled(); });
  game.tap(text("endOfTheFight"));
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitForVillage();
  game.waitUntil("a dialogue", [] { return static_cast<bool>(DialogueScene::g_layer); });
  EXPECT_FALSE(game.shows("home_icon_2/first_pay.png")) << "the tour hides the doors that lead away from it";
  readAnyDialogue(game);
  game.waitUntil("the bandits again", [] { return currentStep() == kDropStep; });
  fightTheBandits(game);
  game.tap(text("ui_userlogin_ccLabelBackStr"));
  game.waitForVillage();
  EXPECT_TRUE(game.serverPlayer().tutorial.raidRewardTaken);
  game.waitUntil("the next step", [] { return currentStep() > 1014 || DialogueScene::g_layer; });
}

// The number on the badge of the HUD's achievements button, empty when it shows none.
std::string achievementsBadge() {
  const auto button = lookFor("home_icon_2/achievements.png");
  if (!button) return "?";
  for (const Sighting& seen : lookAround()) {
    if (seen.kind == Sighting::Kind::Text && seen.area.intersects(button->area) &&
        seen.name.find_first_not_of("0123456789") == std::string::npos) {
      return seen.name;
    }
  }
  return "";
}

// The achievements window that the tour opens counts the campaign stars of its own battle, and the first of them is
// claimable there, though not while the arrow points elsewhere; the tour's stars go with it, so that what is offered
// after it is what the server counts.
TEST(TutorialAchievements, TheToursCampaignStarsAreMadeBelieveAndGoWithIt) {
  Journey game({.playsTutorial = true});
  game.login("claimer01");
  walkTourTo(game, kAchievementsCloseStep);
  game.frames(10);
  const auto starsRow = [] { return ui_achieve_t::g_layer->rows().front(); };
  ASSERT_TRUE(starsRow()->receiveButton());
  game.tap(flipped(starsRow()->receiveButton()->worldBounds().center()));
  game.frames(3);
  EXPECT_TRUE(game.shows(guideTip(kWrongMoveTip))) << "the claim tells why it waits";
  EXPECT_THAT(global::g_mainPlayer.completeAchieve_, testing::IsEmpty());

  walkTourTo(game);
  EXPECT_EQ(achievementsBadge(), "") << "the HUD counts none to claim";
  game.tap("home_icon_2/achievements.png");
  game.play(1);
  game.tap(config::achievement_group_cfg().at(kShownAchievementGroup).name);
  game.play(1);
  EXPECT_EQ(starsRow()->shownLevel().action, ACHIEVEMENT_TYPE_NPC_STARS);
  EXPECT_FALSE(starsRow()->receiveButton()) << "no campaign star has been won yet";
  EXPECT_EQ(global::g_mainPlayer.achieveRecords_[ACHIEVEMENT_TYPE_NPC_STARS][0].action_count, 0);
}

// The tour's gold, the Bandit Camp's loot and the reward of the first target, which asks for that win, fit together in
// the storages of a newcomer who has followed the tour and spent nothing since.
TEST(TutorialThenTarget, TheFirstTargetsRewardFitsWhereTheTourLeavesTheNewcomer) {
  Journey game({.playsTutorial = true});
  game.login("follower1");
  walkTourTo(game);

  game.tap(text("hud_attack"));
  game.play(1);
  game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  game.waitUntil("the battle", [] { return ui_battle_t::g_layer && ui_battle_t::g_layer->deployBar(); });
  battle_steps::deployEverything(game);
  battle_steps::playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
  ASSERT_TRUE(game.shows(text("settlecount_victory")));
  game.tap(text("ui_userlogin_ccLabelBackStr"));
  game.waitForVillage();
  ASSERT_EQ(target_manager_t::getTargetStatus(1).status, target_manager_t::Status_Reach);

  game.tap("home_icon_2/target_button.png");
  game.tap(text("ui_target_window_click_get"));
  game.tap(text("ui_target_button_get"));
  game.play(1);
  EXPECT_THAT(game.server().takeRefusals(), testing::IsEmpty());
  EXPECT_THAT(game.serverPlayer().progress.claimedTargets, testing::ElementsAre(1));
}

// "Place it, then confirm": the torch that the tour buys follows the finger until it is confirmed.
TEST(TutorialPurchase, TheBoughtTorchGoesWhereTheFingerTakesIt) {
  constexpr int kPlacingStep = 1023;
  constexpr int kMostMoves = 120;
  Journey game({.playsTutorial = true});
  game.login("placer001");
  for (int move = 0; move < kMostMoves && currentStep() != kPlacingStep && !guide::IsGuideOver(); ++move) {
    game.frames(5);
    const int step = currentStep();
    if (step == kPlacingStep || step == 0 || nameIfAsked(game)) continue;
    const auto found = stepMoves().find(step);
    if (found != stepMoves().end()) {
      found->second(game);
    } else if (DialogueScene::g_layer || config::guide_config().find(step)->dialogue) {
      readAnyDialogue(game);
    }
  }
  ASSERT_EQ(currentStep(), kPlacingStep);
  game.play(1);
  Selection& hands = land_t::current()->selection();
  const obj_t* torch = hands.selectedObj();
  ASSERT_TRUE(torch && hands.isBuying());
  const Point before = torch->buildingView().position();
  const GridCell from = torch->origin();
  game.dragTile(from, {from.x - 2, from.y});
  EXPECT_NE(torch->buildingView().position(), before);
  // Back to where the tour put it, which is free, and confirmed there.
  game.dragTile({from.x - 2, from.y}, from);
  EXPECT_EQ(torch->buildingView().position(), before);
  game.tap("dagou.png");
  game.frames(10);
  EXPECT_NE(currentStep(), kPlacingStep);
}

INSTANTIATE_TEST_SUITE_P(Editions, Tutorial, testing::Bool(),
                         [](const auto& info) { return info.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
