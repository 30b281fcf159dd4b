// An edit box of an account form, which checks its text on every change.
#pragma once

#include <initializer_list>

#include "widgets/kit.h"

namespace stockade {

using TextCheck = std::function<bool(const std::string&)>;

// A box limits characters while this counts bytes, so a box can hold a text that fails it.
TextCheck bytesBetween(std::size_t least, std::size_t most);

inline constexpr std::string_view kNameCharactersTip = "acc_only_contain_letters_numbers";
inline constexpr std::string_view kPasswordCharactersTip = "pwd_only_contain_letters_numbers";

struct FieldRule {
  std::string_view placeholder;  // Like the two tips, the key of a text.
  int maxLength = 20;
  TextCheck accepts;
  bool masked = false;
  // If given, the field is submitted only with ASCII letters and digits.
  std::string_view charactersTip;
  // In place of the form's own tip for a field that fails its check.
  std::string_view invalidTip;
};

// Anchored at its centre. It starts valid if its rule accepts the empty text. Its box's Enter is what a phone's
// keyboard labels Done; no keyboard shows on the screen here, so there is no label to set.
class FormField final : public Node {
 public:
  FormField(Size size, std::string_view frame, FieldRule rule);

  const std::string& value() const { return box_->text(); }
  bool valid() const { return valid_; }
  void setValid(bool valid) { valid_ = valid; }
  EditBox& box() const { return *box_; }
  const FieldRule& rule() const { return rule_; }

  // A text of more than 2 bytes is shown and counts as valid without the check; a shorter one is left out.
  void prefill(const std::string& value);
  // Runs after the check of each change.
  void onChecked(std::function<void()> callback) { onChecked_ = std::move(callback); }
  // A tick or a cross to the right of the box.
  void showMark(bool valid);

 private:
  FieldRule rule_;
  EditBox* box_;
  Sprite* mark_;
  bool valid_;
  std::function<void()> onChecked_;
};

// Whether the fields may be sent. If not, a tip says what is wrong with the first that may not.
bool readyToSubmit(std::initializer_list<const FormField*> fields, std::string_view incompleteTip = {});

}  // namespace stockade
