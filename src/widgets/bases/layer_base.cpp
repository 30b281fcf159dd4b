/*
 * Routes touches, the wheel and the back key to overridable methods, one touch at a time or in
 * groups as the constructor's mode asks. Parts exposed by name are looked up through weak
 * references. The count-down runs on a repeating timer that the widget owns.
 */
#include "widgets/bases/layer_base.h"

#include "foundation/time/clock.h"

namespace stockade {

// The lambdas call the virtual methods only when input arrives, so handlers set up in this
// constructor still reach a derived class's overrides.
layer_base_t::layer_base_t(Touches touches) : Node(kBoard) {
  if (touches == Touches::Multi) {
    onTouches(multiTouchHandler());
  } else if (touches != Touches::None) {
    onTouch({.priority = touches == Touches::MaxAuthority ? kMaxAuthorityPriority : kMenuPriority,
             .began = [this](const Touch& touch) { return touchBegan(touch); },
             .moved = [this](const Touch& touch) { touchMoved(touch); },
             .ended = [this](const Touch& touch) { touchEnded(touch); },
             .cancelled = [this](const Touch& touch) { touchCancelled(touch); },
             .wheel = [this](const Wheel& turn) { return wheelTurned(turn); },
             .back = [this] { return backPressed(); }});
  }
}

MultiTouchHandler layer_base_t::multiTouchHandler() {
  return {.began = [this](std::span<const Touch> all) { touchesBegan(all); },
          .moved = [this](std::span<const Touch> all) { touchesMoved(all); },
          .ended = [this](std::span<const Touch> all) { touchesEnded(all); },
          .cancelled = [this](std::span<const Touch> all) { touchesCancelled(all); },
          .wheel = [this](const Wheel& turn) { return wheelTurned(turn); },
          .back = [this] { return backPressed(); }};
}

void layer_base_t::touchesOnlyOn(const Node& surface) {
  MultiTouchHandler handler = multiTouchHandler();
  handler.surface = &surface;
  onTouches(std::move(handler));
}

Node* layer_base_t::exposed(std::string_view name) const {
  const auto found = exposed_.find(name);
  return found == exposed_.end() ? nullptr : found->second.get();
}

Node& screenAround(Node& node) {
  for (Node* up = &node; up; up = up->parent()) {
    // The nearest layer wins, unlike in enclosingScreen, which climbs on to the outermost modal
    // one.
    if (dynamic_cast<layer_base_t*>(up)) return *up;
  }
  return node;
}

void CUILayerBase::startCountDownWithStartTime(int seconds, std::function<void(int)> ticked) {
  // Set at once, since the first tick is a second away and secondsLeft() would give the previous
  // count until then.
  secondsLeft_ = seconds;
  stopCountDownIfExist();
  countDown_ = every(1, [this, clock = SecondsCountDown(seconds), ticked = std::move(ticked)]() mutable {
    secondsLeft_ = clock.tick();
    if (ticked) ticked(secondsLeft_);
  });
}

}  // namespace stockade
