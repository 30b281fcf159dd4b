// The branches of an effect: a group plays its children together, a queue one after the other. Either ends on the tick
// after its last child.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "widgets/effects/graphic_obj.h"

namespace stockade {

// Hands every operation on to the children that are playing.
class CompositeGraphicObj : public CGraphicObj {
 public:
  virtual void addChild(std::shared_ptr<CGraphicObj> child) { children_.push_back(std::move(child)); }

  void Release() override;
  void SetVisible(bool visible) override;
  void SetPosition(Point position) override;
  void SetRotation(double clockwiseDegrees) override;
  void SetZOrder(int z) override;
  void ScaleTo(Point head) override;
  void SetProjectileAnchorPoint(Point anchor) override;
  // Also reaches the children that wait for their turn.
  void SetLoopTime(int passes) override;

 protected:
  using Child = std::shared_ptr<CGraphicObj>;

  virtual std::span<const Child> playing() const = 0;

  std::vector<Child> children_;
};

class CGroupGraphicObj final : public CompositeGraphicObj {
 public:
  bool Tick() override;
  // Never forces its children.
  bool Skip2Next(bool force) override;

 private:
  std::span<const Child> playing() const override { return children_; }
};

class CQueueGraphicObj final : public CompositeGraphicObj {
 public:
  void addChild(Child child) override;
  bool Tick() override;
  void SetPosition(Point position) override;
  // Always forces its head.
  bool Skip2Next(bool force) override;

 private:
  std::span<const Child> playing() const override { return std::span(children_).first(children_.empty() ? 0 : 1); }
  void startNext();

  Point position_;
};

}  // namespace stockade
