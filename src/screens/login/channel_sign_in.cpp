/*
 * Puts up the channel account form when the game asks for one and passes on what is typed. The
 * remembered account fills both boxes, and the Return key in the second box or the button leads to
 * submit, which hands the pair to signInToChannel. The screen ends by a sign-in that succeeds or
 * by the close button, which cancels.
 */
#include "screens/login/channel_sign_in.h"

namespace stockade {
namespace {

constexpr Size kSize{600, 420};
constexpr Size kField{400, 56};
// Half of kSize's width, so the two must change together.
constexpr double kFieldsX = 300;
constexpr int kShortest = 6;
constexpr int kLongest = 16;

FieldRule nameRule() {
  return {.placeholder = "channel_sign_in_name",
          .maxLength = kLongest,
          .accepts = bytesBetween(kShortest, kLongest),
          .charactersTip = kNameCharactersTip,
          .invalidTip = "channel_sign_in_name_tip"};
}

FieldRule passwordRule() {
  return {.placeholder = "channel_sign_in_password",
          .maxLength = kLongest,
          .accepts = bytesBetween(kShortest, kLongest),
          .masked = true,
          .charactersTip = kPasswordCharactersTip,
          .invalidTip = "channel_sign_in_password_tip"};
}

}  // namespace

ChannelSignInScreen::ChannelSignInScreen(const ChannelAccount& remembered) {
  // askForChannelAccount reads this to tell that a form is already up.
  g_layer = this;
  Window& window = addWindow(kSize, text("channel_sign_in_title"));
  const Rect body = window.body();
  window.add(paragraph(text("channel_sign_in_note"), {body.width - 40, 64}, {.size = 20}), {kFieldsX, body.top() - 52});
  const auto addField = [&](FieldRule rule, double y) {
    return &window.add(make<FormField>(kField, "account_manager/name_input_box.png", std::move(rule)), {kFieldsX, y});
  };
  // The rows stand 70 apart for boxes 56 high, which leaves 14 between them.
  name_ = addField(nameRule(), body.top() - 130);
  password_ = addField(passwordRule(), body.top() - 200);
  name_->prefill(remembered.name);
  password_->prefill(remembered.password);
  name_->box().onReturn([this] { password_->box().beginEditing(); });
  password_->box().onReturn([this] { submit(); });
  window.add(button(text("channel_sign_in_button"), [this] { submit(); }, {.size = {240, 64}}),
             {kFieldsX, body.y + 52});
}

// Nothing is sent until both fields pass, and a sign-in that returns false leaves the form open
// for another try.
void ChannelSignInScreen::submit() {
  if (!readyToSubmit({name_, password_})) return;
  if (signInToChannel({name_->value(), password_->value()})) close();
}

// Giving up has to be reported here, as submit closes the form without passing through this
// method.
void ChannelSignInScreen::onCloseButton() {
  cancelChannelSignIn();
  close();
}

void ChannelSignInHost::askForChannelAccount(const ChannelAccount& remembered) {
  // A second tap on the game's button while the form is up shows no second form.
  if (ChannelSignInScreen::g_layer) return;
  show<ChannelSignInScreen>(remembered);
}

}  // namespace stockade
