// A veteran comes home to raids on its village: each has one set of figures wherever it shows, and its replay keeps
// the fight in view.
#include <gmock/gmock.h>

#include "engine/engine.h"
#include "logic/avatar.h"
#include "logic/village.h"
#include "screens/battle/replay/replay_scene.h"
#include "session/battle/battle_logs.h"
#include "tests/support/drive/journey.h"
#include "village/land/grids.h"
#include "village/land/land.h"

namespace stockade {
namespace {

bool isReplaying() { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; }

// Of the attackers that stand, how many the board shows, and how many there are.
std::pair<int, int> attackersInView() {
  const land_t& land = *land_t::current();
  int shown = 0;
  int all = 0;
  land.avatar().GetVillage().ForEach(ENEMY, [&](CLogicGameObject& unit) {
    if (unit.kind() != LOGICCHARACTER || !unit.hasHitpoints()) return;
    ++all;
    shown += Rect{0, 0, kBoard.width, kBoard.height}.contains(
        land.toWorld(kMapGrid.tileToPixelCoords(unit.GetCenterGridPosition())));
  });
  return {shown, all};
}

TEST(RaidFigures, AReplayOfADefenceKeepsTheFightInView) {
  Journey game({.preset = Preset::kVeteran});
  game.login();
  game.waitFor(text("ui_ememy_raid_t_enemyRaid"));
  // The newest raid, whose attackers came from a corner that the view does not open on.
  const battleRecord raid = global::battlelog.front();
  game.waitFor(raid.playerName);
  game.tap("enemy_raid/review_button.png");
  game.waitUntil("the replay", isReplaying);
  game.waitUntil("the first drop", [] { return attackersInView().second > 0; });
  for (int look = 0; look < 4; ++look) {
    game.play(3);
    const auto [shown, all] = attackersInView();
    // Squads come from several corners; the view keeps the thickest of them, and the old one showed none.
    EXPECT_GE(4 * shown, all) << "after " << 3 * (look + 1) << " s";
  }
}

}  // namespace
}  // namespace stockade
