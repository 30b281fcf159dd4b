// What a player can see of the running scene.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"

namespace stockade {

// A text, picture, button or edit box of which some part is on the board and not hidden, clipped or faded out.
// It may lie behind something else, but not behind an opaque node that covers the board, or what its parent shows.
struct Sighting {
  enum class Kind { Text, Picture, Button, Field, List };

  Kind kind;
  Node* node;
  std::string name;  // The text, or the frame's name. For a button, the first text in it or else its first frame.
                     // Empty for a list.
  Rect area;         // The part in sight, in world points.
  bool tappable;     // It is, or lies in, an enabled button or edit box.
};

// Back to front.
std::vector<Sighting> lookAround();

// The frontmost text or picture of this name; one that can be tapped comes before any other.
std::optional<Sighting> lookFor(std::string_view name);

// The class of the running scene, or of the first node in a plain one.
std::string sceneName();

// The scene and the screens open on it, by class, back to front.
std::vector<std::string> screensInSight();
// This screen, by class, whatever its name, and then the screens in sight within it, back to front.
std::vector<std::string> screensWithin(const Node& root);

// One line of JSON: the scene, and its texts, buttons and edit boxes with their rectangles in the pixels of a shot.
std::string describeScene();

// Between world points and the pixels of a shot, either way.
inline Point flipped(Point point) { return {point.x, kBoard.height - point.y}; }

}  // namespace stockade
