/*
 * A text field that edits a string through the engine's input focus. The text is stored as UTF-8,
 * while the caret and the limits count decoded characters, so each change decodes, edits and
 * encodes again. Typed and pasted text comes through onTyped() and keys through onKey(); both
 * change the text by way of edit(), which reports it to `onChanged_`. Text that an input method is
 * still composing is kept apart and only drawn. After a change of state, show() rebuilds the
 * label, the selection mark, the caret and the scroll position from the fields.
 */
#include "engine/controls/edit_box.h"

#include <algorithm>
#include <utility>

#include "engine/actions/action.h"
#include "engine/controls/callback.h"
#include "engine/engine.h"
#include "engine/graphics/sprite.h"
#include "engine/text/text_layout.h"
#include "engine/text/unicode.h"

namespace stockade {
namespace {

constexpr double kCaretWidth = 2;
constexpr double kBlinkSeconds = 0.5;
constexpr char32_t kMask = U'*';
constexpr Color kSelectionColor{90, 150, 230, 110};
// Holds even a box without a limit to what can be laid out and sent.
constexpr std::size_t kLongestText = 4000;

// Gives the place of the gap before a character. The index just past the last one gives the end of
// the text.
Point placeOf(const TextLayout& layout, std::size_t index) {
  return index < layout.characters.size() ? layout.characters[index].at : layout.end;
}

}  // namespace

EditBox::EditBox(Size size, EditOptions options, Ref<Node> background)
    : Node(size, anchor::kCenter), options_(std::move(options)), background_(std::move(background)) {
  if (background_) add(background_, Point{}, anchor::kBottomLeft);
  field_ = &add<Node>().setClips(true);
  // The selection mark and the caret are children of the label, so they slide with the text, and
  // the field clips all three.
  label_ = &field_->add(make<Label>(), Point{}, anchor::kBottomLeft);
  // Lies over the text, which shows through it.
  selectionMark_ =
      &label_->add(make<ColorRect>(kSelectionColor, Size{}), Point{}, anchor::kBottomLeft).setVisible(false);
  caretMark_ = &label_->add<ColorRect>(options_.color, Size{kCaretWidth, options_.fontSize * TextLayout::kLineHeight});
  // Must follow the making of the children, since it lays them out and calls show().
  onResize();
  onTouch({.began = [this](const Touch& touch) { return enabled_ && shown() && contains(touch.at); },
           .ended =
               [this](const Touch& touch) {
                 // A touch that is lifted outside the box does nothing. The first tap inside
                 // begins editing with the caret at the end, and later ones move the caret.
                 if (!contains(touch.at)) return;
                 allSelected_ = false;
                 editing_ ? moveCaretTo(label_->toLocal(touch.at)) : beginEditing();
               },
           .isControl = true});
}

EditBox::~EditBox() {
  // The input must not keep a focus on a box that is gone. A box may also outlive the engine,
  // hence the check.
  if (hasEngine()) engine().input().dropFocus(*this);
}

// Cuts only at kLongestText, so the text may be longer than `maxLength`; prefill() keeps to the
// limit. Neither calls `onChanged_`.
EditBox& EditBox::setText(std::string_view text) { return setHeldText(text, kLongestText); }

EditBox& EditBox::prefill(std::string_view text) { return setHeldText(text, limit()); }

EditBox& EditBox::setHeldText(std::string_view text, std::size_t most) {
  std::u32string characters = decodeUtf8(text);
  // Cuts whole characters, never the bytes within one. Without the minimum, resize() would pad a
  // short text with zeros.
  characters.resize(std::min(characters.size(), most));
  text_ = encodeUtf8(characters);
  caret_ = characters.size();
  allSelected_ = false;
  composing_.clear();
  show();
  return *this;
}

EditBox& EditBox::setPlaceholder(std::string_view placeholder) {
  options_.placeholder = placeholder;
  show();
  return *this;
}

EditBox& EditBox::setMaxLength(int characters) {
  // Text already held is not shortened. Zero or less means kLongestText, as limit() has it.
  options_.maxLength = characters;
  return *this;
}

EditBox& EditBox::setMasked(bool masked) {
  options_.masked = masked;
  show();
  return *this;
}

EditBox& EditBox::setTextColor(Color color) {
  options_.color = color;
  show();
  return *this;
}

EditBox& EditBox::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) endEditing();
  return *this;
}

void EditBox::beginEditing() {
  if (editing_ || !enabled_) return;
  engine().input().setFocus(this);
  editing_ = true;
  caret_ = decodeUtf8(text_).size();
  show();
  callBack(onBegan_);
}

