/*
 * Drives a map figure through a CGraphicObjectManager by hand, tick by tick, and reads back which
 * numbered picture its sprite shows. A small JSON model supplies the lists of pictures;
 * SetShowByName picks one by name and direction, as in "attack_225", and manager.Tick() moves it
 * on. The steps of a test share one figure, so an expected string goes on where the last one
 * stopped unless a new list has begun. The last two tests stand outside the fixture and check that
 * pages are read before anything is drawn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/descriptors/model_descriptor.h"
#include "config/reading/json.h"
#include "config/tables/army.h"
#include "engine/engine.h"
#include "engine/graphics/texture.h"
#include "foundation/time/clock.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/widgets/baked_engine.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/effects/map_graphic_obj.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Numbered pictures of any sheet will do for a figure.
constexpr const char* kModel = R"({"dummy": {
  "plist": ["effects/clickdust.plist"],
  "wait": {"frames": "clickdust_{0000,0001}.png", "keep_time": 0.05, "sound_effect_id": 38},
  "attack": {"frames": "clickdust_{0002..0004}.png", "keep_time": 0.1, "sound_effect_id": 36},
  "move": {"frames": "clickdust_{0005..0007}.png", "keep_time": 0.05, "loop_index": 2, "loop_cnt": 1},
  "win": [{"frames": "clickdust_0000.png", "keep_time": 0},
          {"type": "hide", "keep_time": 0},
          {"type": "frame2", "frames": "clickdust_0001.png", "filename2": "clickdust_0002.png", "posx": 10, "posy": 20,
           "keep_time": 0},
          {"frames": "clickdust_0003.png", "keep_time": 0}]}})";

class FigurePlayer : public testing::Test {
 protected:
  // All members exist when this body runs, so the figure only has to be hung in the scene.
  FigurePlayer() { figure->AddToParent(game.scene()); }

  // The number of the picture that shows after each of so many ticks.
  std::string watch(int ticks) {
    std::string seen;
    while (ticks-- > 0) {
      manager.Tick();
      // In a name like clickdust_0007.png index 13 is the last of the four digits, here '7'. A
      // hidden sprite gives '-'. at() throws if a name is shorter.
      seen += figure->sprite().visible() ? figure->sprite().frame()->name.at(13) : '-';
    }
    return seen;
  }

  // Members are built from top to bottom: the models must be read and the manager must stand
  // before the figure is created from both.
  VirtualClock clock;
  BakedEngine game;
  ModelDescriptors models = config::readModelDescriptors(Json::parse(kModel));
  CGraphicObjectManager manager;
  std::shared_ptr<CMapGraphicObj> figure = manager.CreateObject(models.at("dummy"));
};

TEST_F(FigurePlayer, StartsStandingInSilenceAndStaysOnTheLastPicture) {
  // The first picture of a list lasts one tick less than a later one of the same keep_time. At
  // 0.05 picture 0 gets one tick, and 1 then stays, as this list has no loop.
  EXPECT_EQ(watch(6), "011111");
  EXPECT_FALSE(figure->sprite().flippedX());
  EXPECT_THAT(game.sounds, IsEmpty());
}

TEST_F(FigurePlayer, AnAttackPlaysOnceFromTheNextTickAndRestsOnItsFirstPicture) {
  figure->SetShowByName("attack_225");
  // Asking for a list makes no sound by itself; the sound comes with the ticks.
  EXPECT_THAT(game.sounds, IsEmpty());
  // At 0.1 a later picture lasts three ticks and the first two: 22 333 444, then four ticks of
  // rest on 2.
  EXPECT_EQ(watch(12), "223334442222");
  // The same name again neither restarts the list nor sounds. With true as the second argument it
  // begins anew, which gives the second of the two sounds expected below.
  figure->SetShowByName("attack_225");
  EXPECT_EQ(watch(4), "2222");
  figure->SetShowByName("attack_225", true);
  EXPECT_EQ(watch(4), "2233");
  EXPECT_THAT(game.sounds, ElementsAre("sword_hit.wav", "sword_hit.wav"));
}

TEST_F(FigurePlayer, ALoopIgnoresItsCountAndAnUnknownList) {
  CapturedLog log;
  figure->SetShowByName("move_180");
  // At 0.05 a later picture lasts two ticks: 5 66 77 6. By loop_index 2 the loop goes back to the
  // second picture, so 5 does not return.
  EXPECT_EQ(watch(6), "566776");
  // The model has no such list, so the loop must go on without a jump: the 6 that ended the last
  // string gets its second tick at the start of the next.
  figure->SetShowByName("rest_180");
  EXPECT_EQ(watch(6), "677667");
  EXPECT_THAT(log.lines, ElementsAre("没有：rest_180的"));
}

// Each list's pictures are found once; a list of as many steps as the one before still shows its own.
TEST_F(FigurePlayer, ListsOfTheSameLengthShowTheirOwnPictures) {
  figure->SetShowByName("attack_225");
  EXPECT_EQ(watch(3), "223");
  figure->SetShowByName("move_180");
  EXPECT_EQ(watch(3), "566");
  // The attack was left after three ticks, yet it starts from its top again: coming from another
  // list needs no second argument.
  figure->SetShowByName("attack_225");
  EXPECT_EQ(watch(12), "223334442222");
}

TEST_F(FigurePlayer, TheDirectionsToTheRightMirrorThoseToTheLeft) {
  // A direction to the right is drawn as 315 less its angle and mirrored: 45 gives 270, 90 gives
  // 225 and 135 gives 180.
  EXPECT_EQ(drawnFacing(45), (DrawnFacing{270, true}));
  EXPECT_EQ(drawnFacing(90), (DrawnFacing{225, true}));
  EXPECT_EQ(drawnFacing(135), (DrawnFacing{180, true}));
  EXPECT_EQ(drawnFacing(225), (DrawnFacing{225, false}));

  figure->SetFlipX(true);
  figure->SetShowByName("win_180");
  // With keep_time 0 a later step lasts one tick and the first none, so picture 0 is not seen: the
  // first tick shows the hide step, the second the frame2 step.
  EXPECT_EQ(watch(2), "-1");
  // The second picture is a child sprite. It is hidden when its step ends, not taken away, so this
  // reference still serves for the last check.
  const auto& second = dynamic_cast<Sprite&>(*figure->sprite().children().at(0));
  EXPECT_TRUE(figure->sprite().flippedX() && second.flippedX() && second.visible());
  EXPECT_EQ(second.position(), (Point{figure->sprite().width() - 10, 20}));
  // A figure that turns in the middle of the step takes its second picture along to the other side.
  figure->SetFlipX(false);
  EXPECT_FALSE(second.flippedX());
  EXPECT_EQ(second.position(), (Point{10, 20}));
  figure->SetFlipX(true);
  EXPECT_EQ(second.position(), (Point{figure->sprite().width() - 10, 20}));
  EXPECT_EQ(watch(1), "3");
  EXPECT_FALSE(second.visible());
}

TEST_F(FigurePlayer, AnOutsideActionOrPictureHoldsTheSpriteUntilAListIsAskedFor) {
  figure->SetStaticFrame("clickdust_0007.png");
  EXPECT_EQ(watch(4), "7777");
  figure->RunAction(moveBy(10, {100, 0}));
  EXPECT_EQ(watch(1), "7");
  EXPECT_TRUE(figure->sprite().hasAction(MAP_GRAPHIC_ACTION_TAG));
  figure->SetShowByName("wait_180");
  // Asking for a list also ends the outside action, which is known by its tag.
  EXPECT_FALSE(figure->sprite().hasAction(MAP_GRAPHIC_ACTION_TAG));
  EXPECT_EQ(watch(2), "01");
}

// A removal waits while an outside action holds the sprite, and lets a list asked for later play to its end.
TEST_F(FigurePlayer, ARemovalWaitsForAHoldAndALaterListAndItsCleanupMayUseTheManager) {
  const EffectId halo = playEffect("hero_effect_halo_1", &figure->sprite(), {});
  figure->sprite().on(NodeEvent::Cleanup, [&] {
    // This runs while manager.Tick() takes the sprite down, so the manager must bear deletions
    // during its own pass, even of the figure it is removing.
    manager.DeleteObject(halo);
    manager.DeleteObject(figure->GetId());
  });
  figure->RunAction(moveBy(10, {100, 0}));
  figure->Remove();
  watch(3);
  EXPECT_TRUE(figure->sprite().parent()) << "held";

  figure->SetShowByName("attack_225");
  // Eight ticks play the attack, 22 333 444, and the ninth is back on its first picture. The
  // figure is still in the scene then and goes at the tenth.
  EXPECT_EQ(watch(9), "223334442");
  EXPECT_TRUE(figure->sprite().parent());
  manager.Tick();
  EXPECT_THAT(game.scene().children(), IsEmpty());
  EXPECT_EQ(manager.objectCount(), 0);
}

TEST_F(FigurePlayer, ARemovalAloneEndsAtTheNextTick) {
  watch(1);
  figure->Remove();
  // Remove() only asks; the sprite keeps its parent until the manager ticks.
  EXPECT_TRUE(figure->sprite().parent());
  manager.Tick();
  EXPECT_THAT(game.scene().children(), IsEmpty());
  EXPECT_EQ(manager.objectCount(), 0);
}

// A troop that strolls into sight, or out of a barracks, finds the page of its level read already.
TEST(FigurePages, AreReadAheadWhenTheFirstFigureOfALookIsMade) {
  BakedEngine game;
  // This has to come before the first CreateObject: no tick or draw stands between making the
  // figure and the check that its page is read.
  engine().frames().setPreloads(true);
  CGraphicObjectManager manager;
  const ModelDescriptor& look = config::modelDescriptor("thief_5");
  const std::shared_ptr<CMapGraphicObj> first = manager.CreateObject(look);
  Texture& page = *first->sprite().frame()->texture;
  EXPECT_TRUE(page.isRead()) << "before it is drawn";
  // Compared by address: the second figure must share the texture, not bring one of its own.
  EXPECT_EQ(manager.CreateObject(look)->sprite().frame()->texture.get(), &page);
}

// A mortar's first shell, its smoke and its blast find their pages read before it fires.
TEST(EffectPages, AreReadAheadForAWeaponAndAnUnknownEffectIsPassedOver) {
  BakedEngine game;
  engine().frames().setPreloads(true);
  CGraphicObjectManager manager;
  // An unknown name and an empty one must both return without stopping the calls that follow.
  manager.readEffectAhead("no_such_effect");
  manager.readEffectAhead("");
  manager.readEffectAhead(std::string(kEffectKeyPrefix) + "mortar_shell_1");
  for (const char* picture : {"mortar_effect_bomb__00000.png", "mortar_effect_smoke_00000.png"}) {
    const FrameRef frame = engine().frames().find(picture);
    // ASSERT leaves the test here, before the next line would go through an empty frame.
    ASSERT_TRUE(frame) << picture;
    EXPECT_TRUE(frame->texture->isRead()) << picture << " before it is drawn";
  }
}

}  // namespace
}  // namespace stockade
