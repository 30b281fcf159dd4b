// The leaf of an effect: one sprite that goes through a list of timed steps.
#pragma once

#include <optional>

#include "config/descriptors/effect_descriptor.h"
#include "engine/graphics/sprite.h"
#include "engine/particles/particle_emitter.h"
#include "widgets/effects/graphic_obj.h"

namespace stockade {

class CTimeGraphicObj final : public CGraphicObj {
 public:
  // Shows the first step, and plays its sound, at once. Without a parent the sprite goes on the stage's sky layer.
  CTimeGraphicObj(const EffectNode& node, Node* parent);

  bool Tick() override;
  void Release() override;
  void SetVisible(bool visible) override;
  void SetPosition(Point position) override;
  void SetRotation(double clockwiseDegrees) override;
  void SetZOrder(int z) override;
  void ScaleTo(Point head) override;
  void SetProjectileAnchorPoint(Point anchor) override;
  void SetLoopTime(int passes) override { loopLimit_ = passes; }
  bool Skip2Next(bool force) override;

 private:
  const AnimationStep& step() const { return node_.steps[stepIndex_]; }
  bool follows() const { return node_.isFollow && sprite_; }

  void begin();
  void leaveStep();
  void enterStep();
  void tintParent(StepTint tint) const;
  void removeSprite();

  const EffectNode& node_;
  Weak<Sprite> sprite_;
  Weak<ParticleEmitter> trail_;
  std::size_t stepIndex_ = 0;
  int ticksInStep_ = 0;
  int passes_ = 0;
  std::optional<int> loopLimit_;
  std::optional<Point> position_;  // Without the offset.
  double diagonal_ = 0;            // Of the picture, which ScaleTo stretches.
  bool diagonalSettled_ = false;
  bool begun_ = false;
  bool hiddenByStep_ = false;
  bool ended_ = false;  // The sprite goes on the tick after.
};

}  // namespace stockade
