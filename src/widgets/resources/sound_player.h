// The one place through which music and sounds are played, by their id in the sound table. An id without a row is
// reported as missing and plays nothing.
#pragma once

#include "foundation/listener.h"

namespace stockade::audio {

enum SoundGroup : int { EffectTypeCommon = 1, EffectTypeBattle = 2, BackGroundType = 3 };

enum SoundId : int {
  BackGroundHome = 1001,
  BackGroundBattle = 1002,
  BackGroundBattlePlan = 1003,

  BuildingBeginConstructEffect = 68,
  BuildingFinishUpgradeEffect = 69,
  ColletcGoldEffect = 70,
  ColletcElixirEffect = 71,
  ColletcDarkElixirEffect = 72,
  BuildingRemoveEffect = 74,
  PlayerUpgrade = 76,
  StartGame = 77,
  WallFinishUpgradeEffect = 82,
  UsualEffect = 2000,

  ClanEnterBattle = 2,
  BattleEffect_WinId = 65,
  BattleEffect_LoseId = 66,
};

// The effects volume while effects are switched on.
inline constexpr double kEffectsVolume = 0.6;

// The player's switches.
inline bool SwitchBackGround = true;
inline bool SwitchEffect = true;
inline bool SwitchLanguage = true;
inline bool SiwtchShake = true;

// These also store the switch for the player, and silence or restart what plays.
void switchMusic(bool on);
void switchEffects(bool on);
void switchShake(bool on);
// Turns off what the player who has logged in had turned off.
void restoreSwitches();

// Loops, in place of the music that plays. With music switched off nothing changes.
void playBackgroundMusic(int id);
void playCommonEffect(int id);
// Stays silent when as many plays as the row's `sametime` have started within the last half second.
void playeBattleEffect(int id);

void stopBackgroundMusic();
void pauseBackgroundMusic();
void resumeBackgroundMusic();
void setEffectsVolume(double volume);

// Preloading, a group at a time. Unloading drops only what was preloaded here.
void loadBackgroundMusic();
void loadCommonEffect();
void loadBattleEffect();
void unloadCommonEffect();
void unloadBattleEffect();
int preloadedCount();

// Plays and preloads what the session asks for, until the subscription ends.
Subscription listenToSession();

// Back to the state at start-up.
void reset();

}  // namespace stockade::audio
