#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <list>
#include <tuple>

#include "foundation/constants/board.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "session/listeners/tutorial.h"
#include "tests/support/village/test_village.h"
#include "tools/sight/sight.h"
#include "village/older/vm_fly_item.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_building.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::ThrowsMessage;

constexpr const char* kTombstone = "tombstone_1/tombstone_1.png";

class FigureView : public ::testing::Test, public TestVillage {
 protected:
  FigureView() { showHome(); }

  vm_move_npc_t& place(const ArmyRow& row, bool isHero = false) {
    vm_move_npc_t& view = *views_.emplace_back(std::make_unique<vm_move_npc_t>(row, isHero));
    view.setLand(land());
    view.setPosition({22, 22});
    return view;
  }
  vm_move_npc_t& place(UnitType type) { return place(config::getArmyConfig(type, 1), isHeroType(type)); }
  static bool isMirrored(const vm_move_npc_t& view) { return dynamic_cast<Sprite&>(view.getSpriteNode()).flippedX(); }

  std::list<ArmyRow> rows_;  // Rows made for a test, which its views point to.
  std::vector<std::unique_ptr<vm_move_npc_t>> views_;
};

TEST(Facings, FollowTheAimAndTheHeading) {
  const std::pair<Point, Facing> aims[] = {{{100, 30}, east}, {{100, 100}, east_north}, {{0, -5}, east_south},
                                           {{-100, 0}, west}, {{-10, 100}, west_north}, {{-100, -50}, west_south}};
  for (const auto& [aim, facing] : aims) EXPECT_EQ(getDirection({}, aim), facing);

  const std::pair<double, Facing> headings[] = {{-1, east},    {0, east_south},   {52.2, west_south},
                                                {104.4, west}, {180, west_north}, {232.2, east_north},
                                                {270, east}};
  for (const auto& [degrees, facing] : headings) EXPECT_EQ(getRobotDirectionByAngle(degrees), facing) << degrees;

  // The sine of the way up the screen, and whether the aim lies to the right, the same x counting as right.
  const std::tuple<double, double, Facing> sines[] = {{0.4, 5, east_north},  {0.39, 5, east},   {-0.4, 5, east_south},
                                                      {0.4, -5, west_north}, {-0.39, -5, west}, {-0.4, -5, west_south},
                                                      {-1, 0, east_south}};
  for (const auto& [sine, toX, facing] : sines) EXPECT_EQ(getRobotDirection(sine, 0, toX), facing) << sine << toX;
}

TEST_F(FigureView, ThreeFacingsAreMirroredAndABalloonAttacksInOnlyOne) {
  vm_move_npc_t& soldier = place(ARMY_BARBARIAN);
  soldier.setStatus("move", east);
  EXPECT_EQ(soldier.shownList(), "move_225");
  EXPECT_TRUE(isMirrored(soldier));
  soldier.attack(soldier.getSpriteNode().position() + Point{-10, 50});
  EXPECT_EQ(soldier.shownList(), "attack_270");
  EXPECT_FALSE(isMirrored(soldier));

  const std::pair<Facing, int> drawn[] = {{east_north, 270}, {east, 225}, {east_south, 180}, {west, 225}};
  for (const auto& [facing, frames] : drawn) {
    EXPECT_EQ(soldier.faceDirection(facing), frames);
    EXPECT_EQ(isMirrored(soldier), facing < west_south) << facing;
  }

  vm_move_npc_t& balloon = place(ARMY_BALLOON);
  balloon.setStatus("attack", east_north);
  EXPECT_EQ(balloon.shownList(), "attack_180");
  EXPECT_TRUE(isMirrored(balloon));
}

TEST_F(FigureView, AFlyerAndAJumperLeaveTheirShadowsOnTheGround) {
  const auto heightOf = [](const vm_move_npc_t& view) {
    return view.getSpriteNode().y() - view.shadow().y() - view.config().shadow_y_offset;
  };
  vm_move_npc_t& balloon = place(ARMY_BALLOON);
  EXPECT_NEAR(heightOf(balloon), AIR_OFFSET, 1e-9);
  EXPECT_EQ(balloon.getSpriteNode().parent(), &land().skyNode());
  EXPECT_THROW(balloon.setLand(land()), ScriptError);

  vm_move_npc_t& soldier = place(ARMY_BARBARIAN);
  const int depth = soldier.getSpriteNode().z();
  soldier.setPosition({22, 22}, 30);
  EXPECT_NEAR(heightOf(soldier), 30, 1e-9);
  EXPECT_GT(soldier.getSpriteNode().z(), 0);
  soldier.stop();
  EXPECT_NEAR(heightOf(soldier), 0, 1e-9);
  EXPECT_EQ(soldier.getSpriteNode().z(), depth);
}

