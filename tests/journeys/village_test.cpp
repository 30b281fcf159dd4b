/*
 * Plays life at home through the client's own buttons and checks the outcome against the server's
 * record of the player. The client's side is read from g_mainPlayer, global::homeData and land_t,
 * the server's from serverPlayer(), which is asked again whenever a later state is wanted. The
 * helpers stand for repeated taps: buy and upgrade start a purchase, confirm answers the dialog
 * that follows, and finishNow ends work under way. The newcomer's and the old hand's plays both
 * end with a server restart and a comparison of what came back; the collecting test compares
 * purses after each collect instead.
 */
#include <gmock/gmock.h>

#include "config/tables/buildings.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/units.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/drive/journey.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/pieces/badges.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// What a restart must give back: every object of the village where it stood, and the purse.
struct Books {
  std::vector<std::tuple<int, int, int, int>> village;  // Id, row, tile.
  int gold = 0;
  int elixir = 0;
  int gems = 0;
  bool operator==(const Books&) const = default;
};

// Reads what the client holds, not the server's record, so after a restart it shows what the
// server really sent back.
Books books() {
  Books kept{.gold = g_mainPlayer.GetResource(COST_GOLD).stored,
             .elixir = g_mainPlayer.GetResource(COST_ELIXIR).stored,
             .gems = g_mainPlayer.gem_};
  for (const auto& [id, object] : land_t::current()->objects().buildings()) {
    kept.village.emplace_back(id, object->data().buildingId, object->data().x, object->data().y);
  }
  // Sorted, so that two books compare equal whatever order the land lists its objects in.
  std::ranges::sort(kept.village);
  return kept;
}

void expectBooksAreKept(Journey& game) {
  game.play(1);
  const Books before = books();
  game.restartServer();
  game.comeBack();
  game.play(1);
  const Books after = books();
  // The village and the purse are compared apart, so a failure tells which of them was lost.
  EXPECT_EQ(after.village, before.village);
  EXPECT_EQ(std::tuple(after.gold, after.elixir, after.gems), std::tuple(before.gold, before.elixir, before.gems));
}

int countOf(const server::Player& player, int subType) {
  return static_cast<int>(std::ranges::count_if(player.buildings, [&](const auto& b) { return b.is(subType); }));
}

// The cancel button stands beside the tick of a placement.
void cancelPlacement(Journey& game) {
  // Other things on the screen may use the same close picture, so the name alone does not find the
  // button. Of the tappable ones within 5 points of the tick's height, the nearest sideways wins:
  // with the tick at x 400 and candidates at 460 and 900, the one at 460 is kept.
  game.waitFor("dagou.png");
  const Point tick = lookFor("dagou.png")->area.center();
  std::optional<Point> cancel;
  for (const Sighting& seen : lookAround()) {
    const Point at = seen.area.center();
    if (seen.tappable && seen.name == "home_icon_2/close.png" && std::abs(at.y - tick.y) < 5 &&
        (!cancel || std::abs(at.x - tick.x) < std::abs(cancel->x - tick.x))) {
      cancel = at;
    }
  }
  ASSERT_TRUE(cancel);
  game.tap(flipped(*cancel));
}

void buy(Journey& game, std::string_view categoryKey, const std::string& name) {
  game.tap("shop.png");
  game.tap(text(categoryKey));
  game.tap(name);
}

// The button is found by the price written on it, so the price must be spelt as the screen shows
// it, with its comma: "1,800".
void upgrade(Journey& game, int subType, const std::string& price) {
  game.selectBuilding(subType);
  game.tap(text("ui_objAttrLayer_upgradeButton"));
  game.tap(price);
}

// The green button of the dialog in front.
void confirm(Journey& game) {
  // The dialog must be open by the end of these frames, since its layer is used directly in the
  // next step.
  game.frames(10);
  game.tap(flipped(ui_sureLayer_t::g_layer->okButton().worldBounds().center()));
  game.play(1);
}

