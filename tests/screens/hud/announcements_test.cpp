#include <cstdlib>

#include "config/formulas/calc.h"
#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "config/tables/levels.h"
#include "engine/engine.h"
#include "engine/graphics/sprite.h"
#include "engine/text/text_layout.h"
#include "platform/storage/key_value_store.h"
#include "protocol/arena/arena_packets.h"
#include "screens/hud/buttons/slot_grid.h"
#include "screens/hud/shows/info_panel.h"
#include "screens/hud/shows/level_up_show.h"
#include "screens/hud/shows/research_ids.h"
#include "session/listeners/tips.h"
#include "session/village/repairs.h"
#include "tests/screens/hud/test_hud.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "village/view_model/vm_building.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr std::string_view kPanel = "tips/black_bg_2.png";

bool celebrates(const TestHud& game) {
  for (int frame = 0; frame <= 10; ++frame) {
    if (game.shows(formatText("effect_upgrade_words_%04d.png", frame))) return true;
  }
  return false;
}

PromptListener& panels() { return *Listeners<PromptListener>::current(); }

TEST(Announcements, ALevelIsCelebratedOnceAfterTheOpenScreenAndThenItsFeatureOpens) {
  TestHud game;
  ClickRecorder tutorial;
  StandInScreen<to::Settings> settings;
  game.player.player_level_for_prompt.set(7);
  game.enter(7);
  game.press("HIDE");
  game.play(1);
  openScreen(to::Settings{});
  game.player.updatePlayerLv(8);
  game.play(1);
  EXPECT_FALSE(celebrates(game) || game.shows(kPanel));

  settings.open->close();
  game.play(2);
  EXPECT_TRUE(celebrates(game) && !game.shows(kPanel));
  game.play(1.5);
  EXPECT_TRUE(!celebrates(game) && game.shows(kPanel) && !game.has("ARENA"));
  game.play(6);
  EXPECT_TRUE(game.buttonOf("ARENA").visible());
  EXPECT_EQ(game.buttonOf("ARENA").position(), SlotGrid::positionOf(SlotLine::kBottomRow, 3));
  EXPECT_THAT(tutorial.guides, testing::ElementsAre(19));

  game.enter(7);
  game.player.playerLv_ = 8;
  game.play(1);
  EXPECT_FALSE(celebrates(game));
}

TEST(Announcements, ALevelIsCelebratedWithThreeWavesOfTwoFireworksOfTheThreeKindsInTurn) {
  TestHud game;
  game.enter();
  playLevelUp(nowSceneObj(), 8, [] {});
  // Each firework as it bursts: the kind, by its first picture, and where.
  std::vector<std::pair<std::string, Point>> bursts;
  for (int frame = 0; frame < 75; ++frame) {
    game.frames(1);
    for (const auto& child : nowSceneObj().children()) {
      const auto* picture = dynamic_cast<const Sprite*>(child.get());
      if (!picture || !picture->frame() || !picture->frame()->name.starts_with("effect_fireworks")) continue;
      const std::pair<std::string, Point> burst{picture->frame()->name, picture->position()};
      if (picture->frame()->name.ends_with("_001.png") && std::ranges::count(bursts, burst) == 0) {
        bursts.push_back(burst);
      }
    }
  }
  const Point c = kBoard.center();
  const double gx = 0.15 * kBoard.width;
  const double gy = 0.1 * kBoard.height;
  EXPECT_THAT(bursts,
              testing::ElementsAre(std::pair{std::string("effect_fireworks1_001.png"), c + Point{-2 * gx, gy}},
                                   std::pair{std::string("effect_fireworks2_001.png"), c + Point{2 * gx, gy}},
                                   std::pair{std::string("effect_fireworks3_001.png"), c + Point{-gx, 2 * gy}},
                                   std::pair{std::string("effect_fireworks1_001.png"), c + Point{gx, 2 * gy}},
                                   std::pair{std::string("effect_fireworks2_001.png"), c + Point{0, 2.5 * gy}},
                                   std::pair{std::string("effect_fireworks3_001.png"), c + Point{0, 1.5 * gy}}));
}

// Tips go their own course while a level is celebrated: the next one starts as it would without the banner.
TEST(Announcements, TipsFloatOnWhileALevelIsCelebrated) {
  TestHud game;
  game.enter();
  showColorTips("Before");
  game.play(0.5);
  playLevelUp(nowSceneObj(), 8, [] {});
  showColorTips("During");
  game.play(1.5);
  EXPECT_TRUE(game.shows("During"));
}

