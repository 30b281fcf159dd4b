// Turns the desktop's events into the engine's input.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/geometry.h"

union SDL_Event;

namespace stockade {

class GameWindow;
class Input;

// The mouse is finger 0, with a dead zone so that a shaky click stays a tap.
class EventPump {
 public:
  EventPump(GameWindow& window, Input& input) : window_(window), input_(input) {}

  // Handles all that is waiting. Returns false when the user wants to quit.
  bool pump();
  bool minimized() const { return minimized_; }

 private:
  void handleMouse(const SDL_Event& event);
  void handleFinger(const SDL_Event& event);
  void handleWindow(const SDL_Event& event);
  void followFocus();

  GameWindow& window_;
  Input& input_;
  std::optional<Point> pressedAt_;  // In the window, while the button is down.
  bool dragging_ = false;
  Point mouse_;
  std::vector<std::optional<std::int64_t>> fingers_;  // A finger's place here is its id.
  bool minimized_ = false;
};

}  // namespace stockade