// The building must already be under work, or it has no such button to offer; hence each call
// follows an upgrade.
void finishNow(Journey& game, int subType) {
  game.selectBuilding(subType);
  game.tap(text("ui_objAttrLayer_upgradeImmediateButton"));
  game.waitFor(text("ui_finish_now_title"));
  confirm(game);
}

TEST(Village, ANewcomerNamesItselfBuildsCollectsUpgradesClearsAndTrains) {
  Journey game({.settings = {"g_isCloseGuide=true"}});
  game.login();
  // As it opens: a builder at each hut, the hero at its station, the camp's troops and the gems.
  const MapObjects& village = land_t::current()->objects();
  for (const obj_t* hut : village.getBuildingsByType(HUTOFBUILDER_TYPE)) EXPECT_TRUE(hut->npc_);
  EXPECT_TRUE(village.getBuildingsByType(HERO_STATION).front()->building().GetLinkHero());
  EXPECT_EQ(village.defNPCs().size(), 5u);
  EXPECT_TRUE(game.shows("2/2"));
  EXPECT_TRUE(game.shows("505"));
  game.fill(1, "Marigold");
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.waitFor("Marigold");
  EXPECT_EQ(game.serverPlayer().profile.name, "Marigold");

  buy(game, "shopLayer_t_title_resources", config::getBuildingConfig(GOLDMINE_TYPE, 1).name);
  game.tap("dagou.png");
  buy(game, "shopLayer_t_title_defenses", config::getBuildingConfig(WALL_TYPE, 1).name);
  // Each tick sets one wall and offers the next. After three ticks a fourth wall still hangs in
  // the air, and it must be cancelled for the server to count three.
  for (int i = 0; i < 3; ++i) game.tap("dagou.png");
  cancelPlacement(game);
  game.play(12);
  EXPECT_EQ(countOf(game.serverPlayer(), GOLDMINE_TYPE), 2);
  EXPECT_EQ(countOf(game.serverPlayer(), WALL_TYPE), 3);

  const int gold = game.serverPlayer().purse.at(COST_GOLD);
  // Choosing the mine is enough to collect from it: no button is tapped between the two readings
  // of the purse.
  game.selectBuilding(GOLDMINE_TYPE);
  game.play(1);
  EXPECT_GT(game.serverPlayer().purse.at(COST_GOLD), gold);
  EXPECT_EQ(g_mainPlayer.GetResource(COST_GOLD).stored, game.serverPlayer().purse.at(COST_GOLD));

  game.selectBuilding(BARRACKS_TYPE);
  game.tap(text("ui_objAttrLayer_trainTroopsButton"));
  for (int i = 0; i < 3; ++i) game.tap("unit_icon/troop_1.png");
  game.tap("home_icon_2/close.png");
  game.play(90);
  // The five troops of the start and the three just trained.
  EXPECT_EQ(game.serverPlayer().troops.at(ARMY_BARBARIAN), 8);

  upgrade(game, TOWNHALL_TYPE, "700");
  finishNow(game, TOWNHALL_TYPE);
  upgrade(game, CANNON_TYPE, "600");
  finishNow(game, CANNON_TYPE);
  // Read after both finishes, which are paid for too, so that the fall checked below belongs to
  // the gold bought for the third level.
  const int gems = game.serverPlayer().purse.at(COST_GEMS);
  upgrade(game, CANNON_TYPE, "1,800");
  confirm(game);
  game.play(1);
  EXPECT_LT(game.serverPlayer().purse.at(COST_GEMS), gems);
  const server::Player grown = game.serverPlayer();
  // Returns a copy of the first building of the type. The search result is used unchecked, so the
  // player must own one.
  const auto first = [&grown](int subType) {
    return *std::ranges::find_if(grown.buildings, [subType](auto& b) { return b.is(subType); });
  };
  EXPECT_EQ(first(TOWNHALL_TYPE).row().level, 2);
  EXPECT_FALSE(first(TOWNHALL_TYPE).isUnderWork());
  EXPECT_EQ(first(CANNON_TYPE).row().level, 2);  // And on its way to the third, paid with the gold bought.
  EXPECT_TRUE(first(CANNON_TYPE).isUnderWork());

  // Asks the server anew at each call, so the same function serves before and after the clearing.
  const auto obstacles = [&game] {
    std::vector<server::Building> found;
    std::ranges::copy_if(game.serverPlayer().buildings, std::back_inserter(found),
                         [](const server::Building& b) { return b.row().type == BUILDING_TYPE_OBSTACLES; });
    return found;
  };
  const server::Building stone = obstacles().front();
  // The middle tile of the obstacle: one that is 3 wide at x 10 is tapped at 10 + 3 / 2 = 11.
  game.tapTile({stone.x + stone.row().width / 2, stone.y + stone.row().height / 2});
  game.tap(text("ui_objAttrLayer_removeButton"));
  game.tap(text("ui_okCancelLayer_ok"));
  confirm(game);  // The gold for it.
  // Clearing takes the row's build time; two seconds more let the server book it.
  game.play(stone.row().build_time + 2.0);
  EXPECT_EQ(std::ranges::count(obstacles(), stone.id, &server::Building::id), 0);

  expectBooksAreKept(game);
}

