/*
 * Plays a home village on until its builders, idlers and camp troops reach a state, then checks
 * where their figures stand and whether they can be seen. Records are put first, showHome makes
 * the figures from them, and the tests then act through the buildings, the selection or the AI
 * itself. Two cases swap a soldier's AI for one that walks to a chosen point, to watch the
 * figure's walking apart from a real villager's choices.
 */
#include "village/ai/villager_ai.h"
#include "tests/support/village/test_home.h"
#include "village/ai/npc_camp_soldier.h"
#include "village/ai/npc_idler.h"
#include "village/ai/npc_workerman.h"
#include "village/presentation/game_character.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

// Walks to one place, and answers each end of a walk with its leaving, unless it is told to stay.
class LeavingAi final : public VillagerAi {
 public:
  // The goal and STATE_MOVING are set together, so the AI comes to its figure with a walk already
  // ordered and findTarget has nothing to pick.
  LeavingAi(land_t& land, Point goal) : VillagerAi(land) {
    destinationPoint_ = goal;
    state_ = STATE_MOVING;
  }
  void findTarget() override {}
  bool doWithMoveEnd() override {
    ++ends;
    // Gives up STATE_MOVING so that the finished walk is not begun again; a test counts on ends
    // staying at 1.
    state_ = STATE_NORMAL;
    return leaves;
  }
  int ends = 0;
  bool leaves = true;
};

class VillagerAis : public TestHome {
 protected:
  std::vector<obj_t*> figures(NpcKind kind) const {
    std::vector<obj_t*> found;
    for (const auto& [id, figure] : land().objects().objs()) {
      if (figure->npc && figure->npc->npctype == kind) found.push_back(figure);
    }
    return found;
  }
  bool reaches(const obj_t& figure, ObjectState state) {
    return playUntil([&] { return figure.ai()->state_ == state; });
  }
  static bool standsAt(const obj_t& figure, const obj_t& site) {
    const Rect area = site.footprint();
    // Widens the footprint by 0.6 on every side: one that starts at 10 and is 3 wide accepts 9.4
    // to 13.6.
    return Rect{area.x - 0.6, area.y - 0.6, area.width + 1.2, area.height + 1.2}.contains(figure.getTilePos());
  }
  void move(const objData& record, GridCell by) {
    land().selection().touchAtObj(&obj(record));
    dragSelected(by);
  }
  obj_t& showCampSoldier() {
    // The troops must be in the record before showHome, which makes the figure for this barbarian;
    // without one, at(0) throws.
    camp.extra_unit = {{ARMY_BARBARIAN, 1}};
    showHome();
    return *figures(NPC_CAMPSOLDIER).at(0);
  }

  // Tests put more records after this reference is bound, so put must not move the earlier ones.
  objData& camp = put(ARMYCAMP_TYPE, 1, {26, 26});
};

TEST_F(VillagerAis, ABuilderWakesHammersFollowsHisSiteAndGoesHome) {
  const objData& cannon = put(CANNON_TYPE, 2, {12, 18});
  showHome();
  const obj_t& builder = *obj(hut).npc_;
  const Node& figure = builder.vm().getSpriteNode();
  EXPECT_FALSE(figure.visible());

  building(cannon).startUpgrade();
  ASSERT_TRUE(playUntil([&] { return builder.unitView().status() == "attack"; }));
  EXPECT_TRUE(figure.visible());
  EXPECT_TRUE(standsAt(builder, obj(cannon)));
  const Point firstSpot = builder.aiAs<VillagerAi>()->destinationPoint_;
  ASSERT_TRUE(reaches(builder, STATE_MOVING));
  EXPECT_NE(builder.aiAs<VillagerAi>()->destinationPoint_, firstSpot);

  move(cannon, {0, -6});
  frames(3);
  ASSERT_TRUE(reaches(builder, STATE_BUILDING));
  EXPECT_TRUE(standsAt(builder, obj(cannon)));

  building(cannon).cancelUpgrade();
  ASSERT_TRUE(playUntil([&] { return !figure.visible(); }));
  EXPECT_TRUE(standsAt(builder, obj(hut)));
}

