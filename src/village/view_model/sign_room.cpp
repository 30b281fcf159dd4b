#include "village/view_model/sign_room.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "widgets/bases/home_hud.h"

namespace stockade {

bool isUnderHudButton(const Rect& box) {
  const HomeHud* hud = homeHud();
  return hud && hud->covers(box);
}

bool isUnderHud(const Rect& box) { return box.center().y > hudBottomAt(box.center().x) || isUnderHudButton(box); }

namespace {

// Every bubble asks every frame, and the layer holds hundreds of figures but a hero or two, so their names are found
// once a frame.
const std::vector<Weak<Node>>& heroNamesIn(const Node& layer) {
  struct Found {
    const Engine* engine = nullptr;
    const Node* layer = nullptr;
    std::uint64_t frame = 0;
    std::vector<Weak<Node>> names;
  };
  static Found found;
  const std::uint64_t frame = engine().frameCount();
  if (found.engine == &engine() && found.layer == &layer && found.frame == frame) return found.names;
  found = {&engine(), &layer, frame, {}};
  for (const Ref<Node>& figure : layer.children()) {
    for (const Ref<Node>& sign : figure->children()) {
      if (sign->tag() == kHeroNameTag) found.names.emplace_back(sign);
    }
  }
  return found.names;
}

}  // namespace

bool coversHeroName(const Rect& box, const Node& layer) {
  return std::ranges::any_of(heroNamesIn(layer), [&](const Weak<Node>& name) {
    const Node* sign = name.get();
    return sign && sign->visible() && sign->worldBounds().intersects(box);
  });
}

}  // namespace stockade
