/*
 * Runs a one-button dialog from its opening to its single answer. Callers of tell() may put a
 * price on the button of the dialog it returns. OK and the close button both end in
 * closeAndRemove, and they share answered_ and the two callbacks, which are emptied before they
 * run.
 */
#include "widgets/dialogs/sure_dialog.h"

#include <algorithm>

#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "session/listeners/tutorial.h"
#include "widgets/bases/scenes.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"
#include "widgets/text/numbers.h"

namespace stockade {

ui_sureLayer_t::ui_sureLayer_t(SureOptions options)
    : ui_layer_base_t({.actionBar = options.actionBar}), onClose_(std::move(options.onClose)) {
  // This must precede the assignment, or the call would remove the dialog being built.
  g_layer.remove();
  g_layer = this;
  window_ = &addWindow(options.size, options.title, {.border = options.border, .closeButton = options.closeButton});
  const Rect sheet = window_->body();
  // The button's foot stands at a tenth of the height, but never below the parchment's edge, which the wood of a
  // low dialog raises above that.
  constexpr double kButtonFoot = 0.1;
  // With the parchment's edge at 21, a height of 307.2 gives max(30.72, 27), so the tenth counts;
  // a height of 240 gives max(24, 27), so the edge does.
  constexpr double kOnSheet = 6;
  okButton_ = &add(make<PlateButton>([this] { onHandleOk(); }, ButtonLook{.size = options.buttonSize}),
                   {width() / 2, std::max(height() * kButtonFoot, sheet.y + kOnSheet)}, anchor::kBottom);
  // The content wraps and shrinks within the room between the button and the parchment's top, not within a box of 90 %
  // by 40 % whose top edge is at 60 % of the height: that box reaches below the top of the button, so that a text of
  // four lines would run over it.
  constexpr double kContentSize = 22;
  // The button must be placed by now, since its top edge limits the text's room.
  const Rect area = dialogTextArea(sheet, *okButton_);
  content_ = &add(paragraph(options.content, area.size(), {.size = kContentSize}), area.center());
  if (!options.button.empty()) setButtonContent(options.button);
  setOkCallback(std::move(options.onOk));
  expose("okButton", *okButton_);
  expose("normalOk_", *okButton_);
  expose("closeButton", closeButton());
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_SURE_LAYER, {}, this);
}

// Restyles the label made by the constructor, so references from content() still point to the text
// shown.
void ui_sureLayer_t::createContent(std::string_view content, double size, Color color, bool outlined) {
  content_->setText(content).setFontSize(size).setColor(color);
  content_->setOutline(outlined ? std::optional(theme::kOutline) : std::nullopt);
}

void ui_sureLayer_t::setButtonContent(std::string_view caption) { okButton_->setContent(label(caption, 24)); }

// The wrapper answers false, so OK does not keep the action bar away. An empty callback is
// accepted.
void ui_sureLayer_t::setOkCallback(std::function<void()> callback) {
  onOk_ = [callback = std::move(callback)] {
    if (callback) callback();
    return false;
  };
}

// Each call makes a new group, so a reference kept from before a redraw is no longer what the
// button shows.
Node& ui_sureLayer_t::setCostAndType(PlateButton& target, double fontSize, int price, CostType type,
                                     std::optional<double> iconScale) {
  Ref<Sprite> gem;
  if (type == COST_GEMS) {
    gem = sprite("home_icon_2/jewel.png");
    if (iconScale) gem->setScale(*iconScale);
  }
  const auto group = make<AmountLabel>(roundedAmount(price), fontSize, std::move(gem));
  target.setContent(group);
  return *group;
}

Node& ui_sureLayer_t::setCostAndType(int price, CostType type, std::optional<double> iconScale) {
  return setCostAndType(*okButton_, fontSize_, price, type, iconScale);
}

void ui_sureLayer_t::setCostAndTypeForTime(std::function<int()> price, CostType type, std::optional<double> iconScale) {
  require(!priceTimer_, "error");
  const int first = price();
  setCostAndType(first, type, iconScale);
  priceTimer_ = every(1, [this, price = std::move(price), type, iconScale, shown = first]() mutable {
    const int now = price();
    // Stores the new price and compares the old one: 12 after 12 stops here, 11 after 12 redraws.
    if (std::exchange(shown, now) == now) return;
    // Read at each change, so the template may be set after the timer starts; the first price does
    // not fill it.
    if (!contentTemplate_.empty()) setContent(formatText(contentTemplate_, now));
    setCostAndType(now, type, iconScale);
  });
}

void ui_sureLayer_t::onHandleOk() {
  guide::Achieve(GUIDE_CLICKBUTTON, "OK");
  guide::AchieveTargetGuide(TARGET_GUIDE_SURE, TARGET_OBJECT_SURE_LAYER);
  // A repeated OK ends here. Otherwise the close callback is dropped, since closeAndRemove would
  // run it.
  if (std::exchange(answered_, true)) return;
  onClose_ = nullptr;
  // The local keeps the callback alive while it runs, even if it sets another in its place.
  const auto onOk = std::exchange(onOk_, nullptr);
  if (onOk && onOk()) setRestoresActionBar(false);
  closeAndRemove();
}

void ui_sureLayer_t::onCloseButton() {
  // A false answer from the tutorial keeps the dialog open.
  if (!guide::Achieve(GUIDE_CLICKBUTTON, "CLOSE")) return;
  guide::AchieveTargetGuide(TARGET_GUIDE_CANCEL, TARGET_OBJECT_SURE_LAYER);
  if (!answered_) closeAndRemove();
}

// The callback is emptied before it runs, so one that closes the dialog again is not run twice.
void ui_sureLayer_t::closeAndRemove() {
  if (closed()) return;
  answered_ = true;
  if (const auto onClose = std::exchange(onClose_, nullptr)) onClose();
  ui_layer_base_t::closeAndRemove();
}

ui_sureLayer_t& tell(SureOptions options) { return show<ui_sureLayer_t>(std::move(options)); }

}  // namespace stockade
