// The whole loop of the game by touches: train, find a stage or an opponent, deploy, win, come home.
#include <gmock/gmock.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "config/tables/battle.h"
#include "engine/engine.h"
#include "foundation/constants/units.h"
#include "foundation/platform_facts.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/replay/replay_overlay.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/battle_entry/entry_screen.h"
#include "server/player/village.h"
#include "session/account/profile.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_state.h"
#include "session/battle/campaign.h"
#include "session/battle/payment.h"
#include "session/friends/friends.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/progress/target_manager.h"
#include "session/village/home.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/battle_steps.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Open ground beyond a village, and its heart, where only spells may land.
constexpr GridCell kOutside{22, 2};
constexpr GridCell kHeart{22, 22};
// A ceiling for deployEverything, so that a bar that does not empty fails the test instead of
// looping for ever. Each tap drops at most what one touch can, so an army that needs more taps
// than this needs a larger ceiling.
constexpr int kMostTaps = 500;
constexpr int kTicket = 109;  // A battle without stamina.
// The replay loops play one second a turn and give up after this many turns without failing by
// themselves. The lines after them have to notice that the button did not come.
constexpr double kLongestBattleSeconds = 240;
// Played between the first sight of the result screen and the reading of its figures. A test that
// needs the state before that wait calls playUntilShown itself.
constexpr double kCountingSeconds = 3;

// The whole number on the same row as a caption, the nearest one to its right among the caption's siblings: the map
// behind the result has numbers of its own, such as a hero's level.
std::optional<int> shownBeside(std::string_view caption) {
  // A caption that is not on the screen gives nullopt, which readResult turns into 0.
  const std::optional<Sighting> name = lookFor(caption);
  if (!name) return std::nullopt;
  std::optional<int> nearest;
  // Starts beyond any position, so the first number that qualifies is taken whatever its place.
  double nearestX = std::numeric_limits<double>::max();
  for (const Sighting& seen : lookAround()) {
    // The rows may be sighted in any order, so a candidate has to start further left than the best
    // so far. With a caption that ends at 200 and numbers at 340 and 260, the one at 340 is taken
    // first and then gives way to 260; in the other order 340 is passed over. Ten points of
    // difference between the centres still count as one row.
    if (seen.kind != Sighting::Kind::Text || seen.node->parent() != name->node->parent() ||
        seen.area.x <= name->area.right() || seen.area.x >= nearestX ||
        std::abs(seen.area.center().y - name->area.center().y) > 10)
      continue;
    // A copy, because the separators have to go before the parse: "1,250" becomes 1250.
    std::string digits = seen.name;
    std::erase(digits, ',');
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be a number. "20/25" stops at the slash and is passed over, as is a
    // number too large for an int or one with a leading plus; "-12" is accepted, which lost
    // trophies rely on. Since nearestX moves only after a successful parse, a nearer text that is
    // no number does not hide one further right.
    if (error != std::errc{} || end != digits.data() + digits.size()) continue;
    nearest = value;
    nearestX = seen.area.x;
  }
  return nearest;
}

// The star bonus stands on the last of its stars.
std::optional<int> shownOnAStar() {
  // One look serves both loops, so that the parents and the stars compared below come from the
  // same moment.
  const std::vector<Sighting> seen = lookAround();
  for (const Sighting& star : seen) {
    if (star.name != "home_icon_2/star.png") continue;
    for (const Sighting& number : seen) {
      int value = 0;
      const std::string& digits = number.name;
      // The number is a child of the star's node, not its sibling as in shownBeside. A star
      // without such a child is passed over and the search goes on to the next one.
      if (number.kind != Sighting::Kind::Text || number.node->parent() != star.node) continue;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (error == std::errc{} && end == digits.data() + digits.size()) return value;
    }
  }
  return std::nullopt;
}

// What the result screen says that the battle brought.
struct Shown {
  int gold = 0;
  int elixir = 0;
  // Below zero when the raid cost trophies, so callers add it as it stands.
  int cups = 0;
  int experience = 0;
};

// A missing row reads as 0, the same as a row that shows 0. Tests that need the row to be there
// therefore ask for more than 0. Experience is the sum of two places on the screen, its own row
// and the star's number.
Shown readResult() {
  return {.gold = shownBeside(text("settlecount_word_gold")).value_or(0),
          .elixir = shownBeside(text("settlecount_word_elixir")).value_or(0),
          .cups = shownBeside(text("settlecount_word_trophies")).value_or(0),
          .experience = shownBeside(text("settlecount_word_experience")).value_or(0) + shownOnAStar().value_or(0)};
}

// The range is half open: from is looked at and to is not, so neighbouring ranges can share a
// bound without counting a slot twice.
bool hasFilled(const ui_choiceSoldierLayer_t& bar, int from, int to) {
  for (int index = from; index < to; ++index) {
    if (bar.isCanSendSoldier(index)) return true;
  }
  return false;
}