TEST_F(FigureView, ATroopsBarFadesAndAHerosStays) {
  vm_move_npc_t& soldier = place(ARMY_BARBARIAN);
  vm_move_npc_t& hero = place(ARMY_ATK_HERO);
  for (vm_move_npc_t* view : {&soldier, &hero}) {
    view->setHp(200, 200);
    view->beHurt(50, true);
  }
  play(4.9);
  EXPECT_EQ(soldier.healthBar()->opacity(), 255);
  play(0.4);
  EXPECT_EQ(soldier.healthBar()->opacity(), 0);
  EXPECT_EQ(hero.healthBar()->opacity(), 255);

  hero.beHurt(150);
  hero.beHurt(-100);
  EXPECT_EQ(hero.healthBar()->percent(), 75);
}

TEST_F(FigureView, TheFallenLeaveWhatTheirKindOfDeathSays) {
  vm_move_npc_t& scripted = place(ARMY_BARBARIAN);
  scripted.SetNoTomb();
  scripted.die(DEAD_TOMB);
  EXPECT_TRUE(scripted.IsReleased());
  EXPECT_FALSE(shows(kTombstone) || scripted.shadow().parent());

  vm_move_npc_t& knockedOut = place(ARMY_ATK_HERO);
  knockedOut.ShowNameAndLevel("Ann", 12);
  knockedOut.showBloodAndAutoFadeOut(10);
  EXPECT_THAT(texts(), ElementsAre("Ann", "12"));
  knockedOut.die(DEAD_FAINT);
  EXPECT_THAT(texts(), IsEmpty());
  EXPECT_FALSE(knockedOut.IsReleased() || knockedOut.healthBar());

  vm_move_npc_t& reviving = place(ARMY_ATK_HERO);
  reviving.die(DEAD_SELF_TOMB);
  EXPECT_TRUE(shows(kTombstone));
  reviving.RemoveFromParentAndCleanup();
  EXPECT_FALSE(shows(kTombstone));

  vm_move_npc_t& thrown = place(ARMY_BARBARIAN);
  thrown.die(DEAD_TOMB, true);
  play(1.3);
  EXPECT_FALSE(thrown.IsReleased());
  play(0.2);
  EXPECT_TRUE(thrown.IsReleased());
  EXPECT_EQ(find(kTombstone)->position(), kMapGrid.tileToPixelCoords({22, 22}));

  views_.clear();
  play(5);
  EXPECT_EQ(land().control().GetGraphicObjectManager().objectCount(), 0);
}

// Up from a spring trap by whole pixels: the drift and the height are drawn as whole numbers.
TEST_F(FigureView, AThrownFigureRisesByWholePixels) {
  for (int throwNumber = 0; throwNumber < 3; ++throwNumber) {
    vm_move_npc_t& thrown = place(ARMY_BARBARIAN);
    const Point start = thrown.getSpriteNode().position();
    thrown.die(DEAD_TOMB, true);
    play(0.45);
    const Point way = thrown.getSpriteNode().position() - start;
    EXPECT_DOUBLE_EQ(way.x, std::round(way.x));
    EXPECT_DOUBLE_EQ(way.y, std::round(way.y));
    EXPECT_GE(way.x, 0);
    EXPECT_LE(way.x, 100);
    EXPECT_GE(way.y, 400);
    EXPECT_LE(way.y, 500);
    play(1);
  }
}

TEST_F(FigureView, OnlyAVillagerGivesTipsForNineSecondsAtATime) {
  vm_move_npc_t& villager = place(config::army_config().at(kVillagerArmyId));
  place(ARMY_BARBARIAN).showVillagerDlg(31);
  villager.showVillagerDlg(10);
  EXPECT_THAT(texts(), IsEmpty());
  villager.showVillagerDlg(21);
  villager.showVillagerDlg(9);
  EXPECT_THAT(texts(), SizeIs(1));
  villager.showVillagerDlg(0.1);
  villager.showVillagerDlg(90);
  EXPECT_THAT(texts(), IsEmpty());
}

