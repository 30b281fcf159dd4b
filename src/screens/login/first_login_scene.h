// The scene from which a player enters the game, in the way of the channel that the game was got from.
#pragma once

#include "session/account/server_list.h"
#include "widgets/bases/title_scene.h"

namespace stockade {

class ServerBar;

class ui_first_login_t final : public TitleScene, private ServerListListener {
 public:
  // For a player who `returns` from the village it has the enter button alone.
  explicit ui_first_login_t(bool returns = false);

 private:
  void setServerList() override;

  ServerBar* serverBar_ = nullptr;
};

}  // namespace stockade
