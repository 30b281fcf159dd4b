// The monkey on the whole game. The long soaks run from the command line: see docs/journeys.md.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "config/tables/army.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/units.h"
#include "screens/battle/battle_scene.h"
#include "server/player/army.h"
#include "server/player/castle.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/holdings.h"
#include "tools/drive/processes.h"
#include "village/land/land.h"

namespace stockade {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Soak, ShortRunsOnEachPresetEndWithTheSameVillage) {
  for (const Preset preset : {Preset::kStarter, Preset::kLate}) {
    Journey game({.preset = preset});
    game.login();
    game.soak(3, 200);
  }
}

// A refusal whose answer tells the player why is the game at work; any other fails the soak at the move that met it.
TEST(Soak, ARefusalThatNoAnswerTellsFailsAtItsMove) {
  constexpr int kNoSuchGift = 999;
  for (const bool told : {true, false}) {
    SCOPED_TRACE(told ? "told" : "untold");
    Journey game({.preset = Preset::kLate});
    game.login();
    ASSERT_FALSE(global::g_mainPlayer.VipReward.contains(1));
    resmng::sendGsData(gamesvr::packGetVipReward(told ? 1 : kNoSuchGift));
    if (told) {
      game.soak(1, 1);
    } else {
      EXPECT_THAT([&] { game.soak(1, 1); },
                  ThrowsMessage<ScriptError>(HasSubstr("move 0 of seed 1: the server refused what the client should "
                                                       "not have asked: request 0x1005 of player")));
    }
  }
}

// A raid in full swing when the server drops the line, as it drops a client that has been silent or slow too long:
// the player is told, comes home through a new login, and raids again there.
TEST(Soak, ARaidWhoseLineIsDroppedEndsAtHomeAndTheNextRaidPlays) {
  constexpr GridCell kOutside{22, 2};
  constexpr int kDrops = 20;
  Journey game({.preset = Preset::kLate});
  game.login();
  for (const bool dropped : {true, false}) {
    SCOPED_TRACE(dropped ? "the dropped raid" : "the next raid");
    game.tap(text("hud_attack"));
    game.tap(text("searchRival"));
    game.waitFor(text("changeScene"));
    for (int drop = 0; drop < kDrops; ++drop) game.tapTile(kOutside);
    game.play(4);
    if (dropped) {
      game.server().drop();
      game.tap(text("ui_network_ccLabelRetryStr"));
    } else {
      game.tap(text("endOfTheFight"));
      game.tap(text("ui_okCancelLayer_ok"));
      game.tap(text("ui_userlogin_ccLabelBackStr"));
    }
    game.waitForVillage();
    EXPECT_FALSE(ui_battle_t::g_layer);
    game.play(5);
  }
  EXPECT_EQ(game.serverPlayer().purse.at(COST_GEMS), global::g_mainPlayer.gem_);
}

// What the client holds and a new login does not bring back.
TEST(Soak, ANewLoginThatShowsAnotherVillageFails) {
  const struct {
    const char* fault;
    std::function<void(Journey&)> make;
  } cases[] = {
      {"gems", [](Journey& game) { game.editPlayer([](server::Player& player) { player.purse[COST_GEMS] += 7; }); }},
      {"clan", [](Journey&) { global::g_mainPlayer.clanId_ = 777; }},
      {"the clan castle's troops",
       [](Journey& game) {
         game.editPlayer(
             [](server::Player& player) { ++player.castle.troops[config::getArmyConfig(ARMY_BARBARIAN, 1).id]; });
       }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.fault);
    Journey game({.preset = Preset::kLate});
    game.login();
    each.make(game);
    EXPECT_THAT([&] { game.soak(1, 0); }, ThrowsMessage<ScriptError>(HasSubstr(each.fault)));
  }
}

std::vector<int> obstacleIds() {
  std::vector<int> ids;
  for (const auto& [id, building] : land_t::homeLand()->objects().buildings()) {
    if (building->is(BUILDING_TYPE_OBSTACLES)) ids.push_back(id);
  }
  return ids;
}

struct Clearing {
  int id = 0;
  int seconds = 0;
};

// Of the obstacles at home, the one that is cleared soonest, whose clearing has begun.
Clearing clearQuickest(Journey& game) {
  const std::vector<int> obstacles = obstacleIds();
  if (obstacles.empty()) fail("no obstacle at home");
  const auto& buildings = land_t::homeLand()->objects().buildings();
  const int quickest =
      *std::ranges::min_element(obstacles, {}, [&](int id) { return buildings.at(id)->configData->build_time; });
  const obj_t& obstacle = *buildings.at(quickest);
  game.tapTile(
      {obstacle.origin().x + obstacle.configData->width / 2, obstacle.origin().y + obstacle.configData->height / 2});
  game.tap(text("ui_objAttrLayer_removeButton"));
  game.tap(text("ui_okCancelLayer_ok"));
  return {quickest, obstacle.configData->build_time};
}

// A server in another process goes by the real clock. A client whose clock ran ahead of it with the frames saw the
// clearing end where the server had not, and the new login showed the obstacle again.
TEST(Soak, AClearingThatTheClientSawEndIsOverOnAServerInAnotherProcess) {
  ServerProcess server({"--preset", "late"});
  Journey game({.preset = Preset::kLate, .services = server.servicesUrl(), .keepsRealTime = true});
  game.login();
  const Clearing clearing = clearQuickest(game);
  game.play(clearing.seconds + 1);
  ASSERT_EQ(std::ranges::count(obstacleIds(), clearing.id), 0);
  game.soak(1, 0);
}