TEST_F(VillagerAis, ABuilderFollowsHisHutAndFleesIntoTheTownHall) {
  showHome();
  const obj_t& builder = *obj(hut).npc_;
  move(hut, {-4, 0});
  // Waits for the start of the walk first, as STATE_NORMAL alone could be met by a builder who has
  // not set off yet.
  ASSERT_TRUE(reaches(builder, STATE_MOVING));
  ASSERT_TRUE(reaches(builder, STATE_NORMAL));
  EXPECT_TRUE(standsAt(builder, obj(hut)));

  builder.aiAs<ai_npc_workerman_t>()->beScared();
  ASSERT_TRUE(reaches(builder, STATE_SCARE));
  frames(1);
  EXPECT_TRUE(standsAt(builder, obj(hall)));
  EXPECT_FALSE(builder.vm().getSpriteNode().visible());
}

TEST_F(VillagerAis, IdlersClapGoHomeAndOutliveTheirDestination) {
  const objData& torch = put(FIRE_TORCH, 1, {14, 20});
  showHome();
  play(1.2);
  // These pointers are still asked isGone after an idler has left, so a gone obj_t must stay
  // readable.
  const std::vector idlers = figures(NPC_IDLER);
  ASSERT_GE(idlers.size(), 3u);
  building(torch).sellDecos();
  EXPECT_TRUE(playUntil([&] {
    return std::ranges::any_of(idlers, [](const obj_t* idler) { return idler->ai()->state_ == STATE_CLAPHAND; });
  }));
  EXPECT_TRUE(playUntil([&] { return std::ranges::any_of(idlers, &obj_t::isGone); }));
  EXPECT_EQ(obj(hall).aiAs<ai_idler_controller_t>()->idleCount(), std::ssize(figures(NPC_IDLER)));
}

TEST_F(VillagerAis, TheTownHallSendsIdlersAfterItsWorksUpToItsLimit) {
  hall.is_building = STATE_UPGRADING;
  hall.left_build_time = 2;
  showHome();
  for (int second = 0; second < 2; ++second) building(hall).Tick(1);
  EXPECT_TRUE(figures(NPC_IDLER).empty());
  // Runs 61 * 30 = 1830 further ticks, enough to reach the limit and show that it holds: a hall of
  // level 1 stops at 6.
  for (int second = 0; second < 61 * 30; ++second) building(hall).Tick(1);
  EXPECT_EQ(std::ssize(figures(NPC_IDLER)), obj(hall).configData->level + 5);
}

TEST_F(VillagerAis, CampTroopsCheerWhenTheirCampIsSelectedAndFollowIt) {
  const obj_t& soldier = showCampSoldier();
  ASSERT_TRUE(reaches(soldier, STATE_NORMAL));
  land().selection().touchAtObj(&obj(camp));
  EXPECT_EQ(soldier.unitView().status(), "win");

  dragSelected({10, 0});
  ASSERT_TRUE(reaches(soldier, STATE_MOVING));
  // Asked to cheer in mid-walk, he must still finish the way to the moved camp and not stand there
  // with "win" showing.
  soldier.aiAs<ai_npc_camp_soldier_t>()->setWin();
  ASSERT_TRUE(reaches(soldier, STATE_NORMAL));
  EXPECT_TRUE(standsAt(soldier, obj(camp)));
  EXPECT_NE(soldier.unitView().status(), "win");
}

