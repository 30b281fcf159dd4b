/*
 * Places labels in two passes, because half the tallest height, where every label's middle goes,
 * is known only once all of them are made. With no descriptions the node has size zero and no
 * labels.
 */
#include "widgets/text/label_list.h"

#include <algorithm>

#include "widgets/text/labels.h"
#include "widgets/text/numbers.h"

namespace stockade {

LabelList createLabelList(const std::vector<LabelDescription>& descriptions) {
  LabelList list{.node = make<Node>()};
  Node& line = *list.node;
  line.setAnchor(anchor::kCenter);
  line.setCascadeColor(true);
  line.setCascadeOpacity(true);
  double x = 0;
  double tallest = 0;
  for (const LabelDescription& described : descriptions) {
    Ref<Label> made = described.isIBMLable
                          ? createIBMLable(described.str, described.fontSize, described.fontColor)
                          : addLabel(described.str, described.fontSize, described.fontColor, described.strokeColor);
    Label& placed = line.add(std::move(made), Point{x, 0}, anchor::kLeft);
    // The node owns the label, so this pointer is good only while the node keeps it.
    list.labels.push_back({.label = &placed, .size = placed.size(), .posX = x});
    // Widths of 40 and 25 put the third label's left edge at 65.
    x += placed.width();
    tallest = std::max(tallest, placed.height());
  }
  for (PlacedLabel& placed : list.labels) {
    placed.posY = tallest / 2;
    placed.label->setY(placed.posY);
  }
  list.size = {x, tallest};
  line.setSize(list.size);
  return list;
}

}  // namespace stockade
