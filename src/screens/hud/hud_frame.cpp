#include "screens/hud/hud_frame.h"

#include "session/listeners/tutorial.h"
#include "session/village/home.h"
#include "widgets/pictures/sprites.h"
#include "widgets/pieces/hud_pieces.h"

namespace stockade {
namespace {

constexpr int kMenuZ = 1;
constexpr double kPressedScale = 0.85;

// Where the screen is large the small buttons are drawn larger, but not the whole 1.2 times: their 72-point ground
// would become 86.4 points, wider than the 86 points between the slots of a row, and neighbours would run into each
// other. At 1.104 it is 79.5 points, and 6.5 stay between them.
constexpr double kLargerScale = 1.2 * 0.92;

Ref<Node> shaded(Ref<Node> face, const Picture& shade) {
  // A soft shadow beyond the button's edge, not a part of the HUD that takes the map's touches.
  face->add(stretched(shade, face->size() * 1.38), face->size().center() - Point{0, 2}, -1).setLetsTouchesThrough(true);
  return face;
}

}  // namespace

HudFrame::HudFrame(Node& hud) : layer(hud), menu(hud.add(make<Menu>(), kMenuZ)), isVisit(global::homeData.isOther) {
  // Only a shade, under which the map goes on taking touches.
  hud.add(stretched("home_icon_2/top_shade.png", {kBoard.width + 8, 170}), kBoard.at(0.5, 1), anchor::kTop, -2)
      .setLetsTouchesThrough(true);
}

std::vector<Node*> HudFrame::buttonsOf(std::string_view key) const {
  std::vector<Node*> nodes;
  const auto group = m_tButtonMap.find(key);
  if (group == m_tButtonMap.end()) return nodes;
  for (const Weak<Node>& node : group->second) {
    if (node) nodes.push_back(node.get());
  }
  return nodes;
}

void HudFrame::showOnly(const std::optional<std::vector<std::string>>& keys, const Node* kept) {
  for (const Weak<Node>& node : hiddenForTutorial_) {
    if (node) node->setVisible(true);
  }
  hiddenForTutorial_.clear();
  if (!keys) {
    // The tutorial is over: its hidden skip would still lie over the avatar and offer to skip what is done.
    const bool canSkip = Listeners<TutorialListener>::ask(false, &TutorialListener::CanSkip);
    for (Node* skip : buttonsOf("SKIP")) skip->setVisible(canSkip);
    return;
  }

  std::set<const Node*> shown{&menu, kept};
  const auto keep = [&](std::string_view key) {
    for (const Node* node : buttonsOf(key)) {
      for (; node && node != &layer; node = node->parent()) shown.insert(node);
    }
  };
  for (const std::string& key : *keys) keep(key);
  keep("SKIP");
  for (Node* parent : {&layer, static_cast<Node*>(&menu)}) {
    for (const Ref<Node>& child : parent->children()) {
      if (shown.contains(child.get()) || !child->visible()) continue;
      child->setVisible(false);
      hiddenForTutorial_.emplace_back(child.get());
    }
  }
}

Button& HudFrame::addButton(Ref<Node> face, std::function<void()> onTap, Point at) {
  return menu.add(make<Button>(std::move(face), std::move(onTap)), at).setPressScale(kPressedScale);
}

bool reportClick(std::string_view name) { return guide::Achieve(GUIDE_CLICKBUTTON, std::string(name)); }

Ref<Node> smallFace(const Picture& picture) {
  const double scale = IsNeedLarger() ? kLargerScale : 1;
  return shaded(getInsideButton("home_icon_2/smallItemGround.png", picture, {}, scale), "home_icon_2/round_shade.png");
}

Ref<Node> bigFace(const Picture& picture, std::string_view caption) {
  return shaded(getInsideButton("home_icon_2/bigItemGround.png", picture, caption), "home_icon_2/square_shade.png");
}

}  // namespace stockade
