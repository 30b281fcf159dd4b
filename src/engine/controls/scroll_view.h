// A window onto larger content, moved by dragging and by the wheel.
#pragma once

#include <functional>
#include <optional>

#include "engine/scene/node.h"

namespace stockade {

enum class Axis { Vertical, Horizontal, Both };

// Anchored at its lower left; add things to content(). The offset is where the content's lower left corner lies in the
// view, so it runs from minOffset() (showing the top and the right end) to maxOffset() (the bottom and the left end).
// Content smaller than the view rests at its top left. With setTouchEnabled(false) it only clips.
class ScrollView : public Node {
 public:
  // Starts at the content's top left.
  ScrollView(Size view, Size content, Axis axis = Axis::Vertical);

  Node& content() const { return *content_; }
  // The view keeps its distance from the content's top left.
  void setContentSize(Size size);
  Axis axis() const { return axis_; }

  Point offset() const { return content_->position(); }
  // The view's size less the content's: below 0 on an axis that has something to scroll.
  Point minOffset() const;
  Point maxOffset() const;
  // Held within the limits; glides there when given a time.
  void setOffset(Point offset, double seconds = 0);
  // The top left, and the bottom right.
  void scrollToStart(double seconds = 0);
  void scrollToEnd(double seconds = 0);

  // Whether a drag may pull the content past its ends. On at first.
  void setBounces(bool bounces) { bounces_ = bounces; }
  // Off, it stands still under drags and the wheel; taps go on working.
  void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
  bool dragEnabled() const { return dragEnabled_; }
  bool dragging() const { return dragging_; }
  // Where the last touch ended, in the view's space.
  Point lastTouchEnd() const { return lastTouchEnd_; }
  void onScroll(std::function<void()> callback) { onScroll_ = std::move(callback); }

 protected:
  virtual void onScrolled() {}
  // A touch ended without having dragged; `at` is in the content's space.
  virtual void onTapped(Point /*at*/) {}
  // The drag is over, with the content moving at `velocity` points a second.
  virtual void onReleased(Point velocity);
  virtual void onWheel(double steps);
  // A glide of setOffset has arrived.
  virtual void onArrived() {}
  void onExit() override;
  void onResize() override;

 private:
  bool begin(const Touch& touch);
  void drag(const Touch& touch);
  void end(const Touch& touch, bool cancelled);
  void coast(Point velocity);
  Point alongAxis(Point vector) const;
  Point held(Point offset) const;
  void moveContent(Point offset);

  Node* content_;
  Axis axis_;
  bool bounces_ = true;
  bool dragEnabled_ = true;
  bool dragging_ = false;
  bool glideInterrupted_ = false;
  std::optional<int> touchId_;
  Point velocity_;
  double lastMoveTime_ = 0;
  Point lastTouchEnd_;
  Timer glide_;
  std::function<void()> onScroll_;
};

}  // namespace stockade
