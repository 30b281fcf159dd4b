#include "screens/battle/message/message_screen.h"

#include "foundation/text/keyword_filter.h"
#include "foundation/text/typed_texts.h"
#include "session/battle/battle_state.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kSize{721, 569};
constexpr Size kFieldSize{457, 148};
constexpr Point kLowestPresetAt{(kSize.width - kFieldSize.width) / 2, 180};  // Midway between the field and the button.
constexpr double kPresetSpacing = 40;
constexpr double kBoxSide = 24;
constexpr double kPresetTextAt = 40;  // From the box's left edge.
constexpr double kFontSize = 20;
// The text is 10 narrower than the field and 5 lower, nearer the rim than the kit keeps it, which the frame's rim, 2
// wide, leaves clear.
constexpr std::string_view kFieldFrame = "chat/search_bar.png";
constexpr double kFieldCap = 14;
constexpr double kFieldInset = 5;
constexpr Size kSendSize{kBoard.width * 0.23, kBoard.height * 0.1};
}  // namespace

ui_message_layer_t::ui_message_layer_t() {
  resmng::holdPlistRes(*this, {"ui/photo/photo.plist", "ui/chat/new_chat_2.plist"});
  g_layer = this;
  Window& window = addWindow(kSize, text("ui_photo_title"));
  ccTextField_ = &window.add(make<EditBox>(kFieldSize,
                                           EditOptions{.fontSize = kFontSize,
                                                       .color = {20, 68, 108},
                                                       .placeholder = text("battle_msg_place_holder"),
                                                       .placeholderColor = theme::kFaintInk,
                                                       .multiLine = true,
                                                       .padding = kFieldInset},
                                           nineSlice(kFieldFrame, kFieldSize, kFieldCap)),
                             {kSize.width / 2, 400});
  for (const std::string& preset : textList("battle_msg_table")) addPreset(window, preset);
  window.add(button(text("battle_message"), [this] { keepMessage(); }, {.size = kSendSize, .fontSize = kFontSize}),
             {kSize.width / 2, 76});
}

void ui_message_layer_t::addPreset(Window& window, const std::string& preset) {
  const Ref<Sprite> box = sprite("photo/frame_bottom.png");
  box->setScale(kBoxSide / box->width());
  // Our ring is drawn 104 across to lie round the 84 of the box, so it takes the box's own scale: three times its
  // size would be 312 across, over a box of 24.
  Node& mark = box->add(sprite("photo/select_photo.png"), box->size().center()).setVisible(false);
  const auto toggle = [this, &mark, preset] { togglePreset(mark, preset); };
  window.add(make<Button>(row({box, label(preset, kFontSize)}, kPresetTextAt - kBoxSide), toggle),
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
  if (!message.empty() && !couldBeSentAsBattleMessage(message)) return showColorTips(text("battle_msg_failed"));

  global::battleMsg.reset();
  if (!message.empty()) {
    global::battleMsg = message;
    showColorTips(text("battle_msg_success"));
  }
  close();
}

}  // namespace stockade
