/*
 * Lets the player choose a number of communions in steps of ten and sends them as one request. The
 * constructor settles the currency and the bounds of the count from the offer; plus and minus move
 * count_, from which times() and cost() are worked out, so showCount follows each change. confirm
 * weighs the cost against what was held at opening, then sends the request or turns to the shop
 * tips.
 */
#include "screens/blessing/communion_dialog.h"

#include <algorithm>

#include "foundation/constants/stars.h"
#include "foundation/platform_facts.h"
#include "session/net/resmng.h"
#include "session/village/wishes.h"
#include "widgets/controls/count_stepper.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kSize{328, 300};
constexpr double kMiddle = kSize.width / 2;
constexpr double kBackgroundCap = 25;
constexpr double kTitleY = 266;
constexpr double kCloseInset = 28;   // The close button's middle, from the top right corner.
constexpr double kTitleWidth = 196;  // Clear of the close button on either side of the middle.
constexpr double kCountY = 196;
constexpr double kCostY = 130;
constexpr double kButtonY = 58;
constexpr int kLongCost = 999'999;
constexpr const char* kSheet = "ui/backpack/backpack.plist";

}  // namespace

ui_mutil_communicate_t::ui_mutil_communicate_t(CommunionOffer offer) : data_(offer) {
  resmng::loadPlistRes(g_res_prefix + kSheet);
  if (itemMode()) {
    data_.CommType = LADY_COMM_TYPE_4;
    data_.cost = 1;
    // Crystals beyond a full ten ride on top of each step: 37 leave 7 over and allow 3 steps, so
    // the dialog offers 17, 27 and 37.
    m_nLessTenTimes = data_.leftTimes % nCountsTimes;
    // The remainder comes off after the cap, so that adding it back stays within the limit: 40009
    // crystals give (32767 - 9) / 10 = 3275 steps, at most 32759 communions.
    m_nMaxCount = (std::min(data_.leftTimes, kMostCommunions) - m_nLessTenTimes) / nCountsTimes;
  } else {
    m_nMaxCount = kMostCommunions / nCountsTimes;
  }
  centerAs(kSize);
  add(nineSlice("backpack_layer_bg2.png", kSize, kBackgroundCap), kSize.center());
  add(inkLabel(text("ui_bless_double_tittle"), 24, theme::kInk, kTitleWidth), {kMiddle, kTitleY});
  expose("closeButton",
         add(createCloseBtn([this] { onCloseButton(); }), {kSize.width - kCloseInset, kSize.height - kCloseInset}));
  countLabel_ = &addCountStepper(*this, {kMiddle, kCountY}, RepeatPress{.delay = 0.5, .interval = 0.1},
                                 [this](int direction) { direction > 0 ? plus() : minus(); });
  auto& line = add(make<Row>(Nodes{inkLabel(text("ui_bless_double_cost"), 22), createIBMLable("", 24), label("", 22),
                                   icon(itemMode() ? "home_icon_2/Wishing crystal.png" : "home_icon_2/jewel.png", 30)},
                             4),
                   {kMiddle, kCostY});
  // The indices follow the order of the nodes in the row above: caption, number, suffix, icon.
  costLabel_ = dynamic_cast<Label*>(line.children()[1].get());
  suffix_ = dynamic_cast<Label*>(line.children()[2].get());
  expose("confirm",
         add(button(text("ui_bless_double"), [this] { confirm(); }, {.size = {170, 58}}), {kMiddle, kButtonY}));
  showCount();
}

int ui_mutil_communicate_t::times() const {
  const int times = nCountsTimes * count_ + (itemMode() ? m_nLessTenTimes : 0);
  // With 7 crystals the first step would come to 17; the minimum brings it down to 7.
  return itemMode() ? std::min(times, data_.leftTimes) : times;
}

int ui_mutil_communicate_t::cost() const { return data_.cost * times(); }

int ui_mutil_communicate_t::held() const { return itemMode() ? data_.leftTimes : data_.resCount; }

void ui_mutil_communicate_t::plus() {
  // Below ten crystals m_nMaxCount is 0, and the inner maximum still holds the count at 1.
  count_ = std::min(count_ + 1, std::max(1, m_nMaxCount));
  showCount();
}

void ui_mutil_communicate_t::minus() {
  count_ = std::max(1, count_ - 1);
  showCount();
}

void ui_mutil_communicate_t::showCount() {
  countLabel_->setText(std::to_string(times()));
  const int total = cost();
  const bool isLong = total > kLongCost;
  // Whole ten-thousands, rounded down: 1,234,567 shows as 123 and the suffix, while 999,999 shows
  // in full.
  costLabel_->setText(std::to_string(isLong ? total / 10000 : total));
  suffix_->setText(isLong ? text("ten_thousand") : "");
  suffix_->setVisible(isLong);
  const Color color = total <= held() ? COLOR_WHITE : COLOR_RED;
  costLabel_->setColor(color);
  suffix_->setColor(color);
  dynamic_cast<Row*>(costLabel_->parent())->arrange();
}

void ui_mutil_communicate_t::onCleanup() {
  resmng::unloadPlistRes(g_res_prefix + kSheet);
  ui_layer_base_t::onCleanup();
}

void ui_mutil_communicate_t::confirm() {
  // Everything needed is read into locals first, so nothing after close() touches the dialog's
  // fields.
  const CommunionOffer offer = data_;
  const int number = times();
  const bool affordable = cost() <= held();
  close();
  if (!affordable) return ui_factory_t::createIntoShopTips();
  resmng::sendGsData(gamesvr::packMultiLadyComm(offer.CommType, offer.id, number));
}

}  // namespace stockade
