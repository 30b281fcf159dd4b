// The claim of an achievement by touches, which the progress journey and the journey of network faults both make.
#pragma once

#include "config/tables/achievements.h"
#include "config/text.h"
#include "server/player/progress.h"
#include "tests/support/drive/journey.h"

namespace stockade::progress_steps {

// The server counts three raids won, so that the first level of their achievement is reached; the client learns it as
// it comes back.
inline void winThreeRaids(Journey& game) {
  game.editPlayer(
      [](server::Player& player) { server::countAchievement(player, ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 3); });
  game.comeBack();
  game.play(7);  // The star pop-up of the reached level goes.
}

// From the village, through the achievements' window, to the claim of that first level.
inline void claimThreeRaidsWon(Journey& game) {
  game.tap("home_icon_2/achievements.png");
  game.tap("Challenges");
  game.tap("Achievements");
  game.tap(config::achievement_group_cfg().at(101).name);
  game.tap(text("ui_achieve_t_receiveRewards"));
  game.play(1);
}

}  // namespace stockade::progress_steps
