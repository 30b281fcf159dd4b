// The node of the scene graph: a place, a size and children, with the actions, timers and touches that end with it.
//
//   auto& icon = panel.add(make<Sprite>("gold.png"), {40, 30});
//   panel.add<Label>("Gold").setPosition({70, 30}).setAnchor(anchor::kLeft);
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/timer.h"
#include "engine/input/touch.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "foundation/color.h"
#include "foundation/listener.h"

namespace stockade {

class Action;
class Canvas;
struct TouchRegistration;

inline constexpr int kNoTag = -1;

enum class NodeEvent { Enter, Exit, Cleanup };

// A node's own space has its origin at the lower left corner of its size, y up. Its position is where its anchor lies
// in the parent's space. A plain node is anchored at its lower left; pictures, labels and buttons at their centre.
class Node : public Counted {
 public:
  Node();
  explicit Node(Size size, Point anchor = anchor::kBottomLeft);
  ~Node() override;

  // The tree. Children are drawn by ascending z, those below 0 behind their parent, equals in the order of adding.
  // A child that has a parent already is taken from it, without cleanup.
  template <typename T, typename... Args>
  T& add(Args&&... args) {
    return add(make<T>(std::forward<Args>(args)...));
  }
  template <typename T>
  T& add(Ref<T> child) {
    attach(child.get());
    return *child;
  }
  template <typename T>
  T& add(Ref<T> child, int z, int tag = kNoTag) {
    child->setZ(z);
    if (tag != kNoTag) child->setTag(tag);
    return add(std::move(child));
  }
  template <typename T>
  T& add(Ref<T> child, Point at) {
    child->setPosition(at);
    return add(std::move(child));
  }
  template <typename T>
  T& add(Ref<T> child, Point at, int z, int tag = kNoTag) {
    child->setPosition(at);
    return add(std::move(child), z, tag);
  }
  template <typename T>
  T& add(Ref<T> child, Point at, Point anchor) {
    child->setAnchor(anchor);
    return add(std::move(child), at);
  }
  template <typename T>
  T& add(Ref<T> child, Point at, Point anchor, int z, int tag = kNoTag) {
    child->setAnchor(anchor);
    return add(std::move(child), at, z, tag);
  }

  // Leaves the parent with exit and cleanup, which ends the actions, timers and subscriptions of the whole branch.
  // Safe anywhere, also in the node's own callbacks and more than once.
  void remove();
  // Leaves the parent without cleanup, to be added again. Its actions wait meanwhile.
  Ref<Node> detach();
  void removeChildren();
  // Removes the first child with this tag, if there is one.
  void removeChild(int tag);

  Node* parent() const { return parent_; }
  // In drawing order. Copy the list if the loop may add or remove any.
  const std::vector<Ref<Node>>& children() const;
  // The first child with this tag, or null.
  Node* child(int tag) const;
  template <typename T>
  T* child(int tag) const {
    return dynamic_cast<T*>(child(tag));
  }
  bool isInside(const Node& ancestor) const;
  // Whether it is in the running scene.
  bool running() const { return running_; }

  int tag() const { return tag_; }
  Node& setTag(int tag);
  int z() const { return z_; }
  // A new z puts the node in front of the siblings that have it already.
  Node& setZ(int z);

