// What makes a screen in sight look unfinished: texts that run out of their boxes or over each other, keys of the texts
// shown in place of their wording, amounts whose digits are not grouped, and lists or panels that hold nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sight/sight.h"

namespace stockade {

struct Flaw {
  enum class Kind {
    Overflow,   // A text's letters reach out of its own box, out of the button, picture or panel
                // that it lies on, or past a side of the list that cuts them off.
    Overlap,    // Two texts lie on each other with nothing drawn between them.
    RawKey,     // A key of the texts shows in place of its wording.
    EmptyPane,  // A list, or a panel meant to hold something, with nothing on it: no row and no word saying why.
    Ungrouped,  // An amount of a thousand or more without the edition's mark between its groups of digits.
  };

  Kind kind;
  std::string what;  // The text, or for a pane the frame or the class that it is.
  Rect area;         // In world points.
};

struct FlawRules {
  // Whether a text is a key of the texts. Texts that merely look like one count too.
  std::function<bool(std::string_view)> isTextKey = [](std::string_view) { return false; };
  // Frames of panels that are only ever drawn to hold something, such as the wells that lists lie in.
  std::vector<std::string> paneFrames;
  // Texts that go about on their own, such as the signs of figures on a map, and may pass over others for a while.
  std::function<bool(const Node&)> roams = [](const Node&) { return false; };
};

// In the order of drawing.
std::vector<Flaw> findFlaws(const FlawRules& rules);
std::vector<Flaw> findFlaws(const std::vector<Sighting>& seen, const FlawRules& rules);

// One line of JSON, with rectangles in the pixels of a shot as describeScene has them.
std::string describeFlaws(const std::vector<Flaw>& flaws);

}  // namespace stockade
