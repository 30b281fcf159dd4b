#include "widgets/dialogs/questions.h"

#include <algorithm>

#include "config/text.h"
#include "foundation/platform_facts.h"
#include "session/listeners/tutorial.h"
#include "widgets/bases/scenes.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr double kSideShare = 0.1;
constexpr double kTextGap = 8;
constexpr double kSheetMargin = 22;
// Body text, as on every sheet. It wraps and shrinks within the room between the buttons and the parchment's top, not
// within a box of 90 % by 40 % whose top edge is at 60 % of the height, which reaches below the buttons' top.
constexpr double kContentSize = 22;

// The top of a line of styled parts, and the middle of a confirm dialog's content, of the height.
constexpr double kLineTop = 0.7;
constexpr double kConfirmContentAt = 0.75;
constexpr double kConfirmContentWidth = 0.9;
// With a warning under it, the content moves up to here; the warning wraps narrower, this far below it.
constexpr double kWarnedContentAt = 0.8;
constexpr double kWarningWidth = 0.8;
constexpr double kWarningGap = 10;
constexpr int kAboveSheet = 1;

std::string confirmSheet() { return g_res_prefix + "ui/backpack/backpack.plist"; }

}  // namespace

Rect dialogTextArea(const Rect& sheet, const Node& button) {
  const double bottom = button.bounds().top() + kTextGap / 2;
  return {sheet.x + kSheetMargin, bottom, sheet.width - 2 * kSheetMargin, sheet.top() - kTextGap - bottom};
}

TwoButtonDialog::TwoButtonDialog(bool actionBar, Reports reports)
    : ui_layer_base_t({.actionBar = actionBar}), reports_(reports) {}

void TwoButtonDialog::addButtons(Size buttonSize, double bottom, double fontSize) {
  menu_ = &add<Menu>();
  const auto addButton = [&](bool ok) -> TextButton& {
    const auto made = button(text(ok ? "ui_okCancelLayer_ok" : "ui_okCancelLayer_cancel"), [this, ok] { answer(ok); },
                             {.size = buttonSize, .face = face::kGreen, .fontSize = fontSize});
    return menu_->add(made, {width() * (ok ? 1 - kSideShare : kSideShare), bottom},
                      ok ? anchor::kBottomRight : anchor::kBottomLeft);
  };
  cancel_ = &expose("cancelButton_", addButton(false));
  ok_ = &expose("okButton_", addButton(true));
  expose("m_oButtonOk", *ok_);
}

void TwoButtonDialog::reportOpening() { guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, reports_.object, {}, this); }

void TwoButtonDialog::answer(bool ok) {
  guide::AchieveTargetGuide(ok ? reports_.ok : reports_.cancel, reports_.object);
  // The callback may remove this dialog by opening another, so all is settled before it runs.
  if (const auto callback = std::exchange(ok ? onOk_ : onCancel_, nullptr)) {
    if (ok) setRestoresActionBar(false);
    callback();
  }
  close();
}

ui_okCancelLayer_t::ui_okCancelLayer_t(Question question)
    : TwoButtonDialog(question.actionBar, {TARGET_OBJECT_OK_CANCEL_LAYER, TARGET_GUIDE_SURE, TARGET_GUIDE_CANCEL}) {
  g_layer.remove();
  g_layer = this;
  // The title is the dialog's own label, not the window's headline: see setTitle.
  window_ = &addWindow(question.size, "", {.closeButton = false});
  if (!question.title.empty()) setTitle(question.title);
  // The buttons have the green face's own size, unless the dialog is too narrow for two of them side by side, and
  // their foot stands at a tenth of the height. Our window's wooden rim is 21 points deep below its parchment (14 on a
  // low window), so in a dialog lower than 270 points a tenth of the height would stand the buttons on the rim, half
  // off the parchment: there they stand 6 points up on the parchment instead. The usual 307-point dialog keeps the
  // tenth.
  constexpr Size kButton{150, 60};
  constexpr double kWidestShare = 0.37;
  constexpr double kButtonFoot = 0.1;
  constexpr double kOnSheet = 6;
  constexpr double kCaptionSize = 30;
  addButtons({std::min(kButton.width, kWidestShare * width()), kButton.height},
             std::max(kButtonFoot * height(), window_->body().y + kOnSheet), kCaptionSize);
  setContent(question.content);
  if (!question.ok.empty()) setOkContent(question.ok);
  if (!question.cancel.empty()) setCancelContent(question.cancel);
  setOkCallback(std::move(question.onOk));
  setCancelCallback(std::move(question.onCancel));
  reportOpening();
}

void ui_okCancelLayer_t::setTitle(std::string_view title) {
  if (title_) {
    title_->setText(title);
    return;
  }
  // White on the wood, its top this far below the window's top edge, above the sheet and the buttons.
  constexpr double kTitleSize = 28;
  constexpr double kTitleBelowTop = 31;
  constexpr int kAboveChildren = 1;
  title_ = &add(createLabel(title, kTitleSize, COLOR_WHITE), {width() / 2, height() - kTitleBelowTop}, anchor::kTop,
                kAboveChildren);
  title_->setMaxWidth(window_->body().width);
}

