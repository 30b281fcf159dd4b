// Hands touches, the wheel, keys and typed text to the nodes that take them. The window feeds it; so may a test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/touch.h"
#include "engine/scene/node.h"

namespace stockade {

// What has the keyboard.
class TextTarget {
 public:
  virtual void onTyped(std::string_view text) = 0;
  // What an input method has gathered but not yet handed over.
  virtual void onComposing(std::string_view text) = 0;
  virtual void onKey(Key key) = 0;
  virtual void onFocusLost() = 0;
  // In world points. A touch elsewhere takes the keyboard away.
  virtual Rect textArea() const = 0;

 protected:
  ~TextTarget() = default;
};

// A node's handler, and its place in the order of service.
struct TouchRegistration {
  Node* node = nullptr;
  std::variant<TouchHandler, MultiTouchHandler> handler;
  std::optional<int> chosenPriority;
  bool served = false;
  int priority = 0;
  std::uint64_t rank = 0;  // Its own serial, or that of the list that it is in.
  std::uint64_t serial = 0;

  // Null for a multi-touch handler.
  const TouchHandler* single() const { return std::get_if<TouchHandler>(&handler); }
  bool isControl() const { return single() && single()->isControl; }
  bool scrolls() const { return single() && single()->scrolls; }
  int askedPriority() const;
};

class Input {
 public:
  struct Finger {
    int id = 0;
    Point at;
  };

  // While off, no touch begins and the wheel and the back key do nothing. Turning it off cancels touches under way.
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  void press(std::span<const Finger> fingers);
  void move(std::span<const Finger> fingers);
  void release(std::span<const Finger> fingers);
  void press(Point at, int id = 0);
  void move(Point at, int id = 0);
  void release(Point at, int id = 0);
  void tap(Point at);
  void cancelTouches();
  // Cancels a touch for every handler but that of `node`.
  void capture(int touchId, const Node& node);

  // Told at the end of every touch, and at every turn of the wheel, key and typed text, whoever takes them: the player
  // is there.
  void onActivity(std::function<void()> told) { onActivity_ = std::move(told); }

  void wheel(const Wheel& wheel);
  void key(Key key);
  void type(std::string_view text);
  void compose(std::string_view text);

  TextTarget* focus() const { return focus_; }
  void setFocus(TextTarget* target);
  // For a target that is going away: it is not told.
  void dropFocus(const TextTarget& target);

 private:
  friend class Node;
  using Registration = std::shared_ptr<TouchRegistration>;

  struct LiveTouch {
    Touch touch;
    std::vector<Registration> claimants;
    std::vector<Registration> watchers;  // The multi-touch handlers that saw it begin.
  };
  enum class Phase { Began, Moved, Ended, Cancelled };

  void add(const Registration& registration);
  void remove(const Registration& registration);
  void cancelFor(const Registration& registration);
  void cancelClaims(int touchId, const std::function<bool(const Registration&)>& chosen);
  LiveTouch* find(int id);
  void offer(const Touch& touch);
  std::vector<LiveTouch> advance(std::span<const Finger> fingers);
  void deliver(const std::vector<LiveTouch>& touches, Phase phase);
  void tellActivity() const;
  template <typename Ask>
  void askInOrder(Ask ask);

  std::vector<Registration> handlers_;  // In the order of service.
  std::vector<LiveTouch> touches_;
  std::uint64_t lastSerial_ = 0;
  bool enabled_ = true;
  TextTarget* focus_ = nullptr;
  std::function<void()> onActivity_;
};

}  // namespace stockade
