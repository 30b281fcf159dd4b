#include "screens/hud/hud_frame.h"

#include "session/listeners/tutorial.h"
#include "session/village/home.h"
#include "widgets/controls/hud_pieces.h"

namespace stockade {
namespace {

constexpr int kMenuZ = 1;
constexpr double kPressedScale = 0.85;

// The round ground is drawn a little smaller than its frame, so that enlarged neighbours still keep apart.
constexpr double kSmallScale = 0.92;
constexpr double kLargerScale = 1.2;

}  // namespace

HudFrame::HudFrame(Node& hud) : layer(hud), menu(hud.add(make<Menu>(), kMenuZ)), isVisit(global::homeData.isOther) {}

std::vector<Node*> HudFrame::buttonsOf(std::string_view key) const {
  std::vector<Node*> nodes;
  const auto group = m_tButtonMap.find(key);
  if (group == m_tButtonMap.end()) return nodes;
  for (const Weak<Node>& node : group->second) {
    if (node) nodes.push_back(node.get());
  }
  return nodes;
}

Button& HudFrame::addButton(Ref<Node> face, std::function<void()> onTap, Point at) {
  return menu.add(make<Button>(std::move(face), std::move(onTap)), at).setPressScale(kPressedScale);
}

bool reportClick(std::string_view name) { return guide::Achieve(GUIDE_CLICKBUTTON, std::string(name)); }

Ref<Node> smallFace(const Picture& picture) {
  return getInsideButton("home_icon_2/smallItemGround.png", picture, {},
                         kSmallScale * (IsNeedLarger() ? kLargerScale : 1));
}

Ref<Node> bigFace(const Picture& picture, std::string_view caption) {
  return getInsideButton("home_icon_2/bigItemGround.png", picture, caption);
}

}  // namespace stockade
