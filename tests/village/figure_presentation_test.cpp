#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/graphics/sprite.h"
#include "foundation/constants/board.h"
#include "logic/battle/battlefield.h"
#include "logic/objects/logic_message.h"
#include "server/world/sample_raid.h"
#include "session/village/home.h"
#include "tests/support/config/scoped_data.h"
#include "tests/support/village/test_village.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_character.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_building.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

class FigurePresentation : public ::testing::Test, public TestVillage {
 protected:
  // A raid on a town hall that nothing defends.
  void showRaid() {
    battle_.buildingsData = server::battleRecordsOf({{&config::getBuildingConfig(TOWNHALL_TYPE, 5), 20, 20}});
    battle_.army[ARMY_BARBARIAN] = {ARMY_BARBARIAN, 1, 50};
    showBattle(battle_);
  }
  CGameCharacter& drop(UnitType type, Point tile) {
    return presentationOf(deployTroop(land().avatar(), {type, 1, 1}, tile))->obj().character();
  }
  static tHero heroOf(const HeroRow& row) {
    return {.Name = "Ann", .HeroConfigId = row.id, .hp = config::army_config().at(row.army_id).hp};
  }
  static void hit(const CGameObject& figure, double damage) {
    figure.GetLogicObject()->SendSyncMessage(LogicMessage::CastDamage{.damage = damage});
  }
  int effectCount() { return land().control().GetGraphicObjectManager().objectCount(); }

  // The own hero on its station beside a town hall chosen while its upgrade counts down, so that the hall shows its
  // three signs, and the node that carries the figures, to move them about the hall.
  struct HeroBesideAHall {
    CGameHero& hero;
    vm_building_t& hall;
    Node& figures;
    Point home;   // Where the figures stand.
    Point scale;  // Board points to one of the figures' parent.
    void moveBy(Point by) const { figures.setPosition(home + Point{by.x / scale.x, by.y / scale.y}); }
  };
  HeroBesideAHall heroBesideAnUpgradingHall() {
    const int hallId = put(TOWNHALL_TYPE, 1, {21, 21}).id;
    tHero record = heroOf(config::hero_config().front());
    record.HeroBuildingId = put(HERO_STATION, 0, {14, 28}).id;
    global::homeData.tHeros = {record};
    showHome();
    CGameHero& hero = *land().control().GetMyHero();
    vm_building_t& hall = obj(hallId).buildingView();
    EXPECT_TRUE(hall.createProgressAndTime(45, 0));
    hall.setSelected(true);
    play(0.1);
    Node& figures = *const_cast<Node*>(hero.view().getSpriteNode().parent());
    const Point scale = figures.parent()->toWorld({1, 1}) - figures.parent()->toWorld({0, 0});
    return {hero, hall, figures, figures.position(), scale};
  }

  battleData battle_;
};

TEST_F(FigurePresentation, ATroopGlidesBesideItsLogicObjectThenStrikesAndFalls) {
  showRaid();
  CGameCharacter& soldier = drop(ARMY_BARBARIAN, {12, 22});
  const CLogicCharacter& logic = *soldier.GetLogicObject();
  vm_move_npc_t& view = soldier.view();
  const double stride = logic.GetLogicData().speed / 2 / ONE_SECOND_FRAMES;
  int strides = 0;
  for (int frame = 0; frame < 600 && view.status() != "attack"; ++frame) {
    const Point before = *view.lastTile();
    frames(1);
    strides += std::abs((*view.lastTile() - before).length() - stride) < 1e-6;
    ASSERT_LT((*view.lastTile() - logic.GetCenterGridPosition()).length(), 4 * stride);
  }
  EXPECT_GT(strides * stride, 7);
  EXPECT_EQ(view.status(), "attack");
  EXPECT_LE(view.facing(), east_south);

  hit(soldier, 1e6);
  EXPECT_TRUE(view.IsReleased() && soldier.IsExpired() && soldier.obj().isGone());
  EXPECT_TRUE(shows("tombstone_1/tombstone_1.png"));
}

