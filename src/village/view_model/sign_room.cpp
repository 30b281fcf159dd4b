#include "village/view_model/sign_room.h"

#include <algorithm>
#include <functional>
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

std::vector<Weak<Node>>& overMap() {
  static std::vector<Weak<Node>> nodes;
  return nodes;
}

// Shown, and so are all that hold it.
bool isShown(const Node& node) {
  for (const Node* each = &node; each; each = each->parent()) {
    if (!each->visible()) return false;
  }
  return true;
}

}  // namespace

void markOverMap(Node& node) {
  std::vector<Weak<Node>>& nodes = overMap();
  std::erase_if(nodes, [](const Weak<Node>& each) { return !each; });
  nodes.emplace_back(&node);
}

double hudBottomOver(double left, double right) {
  double bottom = std::min(hudBottomAt(left), hudBottomAt(right));
  for (const Weak<Node>& marked : overMap()) {
    const Node* node = marked.get();
    if (!node || !isShown(*node)) continue;
    const Rect box = node->worldBounds();
    if (box.x < right && left < box.right()) bottom = std::min(bottom, box.y);
  }
  return bottom;
}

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

namespace {

struct MarkedSign {
  Weak<Node> sign;
  const Node* building;  // Only told apart from another: the sign goes with its building, so it is never read.
  BuildingSign kind;
};

std::vector<MarkedSign>& buildingSigns() {
  static std::vector<MarkedSign> signs;
  return signs;
}

bool coversSign(const Rect& box, const std::function<bool(const MarkedSign&)>& counts) {
  return std::ranges::any_of(buildingSigns(), [&](const MarkedSign& marked) {
    const Node* sign = marked.sign.get();
    return sign && counts(marked) && isShown(*sign) && sign->worldBounds().intersects(box);
  });
}

}  // namespace

void markBuildingSign(Node& sign, const Node& building, BuildingSign kind) {
  std::vector<MarkedSign>& signs = buildingSigns();
  std::erase_if(signs, [](const MarkedSign& each) { return !each.sign; });
  signs.push_back({Weak<Node>(&sign), &building, kind});
}

bool coversBuildingSign(const Rect& box) {
  return coversSign(box, [](const MarkedSign&) { return true; });
}

bool coversOtherCaption(const Rect& box, const Node& building) {
  return coversSign(box, [&](const MarkedSign& marked) {
    return marked.kind == BuildingSign::kCaption && marked.building != &building;
  });
}

bool coversHeroName(const Rect& box, const Node& layer) {
  return std::ranges::any_of(heroNames(), [&](const Weak<Node>& name) {
    const Node* sign = name.get();
    const Node* figure = sign ? sign->parent() : nullptr;
    return figure && figure->parent() == &layer && sign->visible() && sign->worldBounds().intersects(box);
  });
}

}  // namespace stockade