// Everything on the bar, by taps alone: the bar picks the next slot by itself when one runs out, troops first, then
// spells, which go to the village's heart, then the heroes.
void deployEverything(Journey& game) {
  for (int taps = 0; taps < kMostTaps; ++taps) {
    // Looked up afresh for every tap, since the tap before may have ended the battle and taken its
    // layer away. No battle or no bar counts as done, just as an empty bar does.
    const ui_battle_t* battle = ui_battle_t::g_layer.get();
    const ui_choiceSoldierLayer_t* bar = battle ? battle->deployBar() : nullptr;
    if (!bar || bar->isNoSoldier()) return;
    // Troops fill the slots from 1 up to ARMY_SPELL_START, spells those from there up to
    // HERO_START. The heart is tapped only when the first range is empty and the second is not.
    // Once both are empty what remains are heroes, and the taps go outside again, as troops and
    // heroes may not land in the heart.
    const bool isSpellsTurn = !hasFilled(*bar, 1, ARMY_SPELL_START) && hasFilled(*bar, ARMY_SPELL_START, HERO_START);
    game.tapTile(isSpellsTurn ? kHeart : kOutside);
  }
  // A fatal failure leaves this helper alone; the test that called it runs on to its next line.
  FAIL() << "the bar did not empty";
}

// The button that leads home marks the result as open. The extra seconds then let the figures
// settle, so readResult belongs after this call.
void waitForResult(Journey& game) {
  battle_steps::playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
  game.play(kCountingSeconds);
}

// In either edition.
class Raid : public testing::TestWithParam<bool> {
 protected:
  // The test's parameter picks the edition: true asks for the regional one.
  GameOptions options(Preset preset) const { return {.preset = preset, .regional = GetParam()}; }
  static void shot(Journey& game, std::string_view name) { game.keepShot(name); }
};

// What the client believes it has. The server's own figure is in the purse of game.serverPlayer(),
// and several tests compare the two.
int stored(CostType type) { return g_mainPlayer.GetResource(type).stored; }

bool isReplaying() { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; }

// The server keeps more than troops in this map, so entries of other types add 0 to the sum.
int serverArmy(const server::Player& player) {
  int units = 0;
  for (const auto& [type, count] : player.troops) units += isTroopType(type) ? count : 0;
  return units;
}

int armyAtHome() {
  int units = 0;
  for (const auto& [type, entry] : global::getArmyFromHomeData().army) units += entry.count;
  return units;
}

// The client's figures are checked twice, once as the battle left them and once after a new login,
// when they come from the server. A reward booked on one side alone would pass the first round and
// fail the second.
TEST_P(Raid, TheStarterTrainsTroopsAndWinsTheFirstStage) {
  Journey game(options(Preset::kStarter));
  game.login();
  game.tap(text("ui_network_ccLabelConfirmStr"));  // The name that the chief's aide suggests.
  game.selectBuilding(BARRACKS_TYPE);
  game.tap(text("ui_objAttrLayer_trainTroopsButton"));
  for (int i = 0; i < 3; ++i) game.tap("unit_icon/troop_1.png");
  game.tap("home_icon_2/close.png");
  game.skip(30);
  // Eight is the whole army at home, not the number trained here. The wait asks for exactly that
  // many.
  game.waitUntil("the trained troops", [] { return armyAtHome() == 8; });
  // Read after the training, so that its price stays out of the sums checked after the battle.
  const int gold = stored(COST_GOLD);
  const int elixir = stored(COST_ELIXIR);

  game.tap(text("hud_attack"));
  game.play(1);
  shot(game, "campaign_map");
  game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  // The layer exists before its bar may, so both are asked for; deployEverything would take a
  // missing bar for an empty one and return at once.
  game.waitUntil("the battle", [] { return ui_battle_t::g_layer && ui_battle_t::g_layer->deployBar(); });
  game.play(2);
  shot(game, "campaign_battle");
  deployEverything(game);
  waitForResult(game);
  shot(game, "campaign_result");
  // Read while the result is still open, because the button tapped below closes it.
  const Shown shown = readResult();
  EXPECT_TRUE(game.shows(text("settlecount_victory")));
  EXPECT_GT(shown.gold, 0);
  EXPECT_GT(shown.experience, 0);

  // By now the server has booked the win. Reading it here lets the later check prove that neither
  // going home nor logging in again adds the experience a second time.
  const int experience = game.serverPlayer().exp;
  game.tap(text("ui_userlogin_ccLabelBackStr"));
  game.waitForVillage();
  // The first target asks for this very win, and it counts at once, as it does on the server.
  EXPECT_EQ(target_manager_t::getTargetStatus(1).status, target_manager_t::Status_Reach);
  for (const bool isAfterLogin : {false, true}) {
    SCOPED_TRACE(isAfterLogin ? "after a new login" : "back home");
    EXPECT_EQ(stored(COST_GOLD), gold + shown.gold);
    EXPECT_EQ(stored(COST_ELIXIR), elixir + shown.elixir);
    EXPECT_EQ(armyAtHome(), 0);
    // One stage uses up one ration of stamina; restCount_ counts what is used, not what is left.
    EXPECT_EQ(g_mainPlayer.restCount_, stamina::CONSUME_RATIO);
    // Only the first round logs in again, which prepares the second.
    if (!isAfterLogin) game.comeBack();
  }
  EXPECT_EQ(game.serverPlayer().exp, experience);
  EXPECT_EQ(g_mainPlayer.playerCurExp_, experience);
  // One win from the starter's state leaves two entries here, not one.
  EXPECT_THAT(game.serverPlayer().stages, testing::SizeIs(2));

  // Claiming the reward goes through the server, so the claimed list is read there and not from
  // the client.
  game.tap("home_icon_2/target_button.png");
  game.tap(text("ui_target_window_click_get"));
  game.tap(text("ui_target_button_get"));
  game.play(1);
  EXPECT_THAT(game.serverPlayer().progress.claimedTargets, testing::ElementsAre(1));
}

