/*
 * Turns a star effect's percent into a label whose left middle sits on the parent's right middle;
 * a negative percent gives null just as 0 does.
 */
#include "widgets/stars/star_labels.h"

#include "widgets/stars/lucky_star.h"
#include "widgets/text/labels.h"

namespace stockade {

Label* addExtLuckyStarAttrLabel(Node& parent, StarEffects stars, StarEffect effect, Color color, Color outline) {
  constexpr double kSize = 20;
  const double percent = addExtLuckyStarAttrLabel1(stars, effect);
  if (percent <= 0) return nullptr;
  return &parent.add(addLabel(percentRaiseText(percent), kSize, color, outline), parent.size().at(1, 0.5),
                     anchor::kLeft);
}

}  // namespace stockade
