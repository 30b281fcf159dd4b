#include "widgets/resources/sound_player.h"

#include <deque>
#include <map>
#include <set>

#include "config/tables/sounds.h"
#include "engine/engine.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "platform/storage/key_value_store.h"
#include "session/listeners/sounds.h"

namespace stockade::audio {
namespace {

constexpr double SOUND_EFFECT_DURATION = 0.5;

// Players' stores hold these spellings.
constexpr std::string_view kMusicKey = "audio.SwitchBackGround";
constexpr std::string_view kEffectsKey = "audio.SwitchEffect";
constexpr std::string_view kShakeKey = "audio.SiwtchShake";

struct SoundState {
  std::set<std::string> preloaded;
  std::map<int, std::deque<double>> recentStarts;  // By sound id, oldest first.
};

SoundState& state() {
  static SoundState state;
  return state;
}

std::string pathOf(const SoundRow& row) {
  return g_res_prefix + (row.type == BackGroundType ? "audio/background/" : "audio/effect/") + row.name;
}

// Null also for a sound that has no file.
const SoundRow* audibleRow(int id) {
  const SoundRow* row = config::sound_effect().find(id);
  if (!row) reportMissing("sound", std::to_string(id));
  return row && !row->name.empty() ? row : nullptr;
}

// Records the start when it is allowed. Starts are timed by the steady clock, as the sounds themselves run. The
// process's processor time stands still while the game waits for its next frame, so half a second of it would outlast
// the plays it counts many times over and keep a sound silent long after they have ended.
bool admit(const SoundRow& row) {
  if (row.sametime <= 0) return true;
  const double now = gameClock().steadySeconds();
  std::deque<double>& starts = state().recentStarts[row.id];
  while (!starts.empty() && now - starts.front() >= SOUND_EFFECT_DURATION) starts.pop_front();
  if (std::ssize(starts) >= row.sametime) return false;
  starts.push_back(now);
  return true;
}

void loadGroup(SoundGroup group) {
  for (const SoundRow& row : config::sound_effect()) {
    if (row.type != group || row.name.empty() || !state().preloaded.insert(pathOf(row)).second) continue;
    if (group == BackGroundType) {
      engine().audio().preloadMusic(pathOf(row));
    } else {
      engine().audio().preloadEffect(pathOf(row));
    }
  }
}

void unloadGroup(SoundGroup group) {
  for (const SoundRow& row : config::sound_effect()) {
    if (row.type == group && state().preloaded.erase(pathOf(row)) > 0) engine().audio().unloadEffect(pathOf(row));
  }
}

class SessionSounds final : public SoundListener {
  void PlayerUpgrade() override { playCommonEffect(audio::PlayerUpgrade); }
  void unloadCommonEffect() override { audio::unloadCommonEffect(); }
  void loadBattleEffect() override { audio::loadBattleEffect(); }
};

}  // namespace

void switchMusic(bool on) {
  SwitchBackGround = on;
  LocalStorage::localStorageSetItem(kMusicKey, on);
  on ? playBackgroundMusic(BackGroundHome) : pauseBackgroundMusic();
}

void switchEffects(bool on) {
  SwitchEffect = on;
  LocalStorage::localStorageSetItem(kEffectsKey, on);
  setEffectsVolume(on ? kEffectsVolume : 0);
}

void switchShake(bool on) {
  SiwtchShake = on;
  LocalStorage::localStorageSetItem(kShakeKey, on);
}

// The shake switch follows its key here too: the invitation data's reply, in the session, opens or closes the sharing
// from the same key but does not reach the switches.
void restoreSwitches() {
  if (LocalStorage::localStorageGetNumber(kMusicKey) == 0) switchMusic(false);
  if (LocalStorage::localStorageGetNumber(kEffectsKey) == 0) switchEffects(false);
  SiwtchShake = LocalStorage::localStorageGetNumber(kShakeKey) != 0;
}

void playBackgroundMusic(int id) {
  if (!SwitchBackGround) return;
  if (const SoundRow* row = audibleRow(id)) engine().audio().playMusic(pathOf(*row));
}

void playCommonEffect(int id) {
  if (!SwitchEffect) return;
  if (const SoundRow* row = audibleRow(id)) engine().audio().playEffect(pathOf(*row));
}

void playeBattleEffect(int id) {
  if (!SwitchEffect) return;
  if (const SoundRow* row = audibleRow(id); row && admit(*row)) engine().audio().playEffect(pathOf(*row));
}

void stopBackgroundMusic() { engine().audio().stopMusic(); }
void pauseBackgroundMusic() { engine().audio().pauseMusic(); }
void resumeBackgroundMusic() { engine().audio().resumeMusic(); }
void setEffectsVolume(double volume) { engine().audio().setEffectsVolume(volume); }

void loadBackgroundMusic() { loadGroup(BackGroundType); }
void loadCommonEffect() { loadGroup(EffectTypeCommon); }
void loadBattleEffect() { loadGroup(EffectTypeBattle); }
void unloadCommonEffect() { unloadGroup(EffectTypeCommon); }
void unloadBattleEffect() { unloadGroup(EffectTypeBattle); }
int preloadedCount() { return static_cast<int>(state().preloaded.size()); }

Subscription listenToSession() {
  static SessionSounds sounds;
  return Listeners<SoundListener>::add(sounds);
}

void reset() {
  state() = {};
  SwitchBackGround = SwitchEffect = SwitchLanguage = SiwtchShake = true;
}

}  // namespace stockade::audio