// The server counts again what a collector made from the seconds of production that the client names, and so books
// what the client shows to the unit: where a unit takes more than a second, and where a second makes two or three,
// whose collects after the first start from a part of a unit carried over, so that two of the client's counts a second
// apart could name the same whole second.
TEST(Village, CollectingBooksWhatTheClientShowsToTheUnit) {
  const struct {
    BuildingSubType type;
    int level;
    CostType resource;
  } cases[] = {
      {ELIXIRCOLLECTOR_TYPE, 6, COST_ELIXIR},  // 2,100 an hour.
      {GOLDMINE_TYPE, 3, COST_GOLD},           // 3,000 an hour.
      {GOLDMINE_TYPE, 9, COST_GOLD},           // 8,700 an hour.
      {GOLDMINE_TYPE, 10, COST_GOLD},          // 10,000 an hour.
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.level);
    Journey game({.settings = {"g_isCloseGuide=true"}});
    game.login();
    // The newcomer's gold mines are turned into the collector of the case, also where that makes
    // elixir. An empty yield and an empty purse leave nothing from before in the sums.
    game.editPlayer([&each](server::Player& player) {
      for (server::Building& mine : player.buildings) {
        if (!mine.is(GOLDMINE_TYPE)) continue;
        mine.rowId = config::getBuildingConfig(each.type, each.level).id;
        mine.yield = server::Yield{};
      }
      player.purse[each.resource] = 0;
    });
    // The edit was made on the server's side, so the client has to come in again to see it.
    game.comeBack();
    game.fill(1, "Marigold");
    game.tap(text("ui_network_ccLabelConfirmStr"));
    game.selectBuilding(each.type);
    // Uneven stretches leave different parts of a unit over. At 2,100 an hour, 23 seconds make
    // about 13.4 units: 13 are collected, and the rest must count towards the next collect on both
    // sides alike.
    for (const double seconds : {23, 37, 50, 61, 97, 100}) {
      game.play(seconds);
      game.tap(text("ui_objAttrLayer_collectButton"));
      game.play(1);
      EXPECT_EQ(g_mainPlayer.GetResource(each.resource).stored, game.serverPlayer().purse.at(each.resource))
          << "after " << seconds << " seconds";
    }
  }
}

// Made spells wait on the shelf of their factory.
int brewed(const server::Player& player, int spell) {
  // Adds up the stored counts of the spell over the queues of every building; entries of other
  // units add nothing, and a player with none gets 0.
  int count = 0;
  for (const server::Building& building : player.buildings) {
    for (const UnitEntry& entry : building.production->queue)
      count += entry.unit_type == spell ? entry.unit_storedcount : 0;
  }
  return count;
}