// A tip is white outlined words over the villager's head, wrapped so as to stand there whole; the label is made once
// and shown again, with a new tip, after each rest.
TEST_F(FigureView, AVillagersTipIsOneOutlinedLabelShownAgainAfterEachRest) {
  vm_move_npc_t& villager = place(config::army_config().at(kVillagerArmyId));
  villager.showVillagerDlg(31);
  ASSERT_THAT(texts(), SizeIs(1));
  const auto* tip = dynamic_cast<const Label*>(find(texts().front()));
  ASSERT_TRUE(tip);
  EXPECT_LE(tip->scaledSize().width, 380);
  EXPECT_EQ(std::tuple(tip->style().size, tip->style().color, tip->style().outline.has_value()),
            std::tuple(21.0, COLOR_WHITE, true));
  EXPECT_FALSE(find("speech_bubble.png"));

  villager.showVillagerDlg(9.1);
  EXPECT_THAT(texts(), IsEmpty());
  villager.showVillagerDlg(121);
  ASSERT_THAT(texts(), SizeIs(1));
  EXPECT_EQ(find(texts().front()), tip);
}

// A villager walking to the side of the board keeps its tip to itself while the words would be cut at the edge, and
// gives it again once they are whole on the board.
TEST_F(FigureView, AVillagersTipThatWouldRunOffTheBoardWaits) {
  vm_move_npc_t& villager = place(config::army_config().at(kVillagerArmyId));
  villager.showVillagerDlg(31);
  ASSERT_THAT(texts(), SizeIs(1));
  const double halfTip = find(texts().front())->worldBounds().width / 2;

  // Steps to the right, one tile across at a time, until the villager stands nearer the edge than half its tip.
  bool hidden = false;
  for (int step = 1; step < 60 && !hidden; ++step) {
    villager.setPosition({22.0 + step, 22.0 - step});
    const double x = villager.getSpriteNode().worldBounds().center().x;
    if (x > kArtBoard.width) break;
    frames(1);
    constexpr double kSlack = 8;  // Around the edge, where the tip's ink and its box part.
    if (x > kArtBoard.width - halfTip + kSlack) {
      hidden = texts().empty();
    } else if (x < kArtBoard.width - halfTip - kSlack) {
      EXPECT_THAT(texts(), SizeIs(1)) << "at " << x;
    }
  }
  EXPECT_TRUE(hidden);
  villager.setPosition({22, 22});
  frames(1);
  EXPECT_THAT(texts(), SizeIs(1));
}

// The tutorial's steward talks in her own dialogue, over the map; the villagers go on giving their tips below it.
TEST_F(FigureView, AVillagerGivesItsTipsWhileTheTutorialRunsToo) {
  struct Running : TutorialListener {
    bool IsGuideOver() const override { return false; }
    Subscription registration = Listeners<TutorialListener>::add(*this);
  } tutorial;
  vm_move_npc_t& villager = place(config::army_config().at(kVillagerArmyId));
  villager.showVillagerDlg(31);
  EXPECT_THAT(texts(), SizeIs(1));
}

// What a figure says is its outlined words, centred over its head; under a button of the HUD or the action bar that
// rises in their place it makes way, and comes back when the bar has gone.
TEST_F(FigureView, AFiguresLineIsItsWordsAndMakesWayForTheActionBar) {
  vm_move_npc_t& barbarian = place(ARMY_BARBARIAN);
  barbarian.createNpcDlg("Onward!");
  ASSERT_THAT(texts(), ElementsAre("Onward!"));
  EXPECT_FALSE(find("speech_bubble.png"));
  const Node& figure = barbarian.getSpriteNode();
  const Point middle = find("Onward!")->worldBounds().center();
  EXPECT_NEAR(middle.x, figure.worldBounds().center().x, 0.5);

  {
    struct BarOverEverything : HomeHud {
      bool covers(const Rect&) const override { return true; }
      Subscription registration = Listeners<HomeHud>::add(*this);
    } bar;
    frames(1);
    EXPECT_THAT(texts(), IsEmpty());
  }
  frames(1);
  EXPECT_THAT(texts(), ElementsAre("Onward!"));
}

