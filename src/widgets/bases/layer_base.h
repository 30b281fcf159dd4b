// The base of nodes that take touches by overriding functions. One that takes none simply derives from Node.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/node.h"

namespace stockade {

// Priorities beside kMenuPriority; the lower is served first.
inline constexpr int kMaxAuthorityPriority = kMenuPriority - 1;
inline constexpr int kTopmostPriority = -255;  // The buttons of the tutorial and of the connection dialogs.

enum class Touches {
  None,
  Single,        // Swallows what touchBegan claims, at kMenuPriority.
  MaxAuthority,  // The same, before every ordinary screen.
  Multi,         // Gets what nobody swallowed.
};

// As large as the board, and anchored at its lower left.
class layer_base_t : public Node {
 public:
  explicit layer_base_t(Touches touches = Touches::None);

  // Gives a part the name by which a tutorial step points at it.
  template <typename T>
  T& expose(std::string name, T& part) {
    exposed_[std::move(name)] = Weak<Node>(&part);
    return part;
  }
  // Null for an unknown name, and once the part has gone.
  Node* exposed(std::string_view name) const;

 protected:
  // A multi-touch layer takes only the touches that begin where nothing is drawn over `surface`, a part of it.
  void touchesOnlyOn(const Node& surface);

  virtual bool touchBegan(const Touch&) { return false; }
  virtual void touchMoved(const Touch&) {}
  virtual void touchEnded(const Touch&) {}
  virtual void touchCancelled(const Touch&) {}

  virtual void touchesBegan(std::span<const Touch>) {}
  virtual void touchesMoved(std::span<const Touch>) {}
  virtual void touchesEnded(std::span<const Touch>) {}
  virtual void touchesCancelled(std::span<const Touch>) {}

  // True keeps the wheel, or the back key, from whatever lies beneath.
  virtual bool wheelTurned(const Wheel&) { return false; }
  virtual bool backPressed() { return false; }

 private:
  MultiTouchHandler multiTouchHandler();

  std::map<std::string, Weak<Node>, std::less<>> exposed_;
};

// The screen that holds a node: the nearest layer at or above it, or the node itself when none is.
Node& screenAround(Node& node);

// A widget with a count-down of whole seconds, which runs on below 0 and ends with the widget. Each second takes one
// off, and a tick after a stall takes off all that the clock has moved, so that the count never lags its deadline
// (see SecondsCountDown).
class CUILayerBase : public layer_base_t {
 public:
  // `ticked` runs after each second has been taken off.
  void startCountDownWithStartTime(int seconds, std::function<void(int secondsLeft)> ticked = {});
  void stopCountDownIfExist() { countDown_.cancel(); }
  int secondsLeft() const { return secondsLeft_; }

 private:
  int secondsLeft_ = 0;
  Timer countDown_;
};

}  // namespace stockade
