/*
 * Checks how sheets, map tiles and sounds are loaded, against a baked engine or a test platform.
 * Sheets and sounds keep counts that the tests read back, and the engine records the sounds it was
 * asked to play. Files or sounds that are not found go into a list that takeMissing() hands over.
 * Time is virtual where a limit depends on it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "session/listeners/sounds.h"
#include "tests/support/platform/test_platform.h"
#include "tests/support/widgets/baked_engine.h"
#include "widgets/resources/map_tiles.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

TEST(Sheets, StayLoadedWhenGivenBack) {
  BakedEngine game;
  const std::string sheet = g_res_prefix + "effects/sleep.plist";
  EXPECT_FALSE(engine().frames().has("sleep_00000.png"));
  for (int i = 0; i < 3; ++i) resmng::loadPlistRes(sheet);
  // Giving back lowers neither the count, which stays at the three requests, nor removes the
  // frames from the cache.
  for (int i = 0; i < 3; ++i) resmng::unloadPlistRes(sheet);
  EXPECT_TRUE(engine().frames().has("sleep_00000.png"));
  EXPECT_EQ(resmng::plistCount(sheet), 3);
  EXPECT_TRUE(engine().frames().sheetExists("res/effects/sleep.pvr.ccz"));
}

TEST(Sheets, ThePreloadListDependsOnEditionAndDevice) {
  // One device and the list it should get. On channel 1 with enough memory, "ios7" gets 32 entries
  // from map_ground_1, and "linux" gets 30 from map_ground_3.
  struct Case {
    int channel;
    bool lowMemory;
    const char* system;
    std::size_t count;
    const char* first;
  };
  const Case cases[] = {
      {1, true, "ios7", 5, "res/map/map_ground_1.pvr"},
      {1, false, "ios7", 32, "res/map/map_ground_1.pvr"},
      {1, false, "linux", 30, "res/map/map_ground_3.pvr"},
      {7, true, "linux", 4, "res_vietnam/map/map_ground_1.pvr"},
      {7, false, "linux", 34, "res_vietnam/map/map_ground_1.pvr"},
  };
  for (const Case& each : cases) {
    // Platform and facts are made anew for each case, so no setting carries over to the next.
    TestPlatform platform;
    const ScopedPlatformFacts facts({.channel = each.channel});
    bridge().device.lowMemory = each.lowMemory;
    bridge().device.system = each.system;
    EXPECT_THAT(resmng::g_preloadRes(), SizeIs(each.count));
    EXPECT_EQ(resmng::g_preloadRes().front(), each.first);
  }
}

TEST(Sheets, AMapTileAnswersInALaterFrameWithItsColumnAndRow) {
  BakedEngine game;
  const resmng::TiledMap map{.resId = 7};
  std::optional<resmng::AsynLoadRequest> answer;
  map.asynLoadMapResUrl(2, 3, [&](const auto& request) { answer = request; });
  // The answer must not come from inside the call, even though this tile's picture is missing; it
  // comes a frame later and still carries the path and both numbers.
  EXPECT_FALSE(answer);
  game.frames(1);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->path, "map/7/mini/2_3.png");
  EXPECT_EQ(std::pair(answer->number1, answer->number2), std::pair(2, 3));
  EXPECT_THAT(takeMissing(), SizeIs(1));
}

TEST(SoundPlayer, ABattleSoundOverlapsItselfOnlySoOftenInHalfASecondOfRealTime) {
  constexpr int kArrow = 28;  // Two at a time.
  VirtualClock clock;
  BakedEngine game;
  std::string heard;
  // The sounds are asked for at 0, 0.25, 0.375, 0.5, 0.625 and 0.75 s. The third is refused
  // because two started less than half a second before; at 0.5 the first no longer counts, so the
  // fourth plays.
  for (const double pause : {0.0, 0.25, 0.125, 0.125, 0.125, 0.125}) {
    clock.advance(pause);
    // The wall clock is set back to 0 at each step, so a limit measured by it would never let a
    // sound through again.
    clock.setWallSeconds(0);
    audio::playeBattleEffect(kArrow);
    heard += std::exchange(game.sounds, {}).empty() ? '-' : 'x';
  }
  EXPECT_EQ(heard, "xx-x-x");

  // The winning sound has no such limit: nine requests at one moment all play.
  for (int i = 0; i < 9; ++i) audio::playeBattleEffect(audio::BattleEffect_WinId);
  EXPECT_THAT(game.sounds, SizeIs(9));
}

TEST(SoundPlayer, ASwitchThatIsOffLeavesNoTraceAndStopsNothing) {
  VirtualClock clock;
  BakedEngine game;
  audio::playBackgroundMusic(audio::BackGroundHome);
  audio::SwitchBackGround = audio::SwitchEffect = false;
  // With the switch off, a request for other music is ignored and the home music is not stopped.
  audio::playBackgroundMusic(audio::BackGroundBattle);
  audio::playCommonEffect(audio::ColletcGoldEffect);
  audio::playeBattleEffect(audio::ClanEnterBattle);
  EXPECT_EQ(engine().audio().music(), "res/audio/background/home.wav");
  EXPECT_THAT(game.sounds, IsEmpty());

  audio::SwitchEffect = true;
  // The horn plays at once, so the request made while effects were off was not counted against its
  // limit.
  audio::playeBattleEffect(audio::ClanEnterBattle);
  audio::playCommonEffect(9999);
  EXPECT_THAT(game.sounds, ElementsAre("clan_horn.wav"));
  EXPECT_THAT(takeMissing(), ElementsAre("sound 9999"));
}

TEST(SoundPlayer, PreloadsAndUnloadsOneGroupAtATimeForTheSession) {
  BakedEngine game;
  // The session's sound notices are heard only while this subscription is held.
  const Subscription listening = audio::listenToSession();
  Listeners<SoundListener>::notify(&SoundListener::loadBattleEffect);
  const int battleSounds = audio::preloadedCount();
  EXPECT_GT(battleSounds, 0);
  // Loading a group twice counts its sounds once, and a single unload clears them.
  audio::loadBattleEffect();
  audio::loadCommonEffect();
  Listeners<SoundListener>::notify(&SoundListener::unloadCommonEffect);
  EXPECT_EQ(audio::preloadedCount(), battleSounds);
  audio::unloadBattleEffect();
  EXPECT_EQ(audio::preloadedCount(), 0);

  audio::loadBackgroundMusic();
  audio::loadBackgroundMusic();
  EXPECT_EQ(audio::preloadedCount(), 3) << "the home, planning and battle music, each once";
  // Unloading the effect groups leaves the background music loaded.
  audio::unloadCommonEffect();
  audio::unloadBattleEffect();
  EXPECT_EQ(audio::preloadedCount(), 3);

  Listeners<SoundListener>::notify(&SoundListener::PlayerUpgrade);
  EXPECT_THAT(game.sounds, ElementsAre("level_up.wav"));
}

}  // namespace
}  // namespace stockade
