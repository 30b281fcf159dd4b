/*
 * Flies single shots by hand, one Update call to a frame, and checks when they arrive, where their
 * picture sits and how it is turned. The fixture holds the caster's and target's places and hands
 * each shot callables that read them, so a test can move or remove either in mid-flight. Another
 * case clears the map under a cannon's shot, and the last checks the direction and muzzle
 * arithmetic with plain numbers.
 */
#include "village/presentation/projectile.h"

#include <gtest/gtest.h>

#include "logic/skills/skill_data.h"
#include "tests/support/village/test_village.h"
#include "village/presentation/game_state_control.h"

namespace stockade {
namespace {

// The default shot covers 250 units from caster to target in a flight time of 1 and arrives on
// frame 25, so it gains 10 units a frame. The frame counts and the beam's length below rest on
// that pace.
class ProjectileFlight : public ::testing::Test, public TestVillage {
 protected:
  ProjectileFlight() {
    showHome();
    effect.type = "time";
    effect.isFollow = true;
    effect.steps = {{.keepTime = 1, .filename = "bullet_1.png", .loopIndex = 1}};
    effect.projectileType = PT_LINE;
  }

  // For one nominal second.
  CProjectile fire(bool follows = true) {
    return {land().control().GetGraphicObjectManager(),
            effect,
            {.caster = [this] { return caster; },
             .target = [this] { return target; },
             .heading = {1, 0},
             .flightTime = 1,
             .arcSpeed = 450,
             .follows = follows}};
  }
  // The frame, counted from 0, on which it arrives.
  static int arrivalOf(CProjectile& shot, int frame = 0) {
    // The first Update comes before the first test, so a shot that ends at once returns the frame
    // passed in; after n earlier updates the caller passes n. The cap of 1000 turns a shot that
    // never arrives into a failed comparison, not a hang.
    for (shot.Update(); !shot.IsFinish() && frame < 1000; ++frame) shot.Update();
    return frame;
  }