TEST_P(Raid, ASearchSkipsOneWinsTheNextAndTheRaidedFindsItsRuins) {
  Journey game(options(Preset::kLate));
  // Exactly two starters are added under known names, so that the test can tell which one the
  // search offers first and which is left for the second.
  game.server().addAccount("skipped01", Journey::kPassword, Preset::kStarter, "Skipped");
  game.server().addAccount("raided01", Journey::kPassword, Preset::kStarter, "Raided");
  game.login();
  const int gold = stored(COST_GOLD);
  const int elixir = stored(COST_ELIXIR);
  const int cups = g_mainPlayer.playerCups_;
  const server::Player before = game.serverPlayer();
  // An empty army would make the bar empty from the start, and the raid would end without a fight.
  ASSERT_GT(armyAtHome(), 0);

  game.tap(text("hud_attack"));
  game.tap(text("searchRival"));
  game.waitFor(text("changeScene"));
  // The search draws among the real players that fit: the one that comes first is skipped, and the other raided.
  const bool isSkippedFirst = game.shows("Skipped");
  // One name and not the other has to be in view. If both or neither were, isSkippedFirst would
  // not tell who comes next.
  EXPECT_NE(isSkippedFirst, game.shows("Raided"));
  game.tap(text("changeScene"));
  game.waitFor(isSkippedFirst ? "Raided" : "Skipped");
  game.waitFor(text("changeScene"));
  shot(game, "raid_scouting");
  // The deploying tip keeps clear of the search button.
  const std::vector<Sighting> seen = lookAround();
  const auto tip = std::ranges::find(seen, text("chooseSoldierDraggingTips"), &Sighting::name);
  // Asked for by kind as well as by name, because a caption can be sighted as text apart from its
  // button, and it is the button's area that the tip must not cover.
  const auto next = std::ranges::find_if(
      seen, [](const Sighting& one) { return one.kind == Sighting::Kind::Button && one.name == text("changeScene"); });
  // Both are checked before their areas are read, since the end iterator may not be dereferenced.
  ASSERT_NE(tip, seen.end());
  ASSERT_NE(next, seen.end());
  EXPECT_FALSE(tip->area.intersects(next->area));

  deployEverything(game);
  game.play(3);
  shot(game, "raid_fight");
  waitForResult(game);
  shot(game, "raid_result");
  const Shown shown = readResult();
  EXPECT_TRUE(game.shows(text("settlecount_victory")));
  EXPECT_GT(shown.gold, 0);
  EXPECT_GT(shown.cups, 0);
  // Two searches were paid for, the opening one and the skip. With a price of 50 and 3,000 gold
  // shown, the storage should end 2 * 50 lower and 3,000 higher, 2,900 above the start.
  const int searches = 2 * config::attack_cost().at(server::townHallLevel(game.serverPlayer())).cost;

  game.tap(text("ui_userlogin_ccLabelBackStr"));
  game.waitForVillage();
  for (const bool isAfterLogin : {false, true}) {
    SCOPED_TRACE(isAfterLogin ? "after a new login" : "back home");
    EXPECT_EQ(stored(COST_GOLD), gold - searches + shown.gold);
    EXPECT_EQ(stored(COST_ELIXIR), elixir + shown.elixir) << "what the raid brought, and no more, is shown";
    EXPECT_EQ(g_mainPlayer.playerCups_, cups + shown.cups);
    EXPECT_EQ(armyAtHome(), 0);
    if (!isAfterLogin) game.comeBack();
  }
  const server::Player after = game.serverPlayer();
  EXPECT_EQ(after.cups, before.cups + shown.cups);
  // The gain can be read as a difference only while the level stays the same. After a level-up the
  // shown figure is compared with itself, so the check has nothing to say then.
  EXPECT_EQ(after.level == before.level ? after.exp - before.exp : shown.experience, shown.experience);
  // The types stay in the map with a count of 0; they need not be removed.
  EXPECT_THAT(after.troops, testing::Each(testing::Pair(testing::_, 0)));

  if (GetParam()) return;  // The regional channel names its accounts itself, so the raided one is not for it.
  // The account that came second is the one that was raided, so the name is the opposite of the
  // one skipped.
  game.comeBack(isSkippedFirst ? "raided01" : "skipped01");
  EXPECT_TRUE(std::ranges::any_of(game.serverPlayer().buildings,
                                  [](const server::Building& building) { return building.repairLeft > 0; }));
  game.waitFor(text("ui_objAttrLayer_repairBuilding_repair"));
  shot(game, "raided_home");
}

// The end of a raid, each way that it can come, and a replay of one.
class RaidEnd : public testing::Test {
 protected:
  // Runs anew for each test of the fixture, after the members below are initialised. The opponent
  // is added before the login so that a search has someone to find, and gold and cups are read
  // before anything is spent, since expectBooked measures from them.
  RaidEnd() {
    game.server().addAccount("raided01", Journey::kPassword, Preset::kStarter, "Raided");
    game.login();
    gold = stored(COST_GOLD);
    cups = g_mainPlayer.playerCups_;
    // Depends on the town hall's level, so it holds for a test as long as that level does.
    searchPrice = config::attack_cost().at(server::townHallLevel(game.serverPlayer())).cost;
  }