void ui_okCancelLayer_t::setContent(std::string_view content) {
  const Rect area = dialogTextArea(window_->body(), okButton());
  content_.remove();
  content_ = add(paragraph(content, area.size(), {.size = kContentSize}), area.center());
}

void ui_okCancelLayer_t::setContentWithColor(const std::array<std::string, 4>& parts, std::optional<Color> color,
                                             std::optional<Color> accent, double size) {
  const auto part = [&](int index) {
    return createLabel(parts[index], size, (index == 1 ? accent : color).value_or(COLOR_BLACK));
  };
  content_.remove();
  auto& lines =
      add(column({row({part(0), part(1), part(2)}, 0), part(3)}, 0), this->size().at(0.5, kLineTop), anchor::kTop);
  // Parts are laid side by side at their own size, and a long line would run over the window's frame: the lines
  // shrink to the parchment's width, less its margins.
  if (const double room = window_->body().width - 2 * kSheetMargin; lines.width() > room)
    lines.setScale(room / lines.width());
  content_ = lines;
}

void ui_okCancelLayer_t::cancelUpgradeType(std::string_view buildingName) {
  setTitle(text("ui_okCancelLayer_building_cancel_title"));
  setContent(text("ui_okCancelLayer_building_cancel_content1") + std::string(buildingName) +
             text("ui_okCancelLayer_building_cancel_content2"));
}

ui_okCancelLayer_t& ask(Question question) { return show<ui_okCancelLayer_t>(std::move(question)); }

ui_okCancelLayer_t& askInside(Node& from, Question question) {
  ui_layer_base_t* screen = enclosingScreen(from);
  if (!screen) return ask(std::move(question));
  auto& asked = screen->add(make<ui_okCancelLayer_t>(std::move(question)));
  asked.setPosition(screen->size().center());
  return asked;
}

ui_confirm_t::ui_confirm_t(bool actionBar, Look look)
    : TwoButtonDialog(actionBar, {TARGET_OBJECT_CONFIRM, TARGET_GUIDE_CLOSE_WIN, TARGET_GUIDE_CLOSE_WIN}) {
  resmng::loadPlistRes(confirmSheet());
  g_layer = this;
  centerAs(look.size);
  add(nineSlice(look.bgResPng, look.size, 25), look.size.center());
  constexpr Size kButton{140, 61};
  constexpr double kButtonFoot = 0.12;
  constexpr double kCaptionSize = 30;
  addButtons(kButton, kButtonFoot * height(), kCaptionSize);
  reportOpening();
}

void ui_confirm_t::setContent(std::string_view content, double size, Color color) {
  if (!content_) {
    const ParagraphLook look{.size = size, .color = color, .outlined = color == COLOR_WHITE};
    content_ = &add(paragraph("", {kConfirmContentWidth * width(), 0}, look), this->size().at(0.5, kConfirmContentAt),
                    kAboveSheet);
  }
  content_->setText(content);
}

void ui_confirm_t::setExtWarning(std::string_view warning, double size, Color color) {
  if (!content_) return;
  if (!warning_) {
    content_->setPosition(this->size().at(0.5, kWarnedContentAt));
    const Rect text = content_->bounds();
    // On the lowest dialogs (190 high) a second line of warning would reach the buttons, whose top stands at 12 % of
    // the height and 61 above it: the warning shrinks to the room above them.
    const double top = text.y - kWarningGap;
    const double room = std::max(0.0, top - okButton().bounds().top() - kTextGap / 2);
    const ParagraphLook look{.size = size, .color = color, .align = Align::Left, .verticalAlign = VerticalAlign::Top};
    warning_ = &add(paragraph("", {kWarningWidth * width(), room}, look), {text.center().x, top}, anchor::kTop);
  }
  warning_->setText(warning);
}

void ui_confirm_t::setContentWithArray(const std::vector<Styled>& parts) {
  const auto part = [&](std::size_t index, bool stroked) -> Ref<Node> {
    if (index >= parts.size()) return nullptr;
    const Styled& styled = parts[index];
    return addLabel(styled.text, styled.size, styled.color, stroked ? std::optional(COLOR_BLACK) : std::nullopt);
  };
  // A hero's name makes the line as long as it is: the line shrinks to the sheet, less its margins.
  const double room = width() - 2 * kSheetMargin;
  auto& line = add(row({part(0, true), part(1, false)}, 0), size().at(0.5, kLineTop));
  line.setMaxWidth(room);
  if (parts.size() > 2) {
    const Styled& styled = parts[2];
    add(addLabel(styled.text, styled.size, styled.color, COLOR_BLACK), {line.position().x, line.bounds().y},
        anchor::kTop)
        .setMaxWidth(room);
  }
}

void ui_confirm_t::setButtonLabel(std::string_view caption, bool isOk, std::optional<double> size) {
  (isOk ? okButton() : cancelButton()).caption().setText(caption);
  if (!size) return;
  okButton().caption().setFontSize(*size);
  cancelButton().caption().setFontSize(*size);
}

// Whichever of them goes, none is known afterwards, though a later one may be open still.
void ui_confirm_t::onCleanup() {
  g_layer.reset();
  TwoButtonDialog::onCleanup();
  resmng::unloadPlistRes(confirmSheet());
}

}  // namespace stockade
