// What screens need of the home HUD, and how they open over the village.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"

namespace stockade {

// The HUD listens as this for as long as it exists.
class HomeHud {
 public:
  virtual ~HomeHud() = default;

  // False without a map, and while a bought building is being placed.
  virtual bool isCanClick() const { return true; }
  // The shop opens during a placement too.
  virtual bool canOpenShop() const { return true; }
  // As a press on the attack button.
  virtual void onAttack() {}
  // Slides the action bar away, or back.
  virtual void setObjAttrBtnHide(bool /*hide*/) {}
  // A screen opens over the village, so the target guide's arrow goes.
  virtual void onOpenLayer() {}

  // The parent of the tutorial's hints.
  virtual Node* hudNode() { return nullptr; }
  // What stands under a key such as "SHOP"; an arrow points at the first. Empty while that button has not been made.
  virtual std::vector<Node*> buttonsOf(std::string_view /*key*/) const { return {}; }
  // Whether one of its buttons in sight lies over this box on the board.
  virtual bool covers(const Rect& /*box*/) const { return false; }
  // In place of the arrow before it. It goes when a screen opens.
  virtual void setTargetArrow(Node& /*arrow*/) {}

  // The gems as its counter shows them, which glides toward the player's after a change. None without the counter.
  virtual std::optional<int> curShowJewel() const { return std::nullopt; }

  // Null until the player has one.
  virtual Node* bagButton() const { return nullptr; }
  // Where the bag button stands while the buttons are spread, on the board.
  virtual Point bagSlot() const { return {}; }
  // Spreads the buttons if they are folded away.
  virtual void unfoldButtons() {}
  // Hides every part but those under these keys and the skip button, for a step of the tutorial; without keys, shows
  // again what was hidden so.
  virtual void showOnly(const std::optional<std::vector<std::string>>& /*keys*/) {}
};

// The window of the current target, at the side of the home screen.
class TargetWindowListener {
 public:
  virtual ~TargetWindowListener() = default;
  virtual void hideIfShown() = 0;
};

// The line of chat at the foot of the home screen, which makes room for the action bar.
class ChatTickerListener {
 public:
  virtual ~ChatTickerListener() = default;
  virtual void setMsgLayerHide(bool hide) = 0;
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