// As when the map goes while the simulation still runs: what the logic object hears afterwards reaches no picture.
TEST_F(FigurePresentation, ATroopWhoseViewIsGoneLetsGoOfItsLogicObject) {
  showRaid();
  CGameCharacter& soldier = drop(ARMY_BARBARIAN, {12, 22});
  CLogicCharacter& logic = *soldier.GetLogicObject();
  soldier.view().RemoveFromParentAndCleanup();
  const double shownHp = soldier.view().curHp();

  logic.SendSyncMessage(LogicMessage::CastDamage{.damage = 10});
  EXPECT_TRUE(soldier.IsExpired());
  EXPECT_EQ(soldier.GetLogicObject(), nullptr);
  EXPECT_EQ(presentationOf(logic), nullptr);
  EXPECT_EQ(soldier.view().curHp(), shownHp);
}

TEST_F(FigurePresentation, AFlyerThatFallsOnABuildingIsBuriedBesideIt) {
  showRaid();
  hit(drop(ARMY_BALLOON, {20.2, 20.2}), 1e6);
  const Point grave = find("tombstone_1/tombstone_1.png")->position();
  const obj_t& hall = *land().objects().getTownHall();
  EXPECT_NE(grave, kMapGrid.tileToPixelCoords({20.2, 20.2}));
  EXPECT_FALSE(hall.pixelPointInOccupiedAera(grave));
}

TEST_F(FigurePresentation, AJumpRisesOverAWallAndSinksBehindIt) {
  put(WALL_TYPE, 1, {20, 20});
  showHome();
  vm_move_npc_t view(ARMY_BARBARIAN, 1);
  LineWalk walk(view, land().village(), {});
  std::vector<long> lifts;
  const auto stepAlong = [&](const CppLine& line, bool mayJump) {
    walk.begin(line, mayJump, 0.04);
    while (walk.hasLine()) {
      double distance = 0.3;
      walk.advance(distance, mayJump, 0.04);
      lifts.push_back(std::lround(view.getSpriteNode().y() - view.shadow().y() - view.config().shadow_y_offset));
    }
    return std::exchange(lifts, {});
  };
  const CppLine onto({39, 40.5}, {40.4, 40.5});
  EXPECT_THAT(stepAlong(onto, false), ElementsAre(0, 0, 0, 0, 0));
  EXPECT_THAT(stepAlong(onto, true), ElementsAre(0, 0, 4, 12, 20));
  EXPECT_THAT(stepAlong({{40.4, 40.5}, {40.4, 39}}, true), ElementsAre(20, 12, 4, 0, 0));
}

TEST_F(FigurePresentation, OneTroopTalksAtATimeAndItsBubbleOutlastsNoPause) {
  showRaid();
  for (int i = 0; i < 3; ++i) drop(ARMY_BARBARIAN, {3, 3.0 + i});
  for (int frame = 0; frame < 400 && texts().empty(); ++frame) frames(1);
  play(1);
  EXPECT_THAT(texts(), SizeIs(1));
  clock.advance(60);
  frames(1);
  EXPECT_THAT(texts(), IsEmpty());
}

// A kind whose list of lines is there but empty shows the placeholder, a hero's for the usual three seconds.
TEST_F(FigurePresentation, AnEmptyListOfLinesSaysNotFound) {
  const ScopedData talk("tables/talk.json", R"({"army_home": {"1": []}, "army_atk": {"1": []},
      "hero_home": {"42": [], "43": [], "44": [], "45": [], "46": []}, "hero_atk": {}, "duck_sprite_path": []})");
  showRaid();
  drop(ARMY_BARBARIAN, {3, 3});
  for (int frame = 0; frame < 400 && texts().empty(); ++frame) frames(1);
  EXPECT_THAT(texts(), ElementsAre("not found"));

  put(TOWNHALL_TYPE, 1, {10, 10});
  tHero record = heroOf(config::hero_config().front());
  record.HeroBuildingId = put(HERO_STATION, 0, {20, 20}).id;
  global::homeData.tHeros = {record};
  showHome();
  CGameHero& hero = *land().control().GetMyHero();
  hero.createHeroDlg();
  EXPECT_THAT(texts(), Contains("not found"));
  hero.Tick(1.5);
  hero.Tick(1.5);
  EXPECT_THAT(texts(), Contains("not found"));
  hero.Tick(1.0 / 30);
  EXPECT_THAT(texts(), Not(Contains("not found")));
}

