#include "screens/hud/shows/announcements.h"

#include "platform/storage/key_value_store.h"
#include "screens/hud/counters/player_status.h"
#include "screens/hud/shows/info_panel.h"
#include "screens/hud/shows/level_up_show.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/sub_screen.h"
#include "widgets/bases/scenes.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr std::string_view kCelebratedLevelKey = "showUpdateHeroLevelEffect";

// The level whose celebration waits or plays.
auto& showUpdateHeroLevelCache = perAccount<std::optional<int>>();

}  // namespace

Announcements::Announcements(HudFrame& frame, PlayerStatus& status, FeatureButtons& buttons)
    : frame_(frame), status_(status), buttons_(buttons), power_(status.powerLabel(), g_mainPlayer.playerPower_, [this] {
        showUpdateHeroLevelEffect(g_mainPlayer.getPlayerLevel());
      }) {
  frame.layer.keep(Listeners<PromptListener>::add(*this));
  frame.layer.on(NodeEvent::Exit, [this] {
    hasLeft_ = true;
    // A power that waits or is being shown is the player's all the same: the next home must not show the old one, and
    // the server tells a power only when it changes.
    g_mainPlayer.playerPower_ = lastPowerVal_.value_or(power_.target());
  });
}

void Announcements::follow() {
  const int level = g_mainPlayer.getPlayerLevel();
  if (level != status_.shownLevel() && !power_.isRunning()) showUpdateHeroLevelEffect(level);
  power_.advance();
}

void Announcements::updatePowerProgress(std::optional<int> power) {
  if (power) lastPowerVal_ = power;
  if (!lastPowerVal_ || panel_ || holdsLevelUpEffect()) return;
  const int value = *std::exchange(lastPowerVal_, {});
  if (value == g_mainPlayer.playerPower_) return;
  // The first report only says how things stand.
  g_mainPlayer.iGetPowerValCnt_ == 1 ? power_.set(value) : power_.present(value);
}

bool Announcements::holdsLevelUpEffect() { return showUpdateHeroLevelCache.has_value(); }

void Announcements::playHeldLevelUpEffect() {
  if (showUpdateHeroLevelCache) showUpdateHeroLevelEffect(*showUpdateHeroLevelCache);
}

void Announcements::showUpdateHeroLevelEffect(int level) {
  if (hasLeft_) return;
  status_.showLevel(g_mainPlayer.getPlayerLevel());
  showUpdateHeroLevelCache = level;
  // A level reached while a screen is open over the home is celebrated when that screen closes, as the leaving of a
  // screen was given to do, so that the banner does not play unseen behind it: after a long stay in the shop it comes
  // that much later. The counter beside the avatar shows the new level at once.
  if (global::nowSubLayer || celebration_) return;
  if (LocalStorage::localStorageGetNumber(kCelebratedLevelKey).value_or(0) >= level) return endCelebration();

  LocalStorage::localStorageSetItem(kCelebratedLevelKey, level);
  celebration_ = playLevelUp(nowSceneObj(), level, frame_.layer.guard([this, level] {
    // Another level may have been reached meanwhile.
    showUpdateHeroLevelCache > level ? playHeldLevelUpEffect() : endCelebration();
  }));
}

void Announcements::endCelebration() {
  showUpdateHeroLevelCache.reset();
  showNextInfo();
}

void Announcements::showPanel(const PromptData& prompt) {
  panel_ = nowSceneObj().add(makeInfoPanel(prompt, frame_, buttons_));
  panel_->on(NodeEvent::Cleanup, frame_.layer.guard([this] {
    panel_.reset();
    // Not inside the removal: the panel may still have its last word with the HUD, and the scene may be going.
    frame_.layer.after(0, [this] { showNextInfo(); });
  }));
}

void Announcements::showNextInfo() {
  if (hasLeft_ || !global::isOwnHome() || panel_) return;
  std::size_t& taken = global::infoCacheIndex;
  while (taken < global::infoCache.size() && !isStillDue(global::infoCache[taken])) ++taken;
  if (taken < global::infoCache.size()) return showPanel(global::infoCache[taken++]);
  global::infoCache.clear();
  taken = 0;
  updatePowerProgress();
}

}  // namespace stockade
