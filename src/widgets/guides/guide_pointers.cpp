/*
 * Keeps one list of weak handles to the marked pointers, shared by the whole program. Both
 * functions that build a pointer also mark it, and coversGuidePointer reads the list to tell
 * whether a box would lie over one. A pointer that has gone leaves a null handle behind, so nobody
 * has to unmark it.
 */
#include "widgets/guides/guide_pointers.h"

#include <algorithm>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

std::vector<Weak<Node>>& pointers() {
  static std::vector<Weak<Node>> shown;
  return shown;
}

constexpr double kOutSeconds = 0.4;
constexpr double kBackSeconds = 0.3;

// A pointer may stand on a whole screen rather than on a button: only a place of about a button's size is kept clear.
bool isButtonSized(const Rect& place) { return place.width < kBoard.width / 2 && place.height < kBoard.height / 2; }

bool standsOn(const Node& pointer, const Node& cover) {
  for (const Node* node = &pointer; node; node = node->parent()) {
    if (node == &cover) return true;
  }
  return false;
}

}  // namespace

void markGuidePointer(Node& pointer) {
  // Null handles are dropped at each new mark, so that the list does not grow with every pointer
  // ever shown.
  std::erase_if(pointers(), [](const Weak<Node>& one) { return !one; });
  pointers().emplace_back(&pointer);
}

Node& addArrowOver(Node& parent, const Node& button) {
  constexpr int kOverAll = 1000;
  constexpr double kHeightPointed = 0.8;
  constexpr double kRise = 0.2;
  const Size size = button.size();
  const Point top = parent.toLocal(button.toWorld({size.width / 2, size.height * kHeightPointed}));
  Node& arrow = parent.add(sprite("home_icon_2/guide_arrow_down.png"), top, kOverAll);
  arrow.setAnchor(anchor::kBottom);
  arrow.setTouchEnabled(false);
  // The arrow is added where the bounce's first move ends, so it rests for 0.4 seconds before it
  // first rises. On an unscaled button 100 high it then moves between 80 and 100.
  arrow.run(guidePointerBounce(top + Point{0, size.height * kRise}, top));
  markGuidePointer(arrow);
  return arrow;
}

Node& addPointerOver(Node& layer, const Node& target, Ref<Node> pointer, Point begin, Point end, int z) {
  const auto inLayer = [&](Point point) { return &layer == &target ? point : layer.toLocal(target.toWorld(point)); };
  Node& shown = layer.add(std::move(pointer), inLayer(begin), {}, z);
  shown.run(guidePointerBounce(inLayer(begin), inLayer(end)));
  markGuidePointer(shown);
  return shown;
}

void keepCaptionWithin(Node& caption, const Rect& bounds) {
  const Node* holder = caption.parent();
  if (!holder) return;
  const Rect shown = caption.worldBounds();
  // Only a narrower caption can be brought inside, and it sticks out on one side at most, so one
  // shift is enough.
  if (shown.width >= bounds.width) return;
  double shift = 0;
  if (shown.x < bounds.x) shift = bounds.x - shown.x;
  if (shown.right() > bounds.right()) shift = bounds.right() - shown.right();
  if (shift == 0) return;
  // The shift is in world points, so it is added there and then brought back, which holds under a
  // scaled parent too.
  const Point from = holder->toWorld(caption.position());
  caption.setPosition(holder->toLocal(from + Point{shift, 0}));
}

bool coversGuidePointer(const Rect& box, const Node& cover) {
  return std::ranges::any_of(pointers(), [&](const Weak<Node>& one) {
    if (!one || !one->running() || !one->shown() || standsOn(*one, cover)) return false;
    if (one->worldBounds().intersects(box)) return true;
    // The parent is taken for the place pointed at, and counts even where the pointer itself is
    // clear of the box.
    const Node* place = one->parent();
    return place && isButtonSized(place->worldBounds()) && place->worldBounds().intersects(box);
  });
}

Action guidePointerBounce(Point begin, Point end) {
  return forever(sequence(moveTo(kOutSeconds, end), moveTo(kBackSeconds, begin)));
}

Action guideMarkerPulse(Color dim) {
  return forever(sequence(tintTo(kOutSeconds, COLOR_WHITE), tintTo(kBackSeconds, dim)));
}

}  // namespace stockade