  // Up to the first tick of the scouting, a second after the battle opens.
  void search() {
    game.tap(text("hud_attack"));
    game.tap(text("searchRival"));
    game.waitFor(text("changeScene"));
  }
  // Two taps: the button and the question that it raises.
  void surrender() {
    game.tap(text("endOfTheFight"));
    game.tap(text("ui_okCancelLayer_ok"));
  }
  void goHome() {
    game.tap(text("ui_userlogin_ccLabelBackStr"));
    game.waitForVillage();
  }
  // Back home and after a new login, the client and the server agree on what the raid cost and brought.
  void expectBooked(int goldChange, int cupsChange) {
    // Both changes are counted from the figures of the constructor, so a test that edits the
    // player's gold or trophies first cannot use this. The search price has to be part of
    // goldChange. The call leaves the game at home after a new login.
    for (const bool isAfterLogin : {false, true}) {
      SCOPED_TRACE(isAfterLogin ? "after a new login" : "back home");
      EXPECT_EQ(stored(COST_GOLD), gold + goldChange);
      EXPECT_EQ(g_mainPlayer.playerCups_, cups + cupsChange);
      EXPECT_EQ(game.serverPlayer().cups, cups + cupsChange);
      if (!isAfterLogin) game.comeBack();
    }
  }

  Journey game{{.preset = Preset::kLate}};
  int gold = 0;
  int cups = 0;
  int searchPrice = 0;
};

TEST_F(RaidEnd, ADropEndsTheScoutingAndASurrenderSettlesTwoSecondsLater) {
  search();
  // Scouting lasts thirty seconds and search() returns after the first of them.
  EXPECT_TRUE(game.shows("29"));
  EXPECT_TRUE(game.shows(text("thirdtySecWarmming")));
  game.tapTile(kOutside);
  EXPECT_FALSE(game.shows(text("changeScene")));
  EXPECT_TRUE(game.shows(text("leftTimeWarmming")));
  game.play(1);
  // The fight has three minutes, counted from the drop. One second later the display reads 2 and
  // 59, as two separate texts.
  EXPECT_TRUE(game.shows("2") && game.shows("59")) << describeScene();

  surrender();
  // The two looks, at 1.9 and at 2.1 seconds, close in on the two-second delay from both sides.
  game.play(1.9);
  EXPECT_FALSE(game.shows(text("ui_userlogin_ccLabelBackStr")));
  game.play(0.2);
  EXPECT_TRUE(game.shows(text("ui_userlogin_ccLabelBackStr")));
  EXPECT_TRUE(game.shows(text("leftTimeWarmming"))) << "the stopped count-down stays above the map";
  game.play(kCountingSeconds);
  game.keepShot("surrender_result");
  const Shown shown = readResult();
  EXPECT_LT(shown.cups, 0);
  goHome();
  // The price is paid whatever the outcome, and the loot so far is kept. With a price of 50 and
  // 400 gold shown the change is +350; the trophies shown are already negative and are added as
  // they are.
  expectBooked(-searchPrice + shown.gold, shown.cups);
}

// A visit's next-friend button, pressed when there is no next friend, or an attack on a friend that the server refused,
// leaves the mark of a chosen opponent behind; a search still offers the next one.
TEST_F(RaidEnd, ASearchOffersTheNextOpponentWhateverAVisitLeftBehind) {
  // Set by hand in place of the visit that would leave it behind. It has to be set before the
  // search, which is where it could matter.
  friends::g_is_visit_friend = true;
  search();
  EXPECT_TRUE(game.shows(text("changeScene")));
}

TEST_F(RaidEnd, ASurrenderBeforeAnyDropGoesHomeWithoutAResult) {
  const std::vector<std::string> sheets{"ui/battle/battle.plist",        "ui/army/soldier_ui.plist",
                                        "ui/spell/spell.plist",          "ui/building/battle_dead.plist",
                                        "ui/building/tombstone_1.plist", "ui/hero/halo_icon.plist",
                                        "ui/clanIcon/clanIcon.plist"};
  // The counts come in the order of the sheets, so the same index in two calls means the same
  // sheet.
  const auto asked = [&] {
    std::vector<int> counts;
    for (const std::string& sheet : sheets) counts.push_back(resmng::plistCount(g_res_prefix + sheet));
    return counts;
  };
  const std::vector<int> before = asked();
  search();
  const std::vector<int> after = asked();
  // The counts are compared, not required to start at 0, because a sheet may have been asked for
  // before the battle. Opening the battle has to raise each of them.
  for (std::size_t i = 0; i < sheets.size(); ++i) EXPECT_GT(after[i], before[i]) << sheets[i];
  // No troop has been dropped, so the way leads straight home; waiting for the result here would
  // wait in vain.
  surrender();
  game.waitForVillage();
  EXPECT_FALSE(game.shows(text("ui_userlogin_ccLabelBackStr")));
  expectBooked(-searchPrice, 0);
}

TEST_F(RaidEnd, TheTimeLimitSettlesARaidWithoutDropsAtNoTrophies) {
  search();
  // Runs out both clocks: the 29 seconds of scouting that search() leaves, then the 180 of the
  // fight, which starts without a drop.
  game.play(29 + 180);
  waitForResult(game);
  // A row that is missing reads as 0 too, so the booking below is what proves that no trophies
  // moved.
  EXPECT_EQ(readResult().cups, 0);
  EXPECT_TRUE(game.shows(text("settlecount_lose")));
  goHome();
  expectBooked(-searchPrice, 0);
}