// The button under its caption.
void tapFinish(Journey& game, std::string_view captionKey) {
  game.waitFor(text(captionKey));
  // The 50 points are taken off before flipping, while y still grows upwards; after it the same
  // step would lead above the caption.
  game.tap(flipped(lookFor(text(captionKey))->area.center() - Point{0, 50}));
}

TEST(Village, AnOldHandBrewsResearchesBoostsSellsAndUsesTheBag) {
  constexpr int kPurse = 1;
  Journey game({.preset = Preset::kLate});
  game.login();

  const int spellsBefore = brewed(game.serverPlayer(), ARMY_SPELL_LIGHTNING);
  game.selectBuilding(SPELLFACTORY_TYPE);
  game.tap(text("ui_obj_attr_layer_t_createSpells"));
  // A spell's picture is numbered by its unit type less 100.
  game.tap("unit_icon/spell_" + std::to_string(ARMY_SPELL_LIGHTNING - 100) + ".png");
  tapFinish(game, "ui_spell_ccLabelFinishTraining");
  game.tap("home_icon_2/close.png");

  // Kept for the end of the test: the research is begun but not finished, so the level must still
  // be the same after the restart.
  const int archerLevel = global::homeData.armyLevel.at(ARMY_ARCHER);
  game.selectBuilding(LABORATORY_TYPE);
  game.tap(text("ui_objAttrLayer_researchButton"));
  game.tap("unit_icon/troop_2.png");
  game.tap("home_icon_2/green_button.png");
  game.waitFor(text("ui_laboratory_upgrade"));
  game.tap("home_icon_2/close.png");
  game.play(1);
  EXPECT_EQ(game.serverPlayer().researchType, ARMY_ARCHER);

  // Read after the spell has been finished, so that the fall can be put down to the boost.
  const int gems = game.serverPlayer().purse.at(COST_GEMS);
  // The id found here picks out the same mine in the server's record, which may hold several.
  const int mine = game.selectBuilding(GOLDMINE_TYPE);
  game.tap(text("ui_objAttrLayer_boostButton"));
  game.waitFor(text("ui_boost_production_title"));
  confirm(game);
  const server::Player boosted = game.serverPlayer();
  EXPECT_GT(std::ranges::find(boosted.buildings, mine, &server::Building::id)->boostLeft, 0);
  EXPECT_LT(boosted.purse.at(COST_GEMS), gems);

  const int gold = game.serverPlayer().purse.at(COST_GOLD);
  // The id is kept because the sale removes the building, and the server's list is then searched
  // for it.
  const int brazier = game.selectBuilding(FIRE_TORCH);
  game.tap(text("ui_objAttrLayer_sellButton"));
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(1);
  const server::Player sold = game.serverPlayer();
  EXPECT_EQ(std::ranges::count(sold.buildings, brazier, &server::Building::id), 0);
  EXPECT_GT(sold.purse.at(COST_GOLD), gold);

  game.tap("home_icon_2/cross_ground.png");  // The buttons have made way for the bar.
  game.tap("home_icon_2/backpack.png");
  game.tap(goodsIconFrame(kPurse));
  game.tap(text("stringUse"));
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(1);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(kPurse), 0);  // The pop-up offers the whole stack.
  // A used-up stack leaves the bag altogether instead of staying as an entry of zero.
  EXPECT_FALSE(game.serverPlayer().bag.contains(kPurse));
  game.tap("home_icon_2/close.png");

  expectBooksAreKept(game);
  // Checked after the restart, so the one new spell must have outlived it on the factory's shelf.
  EXPECT_EQ(brewed(game.serverPlayer(), ARMY_SPELL_LIGHTNING), spellsBefore + 1);
  EXPECT_EQ(global::homeData.armyLevel.at(ARMY_ARCHER), archerLevel);
}

}  // namespace
}  // namespace stockade
