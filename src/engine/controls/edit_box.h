// A field that takes typed text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/text/label.h"

namespace stockade {

struct EditOptions {
  double fontSize = 20;
  Color color = COLOR_BLACK;
  std::string placeholder;
  Color placeholderColor{140, 140, 140};
  int maxLength = 0;  // In characters; 0 for no limit.
  bool masked = false;
  bool digitsOnly = false;
  // Wraps its text. Enter ends the editing here too.
  bool multiLine = false;
  double padding = 8;
  std::string font;
};

// Anchored at its centre. A tap gives it the keyboard; Enter, Esc or a touch elsewhere takes it away.
class EditBox : public Node, private TextTarget {
 public:
  // The background, if any, is resized to the box.
  explicit EditBox(Size size, EditOptions options = {}, Ref<Node> background = {});
  ~EditBox() override;

  const std::string& text() const { return text_; }
  // Is not held to the limit, but to what any box can take, and reports no change.
  EditBox& setText(std::string_view text);
  // The same for a text from a file or a store, held to the limit as if it had been typed, so that a long one costs
  // no more than what the box can take.
  EditBox& prefill(std::string_view text);
  const EditOptions& options() const { return options_; }
  EditBox& setPlaceholder(std::string_view placeholder);
  EditBox& setMaxLength(int characters);
  EditBox& setMasked(bool masked);
  EditBox& setTextColor(Color color);
  bool enabled() const { return enabled_; }
  EditBox& setEnabled(bool enabled);

  bool editing() const { return editing_; }
  void beginEditing();
  void endEditing();

  EditBox& onBegan(std::function<void()> callback);
  EditBox& onChanged(std::function<void(const std::string& text)> callback);
  EditBox& onEnded(std::function<void()> callback);
  // Enter was pressed; comes after onEnded.
  EditBox& onReturn(std::function<void()> callback);
  // What was typed or pasted did not all fit within the limit; comes after the change of what did.
  EditBox& onFull(std::function<void()> callback);

 protected:
  void onExit() override;
  void onResize() override;

 private:
  void onTyped(std::string_view text) override;
  void onComposing(std::string_view text) override;
  void onKey(Key key) override;
  void onFocusLost() override;
  Rect textArea() const override { return worldBounds(); }

  EditBox& setHeldText(std::string_view text, std::size_t most);
  // Empties the text for what replaces the selection, which reports the change.
  void takeSelection();
  void edit(std::u32string characters, std::size_t caret);
  // In characters: the box's own, or what any box can take.
  std::size_t limit() const;
  void moveCaretTo(Point inLabel);
  void show();

  EditOptions options_;
  std::string text_;
  std::string composing_;
  std::size_t caret_ = 0;  // In characters.
  // The whole text is selected: what is typed or pasted replaces it, and a deletion or a cut takes it all.
  bool allSelected_ = false;
  bool enabled_ = true;
  bool editing_ = false;
  Ref<Node> background_;
  Node* field_;
  Label* label_;
  Node* caretMark_;
  Node* selectionMark_;
  std::function<void()> onBegan_;
  std::function<void(const std::string&)> onChanged_;
  std::function<void()> onEnded_;
  std::function<void()> onReturn_;
  std::function<void()> onFull_;
};

}  // namespace stockade