TEST_F(RaidEnd, ARaidCutOffByALostConnectionIsBookedOnce) {
  // Taken before the search, to be compared with the server's count after the cut.
  const int troops = serverArmy(game.serverPlayer());
  search();
  // Ten taps on open ground drop ten troops, the number missing from the army below.
  for (int i = 0; i < 10; ++i) game.tapTile(kOutside);
  game.play(20);
  // Cuts the connection in the middle of the fight, with no result screen reached.
  game.restartServer();
  game.tap(text("ui_network_ccLabelRetryStr"));
  game.waitForVillage();
  const server::Player after = game.serverPlayer();
  EXPECT_EQ(serverArmy(after), troops - 10);
  for (const bool isAfterLogin : {false, true}) {
    SCOPED_TRACE(isAfterLogin ? "after a new login" : "after the reconnection");
    // No result was shown, so the client is measured against the server's account of the raid
    // instead of figures read from the screen.
    EXPECT_EQ(armyAtHome(), serverArmy(after));
    EXPECT_EQ(g_mainPlayer.playerCups_, after.cups);
    EXPECT_EQ(stored(COST_GOLD), after.purse.at(COST_GOLD));
    if (!isAfterLogin) game.comeBack();
  }
  // Read afresh after the second login, while after still holds the state from the reconnection.
  // Equal figures mean that logging in did not book the raid again.
  EXPECT_EQ(game.serverPlayer().cups, after.cups);
  EXPECT_EQ(serverArmy(game.serverPlayer()), troops - 10);
}

TEST_F(RaidEnd, AStoredRaidReplaysAndOffersToPlayItAgain) {
  search();
  deployEverything(game);
  waitForResult(game);
  goHome();

  // The screens that list the battles come later; the session asks for the replay.
  resmng::sendGsData(gamesvr::packRequestBattleRecords());
  // The log arrives with the server's answer. The wait is needed before front() below, which has
  // no meaning on an empty list.
  game.waitUntil("the attack log", [] { return !global::g_tAttacklog.empty(); });
  // A report is asked for by the time of its battle, which is taken from the log's entry.
  resmng::sendGsData(gamesvr::packRequestBattleReport(global::g_tAttacklog.front().time));
  game.waitUntil("the replay", [] { return isReplaying(); });
  const std::string again = text("ui_battleLogLayer_ccLabelReplay");
  for (double waited = 0; !game.shows(again) && waited < kLongestBattleSeconds; waited += 1) game.play(1);
  game.tap(again);
  // The scene was a replay before the tap as well, so it is the vanished button that shows that a
  // new run has begun.
  game.waitUntil("the replay from its start", [&] { return isReplaying() && !game.shows(again); });
  for (double waited = 0; !game.shows(again) && waited < kLongestBattleSeconds; waited += 1) game.play(1);
  EXPECT_TRUE(game.shows(text("ui_home_return_home")));
  game.keepShot("replay_over");

  // Nothing in play adds the plain overlay, so the journey does; its button starts the replay afresh at once.
  engine().scene().add(make<ui_replay_layer_t>(ui_replay_battle_t::g_layer->replay()));
  game.frames(1);
  game.tap(face::kGreen);
  game.frames(1);
  EXPECT_TRUE(isReplaying());
  // The button belongs to a finished replay, so its absence shows that this one is under way
  // again.
  EXPECT_FALSE(game.shows(again));

  game.tap(text("ui_home_return_home"));
  game.waitForVillage();
}

// Troops, as the battle counts them.
int droppedTroops() {
  int units = 0;
  for (const auto& [type, count] : global::battleLostArmy_) units += count;
  return units;
}

TEST_F(RaidEnd, AHeldFingerKeepsDroppingADragDropsNothingAndOnlySpellsCrossTheRedLine) {
  search();
  const Point outside = game.showTile(kOutside);
  // The finger starts on ground where a troop could land, so the lack of a drop comes from the
  // movement and not from the place.
  game.drag(outside, outside + Point{120, 60});
  game.frames(2);
  EXPECT_EQ(droppedTroops(), 0);
  EXPECT_TRUE(game.shows(text("changeScene")));  // Nothing has begun.

  game.hold(game.showTile(kOutside), 1);
  // In one second: the first at 0.3 s, then 0.7 / 0.08 = 8.75, so eight more, nine in all.
  EXPECT_GE(droppedTroops(), 9);  // One after 0.3 s, then one every 0.08 s.
  const int held = droppedTroops();
  // A troop is still chosen, and the heart refuses it with a tip; the count has to stay at what
  // the held finger dropped.
  game.tapTile(kHeart);
  game.waitFor(text("ui_battle_send_army_out_guard"));
  EXPECT_EQ(droppedTroops(), held);

  // The spells stand at the far end of the bar.
  ui_choiceSoldierLayer_t& bar = *ui_battle_t::g_layer->deployBar();
  // Slides the bar 800 points to the left, which brings its far end into view for the tap below.
  game.drag({900, 690}, {100, 690});
  game.play(1);
  // The slot's bounds are turned over vertically to become a touch position, as are the areas
  // found by lookFor.
  game.tap(flipped(bar.slotButton(ARMY_SPELL_LIGHTNING)->worldBounds().center()));
  game.tapTile(kHeart);
  // The slot runs out, so the spell was cast on the very tile that refused a troop.
  EXPECT_FALSE(bar.isCanSendSoldier(ARMY_SPELL_LIGHTNING));
}

int ticketsInBag() {
  int tickets = 0;
  for (const auto& stack : g_mainPlayer.getBagItemsFromType("battle_count")) tickets += stack.GoodsNum;
  return tickets;
}

