#include "village/view_model/sign_room.h"

namespace stockade {

bool coversHeroName(const Rect& box, const Node& layer) {
  for (const Ref<Node>& figure : layer.children()) {
    for (const Ref<Node>& sign : figure->children()) {
      if (sign->tag() == kHeroNameTag && sign->visible() && sign->worldBounds().intersects(box)) return true;
    }
  }
  return false;
}

}  // namespace stockade
