/*
 * Adds the percentage that stars give an effect as a label starting at the middle of the parent's
 * right edge; for 0 or less it adds nothing and returns null.
 */
#include "widgets/controls/star_labels.h"

#include <cmath>

#include "foundation/text/text_format.h"
#include "widgets/controls/labels.h"

namespace stockade {

Label* addExtLuckyStarAttrLabel(Node& parent, StarEffects stars, StarEffect effect, Color color, Color outline) {
  constexpr double kSize = 20;
  const double percent = addExtLuckyStarAttrLabel1(stars, effect);
  if (percent <= 0) return nullptr;
  const std::string raise = formatText(percent == std::floor(percent) ? "+%d%%" : "+%.1f%%", percent);
  return &parent.add(addLabel(raise, kSize, color, outline), parent.size().at(1, 0.5), anchor::kLeft);
}

}  // namespace stockade