// The turn to talk belongs to the game, not to one map: a raid and the way home keep the window that was open.
TEST_F(FigurePresentation, TheTurnToTalkOutlivesTheMap) {
  showHome();
  const std::int64_t opened = land().control().talkWindow().GetDlgRandomTime();
  land().control().talkWindow().SetDlgLeftTalk(0);
  showRaid();
  showHome();
  EXPECT_EQ(land().control().talkWindow().GetDlgRandomTime(), opened);
  EXPECT_EQ(land().control().talkWindow().GetDlgLeftTalk(), 0);
}

TEST_F(FigurePresentation, AHaloOrAShieldShowsOnceHoweverOftenItIsAdded) {
  showRaid();
  CGameCharacter& soldier = drop(ARMY_BARBARIAN, {3, 3});
  CGameHero& hero =
      presentationOf(deployHero(land().avatar(), heroOf(config::hero_config().front()), {3, 5}))->obj().hero();
  const int before = effectCount();
  for (int i = 0; i < 2; ++i) {
    soldier.OnGetHaloEffect(1);
    hero.AddUnmatched();
  }
  EXPECT_EQ(effectCount(), before + 2);
  hero.RemoveUnmatched();
  play(2);
  EXPECT_EQ(effectCount(), before);
}

// A figure is drawn smaller than its pictures; a buff must still hang on the middle of its body.
TEST_F(FigurePresentation, ABuffSitsOnTheMiddleOfAScaledFigure) {
  showRaid();
  CGameCharacter& soldier = drop(ARMY_BARBARIAN, {12, 22});
  play(0.2);
  Node& body = soldier.view().getSpriteNode();
  ASSERT_LT(body.scaleX(), 1);
  ASSERT_GT(body.size().width, 0);
  const std::size_t before = body.children().size();
  soldier.OnAddEffect(EffectHandle{}, "Energy_shield");
  ASSERT_EQ(body.children().size(), before + 1);
  const Node& buff = *body.children().back();
  EXPECT_TRUE(buff.visible());
  // The figure stands on its anchor, at the middle of its picture; the shield is drawn 2 points left and 10 up.
  const Point middle = body.parent()->toWorld(body.position());
  const Point drawnAt = body.toWorld(buff.position() - Point{-2, 10});
  EXPECT_NEAR(drawnAt.x, middle.x, 1e-9);
  EXPECT_NEAR(drawnAt.y, middle.y, 1e-9);
}

// A buff given again on its handle shows once, and the one removal to come takes it off; a handle that was never
// given takes nothing.
TEST_F(FigurePresentation, ABuffGivenAgainOnItsHandleShowsOnceAndGoesWithItsRemoval) {
  showRaid();
  CGameCharacter& soldier = drop(ARMY_BARBARIAN, {12, 22});
  play(0.2);
  const int before = effectCount();
  const int elsewhere = 0;
  const auto neverGiven = static_cast<EffectHandle>(static_cast<const void*>(&elsewhere));
  soldier.OnAddEffect(EffectHandle{}, "Energy_shield");
  soldier.OnAddEffect(EffectHandle{}, "Energy_shield");
  soldier.OnRemoveEffect(neverGiven, "Energy_shield");
  play(0.1);
  EXPECT_EQ(effectCount(), before + 1);
  soldier.OnRemoveEffect(EffectHandle{}, "Energy_shield");
  play(0.1);
  EXPECT_EQ(effectCount(), before);
}

TEST_F(FigurePresentation, AHurtEffectStandsAtItsOffsetOnATroopAndAboutTheMiddleOfABuilding) {
  constexpr std::string_view kHurt = "ReriDer/Game/Graphic/effects/effect_buildbreaked_1";  // Drawn 20 points up.
  const auto pictureOn = [](const Node& node) -> const Node* {
    for (const auto& child : node.children()) {
      const auto* picture = dynamic_cast<const Sprite*>(child.get());
      if (picture && picture->frame() && picture->frame()->name == "effect_buildbreaked_a_00001.png") return picture;
    }
    return nullptr;
  };
  showRaid();
  CGameCharacter& soldier = drop(ARMY_BARBARIAN, {12, 22});
  soldier.OnTakenDamage(1, 0, kHurt);
  const Node* onTroop = pictureOn(soldier.view().getSpriteNode());
  ASSERT_TRUE(onTroop);
  EXPECT_EQ(onTroop->position(), (Point{0, 20}));

  obj_t& hall = *land().objects().getBuildingsByType(TOWNHALL_TYPE).front();
  hall.building().OnTakenDamage(1, 0, kHurt);
  const Node& site = hall.vm().getSpriteNode();
  const Node* onHall = pictureOn(site);
  ASSERT_TRUE(onHall);
  EXPECT_EQ(onHall->position(), (site.size().center() + Point{0, 20}));
}

