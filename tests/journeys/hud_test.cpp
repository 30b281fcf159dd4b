#include <gmock/gmock.h>

#include "foundation/constants/buildings.h"
#include "foundation/text/text_tools.h"
#include "server/player/records.h"
#include "server/world/presets.h"
#include "session/net/connection_events.h"
#include "session/village/home.h"
#include "session/village/visits.h"
#include "tests/support/drive/journey.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "widgets/dialogs/sure_dialog.h"

namespace stockade {
namespace {

TEST(Hud, ARaidedVillageIsRepairedForGemsAndAVisitLeadsHomeAgain) {
  Journey game({.preset = Preset::kLate});
  game.login();
  game.waitFor("vip/vip_badge_6.png");
  game.waitFor(groupedDigits(server::powerOf(game.serverPlayer())));

  game.editPlayer([](server::Player& player) {
    for (int i = 0; i < 12; ++i) player.buildings[i].repairLeft = 170;
  });
  const int gems = game.serverPlayer().purse.at(COST_GEMS);
  game.comeBack();
  EXPECT_FALSE(game.shows(text("ui_home_ccLabelBuilder")));
  game.waitFor("6");
  game.tap(text("ui_objAttrLayer_repairBuilding_repair"));
  game.waitFor(text("ui_objAttrLayer_repairBuilding_repairTipsText"));
  game.tap("home_icon_2/close.png");
  game.waitFor(tools::insertCharIntoNumStr(gems - 6));
  EXPECT_TRUE(game.shows(text("ui_home_ccLabelBuilder")));

  visits::onVisitFriend(server::robotId(4, 0));
  game.waitFor("gohome.png");
  EXPECT_FALSE(game.shows("tester") || game.shows("shop.png"));
  game.tap("gohome.png");
  game.waitFor("tester");
  game.waitFor("vip/vip_badge_6.png");
  EXPECT_TRUE(global::isOwnHome());
}

// A building's bar offers the repair of the whole village for the banner's price, which falls as the repair runs; once
// paid, the tip that tells it floats over the dialog's window and not over its words.
TEST(Hud, ABuildingsRepairButtonAsksTheBannersPriceAsItFalls) {
  Journey game({.preset = Preset::kLate});
  game.login();
  game.waitFor("vip/vip_badge_6.png");
  game.editPlayer([](server::Player& player) {
    for (int i = 0; i < 12; ++i) player.buildings[i].repairLeft = 170;
  });
  game.comeBack();
  game.waitFor("6");
  const auto countOf = [](std::string_view price) {
    return std::ranges::count_if(lookAround(), [&](const Sighting& seen) { return seen.name == price; });
  };
  const auto sixes = countOf("6");
  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.play(1);
  ASSERT_EQ(countOf("6"), sixes + 1) << "the bar and the banner ask 6 gems";
  game.play(60);
  EXPECT_EQ(countOf("6"), sixes - 1);
  EXPECT_EQ(countOf("4"), 2);

  const int gems = game.serverPlayer().purse.at(COST_GEMS);
  game.tap(text("ui_objAttrLayer_repairBuilding_repair"));
  game.waitFor(text("ui_objAttrLayer_repairBuilding_repairTipsText"));
  EXPECT_EQ(game.serverPlayer().purse.at(COST_GEMS), gems - 4);
  const auto inDialog = [](const Node* node) {
    while (node && node != ui_sureLayer_t::g_layer.get()) node = node->parent();
    return node != nullptr;
  };
  for (int i = 0; i < 4; ++i) {
    game.play(0.4);
    const std::vector<Sighting> seen = lookAround();  // From the back to the front.
    const auto words = std::ranges::find(seen, text("ui_objAttrLayer_repairBuilding_repairTipsText"), &Sighting::name);
    ASSERT_NE(words, seen.end());
    for (const Sighting& over : std::ranges::subrange(words + 1, seen.end())) {
      if (over.kind == Sighting::Kind::Text && !inDialog(over.node)) {
        EXPECT_FALSE(over.area.intersects(words->area)) << over.name << " lies over the dialog's words";
      }
    }
  }
}

// What the HUD draws over the village takes the touches there: a tap on the trophies, the builders or the bonus badge
// selects no building behind them.
TEST(Hud, ItsCountersTakeTheTapsThatWouldSelectABuildingBehind) {
  Journey game({.preset = Preset::kLate});
  game.login();
  game.waitFor("vip/vip_badge_6.png");
  land_t& land = *land_t::current();
  for (const std::string& counter :
       {groupedDigits(game.serverPlayer().cups), text("ui_home_ccLabelBuilder"), std::string("+0%")}) {
    const std::optional<Sighting> seen = lookFor(counter);
    ASSERT_TRUE(seen) << counter;
    const Point at = seen->area.center();
    for (int i = 0; i < 8 && !land.selection().getTouchObj(at); ++i) game.drag({500, 400}, {540, 350});
    ASSERT_TRUE(land.selection().getTouchObj(at)) << "no building lies behind " << counter;
    game.tap(flipped(at));
    game.play(1);
    EXPECT_FALSE(land.selection().selectedObj()) << counter;
  }
}

TEST(Hud, APlayerWhoTouchesAWindowIsNotTakenForIdle) {
  Journey game({.preset = Preset::kLate});
  game.login();
  game.tap("home_icon_2/settings.png");
  game.waitFor("settings/on_music.png");
  // As after a long read: half a minute short of the idle limit, and a touch that asks nothing of the server.
  global::lastOperateTime = 270;
  game.tap("settings/on_music.png");
  game.play(40);
  EXPECT_FALSE(global::isOffline);

  global::lastOperateTime = 270;
  game.play(40);
  EXPECT_TRUE(global::isOffline) << "without a touch the idle limit still holds";
}

}  // namespace
}  // namespace stockade
