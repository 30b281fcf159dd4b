/*
 * Gives battle and replay a common start and end: the constructor loads the effect sheets, marks
 * the player as away from home, clears the player's data for battle and listens to the recorder.
 * Destruction then arrives through UpdateDamageProgress, which feeds the stars and the percentage.
 * onCleanup ends the listening and, unless another war scene has taken over, returns the sheets.
 */
#include "screens/battle/war_scene.h"

#include "logic/avatar.h"
#include "screens/battle/hud/battle_stars.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "widgets/animation/animations.h"

namespace stockade {
namespace {

constexpr std::string_view kAnimations[]{"effects/buildingExplode.plist", "effects/gain_resource_effect.plist"};

}  // namespace

WarScene::WarScene(VillageMode mode, const battleData* battle, Point starsAt)
    : ui_game_layer_base_t(mode, battle), starObj_(add(make<BattleStars>(), starsAt)) {
  for (const std::string_view sheet : kAnimations) ani_factory_t::loadAnimationFromFile(sheet);
  global::isInHome = false;
  global::g_mainPlayer.cleanDataForBattle();
  recorder().AddEventListener(*this);
}

CBattleRecorder& WarScene::recorder() const { return land().avatar().GetBattleRecorder(); }

void WarScene::UpdateDamageProgress(double share, int stars) {
  damagePercentage_ = DamageProgress{share, stars}.percent();
  starObj_.updateNewStar(stars);
  starObj_.updatePercentage(damagePercentage_);
}

void WarScene::onCleanup() {
  recorder().removeEventListener();
  // A scene that follows without a curtain has been made already, and needs them.
  if (ui_game_layer_base_t::g_layer == this || !dynamic_cast<WarScene*>(ui_game_layer_base_t::g_layer.get())) {
    // Reached when g_layer is still this scene, is null, or is no WarScene: the cast gives null
    // for both of the latter.
    for (const std::string_view sheet : kAnimations) ani_factory_t::unloadAnimationFromFile(sheet);
  }
  ui_game_layer_base_t::onCleanup();
}

}  // namespace stockade
