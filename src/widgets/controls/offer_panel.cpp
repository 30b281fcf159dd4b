#include "widgets/controls/offer_panel.h"

#include "engine/graphics/picture_marks.h"
#include "widgets/controls/sprites.h"

namespace stockade {

Ref<Sprite> offerPanel(OfferPanelOptions options) {
  // Its rounded frame and the ribbon above it are not opaque; the rest hides the village.
  constexpr Occluder::Rim kRim{.left = 48, .bottom = 21, .right = 48, .top = 49};
  // Where the ribbon's picture was cut from the panel's, from its lower left.
  constexpr Point kRibbonAt{453.5, 511};
  const Ref<Sprite> panel = sprite("ui/activity/firstcostmoney.png");
  panel->add(make<Occluder>(kRim), Point{}, -1);
  if (options.ribbon) panel->add(sprite("activity/offer_ribbon.png"), kRibbonAt);
  return panel;
}

}  // namespace stockade
