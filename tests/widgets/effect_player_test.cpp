/*
 * Plays effect descriptors through a graphic object manager and checks how many ticks they last
 * and what they show, sound and shake. The fixture is itself the stage: it registers as a
 * listener, hands out a bare node as the sky and counts the shakes. Effects are made from a named
 * descriptor or from steps written in the test, advanced by explicit manager ticks, and observed
 * through the children of the sky. Timing is therefore expected as exact tick counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/reading/json.h"
#include "engine/nodes.h"
#include "foundation/time/clock.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/widgets/baked_engine.h"
#include "widgets/effects/graphic_object_manager.h"

namespace stockade {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class EffectPlayer : public testing::Test, public EffectStage {
 protected:
  Node* skyNode() override { return &sky; }
  void ShakeScreen() override { ++shakes; }

  std::shared_ptr<CGraphicObj> play(std::string_view name, Node* parent = nullptr) {
    return manager.CreateObject(config::effectDescriptor(name), parent);
  }

  // A queue of time nodes, one for each list of steps.
  std::shared_ptr<CGraphicObj> playSteps(std::initializer_list<const char*> nodes) {
    // Closes one time node and opens the next, so two strings become two children of the queue,
    // while several steps inside one string stay in one node. As an argument it keeps single
    // braces; those in the format string must be doubled.
    const std::string between = R"(]}, {"type": "time", "steps": [)";
    written = config::readEffectDescriptor(Json::parse(fmt::format(
        R"({{"type": "queue", "children": [{{"type": "time", "steps": [{}]}}]}})", fmt::join(nodes, between))));
    return manager.CreateObject(written);
  }

  void tick(int frames = 1) {
    while (frames-- > 0) manager.Tick();
  }

  // Counts ticks until the manager no longer finds the id; an effect already gone gives 0. The
  // limit makes an endless effect return 1000 instead of hanging the test.
  int ticksToEnd(const std::shared_ptr<CGraphicObj>& effect) {
    int ticks = 0;
    for (; manager.Get(effect->GetId()) && ticks < 1000; ++ticks) manager.Tick();
    return ticks;
  }

  // The index counts all children of the sky, emitters included; the cast throws if the child
  // there is not a sprite.
  Sprite& sprite(std::size_t index) const { return dynamic_cast<Sprite&>(*sky.children().at(index)); }

  // Lists pictures in child order, leaving out emitters, hidden sprites and sprites without a
  // frame.
  std::vector<std::string> showing() const {
    std::vector<std::string> names;
    for (const auto& child : sky.children()) {
      const auto* sprite = dynamic_cast<Sprite*>(child.get());
      if (sprite && sprite->visible() && sprite->frame()) names.push_back(sprite->frame()->name);
    }
    return names;
  }

  VirtualClock clock;
  BakedEngine game;
  Node& sky = game.scene().add<Node>();
  // Declared before the manager and so destroyed after it: the descriptor outlives the objects
  // created from it.
  EffectDescriptor written;
  CGraphicObjectManager manager;
  Subscription staging = Listeners<EffectStage>::add(*this);
  int shakes = 0;
};

TEST_F(EffectPlayer, StepsLastTheirTicksAndEachLevelEndsOneTickLater) {
  const auto effect = playSteps({R"({"frames": "clickdust_{0000..0003}.png", "keep_time": [0.08, 0.1, 0.04, 0]})"});
  std::string seen;
  while (!showing().empty()) {
    // Character 13 of clickdust_0002.png is its last digit, so the string records one digit for
    // each tick.
    seen += showing()[0].at(13);
    tick();
  }
  EXPECT_EQ(seen, "0001112233");  // The last picture stays until the tick on which the node reports its end.
  EXPECT_EQ(ticksToEnd(effect), 1);

  EXPECT_EQ(ticksToEnd(play("effect_buildbreaked_1")), 30 + 2);
  EXPECT_EQ(ticksToEnd(play("common_dead")), 45 + 3);
}

TEST_F(EffectPlayer, LoopsCountAllTheirPasses) {
  // The closing ticks stand outside the product because they come once, not with each pass: 60 + 2
  // here, 76 + 2 below.
  EXPECT_EQ(ticksToEnd(play("whirlwind_spell_effect")), 2 * 10 * 3 + 2);
  EXPECT_EQ(ticksToEnd(play("effect_magicarea2")), (11 + 8) * 4 + 2);

  const auto halo = play("hero_effect_halo_1");
  halo->SetLoopTime(1);
  EXPECT_EQ(ticksToEnd(halo), 11 * 3 + 2);

  const auto endless = play("Energy_shield");
  tick(500);
  // The release clears the pictures at once, but the manager lets go of the object only on its
  // next tick, hence the 1 below.
  releaseEffect(endless->GetId());
  EXPECT_THAT(sky.children(), IsEmpty());
  EXPECT_EQ(ticksToEnd(endless), 1);
}

TEST_F(EffectPlayer, AQueueSoundsAtOnceAndShowsEachChildInTurnAtItsLastPosition) {
  const auto effect = playSteps({R"({"frames": "clickdust_0000.png", "keep_time": 0, "sound_effect_id": 27})",
                                 R"({"frames": "clickdust_0001.png", "keep_time": 0, "sound_effect_id": 28})"});
  // Checked before any tick: the second child has already sounded although its picture has yet to
  // show.
  EXPECT_THAT(game.sounds, ElementsAre("cannon_shot.wav", "arrow_shot.wav"));
  effect->SetVisible(true);
  effect->SetPosition({1, 2});
  // The first child keeps the first position and this one waits for the second child.
  effect->SetPosition({30, 40});
  tick();
  EXPECT_THAT(showing(), ElementsAre("clickdust_0000.png"));
  EXPECT_EQ(sprite(0).position(), (Point{1, 2}));
  tick();
  EXPECT_THAT(showing(), ElementsAre("clickdust_0001.png"));
  EXPECT_EQ(sprite(0).position(), (Point{30, 40}));
}

TEST_F(EffectPlayer, AShellLeavesItsSmokeAtTheMuzzleAndBurstsWhereItArrives) {
  const auto shell = play("mortar_shell_1");
  // The first position is the muzzle and the second the point of arrival. The smoke stays 40 above
  // the one, at {10, 50}, and the trail goes 10 above the other, at {200, 110}.
  shell->SetPosition({10, 10});
  shell->SetPosition({200, 100});
  shell->SetRotation(45);
  tick();
  const Node* trail = sky.child<ParticleEmitter>(1);
  ASSERT_TRUE(trail);
  EXPECT_EQ(trail->position(), (Point{200, 110}));
  EXPECT_EQ(sprite(0).rotation(), 45);
  EXPECT_EQ(sprite(2).position(), (Point{10, 50}));
  EXPECT_EQ(sprite(2).rotation(), 0);

  EXPECT_FALSE(shell->Skip2Next());
  EXPECT_THAT(showing(), ElementsAre("mortar_effect_bomb__00000.png", "mortar_effect_smoke_00000.png"));
  EXPECT_EQ(sprite(0).position(), (Point{200, 100}));
  // The argument of child is not an index: two pictures are still in the sky, yet nothing is found
  // under 1.
  EXPECT_FALSE(sky.child(1));

  // Brings the burst to the tick before its shake, so that the eighth tick is pinned exactly.
  tick(7);
  EXPECT_EQ(shakes, 0);
  tick();
  EXPECT_EQ(shakes, 1);
  EXPECT_THAT(game.sounds, ElementsAre("rocket_launch.wav", "explosion.wav"));
  EXPECT_LT(ticksToEnd(shell), 20);
  EXPECT_THAT(sky.children(), IsEmpty());
}

TEST_F(EffectPlayer, ABeamStretchesFromItsPositionByThePicturesDiagonal) {
  const auto beam = play("care_gun_effect_attack_zidan");
  beam->SetPosition({100, 100});
  beam->SetProjectileAnchorPoint({0.5, 1});
  // From {100, 100} to {400, 500} is 300 by 400, a distance of 500, which is divided by the
  // picture's diagonal and not by its height.
  beam->ScaleTo({400, 500});
  EXPECT_DOUBLE_EQ(sprite(0).scaleY(), 500 / std::hypot(sprite(0).width(), sprite(0).height()));
  EXPECT_EQ(sprite(0).anchor(), (Point{0.5, 1}));
}

TEST_F(EffectPlayer, ATintBeginsOnTheFirstTickAndAReleaseUndoesIt) {
  Node& troop = sky.add<Sprite>();
  const auto flash = play("effect_hurt", &troop);
  EXPECT_EQ(troop.color(), COLOR_WHITE);
  tick();
  EXPECT_EQ(troop.color(), (Color{249, 231, 46}));
  // The colour returns within this call; no further tick is needed.
  flash->Release();
  EXPECT_EQ(troop.color(), COLOR_WHITE);
}

TEST_F(EffectPlayer, AHideStepLastsUntilTheNextStep) {
  play("sleep");
  tick(8 * 4);
  EXPECT_THAT(showing(), IsEmpty());
  // With the 32 ticks before, this reaches tick 107, still hidden; tick 108 starts the loop again
  // with the first picture.
  tick(75);
  EXPECT_THAT(showing(), IsEmpty());
  tick();
  EXPECT_THAT(showing(), ElementsAre("sleep_00000.png"));
}

TEST_F(EffectPlayer, AnEffectEndsWithItsParentAndStaysSafeToUse) {
  Node& building = sky.add<Node>();
  const auto shell = play("mortar_shell_1", &building);
  const auto flash = play("effect_hurt", &building);
  tick();
  building.remove();
  game.frames(1);
  // The shared pointers keep both effects alive after their parent has gone, so these calls must
  // work without it.
  shell->SetPosition({1, 1});
  shell->SetZOrder(3);
  flash->Release();
  EXPECT_EQ(ticksToEnd(shell), 4);
  EXPECT_EQ(manager.objectCount(), 0);
}

TEST_F(EffectPlayer, AnIdOfAnEarlierVillageNamesNothing) {
  const EffectId old = playEffect("Energy_shield", nullptr, {});
  // From here on new effects go to this manager, while the old one still belongs to the fixture's.
  CGraphicObjectManager nextVillage;
  const EffectId fresh = playEffect("Energy_shield", nullptr, {5, 5}, 100);
  releaseEffect(old);
  nextVillage.Tick();
  EXPECT_FALSE(nextVillage.Get(old));
  EXPECT_TRUE(nextVillage.Get(fresh));
  EXPECT_EQ(sprite(1).z(), 100);

  nextVillage.DeleteAllObjects();
  // What remains is the old effect's picture: its id meant nothing to the new manager, so neither
  // the release nor the deletion reached it.
  EXPECT_EQ(sky.children().size(), 1U);
}

TEST_F(EffectPlayer, BrokenDescriptorsAreToldOfOnceAndDoNotStopTheOthers) {
  CapturedLog log;
  EXPECT_FALSE(manager.CreateObject(config::readEffectDescriptor(Json::parse(R"({"type": "spiral"})"))));
  EXPECT_THAT(log.lines, ElementsAre("Can't not found ObjCreateFun :spiral"));

  // One string with two steps makes a single time node, so the shake follows the lost picture in
  // the same list.
  const auto effect = playSteps({R"({"frames": "lost.png", "keep_time": 0}, {"type": "shake"})"});
  EXPECT_THAT(takeMissing(), ElementsAre("frame lost.png"));
  EXPECT_THROW(tick(), ScriptError);
  EXPECT_THAT(log.lines, Contains("frame:lost.png"));
  // The throw does not strand the effect; it moves on and ends by itself.
  EXPECT_EQ(ticksToEnd(effect), 2);
}

}  // namespace
}  // namespace stockade
