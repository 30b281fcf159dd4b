#include "screens/battle/message/message_screen.h"

#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_tools.h"
#include "session/battle/battle_state.h"

namespace stockade {
namespace {

constexpr Size kSize{721, 569};
constexpr Size kFieldSize{457, 148};
constexpr Point kLowestPresetAt{(kSize.width - kFieldSize.width) / 2, 156};
constexpr double kPresetSpacing = 56;
constexpr std::size_t kMostCharacters = 15;

std::size_t utf8len(std::string_view message) { return tools::utf8Characters(message).size(); }

}  // namespace

ui_message_layer_t::ui_message_layer_t() {
  g_layer = this;
  Window& window = addWindow(kSize, text("battle_msg_title"));
  ccTextField_ = &window.add(
      inputBox(kFieldSize, {.color = {20, 68, 108}, .placeholder = text("battle_msg_place_holder"), .multiLine = true}),
      {kSize.width / 2, 400});
  for (const std::string& preset : textList("battle_msg_table")) addPreset(window, preset);
  window.add(button(text("battle_message"), [this] { keepMessage(); }, {.size = {180, 60}}), {kSize.width / 2, 76});
}

void ui_message_layer_t::addPreset(Window& window, const std::string& preset) {
  const Ref<Node> box = well({38, 38});
  Node& mark = box->add(icon("interface/tick.png", 38), box->size().center()).setVisible(false);
  const auto toggle = [this, &mark, preset] { togglePreset(mark, preset); };
  window.add(make<Button>(row({box, inkLabel(preset)}, 16), toggle),
             kLowestPresetAt + Point{0, kPresetSpacing * marks_.size()}, anchor::kLeft);
  marks_.push_back(&mark);
}

void ui_message_layer_t::togglePreset(Node& mark, const std::string& preset) {
  const bool selects = !mark.visible();
  for (Node* each : marks_) each->setVisible(selects && each == &mark);
  ccTextField_->setText(selects ? preset : "");
}

void ui_message_layer_t::keepMessage() {
  std::string message = ccTextField_->text();
  const bool isForbidden = tools::compareAndfilte(message).masked;
  std::erase(message, ' ');
  // Taking the spaces out can join what was harmless into a forbidden word.
  if (isForbidden || tools::compareAndfilte(message).masked) return showColorTips(text("chat_msg_filte"));
  if (utf8len(message) > kMostCharacters) return showColorTips(text("battle_msg_failed"));

  global::battleMsg.reset();
  if (!message.empty()) {
    global::battleMsg = message;
    showColorTips(text("battle_msg_success"));
  }
  close();
}

}  // namespace stockade