TEST_F(FigurePresentation, AHeroIsRevivedUnderItsOwnIdAndStaysWhenItFallsForGood) {
  const auto revives = [](const HeroRow& row) {
    return row.talent_type != 0 && config::talent_config().at(row.talent_type).effect.front() == 3;
  };
  const auto row = std::ranges::find_if(config::hero_config(), revives);
  ASSERT_NE(row, config::hero_config().end());
  showRaid();
  lookAt({5, 5});
  const int id = deployHero(land().avatar(), heroOf(*row), {5, 5}).GetId();
  const auto hero = [&]() -> CGameHero& {
    return land().control().GetGameObjectManager().GetObjectById(id)->obj().hero();
  };

  while (hero().GetLogicObject()->GetReliveCnt() > 0) {
    CGameHero& fallen = hero();
    hit(fallen, 1e7);
    EXPECT_TRUE(shows("tombstone_1/tombstone_1.png"));
    frames(40);
    ASSERT_NE(&hero(), &fallen);
    EXPECT_TRUE(fallen.view().IsReleased());
    EXPECT_FALSE(shows("tombstone_1/tombstone_1.png"));
    EXPECT_NEAR(hero().view().healthBar()->percent(), 100 * hero().GetLogicObject()->GetReliveLine(), 0.1);
  }
  hit(hero(), 1e7);
  play(40);
  EXPECT_TRUE(hero().view().getSpriteNode().shown());
  EXPECT_THAT(texts(), IsEmpty());
}

TEST_F(FigurePresentation, ABuildingsBubbleStepsAsideForAPassingHerosName) {
  const int hallId = put(TOWNHALL_TYPE, 1, {25, 25}).id;
  tHero record = heroOf(config::hero_config().front());
  record.HeroBuildingId = put(HERO_STATION, 0, {20, 20}).id;
  global::homeData.tHeros = {record};
  showHome();
  CGameHero& hero = *land().control().GetMyHero();
  hero.view().ShowNameAndLevel("Ann", 1);
  obj(hallId).buildingView().addFullTips("Idle");
  play(0.5);
  ASSERT_TRUE(shows("Idle"));

  // The hero walks where it will, so the building comes to it: its bubble over the hero's name.
  Node& site = *find("Idle")->parent()->parent();
  const Point home = site.position();
  const Point scale = site.parent()->toWorld({1, 1}) - site.parent()->toWorld({0, 0});
  const Point onto = find("Ann")->worldBounds().center() - find("Idle")->worldBounds().center();
  site.setPosition(home + Point{onto.x / scale.x, onto.y / scale.y});
  play(0.1);
  EXPECT_FALSE(shows("Idle"));
  EXPECT_TRUE(shows("Ann"));
  site.setPosition(home);
  play(0.1);
  EXPECT_TRUE(shows("Idle"));

  // Nor does it leave a scrap of itself between the HUD's counters at the top of the board.
  const Point up = Point{kArtBoard.width / 2, kArtBoard.height - 20} - find("Idle")->worldBounds().center();
  site.setPosition(home + Point{up.x / scale.x, up.y / scale.y});
  play(0.1);
  EXPECT_FALSE(shows("Idle"));
}