void EditBox::endEditing() {
  // Only gives up the focus. `editing_` is cleared in onFocusLost(), not here.
  if (editing_) engine().input().setFocus(nullptr);
}

EditBox& EditBox::onBegan(std::function<void()> callback) {
  onBegan_ = std::move(callback);
  return *this;
}

EditBox& EditBox::onChanged(std::function<void(const std::string&)> callback) {
  onChanged_ = std::move(callback);
  return *this;
}

EditBox& EditBox::onEnded(std::function<void()> callback) {
  onEnded_ = std::move(callback);
  return *this;
}

EditBox& EditBox::onReturn(std::function<void()> callback) {
  onReturn_ = std::move(callback);
  return *this;
}

EditBox& EditBox::onFull(std::function<void()> callback) {
  onFull_ = std::move(callback);
  return *this;
}

void EditBox::onExit() {
  engine().input().dropFocus(*this);
  // Ends the editing without calling `onEnded_` from here.
  editing_ = false;
  composing_.clear();
  show();
}

void EditBox::onResize() {
  if (background_) background_->setSize(size());
  const double above = options_.multiLine ? options_.padding / 2 : 0;
  // At a width of 200 and a padding of 10, the field is 180 wide and starts at 10. Only a box of
  // several lines is also inset above and below, by half the padding.
  field_->setPosition(options_.padding, above).setSize({width() - 2 * options_.padding, height() - 2 * above});
  show();
}

void EditBox::onTyped(std::string_view text) {
  std::u32string typed = decodeUtf8(text);
  std::erase_if(typed, [this](char32_t code) {
    // Control characters are dropped, line breaks among them, so pasted lines run together.
    return options_.digitsOnly ? code < U'0' || code > U'9' : code < U' ' || code == 0x7f;
  });
  // Comes before the text is decoded, so that the new text replaces the selection and has its
  // room. Input with nothing usable in it leaves the selection alone.
  if (allSelected_ && !typed.empty()) takeSelection();
  std::u32string characters = decodeUtf8(text_);
  const std::size_t offered = typed.size();
  // With a limit of 10 and 8 characters held, 5 typed ones are cut to 2. The inner minimum keeps
  // the unsigned difference from wrapping round when setText() has put in more than the limit.
  typed.resize(std::min(typed.size(), limit() - std::min(limit(), characters.size())));
  composing_.clear();
  if (typed.empty()) {
    // Nothing is added, but the composing text has to disappear.
    show();
  } else {
    edit(characters.insert(caret_, typed), caret_ + typed.size());
  }
  // Only characters that passed the filter count as offered. `onChanged_` may have taken the box
  // off the scene, hence running().
  if (typed.size() < offered && running()) callBack(onFull_);
}

std::size_t EditBox::limit() const {
  return options_.maxLength > 0 ? static_cast<std::size_t>(options_.maxLength) : kLongestText;
}

void EditBox::onComposing(std::string_view text) {
  composing_ = text;
  show();
}

void EditBox::onKey(Key key) {
  if (!composing_.empty()) return;  // The keys belong to the input method.
  // A key drops the selection unless its case sets it again, as Copy, Paste and SelectAll do.
  const bool wasSelected = std::exchange(allSelected_, false);
  if (wasSelected && (key == Key::Backspace || key == Key::Delete || key == Key::Cut)) {
    // Masked text is never put on the clipboard, though Cut still removes it.
    if (key == Key::Cut && !options_.masked) engine().setClipboardText(text_);
    return edit({}, 0);
  }
  std::u32string characters = decodeUtf8(text_);
  const double line = options_.fontSize * TextLayout::kLineHeight;
  switch (key) {
    case Key::Back:
      return endEditing();
    case Key::Enter:
      endEditing();
      // The editing has ended by now, and the callbacks of that may have taken the box off the
      // scene.
      if (running()) callBack(onReturn_);
      return;
    case Key::Backspace:
      if (caret_ > 0) edit(characters.erase(caret_ - 1, 1), caret_ - 1);
      return;
    case Key::Delete:
      if (caret_ < characters.size()) edit(characters.erase(caret_, 1), caret_);
      return;
    case Key::Copy:
      allSelected_ = wasSelected;
      // Copies the whole text, whether or not it is selected.
      if (!options_.masked) engine().setClipboardText(text_);
      return;
    case Key::Paste:
      // Set again so that onTyped() replaces the selection with what is pasted.
      allSelected_ = wasSelected;
      return onTyped(engine().clipboardText());
    case Key::SelectAll:
      allSelected_ = !characters.empty();
      caret_ = characters.size();
      break;
    case Key::Cut:  // With nothing selected there is nothing to cut.
      return;
    case Key::Up:
    case Key::Down:
      // Aims at the middle of the next line. With lines of 24 and the caret at 48, Up aims at 84
      // and Down at 36. If there is no such line, the nearest one is taken.
      return moveCaretTo(caretMark_->position() + Point{0, line / 2 + (key == Key::Up ? line : -line)});
    case Key::Left:  // A selection gives way to the caret at its start.
      caret_ = wasSelected ? 0 : caret_ - (caret_ > 0 ? 1 : 0);
      break;
    case Key::Right:
      caret_ = std::min(caret_ + 1, characters.size());
      break;
    case Key::Home:
      caret_ = 0;
      break;
    case Key::End:
      caret_ = characters.size();
      break;
  }
  show();
}

