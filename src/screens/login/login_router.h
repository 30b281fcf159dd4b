// Shows the scenes of the login when the session asks for them.
#pragma once

#include "foundation/listener.h"
#include "screens/login/channel_sign_in.h"
#include "session/listeners/scenes.h"

namespace stockade {

class LoginRouter final : SceneListener {
  void showFirstLogin() override;
  void showAccountLogin() override;
  void showLoading(bool afterChannelLogin) override;

  Subscription registration_ = Listeners<SceneListener>::add(*this);
  ChannelSignInHost channelSignIn_;
};

}  // namespace stockade