TEST_F(RaidEnd, AStageWithoutStaminaTakesATicketAndThenGemsAndTheServerAgrees) {
  // A stage takes five of the 25 points of stamina. With 21 used four are left, one too few, so
  // the stage has to be paid for in another way.
  game.editPlayer([](server::Player& player) {
    player.staminaUsed = 21;
    player.bag[kTicket] = 1;
  });
  game.comeBack();
  const int gems = g_mainPlayer.gem_;
  // The order matters: the first round uses up the one ticket, which leaves the second to pay with
  // gems.
  for (const bool isTicket : {true, false}) {
    SCOPED_TRACE(isTicket ? "a ticket" : "gems");
    game.tap(text("hud_attack"));
    game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
    if (!isTicket) game.tap(text("ui_okCancelLayer_ok"));  // The price in gems.
    game.waitUntil("the battle", [] { return ui_battle_t::g_layer && ui_battle_t::g_layer->deployBar(); });
    deployEverything(game);
    waitForResult(game);
    EXPECT_EQ(ticketsInBag(), 0);
    goHome();
    EXPECT_EQ(ticketsInBag(), game.serverPlayer().bag[kTicket]);
    // Neither a ticket nor gems touch the stamina, so the used points stay at 21 through both
    // rounds.
    EXPECT_EQ(g_mainPlayer.restCount_, 21);
    game.editPlayer([](server::Player& player) {
      // The battle emptied the army, and the next round needs troops to deploy. The new login that
      // follows brings the edit to the client.
      for (auto& [type, count] : player.troops) count = 50;
    });
    game.comeBack();
  }
  // Two gems in total, from the second round alone; the ticket round costs none and does not count
  // as a payment of the day.
  EXPECT_EQ(g_mainPlayer.gem_, gems - 2);
  EXPECT_EQ(g_mainPlayer.dailyExtraCount_, 1);
}

TEST_F(RaidEnd, AStageLeftBeforeAnyDropCostsWhatTheServerTook) {
  game.editPlayer([](server::Player& player) {
    player.staminaUsed = 21;
    player.bag[kTicket] = 1;
  });
  game.comeBack();
  game.tap(text("hud_attack"));
  game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  game.waitUntil("the battle", [] { return ui_battle_t::g_layer && ui_battle_t::g_layer->deployBar(); });
  game.play(2);
  surrender();
  game.waitForVillage();
  // Compared with the server and not with a fixed number, because what matters here is that both
  // sides agree.
  EXPECT_EQ(ticketsInBag(), game.serverPlayer().bag[kTicket]);
  EXPECT_EQ(g_mainPlayer.restCount_, game.serverPlayer().staminaUsed);
  // Nor is it left for the result of a later battle that the attack screen did not start, such as the arena's.
  EXPECT_EQ(global::sendRequestTypeCache, ENTER_TYPE_FREE);
}

TEST_F(RaidEnd, WhenTheDaysGemPaymentsAreUsedUpAStageOffersVip) {
  // Closes each way into a stage: the stamina is used up, there is no ticket, and the day's gem
  // payments are spent for a player without VIP.
  game.editPlayer([](server::Player& player) {
    player.staminaUsed = 25;
    player.bag.erase(kTicket);
    player.vipLevel = 0;
    player.today.gemPayments = 5;
  });
  game.comeBack();
  game.tap(text("hud_attack"));
  game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  game.waitFor(text("i_need_vip"));
  EXPECT_TRUE(game.shows(text("request_battle_pve_error")));
  // The refused entry must leave no trace, or the next battle would be taken for one paid for in
  // this way, or be kept from starting.
  EXPECT_EQ(global::sendRequestTypeCache, ENTER_TYPE_FREE);
  EXPECT_FALSE(global::g_request_battle_lock);
}

TEST_F(RaidEnd, AMultipliedLootIsWhatTheServerGrants) {
  search();
  deployEverything(game);
  waitForResult(game);
  const int shownGold = readResult().gold;
  const int goldBefore = stored(COST_GOLD);
  const int gemsBefore = g_mainPlayer.gem_;
  // Read before the tap, since the button's caption contains the price and is found by it.
  const int price = g_mainPlayer.LastDoubleCostGem;
  // Without loot there is nothing to multiply, and without the gems the offer could not be paid.
  ASSERT_GT(shownGold, 0);
  ASSERT_GE(gemsBefore, price);

  game.tap(text("vip_resource_double_gem", price));
  // The figures count again after the offer is taken, so they are read once more only after the
  // wait.
  game.play(kCountingSeconds);
  const int multiplied = readResult().gold;
  EXPECT_GT(multiplied, shownGold);
  EXPECT_EQ(g_mainPlayer.gem_, gemsBefore - price);
  // The raid's own loot reaches the storages on the way home; the offer pays its multiple at once.
  EXPECT_EQ(stored(COST_GOLD), goldBefore + multiplied);
  goHome();
  for (const bool isAfterLogin : {false, true}) {
    SCOPED_TRACE(isAfterLogin ? "after a new login" : "back home");
    EXPECT_EQ(stored(COST_GOLD), goldBefore + multiplied);
    EXPECT_EQ(stored(COST_GOLD), game.serverPlayer().purse.at(COST_GOLD));
    EXPECT_EQ(stored(COST_ELIXIR), game.serverPlayer().purse.at(COST_ELIXIR));
    if (!isAfterLogin) game.comeBack();
  }
}

