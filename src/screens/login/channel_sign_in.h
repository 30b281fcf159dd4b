// The form that stands on a desktop for the channel's own login screen: the name and password of a channel account.
// A name that the channel does not know yet makes a new account with that password.
#pragma once

#include "platform/device/channel_sign_in.h"
#include "widgets/bases/modal.h"
#include "widgets/controls/form_field.h"

namespace stockade {

class ChannelSignInScreen final : public ui_layer_base_t {
 public:
  static inline Weak<ChannelSignInScreen> g_layer;

  explicit ChannelSignInScreen(const ChannelAccount& remembered);

 private:
  void submit();
  void onCloseButton() override;

  FormField* name_;
  FormField* password_;
};

// Shows the form each time the game opens the channel's login, over whatever scene is shown.
class ChannelSignInHost final : ChannelSignInForm {
  void askForChannelAccount(const ChannelAccount& remembered) override;

  Subscription registration_ = Listeners<ChannelSignInForm>::add(*this);
};

}  // namespace stockade
