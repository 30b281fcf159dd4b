#include "widgets/dialogs/sure_dialog.h"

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
  g_layer.remove();
  g_layer = this;
  window_ = &addWindow(options.size, options.title, {.border = options.border, .closeButton = options.closeButton});
  const Rect sheet = window_->body();
  okButton_ = &add(make<PlateButton>([this] { onHandleOk(); }, ButtonLook{.size = options.buttonSize}),
                   {width() / 2, sheet.y + std::min(14.0, sheet.height / 15)}, anchor::kBottom);
  const Rect area = dialogTextArea(sheet, *okButton_);
  content_ = &add(paragraph(options.content, area.size(), {.size = 24}), area.center());
  if (!options.button.empty()) setButtonContent(options.button);
  setOkCallback(std::move(options.onOk));
  expose("okButton", *okButton_);
  expose("normalOk_", *okButton_);
  expose("closeButton", closeButton());
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_SURE_LAYER, {}, this);
}

void ui_sureLayer_t::createContent(std::string_view content, double size, Color color, bool outlined) {
  content_->setText(content).setFontSize(size).setColor(color);
  content_->setOutline(outlined ? std::optional(theme::kOutline) : std::nullopt);
}

void ui_sureLayer_t::setButtonContent(std::string_view caption) { okButton_->setContent(label(caption, 24)); }

void ui_sureLayer_t::setOkCallback(std::function<void()> callback) {
  onOk_ = [callback = std::move(callback)] {
    if (callback) callback();
    return false;
  };
}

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
    if (std::exchange(shown, now) == now) return;
    if (!contentTemplate_.empty()) setContent(formatText(contentTemplate_, now));
    setCostAndType(now, type, iconScale);
  });
}

void ui_sureLayer_t::onHandleOk() {
  guide::Achieve(GUIDE_CLICKBUTTON, "OK");
  guide::AchieveTargetGuide(TARGET_GUIDE_SURE, TARGET_OBJECT_SURE_LAYER);
  if (std::exchange(answered_, true)) return;
  onClose_ = nullptr;
  const auto onOk = std::exchange(onOk_, nullptr);
  if (onOk && onOk()) setRestoresActionBar(false);
  closeAndRemove();
}

void ui_sureLayer_t::onCloseButton() {
  if (!guide::Achieve(GUIDE_CLICKBUTTON, "CLOSE")) return;
  guide::AchieveTargetGuide(TARGET_GUIDE_CANCEL, TARGET_OBJECT_SURE_LAYER);
  if (!answered_) closeAndRemove();
}

void ui_sureLayer_t::closeAndRemove() {
  if (closed()) return;
  answered_ = true;
  if (const auto onClose = std::exchange(onClose_, nullptr)) onClose();
  ui_layer_base_t::closeAndRemove();
}

ui_sureLayer_t& tell(SureOptions options) { return show<ui_sureLayer_t>(std::move(options)); }

}  // namespace stockade