// The storages take what they have room for, and what they cannot hold is lost: its row says so. A search costs
// gold, so the elixir is the one to overflow here.
TEST_F(RaidEnd, LootThatTheStoragesCannotHoldIsToldOfAndLost) {
  // Only the capacity is used later; the stock is replaced by the edit below.
  const ResourceStock full = g_mainPlayer.GetResource(COST_ELIXIR);
  constexpr int kRoom = 10;
  game.editPlayer([&](server::Player& player) { player.purse[COST_ELIXIR] = full.capacity - kRoom; });
  game.comeBack();
  search();
  deployEverything(game);
  // Not waitForResult, so that robbedElixir_ is read as soon as the result opens, before the
  // figures have counted.
  battle_steps::playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
  const int taken = g_mainPlayer.robbedElixir_;
  // The loot has to exceed the room, or nothing would be lost. With 500 taken and room for 10, the
  // row has to name 490.
  ASSERT_GT(taken, kRoom);
  game.play(kCountingSeconds);
  EXPECT_TRUE(game.shows(text("settlecount_no_room", taken - kRoom)));
  game.keepShot("raid_result_storages_full");
  goHome();
  EXPECT_EQ(stored(COST_ELIXIR), full.capacity);
  EXPECT_EQ(game.serverPlayer().purse.at(COST_ELIXIR), full.capacity);
}

// The levy brings the whole loot of the highest stage won with three stars; the late account has won 24.
TEST_F(RaidEnd, ALevyBringsTheLootOfTheBestStageAndWarnsWhenTheStoragesAreFull) {
  const CampaignStageRow& best = config::single_battle_config().at(24);
  // Built just as the game shows it, with the thousands grouped, because waitFor looks for the
  // whole text.
  const std::string collected = formatText("%s,%s%'d,%s%'d", text("pve_levy_success"), text("get_gold"), best.init_gold,
                                           text("get_elixir"), best.init_elixir);
  const int elixir = stored(COST_ELIXIR);
  game.tap(text("hud_attack"));
  game.tap(text("pve_levy"));
  game.waitFor(collected);
  EXPECT_EQ(stored(COST_GOLD), gold + best.init_gold);
  EXPECT_EQ(stored(COST_ELIXIR), elixir + best.init_elixir);
  EXPECT_EQ(g_mainPlayer.restCount_, stamina::CONSUME_RATIO);
  // Twenty left of 25, after one levy at five points.
  EXPECT_TRUE(game.shows(text("ui_attack_home_layer_t_battle_count", 20, 25)));
  game.tap("home_icon_2/close.png");
  game.comeBack();
  EXPECT_EQ(stored(COST_GOLD), gold + best.init_gold);
  EXPECT_EQ(g_mainPlayer.restCount_, stamina::CONSUME_RATIO);

  // Both storages too full: one warning, gold first, and the levy only after it.
  const int goldRoom = 100;
  // Differs from the room for gold, so that two figures swapped in the warning would not match.
  const int elixirRoom = 200;
  const ResourceStock goldStock = g_mainPlayer.GetResource(COST_GOLD);
  const ResourceStock elixirStock = g_mainPlayer.GetResource(COST_ELIXIR);
  game.editPlayer([&](server::Player& player) {
    player.purse[COST_GOLD] = goldStock.capacity - goldRoom;
    player.purse[COST_ELIXIR] = elixirStock.capacity - elixirRoom;
  });
  game.comeBack();
  game.tap(text("hud_attack"));
  game.tap(text("pve_levy"));
  // The warning names what would be lost, loot less room. If the stage gave 1,000 of each, it
  // would say 900 gold and 800 elixir. The gold goes in as the first argument of the outer text,
  // the elixir inside this part.
  const std::string resources =
      formatText("%s、%d%s", text("ui_buy_tips_gold"), best.init_elixir - elixirRoom, text("ui_buy_tips_elixir"));
  game.waitFor(text("useBagWarningTips", best.init_gold - goldRoom, resources));
  game.keepShot("levy_warning");
  // The warning alone costs nothing; the stamina is taken once the player confirms.
  EXPECT_EQ(g_mainPlayer.restCount_, stamina::CONSUME_RATIO);
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitFor(collected);
  EXPECT_EQ(stored(COST_GOLD), goldStock.capacity);
  // The levy from before the new login still counts, so this is the second ration.
  EXPECT_EQ(g_mainPlayer.restCount_, 2 * stamina::CONSUME_RATIO);
}

TEST_F(RaidEnd, BoughtStaminaCountsAlikeOnBothSides) {
  game.editPlayer([](server::Player& player) {
    // Ten used points and a purchase that gives back five leave five used, which the screen shows
    // as 20 of 25.
    player.staminaUsed = 10;
    player.today.gemPayments = 0;
  });
  game.comeBack();
  const int gems = g_mainPlayer.gem_;
  game.tap(text("hud_attack"));
  game.tap("home_icon_2/crossAdd.png");
  game.tap(text("ui_okCancelLayer_ok"));  // Two gems, the day's first price.
  game.waitFor(text("add_expeditions_success_tips"));
  EXPECT_TRUE(game.shows(text("ui_attack_home_layer_t_battle_count", 20, 25)));
  for (const bool isAfterLogin : {false, true}) {
    SCOPED_TRACE(isAfterLogin ? "after a new login" : "at once");
    EXPECT_EQ(g_mainPlayer.restCount_, 5);
    EXPECT_EQ(g_mainPlayer.gem_, gems - 2);
    EXPECT_EQ(g_mainPlayer.dailyExtraCount_, 1);
    if (!isAfterLogin) game.comeBack();
  }
}