  EffectDescriptor effect;
  std::optional<Point> caster = Point{1000, 900};
  std::optional<Point> target = Point{1250, 900};
};

TEST_F(ProjectileFlight, ArrivesOnTimeAndEndsItsPicture) {
  for (const auto& [headStart, frame] : {std::pair{0.0, 25}, {0.1, 23}}) {
    effect.originAtTime = headStart;
    CProjectile shot = fire();
    shot.Update();
    EXPECT_FALSE(shows("bullet_1.png"));
    shot.Update();
    EXPECT_NEAR(find("bullet_1.png")->rotation(), -90, 1e-6);
    EXPECT_EQ(arrivalOf(shot, 2), frame);
    EXPECT_FALSE(shows("bullet_1.png"));
  }
}

// A frame's worth of a first step ends on the first update's frame, and the next picture still waits for the second.
TEST_F(ProjectileFlight, ItsFirstUpdateIsNotShownHoweverShortItsFirstStep) {
  effect.steps = {{.keepTime = 0, .filename = "bullet_1.png"}, {.keepTime = 1, .filename = "bullet_2.png"}};
  CProjectile shot = fire();
  CGraphicObjectManager& effects = land().control().GetGraphicObjectManager();
  shot.Update();
  effects.Tick();
  EXPECT_FALSE(shows("bullet_2.png"));
  shot.Update();
  effects.Tick();
  EXPECT_TRUE(shows("bullet_2.png"));
}

TEST_F(ProjectileFlight, NeedsTheSpeedOfItsArc) {
  EXPECT_THROW(CProjectile(land().control().GetGraphicObjectManager(), effect,
                           {.caster = [this] { return caster; }, .target = [this] { return target; }, .flightTime = 1}),
               ScriptError);
}

TEST_F(ProjectileFlight, AnArcPeaksHalfWay) {
  effect.projectileType = PT_PARACURVE;
  CProjectile shot = fire();
  double peak = 0;
  while (!shot.IsFinish()) {
    shot.Update();
    peak = std::max(peak, shot.position()->y - 900);
  }
  // A parabola that starts upward at v and lands after time T peaks at vT/4. Taking the 250 of
  // ground speed from arcSpeed 450 leaves v = 200, and 200 * 1 / 4 = 50.
  EXPECT_NEAR(peak, (450 - 250) / 4.0, 0.1);
}

TEST_F(ProjectileFlight, AnArcTurnsOnlyWhileItMovesOnBothAxes) {
  effect.projectileType = PT_PARACURVE;
  target = Point{1000, 1150};
  CProjectile straightDown = fire();
  for (int frame = 0; frame < 2 || !straightDown.IsFinish(); ++frame) {
    straightDown.Update();
    if (const Node* picture = find("bullet_1.png"); picture && !straightDown.IsFinish()) {
      EXPECT_EQ(picture->rotation(), 0) << "frame " << frame;
    }
  }
  // find goes by file name, which both shots share, so the first is released before the second's
  // picture is looked up.
  straightDown.Release();

  target = Point{1250, 1150};
  CProjectile across = fire();
  across.Update();
  across.Update();
  EXPECT_NE(find("bullet_1.png")->rotation(), 0);
}

TEST_F(ProjectileFlight, FollowsItsTargetUnlessItIsAMortarsOrTheTargetIsGone) {
  CProjectile chasing = fire();
  CProjectile lobbed = fire(false);
  CProjectile orphaned = fire();
  for (CProjectile* shot : {&chasing, &lobbed, &orphaned}) shot->Update();
  target = Point{1500, 900};
  // The target's move doubles the way to 500 units, but the pace stays at 10 a frame: 500 / 10 =
  // 50.
  EXPECT_EQ(arrivalOf(chasing, 1), 50);
  EXPECT_EQ(arrivalOf(lobbed, 1), 25);
  // The orphaned shot has not updated since the target moved, so it last saw (1250, 900) and still
  // arrives on frame 25. It runs last because clearing the shared places would reach the other two
  // as well.
  caster = target = std::nullopt;
  EXPECT_EQ(arrivalOf(orphaned, 1), 25);
}

TEST_F(ProjectileFlight, EndsAtOnceAtPointBlankOrWithoutATarget) {
  for (const std::optional<Point> place : {std::optional(Point{1010, 910}), std::optional<Point>()}) {
    target = place;
    CProjectile shot = fire();
    EXPECT_EQ(arrivalOf(shot), 0);
  }
}

TEST_F(ProjectileFlight, AFlashStaysAtTheMuzzleAndABeamAtItsSource) {
  effect.isFollow = false;
  effect.originLen = 60;
  effect.origin = {0, 20};
  CProjectile flash = fire();
  for (int frame = 0; frame < 5; ++frame) flash.Update();
  EXPECT_EQ(find("bullet_1.png")->position(), Point(1060, 920));
  flash.Release();

  effect.isFollow = true;
  effect.projectileType = PT_LINK;
  CProjectile beam = fire();
  for (int frame = 0; frame < 11; ++frame) beam.Update();
  const Node& picture = *find("bullet_1.png");
  EXPECT_EQ(picture.position(), *caster);
  // The first update is frame 0, so 11 updates bring the beam to 10 * 10 = 100 units. It is the
  // picture's diagonal, not its height, that is scaled to that length.
  EXPECT_NEAR(picture.scaleY() * std::hypot(picture.width(), picture.height()), 100, 1e-6);
}

class MapClear : public ::testing::Test, public TestVillage {};

TEST_F(MapClear, LeavesNoShotObjectOrEffectBehind) {
  const int cannon = put(CANNON_TYPE, 1, {10, 10}).id;
  const int wall = put(WALL_TYPE, 1, {20, 20}).id;
  showHome();
  CGameStateControl& control = land().control();
  const SkillData shell{.m_tExtInfo = {.attack_res = "cannon_effect_attack_1_2", .m_nHSpeed = 450}};
  ASSERT_NE(control.CreateProjectile(1, cannon, wall, shell, 1), nullptr);
  frames(2);
  ASSERT_GT(control.GetGraphicObjectManager().objectCount(), 0);

  control.Clear();
  frames(30);
  EXPECT_EQ(control.GetGraphicObjectManager().objectCount(), 0);
  EXPECT_EQ(control.GetGameObjectManager().GetObjectById(cannon), nullptr);
  EXPECT_EQ(control.GetGameObjectManager().GetObjectById(wall), nullptr);
}

TEST(ProjectileGeometry, HeadingsAndMuzzles) {
  // Degrees count from straight down, negative towards +x. The length of the way does not matter,
  // and no way at all gives 0.
  const std::pair<Point, double> headings[] = {{{1, 0}, -90}, {{0, 2}, 180}, {{-3, 0}, 90}, {{0, -1}, 0}, {{}, 0}};
  for (const auto& [way, degrees] : headings) EXPECT_NEAR(headingOf(way), degrees, 1e-9);

  // The offsets lie on a diamond that reaches 60 sideways and 45 up or down: for (-4, -3), 30 / 60
  // + 22.5 / 45 = 1. No way at all counts as straight up.
  const std::pair<Point, Point> muzzles[] = {
      {{5, 0}, {60, 0}}, {{0, 9}, {0, 45}}, {{}, {0, 45}}, {{-4, -3}, {-30, -22.5}}};
  for (const auto& [way, offset] : muzzles) EXPECT_NEAR((muzzleOffset(way, 60) - offset).length(), 0, 1e-9);

  const std::pair<double, Point> angles[] = {
      {0, {10, 0}}, {90, {0, 10}}, {180, {-10, 0}}, {-60, {5, -10 * std::sqrt(0.75)}}};
  for (const auto& [degrees, offset] : angles) {
    EXPECT_NEAR((getOffsetByLenAndAngle(10, degrees) - offset).length(), 0, 1e-9) << degrees;
  }
}

}  // namespace
}  // namespace stockade
