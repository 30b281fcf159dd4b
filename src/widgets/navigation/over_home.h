// Opening screens from the home HUD's side: the action bar makes way for them.
#pragma once

#include <functional>

#include "foundation/constants/economy.h"
#include "widgets/bases/home_hud.h"
#include "widgets/navigation/navigator.h"

namespace stockade {

// Slides the action bar away and opens the screen. Null when none opens, and the bar then stays.
template <typename Destination>
Node* openOverBar(const Destination& destination) {
  setObjAttrBtnHide(true);
  Node* screen = openScreen(destination);
  if (!screen) setObjAttrBtnHide(false);
  return screen;
}

// The close callback of a screen that does not bring the action bar back itself.
inline void onCloseWindow() { setObjAttrBtnHide(false); }

// The shop on one category's page, in place of any open screen. That of the resources opens on the builder's hut. An
// open shop goes even when the HUD takes no touches now and none opens.
void openShopByType(ShopCategory category, std::function<bool(int offerId)> filter = {});
// The shop on the page that sells this kind of building. A ScriptError when none does.
void openShopBySubType(int subType);

}  // namespace stockade