TEST_F(RaidEnd, ALevyWantsTwentyOneStages) {
  // The late account has more stages than this; cutting the list to 20 leaves it one short of the
  // 21 that a levy wants.
  game.editPlayer([](server::Player& player) { player.stages.resize(20); });
  game.comeBack();
  // Empties the record of requests, so that the count below covers the attack screen alone.
  game.server().takeRequests();
  game.tap(text("hud_attack"));
  game.tap(text("pve_levy"));
  game.waitFor(text("pve_condition"));
  EXPECT_EQ(std::ranges::count(game.server().takeRequests(), C2S_REQUEST_LEVY), 0);
  EXPECT_EQ(g_mainPlayer.restCount_, 0);
}

// What the server refuses leaves nothing half done on the client.
using Refusals = RaidEnd;

TEST_F(Refusals, TwoQuickSearchesSendOneRequest) {
  game.server().takeRequests();
  game.tap(text("hud_attack"));
  game.waitFor(text("searchRival"));
  // The position is looked up once, ahead of both taps, so that nothing but the taps themselves
  // lies between them. The wait above makes sure that there is something to find.
  const Point search = flipped(lookFor(text("searchRival"))->area.center());
  game.tap(search);
  game.tap(search);
  game.waitFor(text("changeScene"));
  EXPECT_EQ(std::ranges::count(game.server().takeRequests(), C2S_REQUEST_MULTI_BATTLE), 1);
}

TEST_F(Refusals, ARefusedStageLeadsHomeWithATipAndBooksNothing) {
  // The refusal stays in force until it is lifted, which is why it is taken back before the search
  // at the end.
  game.server().refuse(C2S_REQUEST_SINGLE_BATTLE);
  game.tap(text("hud_attack"));
  game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  game.waitFor(text("request_single_battle_fail"));
  game.waitForVillage();
  EXPECT_THAT(game.server().takeRefusals(), testing::SizeIs(1));
  EXPECT_EQ(global::sendRequestTypeCache, ENTER_TYPE_FREE);
  EXPECT_FALSE(global::g_request_battle_lock);

  // Nothing is left locked: a search goes out at once.
  game.server().refuse(C2S_REQUEST_SINGLE_BATTLE, false);
  // Returns after the opponent's screen has come up, so reaching it is itself the check that the
  // lock is gone.
  search();
}

TEST_F(Refusals, AFailedSearchReturnsHomeWithATipAndItsGoldBack) {
  game.server().refuse(C2S_REQUEST_MULTI_BATTLE);
  game.tap(text("hud_attack"));
  game.tap(text("searchRival"));
  game.waitFor(text("requestBattleFail"));
  game.waitForVillage();
  EXPECT_THAT(game.server().takeRefusals(), testing::SizeIs(1));
  EXPECT_FALSE(global::g_request_battle_lock);
  EXPECT_FALSE(global::isSkipCheckPhysicalPower);
  // No change at all: the search price was either given back or not taken, on the client as well
  // as after a new login.
  expectBooked(0, 0);
}

TEST_F(Refusals, LeavingTheAttackScreenForTheShopLetsTheChatTickerSpeak) {
  // Stamina, gems and tickets are all gone, so confirming the price cannot start a battle and
  // leads to the offer of the shop instead.
  game.editPlayer([](server::Player& player) {
    player.staminaUsed = 25;
    player.purse[COST_GEMS] = 0;
    std::erase_if(player.bag, [](const auto& stack) { return stack.first == kTicket; });
  });
  game.comeBack();
  game.tap(text("hud_attack"));
  // The attack screen holds the ticker back while it is open. This look makes the one at the end
  // meaningful, as it shows that the flag did change.
  EXPECT_FALSE(global::canShowMsg);
  game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  game.tap(text("ui_okCancelLayer_ok"));  // Two gems for the battle, which the player lacks.
  game.tap(text("ui_buildingUpgradeImmediateLayer_t_enterShop"));
  game.frames(2);
  EXPECT_FALSE(ui_attack_home_layer_t::g_layer);
  EXPECT_TRUE(global::canShowMsg);
}

TEST_F(Refusals, ARefusedLootOfferUndoesItsDisplayGoldAndPrice) {
  search();
  deployEverything(game);
  waitForResult(game);
  // The three figures are kept before the offer is tapped, so that the state after the refusal can
  // be compared with them one by one.
  const int shownGold = readResult().gold;
  const int goldNow = stored(COST_GOLD);
  const int price = g_mainPlayer.LastDoubleCostGem;
  const std::string offer = text("vip_resource_double_gem", price);

  // Set after the battle, just before the offer, so that the raid itself runs undisturbed.
  game.server().refuse(C2S_BATTLE_RESOURCE_DOUBLE);
  game.tap(offer);
  // Gives the refusal time to arrive and the figures time to count back before they are read.
  game.play(kCountingSeconds);
  EXPECT_THAT(game.server().takeRefusals(), testing::SizeIs(1));
  EXPECT_EQ(readResult().gold, shownGold);
  EXPECT_EQ(stored(COST_GOLD), goldNow);
  // The price is part of the caption kept in offer, so the second tap finds its button only if the
  // price is back to what it was.
  EXPECT_EQ(g_mainPlayer.LastDoubleCostGem, price);

  // One request a screen, whatever its answer.
  game.tap(offer);
  game.waitFor(text("vip_resource_double_limit"));
}

// Runs each TEST_P of Raid twice, and the names end in "en" for false and "vi" for true. The
// fixture RaidEnd takes no parameter and is not touched by this.
INSTANTIATE_TEST_SUITE_P(Editions, Raid, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& edition) { return edition.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