  // Place and size.
  Point position() const { return position_; }
  double x() const { return position_.x; }
  double y() const { return position_.y; }
  Node& setPosition(Point position);
  Node& setPosition(double x, double y) { return setPosition({x, y}); }
  Node& setX(double x) { return setPosition(x, y()); }
  Node& setY(double y) { return setPosition(x(), y); }
  Point anchor() const { return anchor_; }
  Node& setAnchor(Point anchor);
  // The position then gives the lower left corner; scaling and rotation still turn about the anchor.
  Node& setAnchorIgnored(bool ignored);
  // Before scaling.
  Size size() const { return size_; }
  double width() const { return size_.width; }
  double height() const { return size_.height; }
  Node& setSize(Size size);
  Size scaledSize() const { return {size_.width * scaleX_, size_.height * scaleY_}; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  Node& setScale(double scale) { return setScale(scale, scale); }
  Node& setScale(double scaleX, double scaleY);
  Node& setScaleX(double scale) { return setScale(scale, scaleY_); }
  Node& setScaleY(double scale) { return setScale(scaleX_, scale); }
  // Scales each axis so that the node measures `size`.
  Node& stretchTo(Size size);
  // Scales both axes alike, to the largest that fits in `box`.
  Node& fitInto(Size box);
  // Clockwise degrees.
  double rotation() const { return rotation_; }
  Node& setRotation(double degrees);

  // Spaces.
  const Transform& toParentTransform() const;
  Transform toWorldTransform() const;
  Point toWorld(Point local) const { return toWorldTransform().apply(local); }
  Point toLocal(Point world) const { return toWorldTransform().inverse().apply(world); }
  Rect localBounds() const { return {0, 0, size_.width, size_.height}; }
  // In the parent's space.
  Rect bounds() const { return toParentTransform().apply(localBounds()); }
  Rect worldBounds() const { return toWorldTransform().apply(localBounds()); }
  // Whether a world point lies on the node, and in the part of it that its ancestors do not clip.
  bool contains(Point world) const;
  bool isClippedAt(Point world) const;

  // Look.
  bool visible() const { return visible_; }
  Node& setVisible(bool visible);
  // Whether it and all its ancestors are visible.
  bool shown() const;
  Color color() const { return color_.withAlpha(255); }
  // The tint. Its alpha is not used: that is the opacity.
  Node& setColor(Color color);
  int opacity() const { return color_.a; }
  Node& setOpacity(int opacity);
  // Whether the tint, or the opacity, also applies to everything inside the node. Off at first.
  Node& setCascadeColor(bool cascades);
  Node& setCascadeOpacity(bool cascades);
  bool cascadesOpacity() const { return cascadeOpacity_; }
  // Whether it and its children are cut to the upright box around its size.
  bool clips() const { return clips_; }
  Node& setClips(bool clips);
  // That its branch paints every pixel of its size opaque, such as a screen with a picture of its own behind it. While
  // it covers all that its parent draws into, upright, visible and opaque, the parent draws nothing before it.
  Node& setOpaque(bool opaque);
  bool opaque() const { return opaque_; }
  // Whether an opaque node after it in the tree covers the whole board, so that drawing leaves it out. Work that only
  // keeps its looks up to date may wait while it is.
  bool isCovered() const;
  // A lifted branch is drawn where it stands, but only once everything else of the nearest ancestor that gathers lifted
  // branches has been drawn: a bubble over a figure stays above the buildings in front of the figure. Without such an
  // ancestor it is drawn in its place.
  Node& setLifted(bool lifted);
  Node& setGathersLifted(bool gathers);

  // The frontmost node of the branch whose picture, text or colour lies at a world point in sight, or null. Once the
  // walk comes to `stop` that answers for its whole branch, which spares walking all of a map.
  const Node* paintedAt(Point world, const Node* stop = nullptr) const;
  // The branch is drawn over what lies beneath without taking the touches there: a shade, a note that floats by.
  Node& setLetsTouchesThrough(bool lets);
  bool letsTouchesThrough() const { return letsTouchesThrough_; }

  // Actions advance while the node is in the running scene.
  Timer run(const Action& action, int tag = kNoTag);
  void stopAction(int tag);
  void stopActions();
  bool hasAction(int tag) const;
  int actionCount() const;

  // Timers run from now until the node's cleanup, in the scene or not.
  Timer everyFrame(TimerCallback callback) { return every(0, std::move(callback)); }
  Timer every(double seconds, TimerCallback callback);
  Timer after(double seconds, TimerCallback callback);

  // Calls `callback` at each such event, after the virtual hook.
  Node& on(NodeEvent event, std::function<void()> callback);
  // Holds a registration until the node's cleanup.
  void keep(Subscription subscription);
  // Wraps a callback that may outlive the node: it does nothing once the node is cleaned up.
  template <typename Callback>
  auto guard(Callback callback) {
    return [self = Weak<Node>(this), callback = std::move(callback)](auto&&... args) mutable {
      if (self) callback(std::forward<decltype(args)>(args)...);
    };
  }

  // A node has one handler; a second replaces the first.
  void onTouch(TouchHandler handler);
  void onTouches(MultiTouchHandler handler);
  bool touchEnabled() const { return touchEnabled_; }
  // Turning touches on again, like setting a priority, makes the handler the first among its equals.
  Node& setTouchEnabled(bool enabled);
  int touchPriority() const;
  Node& setTouchPriority(int priority);

  // Draws the branch.
  void render(Canvas& canvas, const Transform& parentToPixels, Color inherited);

 protected:
  // Entering: the node's touch handler is registered, its children enter, its own hook runs.
  virtual void onEnter() {}
  // Leaving and cleanup: its own hook, then its children's.
  virtual void onExit() {}
  virtual void onCleanup() {}
  virtual void onResize() {}
  // Draws the node alone, in its own space.
  virtual void draw(Canvas&) {}
  // Whether what draw() paints covers a point of the node's space. Pictures, texts and colours answer by their box.
  virtual bool paintsAt(Point /*local*/) const { return false; }
  // Draws the branch scaled about the node's centre, without changing where it is for touches and layout.
  void setDrawScale(double scale) { drawScale_ = scale; }

 private:
  friend class Engine;

  // The child that hides what is drawn before it, the last if several do, or none.
  const Ref<Node>* coveringChild(const Transform& toPixels, const Rect& clip, Color passed) const;
  friend class Input;
  struct Attachments;

  void attach(Node* child);
  void leaveParent(bool withCleanup);
  void unlink();
  void enter();
  void exit();
  void cleanUp();
  void revive();
  void silence();
  void fire(NodeEvent event);
  Attachments& attachments();
  Timer own(std::shared_ptr<Job> job);
  std::vector<std::shared_ptr<Job>> liveActions() const;
  void endJobs();
  void replaceHandler(std::shared_ptr<TouchRegistration> registration);
  void registerHandler();
  void unregisterHandler();

  // What drawing reads of every node of the scene, each frame, comes first and together: a frame walks thousands of
  // nodes, and their memory is rarely still in the cache by then.
  int z_ = 0;
  Color color_;
  unsigned long long arrival_ = 0;  // With z, the drawing order.
  bool visible_ = true;
  mutable bool transformStale_ = true;
  mutable bool orderStale_ = false;
  bool lifted_ = false;
  bool gathersLifted_ = false;
  bool cascadeColor_ = false;
  bool cascadeOpacity_ = false;
  bool clips_ = false;
  bool opaque_ = false;
  int opaqueChildren_ = 0;  // So that the many nodes without one need not look for a cover.
  double drawScale_ = 1;
  mutable std::vector<Ref<Node>> children_;
  mutable Transform transform_;
  double scaleX_ = 1;
  double scaleY_ = 1;

  Node* parent_ = nullptr;
  std::unique_ptr<Attachments> attachments_;
  std::shared_ptr<TouchRegistration> touch_;

  Point position_;
  Point anchor_;
  Size size_;
  double rotation_ = 0;
  int tag_ = kNoTag;

  bool anchorIgnored_ = false;
  bool letsTouchesThrough_ = false;
  bool touchEnabled_ = true;
  bool running_ = false;
  bool entered_ = false;  // Its enter hook has run, so an exit hook is owed.
  bool leaving_ = false;
  bool cleaned_ = false;
};

// The root of what the window shows.
class Scene : public Node {
 public:
  Scene() : Node(kBoard) {}
};

}  // namespace stockade