// Both walk; where two tips would run one over the other, only one shows until they part.
TEST_F(FigureView, TwoVillagersTipsNeverCoverEachOther) {
  const ArmyRow& row = config::army_config().at(kVillagerArmyId);
  vm_move_npc_t& first = place(row);
  vm_move_npc_t& second = place(row);
  first.setPosition({17, 27});
  second.setPosition({27, 17});
  for (vm_move_npc_t* villager : {&first, &second}) {
    villager->showVillagerDlg(31);
  }
  frames(1);
  EXPECT_THAT(texts(), SizeIs(2));
  second.setPosition({17, 27});
  frames(1);
  EXPECT_THAT(texts(), SizeIs(1));
  second.setPosition({27, 17});
  frames(1);
  EXPECT_THAT(texts(), SizeIs(2));
}

TEST_F(FigureView, GuardsTakeTurnsAndLeaveForTheWorks) {
  const int level = config::getBuildingConfig(ARCHER_TOWER_TYPE, 1).max_level;
  const int id = put(ARCHER_TOWER_TYPE, level, {20, 20}).id;
  showHome();
  vm_building_t& tower = obj(id).buildingView();
  ASSERT_GE(tower.guards().size(), 2u);
  tower.attack(tower.position() + Point{-100, 0});
  tower.attack(tower.position() + Point{100, 0});
  EXPECT_EQ(tower.guards()[0]->facing(), west);
  EXPECT_EQ(tower.guards()[1]->facing(), east);

  tower.setStatusUpgrade(5, 5);
  EXPECT_THAT(tower.guards(), IsEmpty());
  tower.setStatusNormal();
  tower.setStatusNormal(true);
  EXPECT_THAT(tower.guards(), SizeIs(tower.config().defender->count));
}

TEST_F(FigureView, ACampsTroopsTalkForThreeSecondsWhenItIsSelected) {
  objData& camp = put(ARMYCAMP_TYPE, 1, {20, 20});
  camp.extra_unit = {{ARMY_BARBARIAN, 4}};
  showHome();
  vm_building_t& view = obj(camp.id).buildingView();
  view.setSelected(true);
  view.setSelected(false);
  const auto lines = texts();
  EXPECT_THAT(lines.size(), ::testing::AllOf(::testing::Ge(1u), ::testing::Le(3u)));
  view.setSelected(true);
  view.setSelected(false);
  EXPECT_EQ(texts(), lines);
  play(3.2);
  EXPECT_THAT(texts(), IsEmpty());
}

// A troop's line is its bare words over its head, drawn with the figure; one at the board's edge speaks all the same.
TEST_F(FigureView, ACampTroopsLineIsItsWordsOverItsHeadEvenAtTheBoardsEdge) {
  objData& camp = put(ARMYCAMP_TYPE, 1, {20, 20});
  camp.extra_unit = {{ARMY_BARBARIAN, 1}};
  showHome();
  obj_t& site = obj(camp.id);
  vm_move_npc_t& troop = site.npcs_.at(ARMY_BARBARIAN).begin()->second->unitView();
  const Node& figure = troop.getSpriteNode();
  const auto line = [&figure]() -> const Label* {
    for (const Ref<Node>& child : figure.children()) {
      if (const auto* said = dynamic_cast<const Label*>(child.get()); said && !said->text().empty()) return said;
    }
    return nullptr;
  };
  for (const double x : {kArtBoard.width / 2, 0.0}) {
    troop.setPosition(land().tileAt({x, kArtBoard.height / 2}));
    site.buildingView().setSelected(true);
    site.buildingView().setSelected(false);
    const Label* said = line();
    ASSERT_TRUE(said) << x;
    EXPECT_EQ(said->z(), 10);
    EXPECT_EQ(said->anchor(), anchor::kCenter);
    // 70 below the frame's top, which our frames, much taller than the figure, bring down to just over its bar.
    const double bar = figure.height() * 0.68;
    EXPECT_EQ(said->position(), (Point{figure.width() / 2, std::min(figure.height() - 70, bar + 32)})) << x;
    play(3.2);
    EXPECT_FALSE(line()) << x;
  }
}

// Huddled on one spot, only one of them gets a word in, however many were picked to speak.
TEST_F(FigureView, CampTroopsNeverTalkOverEachOther) {
  objData& camp = put(ARMYCAMP_TYPE, 1, {20, 20});
  camp.extra_unit = {{ARMY_BARBARIAN, 6}};
  showHome();
  obj_t& site = obj(camp.id);
  for (int period = 0; period < 12; ++period) {
    for (const auto& [id, unit] : site.npcs_.at(ARMY_BARBARIAN)) unit->unitView().setPosition({22, 22});
    site.buildingView().setSelected(true);
    site.buildingView().setSelected(false);
    std::vector<Rect> lines;
    for (const Sighting& seen : lookAround()) {
      if (seen.kind == Sighting::Kind::Text) lines.push_back(seen.area);
    }
    EXPECT_THAT(lines, SizeIs(1)) << "period " << period;
    play(3.2);
  }
}