// The home's works go on under a window that hides the whole board, as the server's do: a clearing that ends while
// the battle log is open is over then, and a new login shows the same.
TEST(Soak, AClearingThatEndsUnderAWindowIsOverWhenItCloses) {
  Journey game({.preset = Preset::kLate});
  game.login();
  const Clearing clearing = clearQuickest(game);
  game.tapTile({22, 2});  // Open ground, which puts the obstacle's action bar away.
  game.play(1);
  if (!game.shows("home_icon_2/email.png")) game.tap("home_icon_2/cross_ground.png");  // The folded buttons.
  game.play(1);
  game.tap("home_icon_2/email.png");
  game.play(1);
  ASSERT_TRUE(land_t::homeLand()->isCovered()) << "the battle log leaves the home in sight";
  game.play(clearing.seconds + 1);
  // Already under the window, as what it offers is priced by what the works have done.
  EXPECT_EQ(std::ranges::count(obstacleIds(), clearing.id), 0) << "the clearing waited for the battle log to close";
  game.tap("home_icon_2/close.png");
  game.play(1);
  EXPECT_EQ(std::ranges::count(obstacleIds(), clearing.id), 0) << "the clearing stood still under the battle log";
  game.soak(1, 0);
}

// The clan's robots give to an open call every little while, also while a new login loads: the castle then holds
// that troop beside those that the client held, and the soak takes it so. It once failed such runs.
TEST(Soak, TroopsGivenAfterTheLastLookCountBesideThoseThatTheClientHeld) {
  constexpr double kClanLifeSeconds = 20;
  constexpr int kMostTurns = 12;
  Journey game({.preset = Preset::kVeteran});
  game.login();
  game.tap(text("ui_buildingCancelUpgradeLayer_t_buttonCommit"));  // The raids while it was away.
  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.tap("home_icon_2/request.png");
  game.play(1);
  game.rememberHoldings();
  const int held = server::castleSpace(game.serverPlayer());
  game.comeBack();
  for (int turn = 0; turn < kMostTurns && server::castleSpace(game.serverPlayer()) == held; ++turn) {
    game.play(kClanLifeSeconds);
  }
  ASSERT_GT(server::castleSpace(game.serverPlayer()), held) << "no robot gave to the call";
  game.expectHoldings("the player");
}

// A unit that is made while a new login loads stays in its producer: a troop for which the camps have no room waits
// in the barracks, and a brewed spell stands in its factory. Either is still the army that the client held. Such a
// troop once failed the soak of two players.
TEST(Soak, AUnitMadeWhileANewLoginLoadsCountsAsTheClientHeldIt) {
  const struct {
    const char* unit;
    int producer;
    int type;
  } cases[] = {
      {"a troop that waits for room in the camps", BARRACKS_TYPE, ARMY_DRAGON},
      {"a brewed spell", SPELLFACTORY_TYPE, ARMY_SPELL_LIGHTNING},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.unit);
    Journey game({.preset = Preset::kLate});
    game.login();
    // The camps are full, and the producer's whole queue is a single unit that takes minutes, just begun.
    game.editPlayer([&each](server::Player& player) {
      player.troops[ARMY_BARBARIAN] += server::freeHousing(player);
      for (server::Building& building : player.buildings) {
        if (!building.is(BARRACKS_TYPE) && !building.is(SPELLFACTORY_TYPE)) continue;
        building.production = server::Production{};
      }
      const auto producer = std::ranges::find_if(
          player.buildings, [&each](const server::Building& building) { return building.is(each.producer); });
      ASSERT_NE(producer, player.buildings.end());
      producer->production->queue = {{.unit_type = each.type, .unit_count = 1}};
    });
    game.comeBack();
    game.rememberHoldings();
    game.editPlayer([&each](server::Player& player) {
      const auto producer = std::ranges::find_if(player.buildings, [&each](const server::Building& building) {
        return building.is(each.producer) && !building.production->queue.empty();
      });
      ASSERT_NE(producer, player.buildings.end());
      server::finishUnit(player, *producer);
      ASSERT_EQ(producer->production->queue.front().unit_storedcount, 1) << "the unit left its producer";
    });
    game.comeBack();
    game.expectHoldings("the player");
  }
}

// Of the chat, a new login may drop the oldest of a full list, but nothing newer, and show nothing twice.
TEST(Soak, TheChatOfANewLoginLosesAndDoublesNothing) {
  const Said old{0, 7, 100, "old"};
  const Said mine{0, 9, 200, "mine"};
  const Said theirs{0, 7, 300, "theirs"};
  const auto inWorld = [](std::vector<Said> list) { return Holdings{.chat = {{0, std::move(list)}}}; };
  const struct {
    std::vector<Said> held;
    std::vector<Said> shown;
    int mostInList;
    std::optional<std::string> fault;
  } cases[] = {
      {{old, mine}, {old, mine, theirs}, 50, std::nullopt},
      {{old, mine}, {mine, theirs}, 2, std::nullopt},  // The full list let the oldest go.
      {{old, mine}, {old, theirs}, 50, "the message \"mine\" of player 9 in channel 0"},
      {{old, mine}, {old, theirs}, 2, "the message \"mine\" of player 9 in channel 0"},
      {{mine}, {mine, theirs, mine}, 50, "the message \"mine\" twice in channel 0"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(chatFault(inWorld(each.held), inWorld(each.shown), each.mostInList), each.fault);
  }
}

}  // namespace
}  // namespace stockade
