// Two players on one server in a process of its own, as players meet: they visit and raid each other, and the raided
// one finds the raid in the defence log, watches it again and takes revenge; they challenge each other in the arena;
// then they join one clan, where one asks for troops and the other gives them, talk in every channel, befriend each
// other and give each other bread in their mines. Then both come back to a server that has been restarted, and each
// finds what it had, the arena's places and log too.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <cstdlib>
#include <ctime>

#include "config/pictures.h"
#include "config/tables/army.h"
#include "engine/engine.h"
#include "foundation/constants/buildings.h"
#include "foundation/text/text_tools.h"
#include "screens/arena/arena_ladder.h"
#include "screens/arena/arena_screen.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/donation_popup.h"
#include "screens/mine/mine_heap_layer.h"
#include "session/arena/arena.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_state.h"
#include "session/friends/friends.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/journeys/clan_steps.h"
#include "tests/journeys/friend_steps.h"
#include "tests/journeys/mine_visits.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/battle_steps.h"
#include "tools/drive/processes.h"
#include "tools/sight/sight.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/layout/panels.h"

namespace stockade {
namespace {

using battle_steps::playUntilShown;
using global::g_mainPlayer;

// Open ground beyond a village, where troops may land.
constexpr GridCell kOutside{22, 2};
constexpr int kDrops = 12;
constexpr double kFighting = 8;
constexpr double kLongestBattle = 240;
// An arena fight puts in every troop, hero and spell at one spot; a bar holds fewer than this.
constexpr int kMostDrops = 400;
// A challenge between the two leaves troops for the next challenge and the clan's call.
constexpr int kDropsOnRival = 30;
constexpr int kExaminerPlace = 3;
constexpr double kWaitLimit = 60;  // Of a "wait", in seconds of play.
constexpr int kFramesPerSecond = 30;
// Where a figure's body stands above its place on the ladder, in points.
constexpr double kBodyAbovePlace = 30;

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

std::string tapAt(Point pixel) { return fmt::format("tap {} {}", pixel.x, pixel.y); }

// Where the repair's dialog, which stands in the board's middle, has its close, in the pixels of a shot: a reminder at
// the side, which the home may open by then, has a close of its own.
Point repairCloseAt() {
  const Ref<Window> window = make<Window>(kDialogSize, "", [] {});
  return flipped(kBoard.center() - kDialogSize.center() + window->closeButton().position());
}

// A raid opens the notice board at the next login, and a raided village must be repaired before it raids.
void repairAfterRaid(Rival& bob) {
  bob.drive.run("tap " + inQuotes(text("ui_buildingCancelUpgradeLayer_t_buttonCommit")));
  bob.drive.run("tap " + inQuotes(text("ui_objAttrLayer_repairBuilding_repair")));
  bob.drive.run("wait " + inQuotes(text("ui_objAttrLayer_repairBuilding_repairTipsText")));
  bob.drive.run(tapAt(repairCloseAt()));
  bob.drive.run("wait-village");
}

void raidAsRival(Rival& bob, const std::string& defender) {
  repairAfterRaid(bob);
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

void foundClan(Journey& ann) {
  clan_steps::foundClan(ann, "Wolfpack");
  ann.play(3);
  ann.tapTile(kOutside);  // Open ground, which puts the castle's action bar away.
}

void joinAndAskForTroops(Rival& bob) {
  bob.drive.run(fmt::format("select {}", static_cast<int>(ALLIANCE_CASTLE_TYPE)));
  bob.drive.run("tap \"home_icon_2/alliance.png\"");
  bob.drive.run("tap " + inQuotes(text("ui_join_clan_t_searchClans")));
  bob.drive.run("fill 1 \"wolf\"");
  bob.drive.run("tap " + inQuotes(text("ui_search_clans_t_search")));
  bob.drive.run("tap \"Wolfpack\"");
  bob.drive.run("tap " + inQuotes(text("ui_join_clan_t_join")));
  bob.drive.run("wait " + inQuotes(text("successJoinClan")));
  bob.drive.run("frames 90");
  bob.drive.run(fmt::format("select {}", static_cast<int>(ALLIANCE_CASTLE_TYPE)));
  bob.drive.run("tap \"home_icon_2/request.png\"");
  bob.drive.run("frames 5");
}

// Ann gives one unit from the call in the clan chat, and says so there.
void donate(Journey& ann, Rival& bob) {
  ann.tap("home_icon_2/chat_icon.png");
  ann.tap(text("ui_chat_t_clan_button"));
  ann.waitFor(text("chat_msg_node_t_donateButton"));
  ann.tap(text("chat_msg_node_t_donateButton"));
  ASSERT_TRUE(ui_donate_layer_t::g_layer);
  const int type = clan_steps::troopThatFits(ui_donate_layer_t::g_layer->need());
  ASSERT_GT(type, 0);
  ann.tap(std::string(global::soldierRes(type)));
  const int level = global::homeData.armyLevel.contains(type) ? global::homeData.armyLevel.at(type) : 1;
  bob.drive.run("wait " + inQuotes(text("receiveDonate", "annabel1", global::armyConfig(type, level)->name)));
  if (ui_donate_layer_t::g_layer) ann.tap(Point{512, 20});  // Outside, which closes it.
  ann.frames(2);
}

void say(Journey& ann, const std::string& words) {
  ann.fill(1, words);
  ann.tap(text("ui_chat_t_send"));
  ann.waitFor(words);
}

void closeChat(Journey& ann) {
  ann.tap("home_icon_2/close.png");
  ann.frames(5);
}

// In the clan and in the world; Bob answers in private, and Ann asks him to be her friend from his line.
void talk(Journey& ann, Rival& bob) {
  say(ann, "Wall duty tonight");
  ann.tap(text("ui_chat_t_global_button"));
  say(ann, "Hello from Ann");
  bob.drive.run("tap \"home_icon_2/chat_icon.png\"");
  bob.drive.run("tap " + inQuotes(text("ui_chat_t_clan_button")));
  bob.drive.run("wait \"Wall duty tonight\"");
  bob.drive.run("tap " + inQuotes(text("ui_chat_t_global_button")));
  bob.drive.run("wait \"Hello from Ann\"");
  bob.drive.run("tap \"chat/tips_icon.png\"");
  bob.drive.run("tap " + inQuotes(text("ui_friend_t_privateChat")));
  bob.drive.run("fill 1 \"Psst, Ann\"");
  bob.drive.run("tap " + inQuotes(text("ui_chat_t_send")));
  bob.drive.run("wait \"Psst, Ann\"");
  bob.drive.run("tap \"home_icon_2/close.png\"");
  ann.waitFor("Psst, Ann");
  ann.tap("chat/tips_icon.png");
  ann.tap(text("ui_friend_t_addFriend"));
  ann.waitFor(text("successAddFriend"));
  closeChat(ann);
  ASSERT_FALSE(ui_chat_t::instance);
}

// Bob takes Ann from the players that the search offers him.
void befriendAnn(Rival& bob) {
  bob.drive.run("restart");  // Back to a home with no building chosen.
  bob.drive.run("login bobbyb01");
  bob.drive.run("tap \"home_icon_2/friends.png\"");
  for (const std::string& step : friend_steps::befriendCommands("annabel1")) bob.drive.run(step);
  bob.drive.run("tap \"home_icon_2/close.png\"");
  bob.drive.run("wait-village");
}

bool isReplaying() { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; }

// Ann repairs what Bob's raid left, finds it in her defence log, watches it again and takes revenge while he is away.
void watchAndAvenge(Journey& ann, Rival& bob, int bobId) {
  ann.tap(text("ui_buildingCancelUpgradeLayer_t_buttonCommit"));
  ann.tap(text("ui_objAttrLayer_repairBuilding_repair"));
  // The dialog's own close: a reminder at the side, which the home may open by then, has one too.
  ann.waitFor(text("ui_objAttrLayer_repairBuilding_repairTipsText"));
  ann.tap(flipped(ui_sureLayer_t::g_layer->closeButton().worldBounds().center()));
  ann.waitForVillage();
  ann.tap("home_icon_2/email.png");
  ann.waitFor("bobbyb01");
  ASSERT_FALSE(global::battlelog.empty());
  EXPECT_EQ(global::battlelog.back().playerId, bobId);
  ann.tap(text("ui_battleLogLayer_ccLabelReplay"));
  ann.waitUntil("the replay", [] { return isReplaying(); });
  playUntilShown(ann, text("ui_home_return_home"));
  ann.tap(text("ui_home_return_home"));
  ann.waitForVillage();

  bob.drive.run("restart");
  ann.tap("home_icon_2/email.png");
  ann.tap(text("ui_battleLogLayer_ccLabelRevenge"));
  ann.waitFor(text("endOfTheFight"));
  ASSERT_TRUE(ui_battle_t::g_layer);
  for (int drop = 0; drop < kDrops; ++drop) ann.tapTile(kOutside);
  ann.play(kFighting);
  ann.tap(text("endOfTheFight"));
  ann.tap(text("ui_okCancelLayer_ok"));
  ann.tap(text("ui_userlogin_ccLabelBackStr"));
  ann.waitForVillage();
  EXPECT_EQ(global::battlelog.back().isRevenge, REVENGE_TAKEN);
}

// The arena: each beats the examiner, and the one below challenges the one above.

Point placePixel(int place) {
  const Point board = ArenaLadder::placePoint(kChallengePage, place);
  return {board.x, kBoard.height - board.y - kBodyAbovePlace};
}

int ownRank() {
  const auto own = std::ranges::find(arena::canChallengeList, g_mainPlayer.playerId_, &arenaPlayerData::playerId);
  return own == arena::canChallengeList.end() ? 0 : own->rank;
}

bool arenaIsOpen() { return ui_arena_t::g_layer != nullptr; }

void waitForLadder(Journey& ann) {
  ann.waitUntil("the ladder", [] {
    return arenaIsOpen() && !arena::canChallengeList.empty() && !ui_arena_t::g_layer->ladder().isLocked();
  });
}

// Troops at one spot until the bar is empty or `drops` have gone, the fight to its end, and home, where the arena
// opens again.
void fightInArena(Journey& ann, int drops) {
  ann.waitUntil("the battle", [] { return ui_battle_t::g_layer != nullptr; });
  for (int drop = 0; drop < drops; ++drop) {
    const ui_battle_t* battle = ui_battle_t::g_layer.get();
    const ui_choiceSoldierLayer_t* bar = battle ? battle->deployBar() : nullptr;
    if (!bar || bar->isNoSoldier()) break;
    ann.tapTile(kOutside);
  }
  playUntilShown(ann, text("ui_userlogin_ccLabelBackStr"));
  ann.tap(text("ui_userlogin_ccLabelBackStr"));
  ann.waitUntil("the arena again", arenaIsOpen);
}

void challengeAsAnn(Journey& ann, int place, int drops) {
  ann.tap(placePixel(place));
  ann.tap("arena/arena_challenge_button.png");
  fightInArena(ann, drops);
  waitForLadder(ann);
}

void enterArena(Journey& ann) {
  ann.tap("home_icon_2/arena.png");
  ann.waitFor(text("ui_arena_t_assess"));
  challengeAsAnn(ann, kExaminerPlace, kMostDrops);  // The examiner's battle spends nothing.
}

void closeArena(Journey& ann) {
  ann.tap("home_icon_2/close.png");
  ann.waitForVillage();
}

void fightInArenaAsRival(Rival& bob, int drops) {
  bob.drive.run("wait " + inQuotes(text("endOfTheFight")));
  for (int drop = 0; drop < drops; ++drop) bob.drive.run(fmt::format("tap-tile {} {}", kOutside.x, kOutside.y));
  bob.drive.run(fmt::format("frames {}", static_cast<int>((kLongestBattle - kWaitLimit) * kFramesPerSecond)));
  bob.drive.run("wait " + inQuotes(text("ui_userlogin_ccLabelBackStr")));
  bob.drive.run("tap " + inQuotes(text("ui_userlogin_ccLabelBackStr")));
  bob.drive.run("wait \"annabel1\"");
  bob.drive.run("frames 90");  // Until the places have dropped in.
}

void leaveArenaAsRival(Rival& bob) {
  bob.drive.run("tap \"home_icon_2/close.png\"");
  bob.drive.run("wait-village");
}

// Bob beats the examiner, finds Ann on his ladder at `annPlace` and challenges her with part of his army.
void challengeAnnAsRival(Rival& bob, int annPlace) {
  bob.drive.run("tap \"home_icon_2/arena.png\"");
  bob.drive.run("wait " + inQuotes(text("ui_arena_t_assess")));
  bob.drive.run(tapAt(placePixel(kExaminerPlace)));
  bob.drive.run("tap \"arena/arena_challenge_button.png\"");
  fightInArenaAsRival(bob, kMostDrops);
  bob.drive.run(tapAt(placePixel(annPlace)));
  bob.drive.run("tap \"arena/arena_challenge_button.png\"");
  fightInArenaAsRival(bob, kDropsOnRival);
  leaveArenaAsRival(bob);
}

// Bob buys off the cool-down and takes the place of the made-up player at `place`, with the rest of his army.
void climbAsRival(Rival& bob, int place) {
  bob.drive.run("tap \"home_icon_2/arena.png\"");
  bob.drive.run("wait \"annabel1\"");
  bob.drive.run("frames 90");
  bob.drive.run(tapAt(placePixel(place)));
  bob.drive.run("tap \"arena/arena_challenge_button.png\"");
  bob.drive.run("tap " + inQuotes(text("ui_okCancelLayer_ok")));
  fightInArenaAsRival(bob, kMostDrops);
  leaveArenaAsRival(bob);
}

int placeOf(int playerId) {
  const auto place = std::ranges::find(arena::canChallengeList, playerId, &arenaPlayerData::playerId);
  return place == arena::canChallengeList.end() ? 0 : static_cast<int>(place - arena::canChallengeList.begin()) + 1;
}

using namespace mine_visits;

// Ann goes from her cave's list of friends to Bob's mine and gives him bread there; Bob gives one back from hers.
void giveEachOtherBread(Journey& ann, Rival& bob) {
  const std::optional<Point> giftAt = mine_visits::visitFriendsMine(ann, "bobbyb01");
  ASSERT_TRUE(giftAt) << "no bread to give";
  giveBread(ann, *giftAt);

  std::vector<std::string> steps = giveBackCommands("annabel1", *giftAt);
  steps.insert(steps.end(), {"tap " + inQuotes(text("ui_mine_back_my_mine")), "frames 5",
                             fmt::format("tap {} {}", kCaveClose.x, kCaveClose.y), "wait-village"});
  for (const std::string& step : steps) bob.drive.run(step);
  ann.waitUntil("Bob's bread",
                [] { return ui_mineheap_layer_t::g_layer && ui_mineheap_layer_t::g_layer->freeDigButton(); });
  ann.tap(kCaveClose);
  ann.waitForVillage();
}

// The server and both players go by the real clock, and so by the real time of day. For the few minutes of the day
// together their zone puts it about noon, far from the arena's closing for the night's settlement, when a challenge
// is refused, and from the turn of the day. Processes started meanwhile take the zone with them.
class ZoneAtNoon {
 public:
  ZoneAtNoon() {
    constexpr int kMinutesPerDay = 24 * 60;
    constexpr int kNoon = 12 * 60;
    if (const char* zone = std::getenv("TZ")) before_ = zone;
    const auto utcMinute = static_cast<int>(std::time(nullptr) / 60 % kMinutesPerDay);
    int ahead = ((kNoon - utcMinute) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    if (ahead > kMinutesPerDay / 2) ahead -= kMinutesPerDay;
    // A zone's offset counts the hours west of Greenwich.
    set(fmt::format("NOON{}{:02}:{:02}", ahead > 0 ? '-' : '+', std::abs(ahead) / 60, std::abs(ahead) % 60));
  }
  ~ZoneAtNoon() { set(before_); }
  ZoneAtNoon(const ZoneAtNoon&) = delete;
  ZoneAtNoon& operator=(const ZoneAtNoon&) = delete;

 private:
  static void set(const std::optional<std::string>& zone) {
    if (zone) {
      setenv("TZ", zone->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  std::optional<std::string> before_;
};

TEST(TwoPlayers, ADayTogetherThatBothFindAgainAfterARestart) {
  const ZoneAtNoon zone;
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
  watchAndAvenge(ann, bob, bobId);

  // Ann enters the arena first, so Bob comes in right below her and challenges her while she is away.
  enterArena(ann);
  const int annRank = ownRank();
  ASSERT_GE(annRank, ArenaLadder::kPlaces);
  closeArena(ann);
  foundClan(ann);
  ann.restartClient();
  bob.drive.run("login bobbyb01");
  repairAfterRaid(bob);  // Ann's revenge.
  challengeAnnAsRival(bob, ArenaLadder::kPlaces - 1);

  // Ann hears of it at her next login and finds it in the arena's log; a won challenge exchanges their places.
  ann.login("annabel1");
  ann.tap("home_icon_2/Remind.png");
  waitForLadder(ann);
  ASSERT_FALSE(arena::battleLog_1.empty());
  const arenaLogData bobsChallenge = arena::battleLog_1.back();
  EXPECT_EQ(bobsChallenge.challengerId, bobId);
  EXPECT_EQ(bobsChallenge.againstId, annId);
  const bool bobWon = bobsChallenge.isChallengeWin == 1;
  EXPECT_EQ(ownRank(), bobWon ? annRank + 1 : annRank);
  EXPECT_EQ(bobsChallenge.againstRank, bobWon ? -(annRank + 1) : 0);
  EXPECT_EQ(placeOf(bobId), bobWon ? ArenaLadder::kPlaces - 1 : 0) << "Bob stands below Ann unless he won";
  closeArena(ann);
  ann.restartClient();

  // Bob climbs over the made-up player just above Ann's old place, where Ann can reach him, and she challenges him
  // while he is away.
  climbAsRival(bob, bobWon ? ArenaLadder::kPlaces - 1 : ArenaLadder::kPlaces - 2);
  bob.drive.run("restart");  // Away, and so not silent for too long while Ann plays.
  ann.login("annabel1");
  ann.tap("home_icon_2/arena.png");
  waitForLadder(ann);
  const int bobsPlace = placeOf(bobId);
  ASSERT_GT(bobsPlace, 0) << "Ann does not find Bob on her ladder";
  EXPECT_EQ(arena::canChallengeList[bobsPlace - 1].rank, annRank - 1);
  const int annBefore = ownRank();
  challengeAsAnn(ann, bobsPlace, kDropsOnRival);
  ASSERT_FALSE(arena::battleLog_1.empty());
  const arenaLogData annsChallenge = arena::battleLog_1.back();
  EXPECT_EQ(annsChallenge.challengerId, annId);
  EXPECT_EQ(annsChallenge.againstId, bobId);
  const bool annWon = annsChallenge.isChallengeWin == 1;
  const int annAfter = annWon ? annRank - 1 : annBefore;
  EXPECT_EQ(ownRank(), annAfter);
  EXPECT_EQ(annsChallenge.challengerRank, annWon ? annRank - 1 : 0);
  const std::vector<arenaLogData> annsArenaLog = arena::battleLog_1;
  closeArena(ann);
  const std::string bobsLine =
      text(annWon ? "ui_arena_t_you_challenge_defend_fail" : "ui_arena_t_you_challenge_defend_victory");
  bob.drive.run("login bobbyb01");
  bob.drive.run("tap \"home_icon_2/Remind.png\"");  // He hears of it as Ann did.
  bob.drive.run("wait " + inQuotes(bobsLine));
  leaveArenaAsRival(bob);

  // Then they join one clan, where Bob asks for troops and Ann gives them, talk and befriend each other.
  joinAndAskForTroops(bob);
  donate(ann, bob);
  talk(ann, bob);
  befriendAnn(bob);
  giveEachOtherBread(ann, bob);

  // Both leave, the server goes down and comes back, and both come in again.
  bob.drive.run("remember");
  ann.rememberHoldings();
  bob.drive.run("restart");
  ann.restartClient();
  server.restart();
  bob.drive.run("login bobbyb01");
  bob.drive.run("expect-remembered");
  ann.login("annabel1");
  ann.expectHoldings("Ann");
  EXPECT_GT(g_mainPlayer.clanId_, 0);
  EXPECT_EQ(global::playerFriendsData.data.size(), 1u);

  // The arena kept both places and both challenges.
  ann.tap("home_icon_2/arena.png");
  waitForLadder(ann);
  EXPECT_EQ(ownRank(), annAfter);
  ASSERT_EQ(arena::battleLog_1.size(), annsArenaLog.size());
  for (std::size_t line = 0; line < annsArenaLog.size(); ++line) {
    EXPECT_EQ(arena::battleLog_1[line].challengeIndex, annsArenaLog[line].challengeIndex);
    EXPECT_EQ(arena::battleLog_1[line].isChallengeWin, annsArenaLog[line].isChallengeWin);
  }
  bob.drive.run("tap \"home_icon_2/arena.png\"");
  bob.drive.run("wait " + inQuotes(bobsLine));
}

}  // namespace
}  // namespace stockade