// Standing at the camp's top corner, they speak where its name is shown while it is selected.
TEST_F(FigureView, CampTroopsKeepClearOfTheirCampsName) {
  objData& camp = put(ARMYCAMP_TYPE, 1, {20, 20});
  camp.extra_unit = {{ARMY_BARBARIAN, 6}};
  showHome();
  obj_t& site = obj(camp.id);
  for (int period = 0; period < 12; ++period) {
    // What a troop says now and then on its own is another matter.
    int x = 0;
    for (const auto& [id, unit] : site.npcs_.at(ARMY_BARBARIAN)) {
      unit->unitView().cleanNpcDlg();
      unit->unitView().setPosition({20.0 + x++, 20});
    }
    site.buildingView().setSelected(true);
    std::vector<Rect> texts;
    for (const Sighting& seen : lookAround()) {
      if (seen.kind == Sighting::Kind::Text) texts.push_back(seen.area);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
      for (std::size_t j = i + 1; j < texts.size(); ++j) EXPECT_FALSE(texts[i].intersects(texts[j])) << period;
    }
    site.buildingView().setSelected(false);
    play(3.2);
  }
}

// Every action is asked of the model alike, whoever shows it: a list that the model lacks is logged, and the figure
// only turns.
TEST_F(FigureView, AListTheModelLacksIsLoggedAndTheFigureOnlyTurns) {
  std::vector<std::string> logged;
  const LogSink before = setLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
  vm_move_npc_t& soldier = place(ARMY_BARBARIAN);
  vm_move_npc_t& balloon = place(ARMY_BALLOON);
  soldier.win(west_south);
  balloon.win(east_south);
  soldier.rest(east_south);
  soldier.rest(east_south);
  // A troop whose model has pictures for resting shows them like a hero.
  ArmyRow& guardRow = rows_.emplace_back(config::getArmyConfig(ARMY_BARBARIAN, 1));
  guardRow.res = "commander";
  vm_move_npc_t& guard = place(guardRow);
  guard.rest(east_south);
  setLogSink(before);

  EXPECT_EQ(soldier.shownList(), "win_180");
  EXPECT_TRUE(isMirrored(soldier));
  EXPECT_EQ(balloon.shownList(), "wait_180");
  EXPECT_TRUE(isMirrored(balloon));
  EXPECT_EQ(guard.shownList(), "rest_180");
  EXPECT_THAT(logged, ElementsAre("没有：win_180的", "没有：rest_180的"));
}

// A spell names no model and takes the stand-in; a row that lacks the field is told of and refused.
TEST_F(FigureView, ARowNamingNoModelTakesTheStandInAndOneWithoutTheFieldIsRefused) {
  EXPECT_EQ(config::getArmyConfig(ARMY_SPELL_LIGHTNING, 1).res, "");
  place(ARMY_SPELL_LIGHTNING);

  ArmyRow& bare = rows_.emplace_back(config::getArmyConfig(ARMY_BARBARIAN, 1));
  bare.res.reset();
  std::vector<std::string> logged;
  const LogSink before = setLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
  EXPECT_THAT([&] { place(bare); }, ThrowsMessage<ScriptError>(HasSubstr("invalid res")));
  setLogSink(before);
  EXPECT_THAT(logged, Contains(HasSubstr(fmt::format("id:{} type_id:{}", bare.id, bare.type_id))));
}

TEST_F(FigureView, AFlyItemTurnsToANewTargetAtItsOneSpeed) {
  vm_fly_item_t bullet(2);
  Node& sprite = scene().add(Ref<Node>(bullet.getSpriteNode()));
  bullet.setPosition({0, 0});
  bullet.runTo({300, 0});
  play(1);
  EXPECT_NEAR(sprite.x(), 150, 5.1);
  const Point turn = sprite.position() + Point{0, 150};
  bullet.runTo(turn);
  play(1.5);
  EXPECT_NEAR((sprite.position() - turn).length(), 0, 1e-6);
}

}  // namespace
}  // namespace stockade
