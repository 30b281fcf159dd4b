// What the village asks of the scenes and the HUD above it. Each listens for as long as it exists.
#pragma once

#include <functional>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/listener.h"

namespace stockade {

class obj_t;

// Every scene that shows a map.
class MapSceneListener {
 public:
  virtual ~MapSceneListener() = default;

  // The zoom: 1 at natural size.
  virtual double getScale() const { return 1; }
  // Moves the map off its resting place, and back.
  virtual void shake(Point /*offset*/) {}
  virtual void reset_shake() {}
  // Drags the map so that this point of the screen comes to its middle.
  virtual void bringToCentre(Point /*world*/) {}
};

inline double mapZoom() { return Listeners<MapSceneListener>::ask(1, &MapSceneListener::getScale); }

// The scene of the player's own village or a visited one.
class HomeSceneListener {
 public:
  virtual ~HomeSceneListener() = default;

  // The building that is being bought, until its purchase has been settled.
  virtual obj_t* newObj() const { return nullptr; }
  virtual void sureBuyBuilding() {}
  virtual void sureBuyHeroStation() {}
  virtual void cancelBuyBuilding() {}

  // Shows a dialogue of the tutorial's table, and removes it again before `ended`.
  virtual void showDialogue(int /*dialogueId*/, std::function<void()> ended) { ended(); }
};

// The home HUD.
class ActionBarListener {
 public:
  virtual ~ActionBarListener() = default;

  // For a building or a hero.
  virtual void createObjAttrBtnLayer(obj_t&) {}
  virtual void resetObjAttrBtnLayer(obj_t&) {}
  virtual void removeObjAttrBtnLayer() {}
  // Opens the attack screen, unless it is open.
  virtual void onAttack() {}
};

// The scene of a raid. A replay's does not listen, so its end leads home.
class BattleSceneListener {
 public:
  virtual ~BattleSceneListener() = default;

  virtual void ShowBattleEnd(bool won, bool recordStarted) = 0;
  // One of the attacker's clan troops has come out of its bundle.
  virtual void addLostArmy(int /*unitType*/, bool /*isHero*/, int /*level*/) {}
};

}  // namespace stockade
