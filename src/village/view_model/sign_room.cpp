#include "village/view_model/sign_room.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "widgets/bases/home_hud.h"

namespace stockade {

bool isUnderHudButton(const Rect& box) {
  const HomeHud* hud = homeHud();
  return hud && hud->covers(box);
}

bool isUnderHud(const Rect& box) { return box.top() > hudBottomOver(box.x, box.right()) || isUnderHudButton(box); }

namespace {

// Every bubble asks every frame, and a layer holds hundreds of figures but a hero or two, so the heroes' names are kept
// apart as they are made, in place of looking for them among the figures.
std::vector<Weak<Node>>& heroNames() {
  static std::vector<Weak<Node>> names;
  return names;
}

}  // namespace

void markHeroName(Node& name) {
  std::vector<Weak<Node>>& names = heroNames();
  std::erase_if(names, [](const Weak<Node>& each) { return !each; });
  names.emplace_back(&name);
}

bool coversHeroName(const Rect& box, const Node& layer) {
  return std::ranges::any_of(heroNames(), [&](const Weak<Node>& name) {
    const Node* sign = name.get();
    const Node* figure = sign ? sign->parent() : nullptr;
    return figure && figure->parent() == &layer && sign->visible() && sign->worldBounds().intersects(box);
  });
}

}  // namespace stockade
