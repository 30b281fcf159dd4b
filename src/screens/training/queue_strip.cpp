/*
 * Builds the strip's nodes once, in the constructor, and afterwards only changes what they show.
 * The slots are made hidden and hang from one node at the right end of the scrolled row, so the
 * head stands rightmost and later entries run left. showEntries fills slots by position and sizes
 * the row, while showTimes and showFinishPrice update the bar, the total time and the price. A
 * strip that finishes for free has no total time or price, and those two methods skip them.
 */
#include "screens/training/queue_strip.h"

#include <algorithm>

#include "config/pictures.h"
#include "foundation/time/time_tools.h"
#include "session/village/purchases.h"
#include "village/ai/production_queue.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr int kSlotsInSight = 4;
constexpr double kSlotSide = 80;
constexpr double kProgressWidth = 0.9;   // Of a slot.
constexpr Rect kQueue{14, 34, 368, 86};  // A part of a fifth slot shows that the row goes on.
constexpr Size kFinishButton{150, 58};
constexpr double kTimeX = 496;
constexpr double kFinishX = 646;

}  // namespace

// The pitch is the scaled slot plus the gap: 72 + 3.68 = 75.68 at scale 0.9 with no gap given. The
// bar is then centred at 382 - 37.84 = 344.16, right above the head's slot.
QueueStrip::QueueStrip(const QueueStripOptions& options)
    : Node(kSize), slotPitch_(options.slotScale * kSlotSide + options.slotGap.value_or(0.01 * kQueue.width)) {
  add(well(kSize), kSize.center());
  addSlots(options);
  // Our art draws no "army/train_bar.png" nor "army/train_bar_ground.png": the head's progress is the bar that every
  // progress of ours is, a green fill on "progress_bg.png", 0.9 of a slot wide.
  progress_ =
      &add(progressBar({kProgressWidth * options.slotScale * kSlotSide, 24}), {kQueue.right() - slotPitch_ / 2, 20});
  addTimeBlock(options);
  // Both setters dereference nodes made above, so they come last.
  setTimeBlockShown(false);
  setProgressShown(false);
}

void QueueStrip::addSlots(const QueueStripOptions& options) {
  add(sprite("interface/arrow.png"), {kQueue.x - 4, kQueue.center().y}, anchor::kLeft);
  scroll_ = &add(make<ScrollView>(kQueue.size(), kQueue.size(), Axis::Horizontal), kQueue.origin());
  rightEnd_ = &scroll_->content().add(make<Node>(), {kQueue.width, kQueue.height / 2});
  for (int position = 0; position < options.slots; ++position) {
    // Position and callback are copied, since the button outlives the loop and `options`.
    const auto takeBack = [position, tell = options.onTakeBack] { tell(position); };
    Button& slot =
        rightEnd_->add(make<Button>(Size{kSlotSide, kSlotSide}, takeBack), {-(position + 0.5) * slotPitch_, 0});
    slot.setRepeat(options.hold);
    slot.setVisible(false);
    slot.setScale(options.slotScale);
    Sprite& portrait = slot.add(make<Sprite>(), slot.size().center());
    Node& badge = slot.add(nineSlice("interface/train_num_bg.png", {46, 24}), {-3, kSlotSide + 2}, anchor::kTopLeft);
    slots_.push_back({&slot, &portrait, &badge.add(createIBMLable("", 18), badge.size().center()).setMaxWidth(42)});
  }
}

void QueueStrip::addTimeBlock(const QueueStripOptions& options) {
  timeBlock_ = &add<Node>(kSize);
  const ButtonLook look{.size = kFinishButton};
  // On this path totalTime_ and price_ stay null; finishButton_ is set on both paths, because
  // finishButton() dereferences it.
  if (options.finishesFree) {
    timeBlock_->add(paragraph(text("ui_trainTroopsLayer_t_fast_train_tips"), {136, 100}, {.size = 18}), {kTimeX, 62});
    finishButton_ = &timeBlock_->add(button(text("ui_okCancelLayer_ok"), options.onFinish, look), {kFinishX, 62});
    return;
  }
  timeBlock_->add(inkLabel(options.totalTimeCaption, 18, theme::kInk, 140), {kTimeX, 96});
  totalTime_ = &timeBlock_->add(label("", 26, COLOR_WHITE, 136), {kTimeX, 50});
  timeBlock_->add(inkLabel(options.finishCaption, 18, theme::kInk, 150), {kFinishX, 96});
  finishButton_ = price_ = &timeBlock_->add(costButton({COST_GEMS, 0}, options.onFinish, look), {kFinishX, 48});
}

void QueueStrip::showEntries(const std::vector<ShownUnits>& entries, bool justFirst) {
  // Entries beyond the last slot are not shown, and an empty list hides the head.
  const int shown = static_cast<int>(std::min(entries.size(), slots_.size()));
  for (int position = 0; position < (justFirst ? 1 : std::ssize(slots_)); ++position) {
    const Slot& slot = slots_[position];
    slot.button->setVisible(position < shown);
    if (position >= shown) continue;
    slot.portrait->setFrame(global::soldierRes(entries[position].unit_type)).fitInto(slot.button->size());
    slot.count->setText(formatText("%dx", entries[position].unit_count));
  }

  scroll_->setDragEnabled(shown > kSlotsInSight);
  const double width = std::max(shown * slotPitch_, kQueue.width);
  // At a pitch of 75.68, one to four entries all give 368, so the row stays where the player
  // scrolled it; a fifth makes it 378.4. A new width moves the right end, so the slots' parent
  // follows and the head is scrolled back into sight.
  if (width == scroll_->content().width()) return;
  scroll_->setContentSize({width, kQueue.height});
  rightEnd_->setX(width);
  scroll_->scrollToEnd();
}

void QueueStrip::showTimes(const ProductionQueue& queue) {
  // percent() counts to 100 and the bar to 1; a value outside that range stops at the bar's end.
  progress_->setFraction(std::clamp(queue.percent() / 100, 0.0, 1.0)).setText(queue.timeStr());
  if (totalTime_) totalTime_->setText(tools::convertSecToStr(queue.totalTime()));
}

void QueueStrip::showFinishPrice(int gems) {
  if (!price_) return;
  price_->setPrice({COST_GEMS, gems});
  price_->setPriceColor(global::getColor3ByCost(COST_GEMS, gems));
}

}  // namespace stockade
