// What screens need of the home HUD, and how they open over the village.
#pragma once

#include "engine/scene/node.h"

namespace stockade {

// The HUD listens as this for as long as it exists.
class HomeHud {
 public:
  virtual ~HomeHud() = default;

  // False without a map, and while a bought building is being placed.
  virtual bool isCanClick() const { return true; }
  // Slides the action bar away, or back.
  virtual void setObjAttrBtnHide(bool /*hide*/) {}
  // A screen opens over the village, so the target guide's arrow goes.
  virtual void onOpenLayer() {}

  // Null until the player has one.
  virtual Node* bagButton() const { return nullptr; }
  // Where the bag button stands while the buttons are spread, on the board.
  virtual Point bagSlot() const { return {}; }
  // Spreads the buttons if they are folded away.
  virtual void unfoldButtons() {}
};

// The window of the current target, at the side of the home screen.
class TargetWindowListener {
 public:
  virtual ~TargetWindowListener() = default;
  virtual void hideIfShown() = 0;
};

// Null away from home.
inline HomeHud* homeHud() { return Listeners<HomeHud>::current(); }

// Without a HUD the first is false and the second does nothing.
bool isCanClick();
void setObjAttrBtnHide(bool hide);

// Opens a screen over the village in place of the one that was opened so before; achievement notices wait until it
// goes. Without a HUD it is simply added to the current scene.
void addOpenLayer(Ref<Node> screen);

template <typename Screen, typename... Args>
Screen& openLayer(Args&&... args) {
  const Ref<Screen> screen = make<Screen>(std::forward<Args>(args)...);
  addOpenLayer(screen);
  return *screen;
}

}  // namespace stockade