// The banner asks for its sheet and gives it back when it goes; its digits stand edge to edge and stay to the end.
TEST(Announcements, TheBannerHoldsItsSheetAndItsDigitsStandSideBySideToTheEnd) {
  TestHud game;
  game.enter();
  const std::string sheet = g_res_prefix + "effects/effect_upgrade_words.plist";
  const int asked = resmng::plistCount(sheet);
  const int returned = resmng::plistReturns(sheet);
  bool done = false;
  Node& banner = playLevelUp(nowSceneObj(), 18, [&done] { done = true; });
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  ASSERT_THAT(banner.children(), testing::SizeIs(1));
  const Node& digits = *banner.children()[0];
  game.play(1.2);
  ASSERT_THAT(digits.children(), testing::SizeIs(2));
  EXPECT_NEAR(digits.children()[0]->worldBounds().right(), digits.children()[1]->worldBounds().x, 1e-6);
  for (int frame = 0; frame < 90 && !done; ++frame) {
    EXPECT_EQ(digits.opacity(), 255);
    game.frames(1);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

TEST(Announcements, APowerWaitsForThePanelsAndALevelForThePower) {
  TestHud game;
  game.enter();
  game.receive(PlayerPowerPush{500});
  EXPECT_TRUE(game.shows("500"));

  game.player.onGamePrompt(PROMPT_GAME_CONTENT, 0, 21);
  for (const int id : {22, 22}) game.player.onGamePrompt(PROMPT_GAME_CONTENT, 0, id);
  for (const int power : {600, 777}) game.receive(PlayerPowerPush{power});
  for (const char* title : {"info_title_blessing", "info_title_star_hole"}) {
    game.play(8);
    EXPECT_TRUE(game.shows(text(title)) && game.shows("500")) << title;
    game.tap("home_icon_2/close.png");
  }
  EXPECT_FALSE(game.shows(kPanel));

  game.player.playerLv_ = 2;
  game.play(2);
  EXPECT_TRUE(game.shows("500") && !celebrates(game));
  for (int frame = 0; frame < 150 && !celebrates(game); ++frame) game.frames(1);
  EXPECT_TRUE(game.shows("777") && celebrates(game));
}

// The player record takes a new power when the counter starts counting to it, and not before: what reads it meanwhile
// sees what the home shows.
TEST(Announcements, ThePowerReachesThePlayerWhenTheCounterCountsToIt) {
  TestHud game;
  game.enter();
  game.receive(PlayerPowerPush{500});
  EXPECT_EQ(game.player.playerPower_, 500);

  game.receive(PlayerPowerPush{800});
  game.play(1);
  EXPECT_EQ(game.player.playerPower_, 500);
  int frames = 0;
  for (; frames < 200 && game.player.playerPower_ == 500; ++frames) game.frames(1);
  EXPECT_GT(frames, 30) << "the effect and the stars come first";
  EXPECT_EQ(game.player.playerPower_, 800);
  EXPECT_FALSE(game.shows("800"));
  game.play(2);
  EXPECT_TRUE(game.shows("800"));

  // One that is still being shown when the home goes is kept all the same.
  game.receive(PlayerPowerPush{900});
  game.play(1);
  EXPECT_EQ(game.player.playerPower_, 800);
  game.leave();
  EXPECT_EQ(game.player.playerPower_, 900);
}

// A new power while the stars fly leaves the counter where it stands and counts from there; one while the counter
// counts ends that count at its value, and the new show still runs to its own end.
TEST(Announcements, ANewPowerTakesOverTheShowThatFliesOrCounts) {
  TestHud game;
  game.enter();
  game.receive(PlayerPowerPush{500});
  game.receive(PlayerPowerPush{800});
  int frames = 0;
  for (; frames < 200 && !game.shows("star_effects_0000.png"); ++frames) game.frames(1);
  ASSERT_LT(frames, 200);
  game.receive(PlayerPowerPush{900});
  game.frames(1);
  EXPECT_TRUE(game.shows("500") && !game.shows("800"));
  EXPECT_EQ(game.player.playerPower_, 500);
  for (frames = 0; frames < 300 && game.player.playerPower_ == 500; ++frames) game.frames(1);
  EXPECT_GT(frames, 60) << "the new show has its effect and its stars";
  EXPECT_EQ(game.player.playerPower_, 900);
  game.play(2);
  EXPECT_TRUE(game.shows("900"));

  game.receive(PlayerPowerPush{1200});
  for (frames = 0; frames < 300 && game.player.playerPower_ == 900; ++frames) game.frames(1);
  game.receive(PlayerPowerPush{1500});
  game.frames(1);
  EXPECT_TRUE(game.shows("1,200"));
  for (frames = 0; frames < 300 && game.player.playerPower_ != 1500; ++frames) game.frames(1);
  game.play(2);
  EXPECT_TRUE(game.shows("1,500") && !game.shows("tips_num/num_3.png"));
}

TEST(Announcements, AWidePanelIgnoresEarlyTouchesAndTheQueueOutlastsTheScene) {
  TestHud game;
  game.enter();
  game.player.onGamePrompt(PROMPT_BUILDING, 3);
  game.player.onGamePrompt(PROMPT_ARMY, 2, 1);
  game.player.onGamePrompt(PROMPT_SPELL, 1);
  const Point outside{512, 30};
  game.tapAt(outside);
  game.play(1.6);
  EXPECT_TRUE(game.shows(text("info_title_town_hall", 3)));
  game.tapAt(outside);
  game.play(1.5);
  EXPECT_TRUE(game.shows(text("info_title_troop")));

  game.leave();
  EXPECT_FALSE(game.shows(kPanel));
  game.enter();
  panels().showNextInfo();
  game.play(1);
  EXPECT_TRUE(game.shows(text("info_title_spell")));
}

// Another player logs in while a panel of the queue shows: the new player's queue starts at its own first entry.
TEST(Announcements, TheQueuesPlaceGoesWithTheQueueToTheNextPlayer) {
  TestHud game;
  StandInScreen<to::Settings> settings;
  game.enter();
  game.player.onGamePrompt(PROMPT_BUILDING, 3);
  game.player.onGamePrompt(PROMPT_ARMY, 2, 1);
  game.play(7);
  ASSERT_TRUE(game.shows(text("info_title_troop")));
  EXPECT_EQ(global::infoCacheIndex, 1u);

  game.leave();
  game.player.setBasicRoleInfo(game.player.playerId_ + 1, "Newcomer", 1, 0);
  game.enter();
  openScreen(to::Settings{});
  game.player.onGamePrompt(PROMPT_GAME_CONTENT, 0, 22);
  ASSERT_EQ(global::infoCache.size(), 1u);
  settings.open->close();
  game.play(1);
  EXPECT_TRUE(game.shows(text("info_title_star_hole")));
  game.tap("home_icon_2/close.png");
  game.play(1);
  EXPECT_TRUE(global::infoCache.empty());
  EXPECT_EQ(global::infoCacheIndex, 0u);
}

// A call for a clan hero that waited in the queue, behind a panel and a raid, is dropped if a hero was called
// meanwhile; without one it still shows.
TEST(Announcements, AWaitingCallForAClanHeroGoesOnceAHeroHasBeenCalled) {
  const std::string call = config::game_prompt().at(kCallClanHeroPrompt).prompt;
  for (const bool isCalled : {false, true}) {
    SCOPED_TRACE(isCalled ? "a hero called" : "none called");
    TestHud game;
    StandInScreen<to::Settings> settings;
    game.enter();
    openScreen(to::Settings{});
    game.player.onGamePrompt(PROMPT_GAME_CONTENT, 0, kCallClanHeroPrompt);
    game.player.onGamePrompt(PROMPT_GAME_CONTENT, 0, 22);
    ASSERT_EQ(global::infoCache.size(), 2u);
    game.leave();
    if (isCalled) {
      const HeroRow& row = config::hero_config().front();
      global::homeData.tHeros = {{.Name = "Ann",
                                  .BelongType = HERO_CALL,
                                  .HeroConfigId = row.id,
                                  .hp = config::army_config().at(row.army_id).hp,
                                  .HeroBuildingId = game.put(HERO_STATION, 0, {12, 28}).id}};
    }
    game.enter();
    panels().showNextInfo();
    game.play(1);
    EXPECT_EQ(game.shows(call), !isCalled);
    EXPECT_EQ(game.shows(text("info_title_star_hole")), isCalled);
  }
}

// The level-ups of the three buildings share the wide box in the middle; a new feature has a narrower one, and the
// panels at the side, whose right end stands beyond the screen's, are taller for a research, whose unit stands on its
// full frame.
TEST(Announcements, EachKindOfPanelHasItsBox) {
  TestHud game;
  const struct {
    PromptData prompt;
    Size box;
  } cases[] = {{{PROMPT_BUILDING, 2}, {975, 264}},
               {{PROMPT_ARMY, 2, 1}, {975, 264}},
               {{PROMPT_SPELL, 1, 28}, {975, 264}},
               {{PROMPT_NEW_FUNCTION, 1, 15}, {608, 269}},
               {{PROMPT_GAME_CONTENT, 1, 25}, {423, 229}},
               {{PROMPT_ARMY, config::getArmyConfig(ARMY_ARCHER, 2).id, 24}, {423, 270}}};
  for (const auto& [prompt, box] : cases) {
    game.enter(30);
    panels().showPanel(prompt);
    game.play(1);
    const Node* background = game.find(kPanel);
    ASSERT_TRUE(background) << prompt.level;
    EXPECT_EQ(background->size(), box) << prompt.level;
    const Rect bounds = background->worldBounds();
    const bool side = box.width == 423;
    EXPECT_NEAR(side ? bounds.right() : bounds.center().x, (side ? 1.2 : 0.5) * kBoard.width, 0.5) << prompt.level;
    EXPECT_NEAR(bounds.center().y, 0.4 * kBoard.height, 0.5) << prompt.level;
    if (prompt.level >= kFirstResearchId) {
      EXPECT_EQ(game.find("tips/unlocked_army_box.png")->size(), Size(116, 116));
    }
  }
}

// An icon stands at half the box's height, a new feature's higher, over its name, and a level-up's building above the
// box. Within a frame an icon stands in the middle, but the training reminder's troops stand low enough for their heads
// to take the middle.
TEST(Announcements, EachKindOfPanelPlacesItsIcon) {
  TestHud game;
  const struct {
    PromptData prompt;
    std::string_view picture;
    double inBox;
    std::optional<double> inFrame;  // For a picture that is not itself the frame.
  } cases[] = {{{PROMPT_ARMY, 2, 1}, "tips/unlocked_army_box.png", 0.5, {}},
               {{PROMPT_SPELL, 1, 28}, "home_icon_2/hero_skill_bg.png", 0.5, {}},
               {{PROMPT_NEW_FUNCTION, 1, 15}, "home_icon_2/email.png", 0.57, 0.5},
               {{PROMPT_GAME_CONTENT, 1, 25}, "home_icon_2/trainTroops.png", 0.5, 0.4},
               {{PROMPT_ARMY, config::getArmyConfig(ARMY_ARCHER, 2).id, 24}, "tips/unlocked_army_box.png", 0.5, {}}};
  const auto share = [](const Rect& inner, const Rect& outer) { return (inner.center().y - outer.y) / outer.height; };
  for (const auto& [prompt, picture, inBox, inFrame] : cases) {
    game.enter(3);
    panels().showPanel(prompt);
    game.play(1);
    const Node* shown = game.find(picture);
    ASSERT_TRUE(shown && game.shows(kPanel)) << picture;
    const Node& frame = inFrame ? *shown->parent() : *shown;
    EXPECT_NEAR(share(frame.worldBounds(), game.find(kPanel)->worldBounds()), inBox, 0.005) << picture;
    if (inFrame) {
      EXPECT_NEAR(share(shown->worldBounds(), frame.worldBounds()), *inFrame, 0.005) << picture;
    }
  }
  // The building of a level-up stands over the box, on its grass, at its kind's scale.
  const struct {
    PromptData prompt;
    int subType;
    Point at;  // In shares of the box.
    double scale;
  } buildings[] = {{{PROMPT_BUILDING, 4}, TOWNHALL_TYPE, {0.5, 1.5}, 0.6},
                   {{PROMPT_ARMY, 2, 1}, BARRACKS_TYPE, {0.45, 1.5}, 0.64},
                   {{PROMPT_SPELL, 1, 28}, SPELLFACTORY_TYPE, {0.47, 1.5}, 0.6}};
  for (const auto& [prompt, subType, at, scale] : buildings) {
    game.enter(3);
    panels().showPanel(prompt);
    game.play(1);
    const BuildingRow& row = *global::building_level_config(subType, prompt.level);
    const Node* grass = game.find(formatText("grass_%d_%d.png", row.width, row.height));
    ASSERT_TRUE(grass) << subType;
    const Rect box = game.find(kPanel)->worldBounds();
    const Point middle = grass->worldBounds().center();
    EXPECT_NEAR((middle.x - box.x) / box.width, at.x, 0.005) << subType;
    EXPECT_NEAR((middle.y - box.y) / box.height, at.y, 0.005) << subType;
    EXPECT_DOUBLE_EQ(grass->scaleX(), scale) << subType;
  }
}

// The title sets out from the screen's left edge and slides in easing; the icon sets out from its right edge at half
// the box's height and keeps its pace. On its frame the icon keeps its own size, times the panel's scale.
TEST(Announcements, TitleAndIconComeInFromTheScreensEdges) {
  TestHud game;
  const struct {
    PromptData prompt;
    std::string_view title;
    std::string_view picture;
    double scale;
  } cases[] = {{{PROMPT_ARMY, 2, 1}, "info_title_troop", "unit_icon/troop_2.png", 0.64},
               {{PROMPT_NEW_FUNCTION, 1, 15}, "info_title_feature", "home_icon_2/email.png", 1},
               {{PROMPT_GAME_CONTENT, 1, 25}, "info_title_training", "home_icon_2/trainTroops.png", 1},
               {{PROMPT_ARMY, config::getArmyConfig(ARMY_ARCHER, 2).id, 24},
                "info_title_research",
                "unit_icon/troop_2.png",
                0.6}};
  for (const auto& [prompt, title, picture, scale] : cases) {
    game.enter(3);
    panels().showPanel(prompt);
    const Node* banner = game.find(text(title));
    const Node* shown = game.find(picture);
    ASSERT_TRUE(banner && shown) << title;
    const Node& ribbon = *banner->parent();
    const Node& button = *shown->parent()->parent();
    const Rect box = ribbon.parent()->worldBounds();
    const Point iconAt = button.position();
    EXPECT_NEAR(ribbon.worldBounds().center().x, 0, 1) << title;
    EXPECT_NEAR(button.worldBounds().center().x, kBoard.width, 1) << title;
    EXPECT_NEAR(button.worldBounds().center().y, box.center().y, 1) << title;
    game.play(0.2);
    const Point travelled = button.position() - iconAt;
    game.play(0.5);
    const Point whole = button.position() - iconAt;
    EXPECT_NEAR(travelled.x / whole.x, 0.4, 0.01) << title;
    EXPECT_NEAR(ribbon.worldBounds().top(), box.top() + 20, 0.5) << title;
    EXPECT_NEAR(shown->worldBounds().width, Picture(picture).size().width * scale, 0.5) << title;
  }
}

// The town hall's panel stands still but for its cells: its title is in its place from the start. A side panel's
// close button stands at the screen's right edge, in the box's upper part, from the start, while its icon comes in.
TEST(Announcements, TheTownHallsTitleAndASidePanelsCloseStandInTheirPlacesAtOnce) {
  TestHud game;
  game.enter(3);
  panels().showPanel({PROMPT_BUILDING, 3});
  const Node* banner = game.find(text("info_title_town_hall", 3));
  ASSERT_TRUE(banner);
  const Node& ribbon = *banner->parent();
  EXPECT_NEAR(ribbon.worldBounds().center().x, ribbon.parent()->worldBounds().center().x, 0.5);
  EXPECT_NEAR(ribbon.worldBounds().top(), ribbon.parent()->worldBounds().top() + 20, 0.5);

  for (const PromptData& prompt : {PromptData{PROMPT_GAME_CONTENT, 1, 25},
                                   PromptData{PROMPT_ARMY, config::getArmyConfig(ARMY_ARCHER, 2).id, 24}}) {
    game.enter(3);
    panels().showPanel(prompt);
    const Node* close = game.find("home_icon_2/close.png");
    ASSERT_TRUE(close) << prompt.level;
    const Point at = close->worldBounds().center();
    EXPECT_NEAR(at.x, kBoard.width - 30, 0.5) << prompt.level;
    game.play(1);
    const Rect box = game.find(kPanel)->worldBounds();
    EXPECT_NEAR(close->worldBounds().center().x, at.x, 0.01) << prompt.level;
    EXPECT_NEAR(close->worldBounds().center().y, at.y, 0.01) << prompt.level;
    EXPECT_GT(at.y, box.center().y) << prompt.level;
  }
}

// The new buildings fill the five slots from the left, 0.15 of the box apart.
TEST(Announcements, TheTownHallsCellsFillTheSlotsFromTheLeft) {
  TestHud game;
  for (int level = 2; level <= 9; ++level) {
    const std::size_t count = std::min<std::size_t>(calc::calcNewBuilding(level - 1, level).size(), 5);
    game.enter(3);
    panels().showPanel({PROMPT_BUILDING, level});
    game.play(1);
    std::vector<double> across;
    for (const Sighting& seen : lookAround()) {
      if (seen.name == "tips/unlocked_building_box.png") across.push_back(seen.node->worldBounds().center().x);
    }
    std::ranges::sort(across);
    ASSERT_EQ(across.size(), count) << level;
    const Rect box = game.find(kPanel)->worldBounds();
    for (std::size_t slot = 0; slot < count; ++slot) {
      EXPECT_NEAR(across[slot], box.center().x + (static_cast<double>(slot) - 2) * 0.15 * box.width, 0.5) << level;
    }
  }
}

// A cell holds the building's picture at the panel's scale and its count, and keeps its size as it flies to the shop.
TEST(Announcements, TheTownHallsCellsShowEachBuildingAndItsCount) {
  TestHud game;
  game.enter(3);
  panels().showPanel({PROMPT_BUILDING, 2});
  game.play(1);
  std::vector<const Node*> cells;
  for (const Sighting& seen : lookAround()) {
    if (seen.name == "tips/unlocked_building_box.png") cells.push_back(seen.node);
  }
  ASSERT_EQ(cells.size(), 5u);
  for (const Node* cell : cells) {
    std::vector<std::string> words;
    int pictures = 0;
    for (const Ref<Node>& child : cell->children()) {
      if (const auto* line = dynamic_cast<const Label*>(child.get())) {
        words.push_back(line->text());
      } else {
        ++pictures;
        EXPECT_DOUBLE_EQ(child->scaleX(), 0.6);
        EXPECT_EQ(child->position(), cell->size().center());
      }
    }
    EXPECT_EQ(pictures, 1);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_TRUE(words.front().starts_with("x ")) << words.front();
  }
  game.play(4.3);  // Into the flight.
  for (const Node* cell : cells) EXPECT_DOUBLE_EQ(cell->scaleX(), 1);
}

// A spell stands on the skills' violet frame and a troop on the army box, after a level-up as after a research, each
// at its panel's scale.
TEST(Announcements, ASpellAndATroopStandOnTheirOwnFrames) {
  TestHud game;
  const struct {
    PromptData prompt;
    bool spell;
    double scale;
  } cases[] = {{{PROMPT_ARMY, 2, 1}, false, 0.64},
               {{PROMPT_SPELL, 1, 28}, true, 0.6},
               {{PROMPT_ARMY, config::getArmyConfig(ARMY_ARCHER, 2).id, 24}, false, 0.6},
               {{PROMPT_ARMY, config::getArmyConfig(ARMY_SPELL_LIGHTNING, 2).id, 24}, true, 0.6}};
  for (const auto& [prompt, spell, scale] : cases) {
    game.enter(30);
    panels().showPanel(prompt);
    game.play(1);
    EXPECT_EQ(game.shows("home_icon_2/hero_skill_bg.png"), spell) << prompt.level;
    EXPECT_EQ(game.shows("tips/unlocked_army_box.png"), !spell) << prompt.level;
    const Node* frame = game.find(spell ? "home_icon_2/hero_skill_bg.png" : "tips/unlocked_army_box.png");
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->worldBounds().width, 116 * scale, 0.5) << prompt.level;
  }
}

// A panel at the side takes only the touches of its buttons: what a touch that begins on its box or its title finds
// in front is the village below, which a drag from there moves.
TEST(Announcements, ASidePanelLetsTheTouchesOnItsBoxThrough) {
  TestHud game;
  game.enter();
  panels().showPanel({PROMPT_GAME_CONTENT, 2, 25});
  game.play(1);
  const Node* title = game.find(text("info_title_training"));
  const Node* box = game.find(kPanel);
  ASSERT_TRUE(title && box);
  const Node* root = title;
  while (root->parent()) root = root->parent();
  const auto onPanel = [](const Node* front) {
    for (const Node* up = front; up; up = up->parent()) {
      if (dynamic_cast<const ui_info_panel_t*>(up)) return true;
    }
    return false;
  };
  for (const Node* piece : {title, box}) {
    const Point at =
        piece == box ? Point{box->worldBounds().x + 20, box->worldBounds().center().y} : piece->worldBounds().center();
    EXPECT_FALSE(onPanel(root->paintedAt(at))) << at.x << " " << at.y;
  }
}

// A panel asks for its sheets and gives them back as it goes; the call for a clan hero also holds the clan icons, but
// only when nothing had them loaded.
TEST(Announcements, APanelHoldsItsSheetsWhileItShows) {
  TestHud game;
  game.enter(30);
  const std::string tips = g_res_prefix + "ui/tips/tips.plist";
  const std::string sparkle = g_res_prefix + "effects/effect_unlock_words.plist";
  const std::string clanIcons = g_res_prefix + "ui/clanIcon/clanIcon.plist";
  resmng::resetPlistCounts();
  panels().showPanel({PROMPT_ARMY, 2, 1});
  game.play(1);
  for (const std::string& sheet : {tips, sparkle}) {
    EXPECT_EQ(std::pair(resmng::plistCount(sheet), resmng::plistReturns(sheet)), std::pair(1, 0)) << sheet;
  }
  game.play(5);
  ASSERT_FALSE(game.shows(kPanel));
  for (const std::string& sheet : {tips, sparkle}) EXPECT_EQ(resmng::plistReturns(sheet), 1) << sheet;

  engine().frames().clear();
  for (const int asked : {1, 1}) {
    panels().showPanel({PROMPT_GAME_CONTENT, 0, kCallClanHeroPrompt});
    game.play(1);
    EXPECT_EQ(resmng::plistCount(clanIcons), asked);
    game.tap("home_icon_2/close.png");
    game.play(1);
    EXPECT_EQ(resmng::plistReturns(clanIcons), 1);
  }
}

TEST(Announcements, TheTrainingReminderLeadsToABarracksIfTheTutorialAllows) {
  TestHud game;
  ClickRecorder tutorial;
  StandInScreen<to::Training> training;
  game.enter();
  game.player.onGamePrompt(PROMPT_GAME_CONTENT, 2, 25);
  game.play(1);
  tutorial.allows = false;
  game.tap("home_icon_2/trainTroops.png");
  EXPECT_TRUE(game.shows(kPanel) && !training.open);
  tutorial.allows = true;
  game.tap("home_icon_2/trainTroops.png");
  EXPECT_FALSE(game.shows(kPanel));
  EXPECT_EQ(training.asked.buildingId, game.barracks);
}

// The panel that waited behind a reminder shows as soon as the reminder's button has opened its screen, and a third
// waits for that one to go even when the screen closes first.
TEST(Announcements, TheNextPanelShowsAtOnceOverTheScreenThatAReminderOpened) {
  TestHud game;
  StandInScreen<to::Training> training;
  game.enter();
  game.player.onGamePrompt(PROMPT_GAME_CONTENT, 2, 25);
  game.player.onGamePrompt(PROMPT_ARMY, 2, 1);
  game.player.onGamePrompt(PROMPT_SPELL, 1);
  game.play(1);
  game.tap("home_icon_2/trainTroops.png");
  game.play(0.5);
  ASSERT_TRUE(training.open);
  EXPECT_TRUE(game.shows(text("info_title_troop")));

  training.open->close();
  game.play(1);
  EXPECT_TRUE(game.shows(text("info_title_troop")) && !game.shows(text("info_title_spell")));
  game.play(5);
  EXPECT_TRUE(game.shows(text("info_title_spell")) && !game.shows(text("info_title_troop")));
}

TEST(Announcements, ASideReminderStepsAsideForThePlacementsButtons) {
  TestHud game;
  game.enter();
  game.player.onGamePrompt(PROMPT_GAME_CONTENT, 2, 25);
  game.play(1);
  ASSERT_TRUE(game.shows(kPanel));

  // The hall is being placed, its answer buttons under the panel.
  land_t& land = *land_t::homeLand();
  obj_t& hall = *land.objects().getBuildingById(game.hall);
  bool cancelled = false;
  hall.buildingView().createBuyOrNotButtons([&](BuyAnswer answer) { cancelled = answer == TAG_NO; });
  land.selection().beginBuying(hall);
  const Node& no = *hall.buildingView().buyOrNotButtons()->children().back();
  const Point shift = game.find(kPanel)->worldBounds().center() - no.worldBounds().center();
  Node& map = *land.infoNode().parent();
  const Point scale = map.parent()->toWorld({1, 1}) - map.parent()->toWorld({0, 0});
  map.setPosition(map.position() + Point{shift.x / scale.x, shift.y / scale.y});
  game.play(0.1);
  EXPECT_FALSE(game.shows(kPanel));
  game.tapAt(no.worldBounds().center());
  EXPECT_TRUE(cancelled);

  hall.buildingView().removeBuyOrNotButtons();
  game.play(0.1);
  EXPECT_TRUE(game.shows(kPanel));
}

TEST(Announcements, SampleIdsWalkTheResearchRanges) {
  TestHud game;
  SamplePrompts samples;
  std::vector<int> ids(108);
  std::ranges::generate(ids, [&] { return samples.getTestPromptId(); });
  EXPECT_EQ(std::tuple(ids[8], ids[9], ids[90], ids[106], ids[107]), std::tuple(20009, 20101, 30301, 30602, 20001));
  EXPECT_TRUE(std::ranges::all_of(ids, checkPromptIdValid));
  for (const int id : {20000, 20010, 20100, 30306, 30603}) EXPECT_FALSE(checkPromptIdValid(id)) << id;
  for (int call = 0; call < 12; ++call) samples.testLayer();
  EXPECT_EQ(global::infoCache.front().gamePromptId, 13);
  EXPECT_EQ(global::infoCache.back().gamePromptId, 2);
}

// A reminder's line stands under its icon, even when the line takes two rows.
TEST(Announcements, AReminderKeepsItsLineUnderItsIcon) {
  const struct {
    int prompt;
    std::string_view picture;
  } reminders[] = {
      {21, "home_icon_2/goddess_icon.png"}, {22, "home_icon_2/astrology.png"}, {27, "home_icon_2/arena.png"}};
  for (const std::string channel : {"1", "7"}) {
    TestHud game({"channel=" + channel});
    for (const auto& [prompt, picture] : reminders) {
      SCOPED_TRACE(channel + " " + std::to_string(prompt));
      game.enter(3);
      panels().showPanel({PROMPT_GAME_CONTENT, 1, prompt});
      game.play(1);
      const Node* line = game.find(config::game_prompt().at(prompt).prompt);
      const Node* shown = game.find(picture);
      ASSERT_TRUE(line && shown);
      const Node* button = shown;
      while (button && !dynamic_cast<const Button*>(button)) button = button->parent();
      ASSERT_TRUE(button);
      const Rect icon = button->worldBounds();
      EXPECT_LT(line->worldBounds().top(), icon.y) << "under the icon";
      EXPECT_GE(dynamic_cast<const Label*>(line)->style().size, 16) << "at a size that reads";
    }
  }
}

// Finds missing texts and pictures. With STOCKADE_SHOTS=DIR it leaves a picture of each.
TEST(Announcements, EveryOneShowsInBothEditions) {
  for (const std::string channel : {"1", "7"}) {
    TestHud game({"channel=" + channel});
    const auto look = [&](const std::string& name, double seconds) {
      game.play(seconds);
      if (const char* folder = std::getenv("STOCKADE_SHOTS"))
        game.shot(formatText("%s/hud_%s_%s.png", folder, channel, name));
    };
    game.player.VipReward = {{2, 1}};
    game.player.isOffLineAttacked = true;
    game.receive(RepairBuildingInfoPush{{{game.hall, 40}, {game.barracks, 30}}});
    game.enter(30);
    look("repairs", 16);
    game.receive(FinishRepairPush{});
    look("repaired", 1.2);
    game.enter(30, true);
    look("visit", 0);

    std::vector<PromptData> prompts{{PROMPT_BUILDING, 2},
                                    {PROMPT_ARMY, config::getArmyConfig(ARMY_ARCHER, 2).id, 24},
                                    {PROMPT_ARMY, config::getArmyConfig(ARMY_SPELL_LIGHTNING, 2).id, 24}};
    for (const PromptRow& row : config::game_prompt()) {
      const int level = row.id <= 9 ? row.id + 1 : row.id <= 12 ? row.id - 8 : 1;
      if (row.id != 24) prompts.push_back({PROMPT_GAME_CONTENT, level, row.id});
    }
    game.player.isOffLineAttacked = false;
    for (const PromptData& prompt : prompts) {
      game.enter(30);
      panels().showPanel(prompt);
      look(formatText("%d_%d", prompt.gamePromptId.value_or(0), prompt.level), 1.6);
      EXPECT_TRUE(game.shows(kPanel));
    }

    game.enter(30);
    game.player.playerLv_ = 31;
    look("level", 1.6);
    game.play(2);
    for (const int power : {100, 1350}) game.receive(PlayerPowerPush{power});
    look("power", 1.2);
  }
}

}  // namespace
}  // namespace stockade
