// A small card about another player, opened by the server's answer to the short player request.
#pragma once

#include "session/friends/other_players.h"
#include "widgets/bases/modal.h"

namespace stockade {

class ui_check_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_check_t> g_layer;

  explicit ui_check_t(const PlayerCard& card);

 private:
  void onCleanup() override;
};

// Opens the card over whatever scene is shown, for the whole run. A new card takes the place of the open one.
class PlayerCards final : private OtherPlayerListener {
 private:
  void showPlayerCard(const PlayerCard& card) override;

  Subscription registration_ = Listeners<OtherPlayerListener>::add(*this);
};

}  // namespace stockade
