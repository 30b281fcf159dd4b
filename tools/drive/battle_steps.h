// The steps of a raid by touches that the journeys of the defence log, the notices and the two players share, and the
// walk of every screen.
#pragma once

#include <string>

#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "tools/drive/game_driver.h"

namespace stockade::battle_steps {

// Open ground beyond a village, where troops may land.
inline constexpr GridCell kOpenGround{22, 2};
// A bar holds fewer units than this.
inline constexpr int kMostTaps = 500;
inline constexpr double kLongestBattleSeconds = 240;

// Everything on the bar at one spot, by taps; the bar picks the next slot by itself when one runs out.
inline void deployEverything(GameDriver& game, GridCell at = kOpenGround) {
  for (int taps = 0; taps < kMostTaps; ++taps) {
    const ui_battle_t* battle = ui_battle_t::g_layer.get();
    const ui_choiceSoldierLayer_t* bar = battle ? battle->deployBar() : nullptr;
    if (!bar || bar->isNoSoldier()) return;
    game.tapTile(at);
  }
  fail("the bar did not empty");
}

// Plays on, a second at a time, for as long as a battle may last, until the text or frame shows.
inline void playUntilShown(GameDriver& game, const std::string& name) {
  for (double waited = 0; !game.shows(name) && waited < kLongestBattleSeconds; waited += 1) game.play(1);
  game.waitFor(name);
}

}  // namespace stockade::battle_steps
