// Two players on one server in a process of its own, as players meet: they log in, visit and raid each other.
#include <gmock/gmock.h>

#include "foundation/text_tools.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/processes.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Open ground beyond a village, where troops may land.
constexpr GridCell kOutside{22, 2};
constexpr int kDrops = 12;
constexpr double kFighting = 8;

std::string inQuotes(std::string_view text) { return fmt::format("\"{}\"", text); }

// A player in a process of its own, who says who he is.
struct Rival {
  explicit Rival(const ServerProcess& server) : drive(server.servicesUrl()) {}

  int playerId() { return toInteger(drive.run("me").at(0)).value(); }

  DriveProcess drive;
};

// A search offers real players first. The raider drops a few troops, lets them fight, and gives up.
void raidAsAnn(Journey& ann, const std::string& defender) {
  ann.tap(text("hud_attack"));
  ann.tap(text("searchRival"));
  ann.waitFor(defender);
  ann.waitFor(text("changeScene"));
  for (int drop = 0; drop < kDrops; ++drop) ann.tapTile(kOutside);
  ann.play(kFighting);
  ann.tap(text("endOfTheFight"));
  ann.tap(text("ui_okCancelLayer_ok"));
  ann.waitFor(text("ui_userlogin_ccLabelBackStr"));
  ann.tap(text("ui_userlogin_ccLabelBackStr"));
  ann.waitForVillage();
}

void raidAsRival(Rival& bob, const std::string& defender) {
  // The raid opens the notice board, and a raided village must be repaired before it raids.
  bob.drive.run("tap " + inQuotes(text("ui_buildingCancelUpgradeLayer_t_buttonCommit")));
  bob.drive.run("tap " + inQuotes(text("ui_objAttrLayer_repairBuilding_repair")));
  bob.drive.run("tap \"home_icon_2/close.png\"");
  bob.drive.run("tap " + inQuotes(text("hud_attack")));
  bob.drive.run("tap " + inQuotes(text("searchRival")));
  bob.drive.run("wait " + inQuotes(defender));
  bob.drive.run("wait " + inQuotes(text("changeScene")));
  for (int drop = 0; drop < kDrops; ++drop) bob.drive.run(fmt::format("tap-tile {} {}", kOutside.x, kOutside.y));
  bob.drive.run(fmt::format("frames {}", static_cast<int>(kFighting * 30)));
  bob.drive.run("tap " + inQuotes(text("endOfTheFight")));
  bob.drive.run("tap " + inQuotes(text("ui_okCancelLayer_ok")));
  bob.drive.run("tap " + inQuotes(text("ui_userlogin_ccLabelBackStr")));
  bob.drive.run("wait-village");
}

TEST(TwoPlayers, LogInVisitAndRaidEachOther) {
  ServerProcess server({"--preset", "late"});
  Rival bob(server);
  bob.drive.run("login bobbyb01");
  const int bobId = bob.playerId();

  Journey ann({.preset = Preset::kLate, .services = server.servicesUrl()});
  ann.login("annabel1");
  const int annId = g_mainPlayer.playerId_;

  // Both are online: they visit each other.
  ann.visit(bobId);
  ann.waitFor("bobbyb01");
  bob.drive.run(fmt::format("visit {}", annId));
  bob.drive.run("wait \"annabel1\"");
  bob.drive.run("tap " + inQuotes(text("ui_home_return_home")));
  bob.drive.run("wait-village");
  ann.tap(text("ui_home_return_home"));
  ann.waitForVillage();

  // One who is online cannot be raided, so each leaves the game while the other raids.
  bob.drive.run("restart");
  raidAsAnn(ann, "bobbyb01");
  ann.restartClient();
  bob.drive.run("login bobbyb01");
  raidAsRival(bob, "annabel1");
  ann.login("annabel1");
  ann.waitFor(text("ui_objAttrLayer_repairBuilding_repair"));  // Bob's raid left ruins.
}

}  // namespace
}  // namespace stockade
