/*
 * Puts a routed screen on display; a null one, or one that already has a parent, is returned
 * untouched.
 */
#include "widgets/navigation/navigator.h"

#include "widgets/bases/home_hud.h"
#include "widgets/bases/scenes.h"

namespace stockade {

Node* detail::placeScreen(const Ref<Node>& screen, bool asOpenLayer) {
  if (!screen || screen->parent()) return screen.get();
  if (asOpenLayer) {
    addOpenLayer(screen);
  } else {
    nowSceneObj().add(screen);
  }
  return screen.get();
}

}  // namespace stockade
