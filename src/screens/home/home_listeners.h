// What the home scene asks of the features around it, and what they may ask of it.
#pragma once

#include <functional>

#include "engine/scene/node.h"
#include "village/land/placer.h"
#include "widgets/navigation/navigator.h"

namespace stockade {

class obj_t;

namespace to {

// The HUD over a village at peace. It is made once the village stands and its scene is the current one; the counts of
// its badges are in the session by then.
struct HomeIconLayer {};

// A dialogue of the tutorial's table, which removes itself before `ended`.
struct Dialogue {
  int dialogueId = 0;
  std::function<void()> ended;
};

}  // namespace to

// What starts afresh with each entry into the player's own village.
class HomeEntryListener {
 public:
  virtual ~HomeEntryListener() = default;
  // The HUD stands. The chat reads its store anew, with its count of unread private messages.
  virtual void onOwnHomeEntered() {}
  // global::ishomeLoaded has been set, here or on a visit: the marquee shows what has been queued.
  virtual void onHomeLoaded() {}
};

// A running tutorial step narrows what touches on the home map may do.
class HomeTouchRules {
 public:
  virtual ~HomeTouchRules() = default;
  virtual bool mayMoveBuildings() const = 0;
  // If not, only a tap on something that mayTouch accepts has any effect.
  virtual bool mayTouchEverything() const = 0;
  virtual bool mayTouch(const obj_t& obj) const = 0;
};

}  // namespace stockade
