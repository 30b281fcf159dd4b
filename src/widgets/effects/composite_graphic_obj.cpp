/*
 * Lets branches of an effect be players themselves, so that a branch can hold another one. Setters
 * pass through playing(), which yields all children of a group but just the head of a queue;
 * SetLoopTime goes to the whole list instead. A branch that has run empty reports its end at the
 * next Tick, and setters then find no child to reach.
 */
#include "widgets/effects/composite_graphic_obj.h"

#include <utility>

namespace stockade {

void CompositeGraphicObj::Release() {
  // The list is emptied before the children are released, so a call that comes back from one of
  // them meets an empty branch.
  for (const Child& child : std::exchange(children_, {})) child->Release();
}

void CompositeGraphicObj::SetVisible(bool visible) {
  for (const Child& child : playing()) child->SetVisible(visible);
}

void CompositeGraphicObj::SetPosition(Point position) {
  for (const Child& child : playing()) child->SetPosition(position);
}

void CompositeGraphicObj::SetRotation(double clockwiseDegrees) {
  for (const Child& child : playing()) child->SetRotation(clockwiseDegrees);
}

void CompositeGraphicObj::SetZOrder(int z) {
  for (const Child& child : playing()) child->SetZOrder(z);
}

void CompositeGraphicObj::ScaleTo(Point head) {
  for (const Child& child : playing()) child->ScaleTo(head);
}

void CompositeGraphicObj::SetProjectileAnchorPoint(Point anchor) {
  for (const Child& child : playing()) child->SetProjectileAnchorPoint(anchor);
}

void CompositeGraphicObj::SetLoopTime(int passes) {
  for (const Child& child : children_) child->SetLoopTime(passes);
}

bool CGroupGraphicObj::Tick() {
  if (children_.empty()) return true;
  for (auto child = children_.begin(); child != children_.end();) {
    // Erasing moves the following child into this place, so the iterator must not step on as well.
    child = (*child)->Tick() ? children_.erase(child) : child + 1;
  }
  return false;
}

bool CGroupGraphicObj::Skip2Next(bool) {
  std::erase_if(children_, [](const Child& child) { return child->Skip2Next(false); });
  return children_.empty();
}

void CQueueGraphicObj::addChild(Child child) {
  if (!children_.empty()) child->SetVisible(false);
  children_.push_back(std::move(child));
}

bool CQueueGraphicObj::Tick() {
  if (children_.empty()) return true;
  if (children_.front()->Tick()) startNext();
  return false;
}

void CQueueGraphicObj::SetPosition(Point position) {
  position_ = position;
  CompositeGraphicObj::SetPosition(position);
}

bool CQueueGraphicObj::Skip2Next(bool) {
  if (children_.empty()) return true;
  // A head that is a branch may have more to play; with its player dropped, nothing else would remove those sprites.
  if (!children_.front()->Skip2Next(true)) children_.front()->Release();
  startNext();
  return false;
}

// The new head was hidden by addChild and missed every earlier SetPosition, so it gets both now.
// After the last child, playing() is empty and the two calls do nothing.
void CQueueGraphicObj::startNext() {
  children_.erase(children_.begin());
  SetVisible(true);
  SetPosition(position_);
}

}  // namespace stockade
