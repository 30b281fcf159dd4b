// Touches, the wheel and keys, and the handlers through which a node takes them. Places are in world points.
#pragma once

#include <functional>
#include <span>

#include "foundation/geometry.h"

namespace stockade {

class Node;

// Lower numbers are served first. This is the priority of menus and of modal screens.
inline constexpr int kMenuPriority = -128;

struct Touch {
  int id = 0;
  Point at;
  Point previous;
  Point start;
  // For a scrolling handler: something inside it has swallowed the touch, so it is a drag or nothing.
  bool taken = false;

  Point delta() const { return at - previous; }
};

struct Wheel {
  Point at;
  double steps = 0;  // Positive away from the user: zoom in, scroll towards the start.
};

enum class Key { Back, Enter, Backspace, Delete, Left, Right, Up, Down, Home, End, Copy, Paste, Cut, SelectAll };

// Takes touches one by one. Every callback is optional. It is served while its node is in the running scene, hidden or
// not: by ascending priority, and among equals the one that entered last first.
struct TouchHandler {
  int priority = kMenuPriority;
  // A touch that it claims goes to no later handler.
  bool swallows = true;
  // Returns whether it claims the touch, and so gets the touch's other events.
  std::function<bool(const Touch&)> began;
  std::function<void(const Touch&)> moved;
  std::function<void(const Touch&)> ended;
  std::function<void(const Touch&)> cancelled;
  // These two go through the handlers in the same order, until one returns true. A modal screen returns true.
  std::function<bool(const Wheel&)> wheel;
  std::function<bool()> back;

  // Buttons, lists and edit boxes. Unless given a priority, a control is served no later than the screen that it is in,
  // and one inside a list keeps the list's place in the order, however late it is scrolled into view.
  bool isControl = false;
  // Also gets the touches that controls inside it swallow, and keeps its own from the multi-touch handlers.
  bool scrolls = false;
};

// Takes, all together, the touches that no TouchHandler swallowed.
struct MultiTouchHandler {
  int priority = 0;
  // With a surface, only the touches that begin where the surface is the frontmost thing drawn, or nothing is: what is
  // drawn over it takes its touches, buttons or not.
  const Node* surface = nullptr;
  std::function<void(std::span<const Touch>)> began;
  std::function<void(std::span<const Touch>)> moved;
  std::function<void(std::span<const Touch>)> ended;
  std::function<void(std::span<const Touch>)> cancelled;
  std::function<bool(const Wheel&)> wheel;
  std::function<bool()> back;
};

}  // namespace stockade
