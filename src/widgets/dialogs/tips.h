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

// One line in several colours, placed at `at` by its `anchor`. These have a queue of their own, and neither wait for
// the plain ones nor make them wait.
void showTipsWithColor(std::vector<TipSegment> segments, double size, std::optional<Point> at = {},
                       Point anchor = {0.5, 0});

// Flies an experience star to the level badge. A flight that is cut short does not call back.
void showAddHeroExp(std::function<void()> done = {});

}  // namespace ui_tips_layer_t
}  // namespace stockade
