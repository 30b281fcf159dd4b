#include "village/view_model/sign_room.h"

#include "widgets/bases/home_hud.h"

namespace stockade {

bool isUnderHudButton(const Rect& box) {
  const HomeHud* hud = homeHud();
  return hud && hud->covers(box);
}

bool isUnderHud(const Rect& box) { return box.center().y > hudBottomAt(box.center().x) || isUnderHudButton(box); }

bool coversHeroName(const Rect& box, const Node& layer) {
  for (const Ref<Node>& figure : layer.children()) {
    for (const Ref<Node>& sign : figure->children()) {
      if (sign->tag() == kHeroNameTag && sign->visible() && sign->worldBounds().intersects(box)) return true;
    }
  }
  return false;
}

}  // namespace stockade
