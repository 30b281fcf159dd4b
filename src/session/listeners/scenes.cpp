/*
 * Hands each curtain request to the current CurtainListener; with none listening, the callbacks
 * run directly, so whatever waits on them still goes on.
 */
#include "session/listeners/scenes.h"

#include <utility>

#include "foundation/listener.h"

namespace stockade::scenes {

void landClose(std::function<void()> send) {
  if (auto* curtain = Listeners<CurtainListener>::current()) {
    curtain->landClose(std::move(send));
  } else if (send) {
    // Calling an empty std::function throws, and the default argument is empty.
    send();
  }
}

void landOpen(NextScene next) {
  if (auto* curtain = Listeners<CurtainListener>::current()) {
    curtain->landOpen(std::move(next));
  } else {
    next.beforeBuilding();
    next.afterShowing();
  }
}

void CloudOpen(NextScene next) {
  auto* curtain = Listeners<CurtainListener>::current();
  curtain ? curtain->CloudOpen(std::move(next)) : landOpen(std::move(next));
}

void showFirstLogin() { Listeners<SceneListener>::notify(&SceneListener::showFirstLogin); }

}  // namespace stockade::scenes