// Only the end of a walked path lets a villager go on the AI's word; one that stands at its goal, or has no way there,
// stays where it is.
TEST_F(VillagerAis, AVillagerLeavesOnItsAisWordOnlyAtTheEndOfAWalk) {
  const struct {
    const char* walk;
    Point step;
    bool leaves;
  } walks[] = {{"already there", {0, 0}, false}, {"a few steps", {4, 0}, true}};
  obj_t& soldier = showCampSoldier();
  ASSERT_TRUE(reaches(soldier, STATE_NORMAL));
  // Both rows share one soldier, so the row that makes him leave has to come last.
  for (const auto& walk : walks) {
    CGameCharacter& figure = soldier.character();
    ASSERT_FALSE(figure.IsExpired()) << walk.walk;
    auto ai = std::make_unique<LeavingAi>(land(), figure.GetVMPosition() + walk.step);
    LeavingAi& leaving = *ai;
    soldier.setAi(std::move(ai));
    ASSERT_TRUE(playUntil([&] { return leaving.ends > 0; })) << walk.walk;
    frames(1);
    EXPECT_EQ(leaving.ends, 1) << walk.walk;
    EXPECT_EQ(figure.IsExpired(), walk.leaves) << walk.walk;
  }
}

// The stop puts a figure that crosses a wall back on the ground, and its next walk sets out from there.
TEST_F(VillagerAis, AVillagerStoppedOnAWallSetsOutAgainFromTheGround) {
  put(WALL_TYPE, 1, {20, 20});
  obj_t& soldier = showCampSoldier();
  CGameCharacter& figure = soldier.character();
  const vm_move_npc_t& view = soldier.unitView();
  // The sprite's height above its shadow, less the configured offset, so 0 means that the figure
  // is on the ground.
  const auto lift = [&] { return view.getSpriteNode().y() - view.shadow().y() - view.config().shadow_y_offset; };
  figure.HandleStopMove();
  figure.SetVMPosition({36, 40.5});
  // Onto the wall, where the walk lifts it on its last half tile.
  auto ai = std::make_unique<LeavingAi>(land(), Point{40.5, 40.5});
  LeavingAi& walking = *ai;
  // The goal is on the wall, and a figure that left at the end of its walk could not be stopped
  // and sent back.
  walking.leaves = false;
  soldier.setAi(std::move(ai));
  std::vector<double> lifts;
  for (int frame = 0; frame < 200 && lift() < 20; ++frame) {
    frames(1);
    lifts.push_back(lift());
  }
  ASSERT_GE(lift(), 20) << ::testing::PrintToString(lifts);

  figure.HandleStopMove();
  EXPECT_NEAR(lift(), 0, 1e-9);
  walking.destinationPoint_ = {36, 40.5};
  walking.state_ = STATE_MOVING;
  // A height kept from the wall would show in these first frames, so the lift must be exactly 0 in
  // each.
  for (int frame = 0; frame < 5; ++frame) {
    frames(1);
    EXPECT_EQ(lift(), 0) << frame;
  }
}

TEST_F(VillagerAis, DonatedTroopsWalkAllTheWayBeforeTheyVanish) {
  const objData& castle = put(ALLIANCE_CASTLE_TYPE, 1, {6, 6});
  const obj_t& leaving = showCampSoldier();
  frames(2);
  ASSERT_EQ(leaving.ai()->state_, STATE_MOVING);
  leaving.aiAs<ai_npc_camp_soldier_t>()->sendToUnion();
  land().housing().addSoldierToClan(ARMY_ARCHER, 1);
  const obj_t& arriving = *figures(NPC_RECEIVESOLDIER).at(0);

  ASSERT_TRUE(playUntil([&] { return leaving.isGone() && arriving.isGone(); }));
  // The last tiles are read after both figures are gone. The leaving soldier must have come to the
  // far edge of the grass and the archer within 2.5 of the castle, so one that vanished early on
  // its way fails here.
  EXPECT_GT(leaving.unitView().lastTile()->y, MAP_HEIGHT_IN_GRASS - 1);
  EXPECT_LT((*arriving.unitView().lastTile() - obj(castle).getTilePos()).length(), 2.5);
}

}  // namespace
}  // namespace stockade
