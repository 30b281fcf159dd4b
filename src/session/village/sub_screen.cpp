/*
 * Keeps the pointer to the one open feature screen, and on its exit lets the home screen show what
 * was waiting, a level-up effect before a prompt.
 */
#include "session/village/sub_screen.h"

#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "session/listeners/hud.h"
#include "session/player/prompts.h"
#include "session/village/home.h"

namespace stockade::global {

void changeNowSubLayer(SubScreen& screen) {
  // The old screen closes while it is still the recorded one, so a subLayerExit from its cleanup
  // passes the check there and cannot wipe the new pointer.
  if (nowSubLayer && nowSubLayer != &screen) nowSubLayer->closeForNextSubScreen();
  nowSubLayer = &screen;
}

void subLayerExit(SubScreen& screen) {
  HudListener* hud = Listeners<HudListener>::current();
  // Without a HUD the scene is being switched, and screens go in any order.
  require(!hud || nowSubLayer == &screen, "subLayerExit of a screen that is not the open one");
  // Cleared before the effect or prompt starts, so that a screen opened by it does not try to
  // close this one.
  nowSubLayer = nullptr;
  if (!hud || homeData.isOther) return;
  if (hud->holdsLevelUpEffect()) {
    hud->playHeldLevelUpEffect();
  } else {
    Listeners<PromptListener>::notify(&PromptListener::showNextInfo);
  }
}

}  // namespace stockade::global
