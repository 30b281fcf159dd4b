#include "screens/battle/message/message_bubble.h"

#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr double kShowSeconds = 5;
// Our "boundary.png" is 96 by 96 and drawn alike on every side, its rounded rim and inner sheet reaching 18 in from
// each edge; it stretches between borders of 22 across and 25 up and down. A 1 by 1 centre at (22, 25) would leave it
// borders of 73 and 70 on the right and at the bottom, more than a bubble of one line is tall.
constexpr std::string_view kFrame = "boundary.png";
constexpr double kBorderAcross = 22;
constexpr double kBorderUp = 25;
// How far the arrow reaches into the bubble, which hides the rim where it joins; the rim is a little thinner on the
// right.
constexpr double kArrowOverlapLeft = 6;
constexpr double kArrowOverlapRight = 5;

// The share of the bubble's height that lies below the point: near the board's edge it grows away from that.
double heightBelow(double y, double height) {
  const double needed = height / 2 + 10;
  return y < needed ? 0.15 : y > kBoard.height - needed ? 0.85 : 0.5;
}

}  // namespace

ui_message_t::ui_message_t(std::string_view message, Point onBoard, Point inParent)
    : ui_layer_base_t({.closesOutside = true}) {
  resmng::holdPlistRes(*this, {"ui/homeLayer/popup_menu.plist"});
  g_layer.remove();
  g_layer = this;

  const Ref<Label> words = label(message, 35);
  setSize({words->width() + 70, words->height() + 30});
  const Picture frame(kFrame);
  const Size drawn = frame.size();
  const Rect stretched{kBorderAcross, kBorderUp, drawn.width - 2 * kBorderAcross, drawn.height - 2 * kBorderUp};
  add(make<NineSlice>(frame, stretched, size()), size().center());
  add(words, size().center());

  Sprite& arrow = add(sprite("left_ arrow_head.png"));
  const bool opensLeft = onBoard.x > kBoard.width - width() - arrow.width();
  const double outward = opensLeft ? 1 : -1;
  const Point joint{opensLeft ? 1.0 : 0.0, heightBelow(onBoard.y, height())};
  setAnchor(joint).setPosition(inParent - Point{outward * arrow.width(), 0});
  arrow.setFlipX(opensLeft).setPosition(
      size().at(joint.x, joint.y) +
      Point{outward * (arrow.width() / 2 - (opensLeft ? kArrowOverlapRight : kArrowOverlapLeft)), 0});
  after(kShowSeconds, [this] { remove(); });
}

}  // namespace stockade
