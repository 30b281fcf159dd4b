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

// Where on the board a fixed point of the map stands.
Point viewOfTheMap() { return land_t::current()->toWorld(kMapGrid.tileToPixelCoords({0, 0})); }

// The newest raid, whose attackers came from a corner that the view does not open on.
void replayTheNewestRaid(Journey& game) {
  game.login();
  game.waitFor(text("ui_ememy_raid_t_enemyRaid"));
  game.waitFor(global::battlelog.back().playerName);
  game.play(1);
  // The notice lists the raids as they came, the newest on the lowest row.
  std::optional<Rect> lowest;
  for (const Sighting& seen : lookAround()) {
    if (seen.name == "enemy_raid/review_button.png" && (!lowest || seen.area.y < lowest->y)) lowest = seen.area;
  }
  ASSERT_TRUE(lowest);
  game.tap(flipped(lowest->center()));
  game.waitUntil("the replay", isReplaying);
  game.waitUntil("the first drop", [] { return attackersInView().second > 0; });
}

// The view glides after the fight, never jumping more than a small step in a frame.
TEST(RaidFigures, AReplayOfADefenceKeepsTheFightInView) {
  Journey game({.preset = Preset::kVeteran});
  replayTheNewestRaid(game);
  constexpr double kLongestStep = 60;  // In points, in one frame.
  double longest = 0;
  double travelled = 0;
  for (int look = 0; look < 4; ++look) {
    for (int frame = 0; frame < 90; ++frame) {
      const Point before = viewOfTheMap();
      game.frames(1);
      const double step = (viewOfTheMap() - before).length();
      longest = std::max(longest, step);
      travelled += step;
    }
    const auto [shown, all] = attackersInView();
    // Squads come from several corners; the view keeps the thickest of them, and the old one showed none.
    EXPECT_GE(4 * shown, all) << "after " << 3 * (look + 1) << " s";
  }
  EXPECT_GT(travelled, 0);
  EXPECT_LT(longest, kLongestStep);
}

// Once the player moves or zooms the map, the view is theirs for the rest of the replay.
TEST(RaidFigures, AReplayLeavesTheViewToThePlayerWhoMovesIt) {
  for (const bool zooms : {false, true}) {
    SCOPED_TRACE(zooms ? "zoomed" : "dragged");
    constexpr double kShakes = 20;  // What a blast's shake may move the map by.
    Journey game({.preset = Preset::kVeteran});
    replayTheNewestRaid(game);
    game.play(1);
    if (zooms) {
      game.wheel(kBoard.center(), 1);
    } else {
      game.drag(kBoard.center(), kBoard.center() + Point{-400, 300});
    }
    const Point chosen = viewOfTheMap();
    game.play(6);
    EXPECT_LT((viewOfTheMap() - chosen).length(), kShakes) << "from " << chosen.x << " " << chosen.y;
  }
}

}  // namespace
}  // namespace stockade
