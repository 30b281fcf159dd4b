/*
 * Plays the client by touches and checks that its gold, elixir, gems and population agree with the
 * server's. The first test trains troops, brews spells and researches a level, then restarts the
 * server and logs in again, so that the figures must come back from what the server kept. The
 * second compares the gold of both sides while a price seal is in force. The helpers find their
 * targets on the screen, so the right window must be open when they are called.
 */
#include <gtest/gtest.h>

#include "config/tables/vip.h"
#include "foundation/constants/units.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

constexpr std::string_view kClose = "home_icon_2/close.png";

// Returns copies, since a new login refreshes the player while the earlier figures are still
// needed to compare.
std::array<int, 4> books() {
  player_t& player = global::g_mainPlayer;
  return {player.GetResource(COST_GOLD).stored, player.GetResource(COST_ELIXIR).stored, player.gem_,
          player.usedPopulation_};
}

// The queue's head slot, which stands above the tile of the same troop.
void tapQueueHead(Journey& game, std::string_view portrait) {
  // Sightings count y upwards, so the greatest y is the highest slot: of two at 200 and 500, the
  // one at 500 is taken. The tap counts downwards, hence the flip.
  std::optional<Point> head;
  for (const Sighting& seen : lookAround()) {
    if (seen.name == portrait && (!head || seen.area.center().y > head->y)) head = seen.area.center();
  }
  ASSERT_TRUE(head);
  game.tap(flipped(*head));
}

// The button under its caption.
void tapFinish(Journey& game, std::string_view captionKey) {
  game.waitFor(text(captionKey));
  // The 50 is taken off before the flip, while y still counts upwards; after it, the same step
  // would land above the caption.
  game.tap(flipped(lookFor(text(captionKey))->area.center() - Point{0, 50}));
}

TEST(Army, IsTrainedBrewedAndResearchedOnBothSidesAlike) {
  Journey game({.preset = Preset::kLate});
  game.login();
  game.editPlayer([](server::Player& player) { player.troops.clear(); });
  game.comeBack();
  // Read before the research, as the last check expects exactly one level more.
  const int archerLevel = global::homeData.armyLevel.at(ARMY_ARCHER);

  game.selectBuilding(BARRACKS_TYPE);
  game.tap(text("ui_objAttrLayer_trainTroopsButton"));
  game.waitFor("unit_icon/troop_2.png");
  game.hold(flipped(lookFor("unit_icon/troop_2.png")->area.center()), 1.2);
  tapQueueHead(game, "unit_icon/troop_2.png");
  game.play(30);
  tapFinish(game, "ui_trainTroopsLayer_t_ccLabelFinishTraining");
  game.waitFor(text("immediaFinishAllSoldier"));
  game.tap(kClose);

  game.selectBuilding(SPELLFACTORY_TYPE);
  game.tap(text("ui_obj_attr_layer_t_createSpells"));
  game.tap("unit_icon/spell_4.png");
  tapFinish(game, "ui_spell_ccLabelFinishTraining");
  game.waitFor(text("thePreparedSpells", 4, 5));
  game.tap(kClose);

  game.selectBuilding(LABORATORY_TYPE);
  game.tap(text("ui_objAttrLayer_researchButton"));
  game.tap("unit_icon/troop_2.png");
  game.tap("home_icon_2/green_button.png");
  game.waitFor(text("ui_laboratory_upgrade"));
  game.play(5);
  tapFinish(game, "ui_laboratory_upgrade_tips_finish");
  game.waitFor(text("ui_laboratory_upgrade_finish_title"));
  game.tap("home_icon_2/green_button.png");
  game.play(2);

  const auto left = books();
  EXPECT_GT(global::g_mainPlayer.usedPopulation_, 20);
  game.restartServer();
  game.comeBack();
  EXPECT_EQ(books(), left);
  EXPECT_EQ(global::homeData.armyLevel.at(ARMY_ARCHER), archerLevel + 1);
}

// Under the seal a troop costs a price that is not whole. The client keeps what is not whole for the next troop, and a
// new login must show the gold that it held.
TEST(Army, UnderTheSealOfTrainingBothSidesCountTheSameGold) {
  Journey game({.preset = Preset::kStarter});
  game.login();
  game.editPlayer([](server::Player& player) {
    player.profile.name = "Starling";
    player.troops.clear();
    player.privileges.seals[SEAL_TRAINING_PRICE] = 4e9;
  });
  game.comeBack();

  game.selectBuilding(BARRACKS_TYPE);
  game.tap(text("ui_objAttrLayer_trainTroopsButton"));
  // Several purchases, as a single one would not show how fractions carry over from troop to
  // troop.
  for (int troop = 0; troop < 3; ++troop) game.tap("unit_icon/troop_1.png");
  tapQueueHead(game, "unit_icon/troop_1.png");
  game.play(1);
  const int held = global::g_mainPlayer.GetResource(COST_GOLD).stored;
  EXPECT_EQ(game.serverPlayer().purse.at(COST_GOLD), held);
  game.comeBack();
  EXPECT_EQ(global::g_mainPlayer.GetResource(COST_GOLD).stored, held);
}

}  // namespace
}  // namespace stockade
