#include "screens/tutorial/target_guide_view.h"

#include <optional>

#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "screens/tutorial/dialogue_scene.h"
#include "screens/tutorial/tutorial_presenter.h"
#include "session/tutorial/guide_texts.h"
#include "village/land/listeners.h"
#include "widgets/bases/layer_base.h"
#include "widgets/bases/scenes.h"
#include "widgets/guides/guide_pointers.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr int kArrowZ = 200;
constexpr int kDialogueZ = 1000;
constexpr double kHandOut = 1.4;
constexpr double kHandRest = 0.1;
constexpr double kHandScale = 0.4;
constexpr double kLabelSize = 18;
constexpr std::string_view kArrowFrame = "home_icon_2/guide_arrow_down.png";
constexpr std::string_view kHandFrame = "guide_hand.png";

// How far an arrow that stands at `begin` in its parent must go sideways to stand whole on the board.
double shiftOntoBoard(const Node& arrow, Point begin) {
  constexpr double kMargin = 4;
  const Node& parent = *arrow.parent();
  const double half = arrow.width() / 2;
  const double left = parent.toWorld(begin - Point{half, 0}).x;
  const double right = parent.toWorld(begin + Point{half, 0}).x;
  const double perPoint = (right - left) / arrow.width();
  if (perPoint <= 0) return 0;
  if (left < kMargin) return (kMargin - left) / perPoint;
  if (right > kBoard.width - kMargin) return (kBoard.width - kMargin - right) / perPoint;
  return 0;
}

}  // namespace

// The arrow bounces from `begin` to `end` and back, moved aside as far as it takes to stand whole on the board. Left
// where its place puts it, the arrow over the slid-away target window stands beyond the board's left edge with the
// window, and the player who must unfold the window sees no arrow at all. Its place may move after it was shown, as
// that window does when it slides in or away: the shift follows.
void TargetGuideView::keepOnBoard(Node& arrow, Point begin, Point end) {
  auto place = [&arrow, begin, end, shown = std::optional<double>()](double) mutable {
    const double shift = shiftOntoBoard(arrow, begin);
    if (shown == shift) return;
    shown = shift;
    arrow.stopActions();
    arrow.setPosition(begin + Point{shift, 0});
    arrow.run(guidePointerBounce(begin + Point{shift, 0}, end + Point{shift, 0}));
  };
  place(0);
  arrow.everyFrame(place);
}

bool TargetGuideView::showArrow(const TargetGuideArrow& place, std::optional<int> type, bool dragMap) {
  removeArrow();
  Node* parent = places_.GetParentWithType(place.parent, type, place.tag.value_or(""));
  if (!parent) return false;

  const bool tablet = platformFacts().tablet && place.ipad_pos_begin;
  const Point begin = tablet ? *place.ipad_pos_begin : place.pos_begin;
  const Point end = tablet ? place.ipad_pos_end.value_or(place.pos_end) : place.pos_end;
  const bool isArrow = place.way == 1;

  Node* pointer = nullptr;
  if (isArrow) {
    Node& holder = arrowHolder(*parent);
    pointer = &holder.add(sprite(kArrowFrame), begin, kArrowZ);
    pointer->setAnchor(anchor::kBottom);
    keepOnBoard(*pointer, begin, end);
  } else {
    // A hand shows a drag from its place to another part of the screen, across whatever lies between: it is drawn
    // over the whole screen, and its way is in the board's points, whatever the scale of its place. Standing on its
    // place, the star guide's hand, on the bag's first hole, passes under the hero's portrait, which is drawn after
    // the holes, and is lost behind it for most of its way; and the hole, our picture of 96 shrunk to its circle of
    // 80, would shorten the way and the hand by a sixth.
    Node& above = screenAround(*parent);
    const Point from = parent->toWorld({});
    const Point start = above.toLocal(from + begin);
    const Point stop = above.toLocal(from + end);
    pointer = &above.add(sprite(kHandFrame), start, kArrowZ);
    pointer->setScale(kHandScale);
    pointer->run(forever(sequence(moveTo(kHandOut, stop), delay(kHandRest), placeAt(start), delay(kHandRest))));
  }
  Node& shown = *pointer;
  if (place.rotate) shown.setRotation(*place.rotate);
  shown.setTouchEnabled(false);
  markGuidePointer(shown);
  arrow_ = &shown;

  if (dragMap) {
    Listeners<MapSceneListener>::notify(&MapSceneListener::bringToCentre, parent->toWorld(parent->size().center()));
  }
  return true;
}

// A place in a list that cuts what lies beyond its edges would have its arrow cut too: the research guide's arrow on
// the first tile of the laboratory's paged list, standing on the tile, shows only its tip above the tile, the rest cut
// off at the list's top edge. The arrow then stands on a holder outside the list, which follows the place's corner as
// the list scrolls and hides while the place's middle is scrolled out of sight.
Node& TargetGuideView::arrowHolder(Node& place) {
  Node* list = place.parent();
  while (list && !list->clips()) list = list->parent();
  if (!list || !list->parent()) return place;
  Node& holder = list->parent()->add(make<Node>(), {}, kArrowZ);
  const auto follow = [&holder, place = Weak<Node>(&place), list = Weak<Node>(list)] {
    if (!place || !list) return;
    const Point middle = place->toWorld(place->size().center());
    holder.setPosition(holder.parent()->toLocal(place->toWorld({})));
    holder.setVisible(list->worldBounds().contains(middle));
  };
  follow();
  holder.everyFrame([follow](double) { follow(); });
  holder_ = &holder;
  return holder;
}

void TargetGuideView::removeArrow() {
  if (arrow_) arrow_->remove();
  if (holder_) holder_->remove();
}

void TargetGuideView::showCount(int tip, int count, std::optional<int> size) {
  if (!arrow_ || !hasGuideTip(tip)) return;
  const std::string words = guideTip(tip, count);
  if (!label_) {
    Node& pointer = *arrow_;
    label_ = &pointer.add(inkLabel(words, size.value_or(kLabelSize), COLOR_BLACK),
                          {pointer.width() / 2, pointer.height() / 5}, anchor::kBottom);
  }
  label_->setText(words);
}

void TargetGuideView::showDialogue(int dialogue) {
  removeDialogue();
  dialogue_ = &nowSceneObj().add(make<DialogueScene>(dialogue), kDialogueZ);
}

void TargetGuideView::removeDialogue() {
  if (dialogue_) dialogue_->remove();
}

}  // namespace stockade