TEST_F(FigurePresentation, ATapMakesTheHeroTalkAndSelectsIt) {
  put(TOWNHALL_TYPE, 1, {10, 10});
  tHero record = heroOf(config::hero_config().front());
  record.HeroBuildingId = put(HERO_STATION, 0, {20, 20}).id;
  global::homeData.tHeros = {record};
  showHome();
  CGameHero& hero = *land().control().GetMyHero();
  const Node& figure = hero.view().getSpriteNode();
  input().tap(figure.toWorld(figure.size().at(0.5, 0.6)));
  EXPECT_EQ(land().selection().selectedHero(), &hero.obj());
  EXPECT_THAT(texts(), SizeIs(3));
  // A line that a touch brought, before the hero's own turn, outlasts its three seconds by a frame.
  hero.Tick(1.5);
  hero.Tick(1.5);
  EXPECT_THAT(texts(), SizeIs(3));
  hero.Tick(1.0 / 30);
  EXPECT_THAT(texts(), ElementsAre("Ann", "1"));

  // Walked under the player's plates at the top left, the name tag goes rather than leave a scrap of it between them.
  Node& figures = *const_cast<Node*>(figure.parent());
  const Point home = figures.position();
  const Point scale = figures.parent()->toWorld({1, 1}) - figures.parent()->toWorld({0, 0});
  const Point away = Point{120, kArtBoard.height - 70} - figure.toWorld(figure.size().at(0.5, 0.73));
  figures.setPosition(home + Point{away.x / scale.x, away.y / scale.y});
  play(0.1);
  EXPECT_THAT(texts(), IsEmpty());
  figures.setPosition(home);
  play(0.1);
  EXPECT_THAT(texts(), ElementsAre("Ann", "1"));
}

TEST_F(FigurePresentation, AHeroWalkingPastABuildingKeepsItsTagOffTheCaptionAndCountDown) {
  const HeroBesideAHall scene = heroBesideAnUpgradingHall();
  ASSERT_THAT(texts(), Contains("Ann"));

  // The figure is brought so that its tag stands on each of the hall's signs in turn. Its health bar stays, as it is
  // shown again on every frame.
  const Node& figure = scene.hero.view().getSpriteNode();
  scene.hero.view().showBloodAndAutoFadeOut(100);
  ASSERT_EQ(scene.hall.shownSigns().size(), 3u);
  for (const Node* sign : scene.hall.shownSigns()) {
    scene.figures.setPosition(scene.home);
    scene.moveBy(sign->worldBounds().center() - figure.toWorld(figure.size().at(0.5, 0.73)));
    play(0.1);
    EXPECT_THAT(texts(), Not(Contains("Ann")));
    EXPECT_TRUE(scene.hero.view().healthBar()->visible());
  }
  scene.figures.setPosition(scene.home);
  play(0.1);
  EXPECT_THAT(texts(), Contains("Ann"));
}

TEST_F(FigurePresentation, WhatAHeroSaysWaitsOffABuildingsCaptionAndCountDown) {
  const HeroBesideAHall scene = heroBesideAnUpgradingHall();
  CGameHero& hero = scene.hero;
  vm_building_t& hall = scene.hall;
  Node& figures = scene.figures;
  const Point home = scene.home;
  hero.view().createNpcDlg("Onward");
  ASSERT_THAT(texts(), Contains("Onward"));
  const Node* said = find("Onward");
  ASSERT_TRUE(said);

  // The hero walks on with its words, so that they stand on each of the hall's signs in turn: the name and the level
  // while it is chosen, and the count-down of its upgrade.
  ASSERT_EQ(hall.shownSigns().size(), 3u);
  for (const Node* sign : hall.shownSigns()) {
    figures.setPosition(home);
    play(0.1);
    ASSERT_THAT(texts(), Contains("Onward"));
    scene.moveBy(sign->worldBounds().center() - said->worldBounds().center());
    play(0.1);
    EXPECT_THAT(texts(), Not(Contains("Onward")));
  }
  figures.setPosition(home);
  play(0.1);
  EXPECT_THAT(texts(), Contains("Onward"));

  // A line said where it would lie on a sign is not shown at all, rather than flash there for a frame.
  const Point saidAt = said->worldBounds().center();
  hero.view().cleanNpcDlg();
  scene.moveBy(hall.shownSigns().back()->worldBounds().center() - saidAt);
  play(0.1);
  hero.view().createNpcDlg("Onward");
  EXPECT_THAT(texts(), Not(Contains("Onward")));
}

}  // namespace
}  // namespace stockade
