// The short texts that float up in the middle of the screen. A plain one needs only showColorTips(text).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/color.h"
#include "foundation/geometry.h"
#include "session/listeners/tips.h"

namespace stockade {

class Node;

struct TipSegment {
  std::string tipsStr;
  Color color = COLOR_WHITE;
};

// Tips belong to the current scene, and vanish with it.
namespace ui_tips_layer_t {

// Queues a tip, whose colour and size come from a font tag in the text. `offsetY` lifts all tips until the next.
void showTips(const std::string& text, double offsetY = 0);

// New tips wait until the show has gone, and those in sight fade away for it: a celebration in the middle of the
// screen and a tip do not lie on each other.
void holdTipsWhile(Node& show);

// While the box lives, plain tips start above it: a window whose header lies where they float keeps them off it.
void floatTipsAbove(Node& box);

// While the box lives and shows, plain tips float in the room left of it, no wider than that room: a panel at the
// right edge, such as a list of names, is not crossed by them.
void floatTipsLeftOf(Node& box);

// One line in several colours. These have a queue of their own.
void showTipsWithColor(std::vector<TipSegment> segments, double size, std::optional<Point> at = {},
                       Point anchor = {0.5, 0});

// Flies an experience star to the level badge. A flight that is cut short does not call back.
void showAddHeroExp(std::function<void()> done = {});

}  // namespace ui_tips_layer_t
}  // namespace stockade
