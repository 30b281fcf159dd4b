/*
 * Lays out the board that the account screens share. The constructor makes a window with its two
 * buttons, and each later call of addRow hangs a labelled field below the previous one, so the
 * order of the calls is the order on screen. The rule helpers only describe what a field takes.
 * Derived screens supply submit(), while the other button leads back to the login screen.
 */
#include "screens/account/account_form.h"

#include "foundation/text/typed_texts.h"

namespace stockade {
namespace {

constexpr double kRowPitch = 58;
constexpr double kBoxHeight = 46;
constexpr double kBoxLeft = 232;
constexpr double kMarkRoom = 98;  // Right of the boxes, for the required marks and the validity marks.
constexpr double kAboveRows = 100;
constexpr double kBelowRows = 112;
constexpr double kButtonsY = 72;

}  // namespace

AccountForm::AccountForm(BackType back, const Layout& layout) : back_(back) {
  // Without a board of its own, the height follows the rows: four rows and a footnote of 38 give
  // 100 + 4 * 58 + 38 + 112 = 482.
  const Size size =
      layout.board.value_or(Size{kWidth, kAboveRows + layout.rows * kRowPitch + layout.footnote + kBelowRows});
  form_ = &add(make<Window>(size, text(layout.title), nullptr, WindowLook{.closeButton = false}), kBoard.center());
  form_->add(button(text(layout.submit), [this] { submit(); }, {.size = {180, 60}}), {size.width / 2 - 115, kButtonsY});
  form_->add(button(text(layout.back), [this] { onBack(); }, {.size = {180, 60}}), {size.width / 2 + 115, kButtonsY});
  keep(Listeners<AccountScreenListener>::add(*this));
}

FormField& AccountForm::addRow(std::string_view caption, FieldRule rule) {
  // On that board of 482 the rows stand at 353, 295, 237 and 179. Nothing here stops a row beyond
  // layout.rows, which would run into the footnote or the buttons.
  const double y = lastRow_ ? lastRow_->y() - kRowPitch : form_->height() - kAboveRows - kRowPitch / 2;
  form_->add(inkLabel(text(caption), 22, theme::kInk, kBoxLeft - 56), {kBoxLeft - 14, y}, anchor::kRight);
  // 370 wide on a board of 700, 260 on one of 590.
  const Size box{form_->width() - kBoxLeft - kMarkRoom, kBoxHeight};
  FormField& field =
      form_->add(make<FormField>(box, "account_manager/editbox_bg.png", std::move(rule)), {kBoxLeft, y}, anchor::kLeft);
  field.onChecked([&field] { field.showMark(field.valid()); });
  // Links the previous row to this one; the last row added gets no return handler here.
  if (lastRow_) lastRow_->box().onReturn([&field] { field.box().beginEditing(); });
  lastRow_ = &field;
  return field;
}

FieldRule AccountForm::credentialRule(std::string_view placeholder, std::string_view charactersTip, bool masked) {
  return {.placeholder = placeholder, .accepts = bytesBetween(6, 20), .masked = masked, .charactersTip = charactersTip};
}

// The server holds a new password to the same rule, whatever program sends it.
FieldRule AccountForm::newPasswordRule(std::string_view placeholder, std::string_view charactersTip) {
  return {.placeholder = placeholder,
          .maxLength = static_cast<int>(kLongestChangedPassword),
          .accepts = hasChangedPasswordLength,
          .masked = true,
          .charactersTip = charactersTip};
}

FieldRule AccountForm::questionRule(int maxLength, bool isAnswer) {
  return {
      .placeholder = "ui_accinfo_ccLabelAskPlaceHoldStr",
      .maxLength = maxLength,
      .accepts = bytesBetween(1, 45),
      .charactersTip = isAnswer ? "userAnswer_only_contain_letters_numbers" : "userAsk_only_contain_letters_numbers"};
}

void AccountForm::onBack() { replaceScene(makeScreen(to::AccountLogin{back_})); }

}  // namespace stockade
