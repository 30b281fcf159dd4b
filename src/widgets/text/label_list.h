// A line of labels in mixed sizes and colours, each right after the one before.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/text/label.h"

namespace stockade {

struct LabelDescription {
  std::string str;
  double fontSize = 18;
  Color fontColor = COLOR_BLACK;
  std::optional<Color> strokeColor;
  // In the digits' bitmap font rather than the edition's.
  bool isIBMLable = false;
};

struct PlacedLabel {
  Label* label = nullptr;
  Size size;
  double posX = 0;
  double posY = 0;
};

struct LabelList {
  Ref<Node> node;
  std::vector<PlacedLabel> labels;
  Size size;
};

// The labels stand with no gap between them, their middles on half the tallest one's height; the node is as wide as
// all of them and as tall as the tallest, anchored at its centre, and passes its tint and opacity on.
LabelList createLabelList(const std::vector<LabelDescription>& descriptions);

}  // namespace stockade
