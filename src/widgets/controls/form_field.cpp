/*
 * Holds an account form's edit box together with its rule, and the gate that a form asks before it
 * sends. Each change reruns the rule and stores the outcome, which the gate later reads instead of
 * checking again. Only the characters are tested at sending.
 */
#include "widgets/controls/form_field.h"

#include "foundation/text/text_tools.h"

namespace stockade {

TextCheck bytesBetween(std::size_t least, std::size_t most) {
  return [=](const std::string& value) { return value.size() >= least && value.size() <= most; };
}

// `accepts` must be set, as it is called here at once. It is read from `rule_`, because `rule` has
// been moved from by then.
FormField::FormField(Size size, std::string_view frame, FieldRule rule)
    : Node(size, anchor::kCenter), rule_(std::move(rule)), valid_(rule_.accepts("")) {
  const EditOptions options{.fontSize = size.height * 0.42,
                            .color = theme::kInk,
                            .placeholder = text(rule_.placeholder),
                            .placeholderColor = theme::kFaintInk,
                            .maxLength = rule_.maxLength,
                            .masked = rule_.masked,
                            .padding = 14};
  box_ = &add(make<EditBox>(size, options, nineSlice(frame, size)), size.center());
  box_->onChanged([this](const std::string& typed) {
    valid_ = rule_.accepts(typed);
    if (onChecked_) onChecked_();
  });
  mark_ = &add(make<Sprite>(), {size.width + 42, size.height / 2});
}

void FormField::prefill(const std::string& value) {
  if (value.size() <= 2) return;
  box_->prefill(value);
  valid_ = true;
}

void FormField::showMark(bool valid) {
  mark_->setFrame(valid ? "account_manager/valid.png" : "account_manager/invalid.png");
}

bool readyToSubmit(std::initializer_list<const FormField*> fields, std::string_view incompleteTip) {
  const auto refuse = [](std::string_view tip) {
    showColorTips(text(tip));
    return false;
  };
  for (const FormField* field : fields) {
    if (!field->valid()) return refuse(field->rule().invalidTip.empty() ? incompleteTip : field->rule().invalidTip);
  }
  // Reached only when every field is valid, so a failed check in the last field is told before a
  // wrong character in the first. Prefilled texts are tested here too.
  for (const FormField* field : fields) {
    const std::string_view tip = field->rule().charactersTip;
    if (!tip.empty() && !tools::checkAccPwdValid(field->value())) return refuse(tip);
  }
  return true;
}

}  // namespace stockade