void EditBox::onFocusLost() {
  editing_ = false;
  allSelected_ = false;
  composing_.clear();
  show();
  // Comes last, so that the callback finds the box settled and may begin editing again.
  callBack(onEnded_);
}

// The selection is always the whole text. This neither shows nor reports the change; the edit()
// that follows does.
void EditBox::takeSelection() {
  allSelected_ = false;
  text_.clear();
  caret_ = 0;
}

void EditBox::edit(std::u32string characters, std::size_t caret) {
  text_ = encodeUtf8(characters);
  caret_ = caret;
  show();
  // Hands over a copy, as the callback may set the text while it still reads its argument.
  callBack(onChanged_, std::string(text_));
}

void EditBox::moveCaretTo(Point inLabel) {
  const double line = options_.fontSize * TextLayout::kLineHeight;
  // The nearest line first, and then the nearest gap in it.
  const auto distance = [&](std::size_t index) {
    const Point gap = placeOf(label_->layout(), index);
    // Pairs compare their first parts first, so the line decides and the gap across only breaks
    // ties. Half a line is added because places lie at the foot of a line.
    return std::pair(std::abs(gap.y + line / 2 - inLabel.y), std::abs(gap.x - inLabel.x));
  };
  // Counted from the text, not the label, which shows the placeholder when the text is empty.
  const std::size_t count = decodeUtf8(text_).size();
  caret_ = 0;
  for (std::size_t index = 1; index <= count; ++index) {
    if (distance(index) < distance(caret_)) caret_ = index;
  }
  show();
}

void EditBox::show() {
  const std::u32string composing = decodeUtf8(composing_);
  // `caret_` must never exceed the number of characters, or insert() throws.
  std::u32string characters = decodeUtf8(text_).insert(caret_, composing);
  // One mask character for each real one, so caret places still match.
  if (options_.masked) std::ranges::fill(characters, kMask);
  const bool empty = characters.empty();
  // Leaves room for the caret behind the last character.
  const Size room{field_->width() - kCaretWidth, field_->height()};
  label_->setText(empty ? options_.placeholder : encodeUtf8(characters));
  label_->setStyle({.size = options_.fontSize,
                    .color = empty ? options_.placeholderColor : options_.color,
                    .box = {options_.multiLine || empty ? room.width : 0, 0},
                    .shrinks = empty && !options_.multiLine,
                    .font = options_.font});

  // The text slides so that the caret stays in the box.
  const Point caret = placeOf(label_->layout(), empty || !editing_ ? 0 : caret_ + composing.size());
  if (options_.multiLine) {
    // The text hangs from the top until the caret would fall below the box. With a room of 60 and
    // a text of 100, a caret at 80 gives -40, the top, and a caret at 0 gives 0, the last line.
    label_->setPosition(0, std::max(room.height - label_->height(), -caret.y));
  } else {
    // With a room of 100 and the caret at 130, the text slides 30 to the left.
    label_->setPosition(std::min(0.0, room.width - caret.x), (room.height - label_->height()) / 2);
  }
  const bool selected = allSelected_ && editing_ && !empty;
  selectionMark_->setVisible(selected);
  if (selected) selectionMark_->setSize(label_->size());
  // The old blinking is stopped first, or each call would add another. The caret is also shown at
  // once, so it stays lit during typing.
  caretMark_->setPosition(caret).setColor(options_.color).setVisible(editing_).stopActions();
  if (editing_) caretMark_->run(forever(sequence(delay(kBlinkSeconds), vanish(), delay(kBlinkSeconds), appear())));
}

}  // namespace stockade
