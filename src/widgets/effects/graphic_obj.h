// What all players of descriptors have in common.
#pragma once

#include "config/descriptors/step.h"
#include "foundation/geometry.h"

namespace stockade {

class Node;
struct Picture;

// Ids count from 1 through the whole run, so a stale one never names another effect.
using EffectId = int;
inline constexpr EffectId kNoEffect = 0;

// The map that effects play on. Its controller listens through Listeners<EffectStage>.
class EffectStage {
 public:
  // The layer above the map's objects, which takes effects that are given no parent. May be null.
  virtual Node* skyNode() = 0;
  virtual void ShakeScreen() = 0;

 protected:
  ~EffectStage() = default;
};

// Every operation is safe at any time: on a player that has ended, or whose sprites went with their parent, it does
// nothing.
class CGraphicObj {
 public:
  CGraphicObj();
  CGraphicObj(const CGraphicObj&) = delete;
  CGraphicObj& operator=(const CGraphicObj&) = delete;
  virtual ~CGraphicObj() = default;

  EffectId GetId() const { return id_; }

  // One frame, however long it really took. Returns whether the player has ended.
  virtual bool Tick() = 0;
  // Removes what it shows at once. The manager drops it at its next tick.
  virtual void Release() = 0;

  virtual void SetVisible(bool visible) = 0;
  // An effect's nodes that do not follow take only their first position, and no rotation, stretch or anchor.
  virtual void SetPosition(Point position) = 0;
  virtual void SetRotation(double clockwiseDegrees) = 0;
  virtual void SetZOrder(int z) = 0;
  // Only figures scale; an effect's size is in its descriptor.
  virtual void SetScale(double) {}

  // Stretches a beam from its position to `head`.
  virtual void ScaleTo(Point /*head*/) {}
  virtual void SetProjectileAnchorPoint(Point) {}
  // Ends every loop after so many passes.
  virtual void SetLoopTime(int /*passes*/) {}
  // A projectile has arrived: ends the flying parts and starts what comes after them. Returns whether nothing is left.
  virtual bool Skip2Next(bool /*force*/ = false) { return false; }

 protected:
  // The picture of that name. A missing one is logged and reported, and shows nothing.
  static Picture pictureNamed(const std::string& name);
  static void playSoundOf(const AnimationStep& step);
  // A ScriptError, after the whole list has been logged, for a step that has no keep time.
  static void requireKeepTime(const AnimationStep& step, const StepList& steps);

 private:
  EffectId id_;
};

}  // namespace stockade
