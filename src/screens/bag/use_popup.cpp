/*
 * Lets the player choose how many of a stack to use or sell, then hands that number to the
 * matching confirmation. stack_ keeps the upper bound as it was given, while the stepper changes
 * only chosen_, which starts as the whole stack. Both buttons check the player's holdings again
 * and close the pop-up before they open the question.
 */
#include "screens/bag/use_popup.h"

#include "screens/bag/bag_screen.h"
#include "screens/bag/confirmations.h"
#include "session/bag/box_opening.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "widgets/controls/count_stepper.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr Size kSize{328, 411};
constexpr double kMiddle = kSize.width / 2;
constexpr double kCountY = 190;
constexpr double kPriceY = 126;
constexpr double kButtonsY = 56;
constexpr Size kButton{127, 55};

}  // namespace

ui_use_bag_t::ui_use_bag_t(tGoods stack, Point cellAt, double clearance)
    : GoodsPopup(stack, kSize, cellAt, clearance), stack_(stack), chosen_(stack) {
  g_layer = this;
  addCountChooser();
  showCount();
  const OnTap sell = [this] { handleSell(); };
  const OnTap use = [this] { handleUse(); };
  expose("sellButton", add(button(text("ui_objAttrLayer_sellButton"), sell, {kButton}), {kMiddle - 74, kButtonsY}));
  expose("useButton", add(button(text("stringUse"), use, {kButton}), {kMiddle + 74, kButtonsY}));
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_USE_BAG, {}, this);
}

void ui_use_bag_t::addCountChooser() {
  // Repeat 0 puts the step back to 1; later repeats add their own number, so 1, 2 and 3 make it 2,
  // 4 and 7.
  const auto hasten = [this](int repeat) { ratio_ = repeat == 0 ? 1 : ratio_ + repeat; };
  countLabel_ = &addCountStepper(*this, {kMiddle, kCountY},
                                 RepeatPress{.delay = 0.5, .interval = 0.05, .steps = {10, 12, 14}, .onStep = hasten},
                                 [this](int direction) { stepCount(direction); });
}

void ui_use_bag_t::stepCount(int direction) {
  int& count = chosen_.GoodsNum;
  count += direction * ratio_;
  if (count < 1 || count > stack_.GoodsNum) {
    // With 10 in the stack, a step of 4 up from 9 gives 13 and lands on 1; down from 3 it gives -1
    // and lands on 10. The step falls back to 1, so that the count does not leap on from there.
    count = count < 1 ? stack_.GoodsNum : 1;
    ratio_ = 1;
  }
  showCount();
}

void ui_use_bag_t::showCount() {
  countLabel_->setText(std::to_string(chosen_.GoodsNum));
  showSalePrice(chosen_.GoodsNum, kPriceY);
}

bool ui_use_bag_t::holdsChosen() const {
  return chosen_.GoodsNum <= global::g_mainPlayer.getBagItemsFromId(chosen_.GoodsId);
}

void ui_use_bag_t::handleUse() {
  // Refused before anything is reported or closed, so the pop-up stays open.
  if (chosen_.GoodsId == kFireworksGoodsId) return showColorTips(text("fireworks_shells_uses_tips"));
  boxes::forgetOpening();
  if (!holdsChosen()) return;
  guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_USE_BAG, chosen_.GoodsId);
  close();
  confirmUse(chosen_);
}

void ui_use_bag_t::handleSell() {
  if (!holdsChosen()) return;
  close();
  confirmSale(chosen_);
}

void ui_use_bag_t::onCleanup() {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_USE_BAG, {}, ui_pack_t::g_layer.get());
  GoodsPopup::onCleanup();
}

}  // namespace stockade
