#include "widgets/layout/offer_panel.h"

#include "engine/graphics/picture_marks.h"
#include "widgets/pictures/sprites.h"

namespace stockade {

Ref<Sprite> offerPanel() {
  // Its rounded frame is not opaque; the rest hides the village.
  constexpr Occluder::Rim kRim{.left = 48, .bottom = 21, .right = 48, .top = 49};
  const Ref<Sprite> panel = sprite("ui/activity/firstcostmoney.png");
  panel->add(make<Occluder>(kRim), Point{}, -1);
  return panel;
}

}  // namespace stockade
