// A line that goes down after each packet in turn of a login, a purchase and a raid, and a server that stops answering
// there: each time the player is told in a dialog, and its button brings back the village that the server keeps. Then
// the same in a clan join, a donation, a private message, an arena challenge, a star merge, a mine dig and a claim.
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <set>

#include "config/pictures.h"
#include "config/tables/achievements.h"
#include "config/tables/army.h"
#include "engine/engine.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/mine.h"
#include "foundation/constants/rankings.h"
#include "foundation/constants/units.h"
#include "foundation/time/clock.h"
#include "protocol/chat/chat_packets.h"
#include "screens/arena/arena_ladder.h"
#include "screens/arena/arena_screen.h"
#include "screens/battle/battle_scene.h"
#include "screens/chat/donation_popup.h"
#include "server/game/exchange.h"
#include "server/player/heroes.h"
#include "server/player/progress.h"
#include "server/store/arena_store.h"
#include "server/store/chat_store.h"
#include "server/store/clan_store.h"
#include "session/arena/arena.h"
#include "session/battle/battle_state.h"
#include "session/chat/chat_store.h"
#include "session/mine/mine.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/journeys/clan_steps.h"
#include "tests/journeys/mine_visits.h"
#include "tests/journeys/progress_steps.h"
#include "tests/journeys/shop_steps.h"
#include "tests/support/drive/journey.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr GridCell kOutside{22, 2};  // Open ground beyond the opponent's village.
constexpr int kDrops = 5;
// Longer than the idle limit, after which even a village that waits for nothing says that the line is gone.
constexpr double kLongestSilence = 330;
constexpr int kMostDialogs = 4;
// A run costs ten times as much under the sanitizers, and a login now exchanges many packets, so there the fault
// comes after every sixth packet only.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPacketStep = 6;
#else
constexpr int kPacketStep = 1;
#endif
constexpr std::string_view kClose = "home_icon_2/close.png";

// A step of a flow that a lost line interrupts: what it taps may be gone, or hidden under the dialog.
using Flow = std::function<void(Journey&)>;

struct Case {
  const char* name;
  Preset preset;
  Flow prepare;  // Not counted.
  Flow play;
  bool fightsBattle = false;  // Which the server settles, when the line goes, from what it last heard of it.
};

void search(Journey& game) {
  game.tap(text("hud_attack"));
  game.tap(text("searchRival"));
  game.waitFor(text("changeScene"));
}

const Case kCases[] = {
    {"registration", Preset::kLate, [](Journey&) {}, [](Journey& game) { game.login(); }},
    {"login", Preset::kLate,
     [](Journey& game) {
       game.login();
       game.restartClient();
       game.waitFor(text("enter_game"));
     },
     [](Journey& game) {
       game.tap(text("enter_game"));
       game.waitForVillage();
     }},
    {"purchase", Preset::kLate, [](Journey& game) { game.login(); }, shop_steps::buyGoldRefill},
    {"raid", Preset::kLate,
     [](Journey& game) {
       game.server().addAccount("raided01", Journey::kPassword, Preset::kStarter, "Raided");
       game.login();
     },
     [](Journey& game) {
       search(game);
       for (int drop = 0; drop < kDrops; ++drop) game.tapTile(kOutside);
       game.play(5);
       game.tap(text("endOfTheFight"));
       game.tap(text("ui_okCancelLayer_ok"));
       game.tap(text("ui_userlogin_ccLabelBackStr"));
       game.waitForVillage();
       game.play(2);
     }},
};

// What the client holds of the village, in the server's terms: each building by id, row and tile, the purse, the
// trophies and the troops in the camps by type.
struct Books {
  std::vector<std::tuple<int, int, int, int>> buildings;
  int gems = 0;
  int gold = 0;
  int elixir = 0;
  int cups = 0;
  std::map<int, int> troops;
  bool operator==(const Books&) const = default;
};

void PrintTo(const Books& books, std::ostream* out) {
  *out << fmt::format("{} buildings, {} gems, {} gold, {} elixir, {} cups, troops {}", books.buildings.size(),
                      books.gems, books.gold, books.elixir, books.cups, books.troops);
}

Books clientBooks() {
  Books books{.gems = g_mainPlayer.gem_,
              .gold = g_mainPlayer.GetResource(COST_GOLD).stored,
              .elixir = g_mainPlayer.GetResource(COST_ELIXIR).stored,
              .cups = g_mainPlayer.playerCups_};
  for (const auto& [id, object] : land_t::current()->objects().buildings())
    books.buildings.emplace_back(id, object->data().buildingId, object->data().x, object->data().y);
  std::ranges::sort(books.buildings);
  for (const auto& [type, entry] : global::getArmyFromHomeData().army) {
    if (entry.count > 0) books.troops[type] = entry.count;
  }
  return books;
}

Books serverBooks(const server::Player& player) {
  Books books{.gems = player.purse.at(COST_GEMS),
              .gold = player.purse.at(COST_GOLD),
              .elixir = player.purse.at(COST_ELIXIR),
              .cups = player.cups};
  for (const server::Building& building : player.buildings)
    books.buildings.emplace_back(building.id, building.rowId, building.x, building.y);
  std::ranges::sort(books.buildings);
  for (const auto& [type, count] : player.troops) {
    if (isTroopType(type) && count > 0) books.troops[type] = count;
  }
  return books;
}

std::optional<std::string> dialogButton(const Journey& game) {
  for (const char* key : {"ui_network_ccLabelRetryStr", "ui_network_ccLabelConfirmStr"}) {
    if (game.shows(text(key))) return text(key);
  }
  return std::nullopt;
}

bool isVillageReady() { return sceneName() == "ui_home_t" && engine().input().enabled(); }
// Where a failed first attempt leads, and where a retry without an account stays.
bool isLoginScreen() {
  const std::string scene = sceneName();
  return (scene == "ui_first_login_t" || scene == "ui_user_login_t" || scene == "ui_user_reg_t") &&
         engine().input().enabled();
}

// Plays on without a touch until a connection dialog shows, or until the village or a login screen is ready if that
// may end the wait. Fails when none comes.
std::optional<std::string> awaitDialog(Journey& game, bool orVillage) {
  for (double waited = 0; waited < kLongestSilence; waited += 1) {
    if (auto button = dialogButton(game)) return button;
    if (orVillage && (isVillageReady() || isLoginScreen())) return std::nullopt;
    game.play(1);
  }
  fail("no dialog tells of the lost line; in sight: {}", describeScene());
}

// Runs the flow until it ends or the line's loss stops it. A script error of the game is never the loss.
void playThrough(Journey& game, const Flow& flow) {
  try {
    flow(game);
  } catch (const ScriptError& error) {
    EXPECT_THAT(error.what(), testing::Not(testing::StartsWith("script error"))) << error.what();
  }
}

// Taps the dialogs that come until the village shows without one, and checks it against the server's. A server that
// stops answering is tried once more before it answers again.
void expectRecovery(Journey& game, bool resumes) {
  std::optional<std::string> button = awaitDialog(game, false);
  if (resumes) {
    // A try while it stays silent ends in the dialog again; then it answers once more.
    game.tap(*button);
    game.waitUntil("the dialog to go", [&game] { return !dialogButton(game); });
    button = awaitDialog(game, false);
    game.server().resume();
  }
  for (int dialogs = 1; button; ++dialogs) {
    ASSERT_LE(dialogs, kMostDialogs) << "the dialogs do not end; in sight: " << describeScene();
    game.tap(*button);
    button = awaitDialog(game, true);
    if (!button && isLoginScreen()) {
      // Back to the first screen, from which the driver logs in.
      for (int back = 0; sceneName() != "ui_first_login_t" && back < kMostDialogs; ++back) {
        game.tap(kClose);
        game.frames(2);
      }
      game.login();
      button = awaitDialog(game, true);
    }
  }
  EXPECT_EQ(clientBooks(), serverBooks(game.serverPlayer()));
}

// How many packets the flow exchanges, both ways, when nothing goes wrong.
int packetsOf(const Case& flow) {
  Journey game({.preset = flow.preset});
  flow.prepare(game);
  const int before = game.server().packetsPassed();
  flow.play(game);
  EXPECT_EQ(clientBooks(), serverBooks(game.serverPlayer()));
  return game.server().packetsPassed() - before;
}

enum class Fault { kCut, kStall };

void PrintTo(const Case& flow, std::ostream* out) { *out << flow.name; }

class Faults : public testing::TestWithParam<std::tuple<Fault, Case>> {};

TEST_P(Faults, AfterEachPacketTheDialogLeadsBackToTheServersVillage) {
  const auto& [fault, flow] = GetParam();
  const int packets = packetsOf(flow);
  ASSERT_GT(packets, 0);
  for (int after = 1; after <= packets; after += kPacketStep) {
    SCOPED_TRACE(fmt::format("after packet {} of {}", after, packets));
    Journey game({.preset = flow.preset});
    flow.prepare(game);
    if (fault == Fault::kCut) game.server().cutAfter(after);
    if (fault == Fault::kStall) game.server().stallAfter(after);
    playThrough(game, flow.play);
    try {
      expectRecovery(game, fault == Fault::kStall);
    } catch (const ScriptError& error) {
      ADD_FAILURE() << error.what();
    }
    if (testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(, Faults,
                         testing::Combine(testing::Values(Fault::kCut, Fault::kStall), testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           return fmt::format("{}{}", std::get<0>(info.param) == Fault::kCut ? "Cut" : "Stall",
                                              std::get<1>(info.param).name);
                         });

// The same faults in the middle of what a player does with others and with the server's gifts. After the dialogs the
// client must hold what a new login brings, and the server must have done the request once or not at all.

constexpr std::string_view kSpeakerAccount = "thorn001";
constexpr std::string_view kWhisper = "Psst, Thorn";
// Robots call for troops now and then; a minute of play brings a call in most clans.
constexpr double kLongestCallWait = 600;

constexpr std::string_view kRivalAccount = "rival001";
constexpr double kBodyAbovePlace = 30;  // Where a figure of the arena's ladder stands above its place, in points.
constexpr int kChallengeDrops = 12;     // Of the first troops, enough for a lone town hall.
constexpr double kLongestChallenge = 240;

// The tester stands on the arena's ladder just below a rival whose village is a lone town hall, with no hero to
// defend it, so that a challenge is won at once.
void standBelowRival(Journey& game) {
  const int rival = game.server().addAccount(std::string(kRivalAccount), Journey::kPassword, Preset::kLate, "Rival");
  game.server().edit(std::string(kRivalAccount), [](server::Player& player) {
    std::erase_if(player.buildings, [](const server::Building& building) { return !building.is(TOWNHALL_TYPE); });
    server::ownHero(player).hp = 1;  // Resting, and so out of the fight.
    player.arena.assessed = true;
  });
  game.login();
  game.editPlayer([](server::Player& tester) { tester.arena.assessed = true; });
  game.server().editWorld([&](server::Exchange& exchange) {
    server::ArenaStore ladder(exchange.store().database());
    ladder.join(rival);
    ladder.join(g_mainPlayer.playerId_);
  });
}

// From the arena's ladder to the challenge of the rival above, and back from its result.
void challengeTheRivalAbove(Journey& game) {
  game.tap("home_icon_2/arena.png");
  game.waitUntil("the ladder", [] { return ui_arena_t::g_layer && !arena::canChallengeList.empty(); });
  game.waitUntil("the ladder to come to rest", [] { return !ui_arena_t::g_layer->ladder().isLocked(); });
  const auto& ladder = arena::canChallengeList;
  const auto own = std::ranges::find(ladder, g_mainPlayer.playerId_, &arenaPlayerData::playerId);
  if (own == ladder.end()) fail("the tester is not on the ladder");
  const auto above = std::ranges::find(ladder, own->rank - 1, &arenaPlayerData::rank);
  if (above == ladder.end()) fail("nobody stands above the tester");
  const Point place = ArenaLadder::placePoint(kChallengePage, static_cast<int>(above - ladder.begin()) + 1);
  game.tap(Point{place.x, kBoard.height - place.y - kBodyAbovePlace});
  game.tap("arena/arena_challenge_button.png");
  game.waitUntil("the battle", [] { return ui_battle_t::g_layer != nullptr; });
  for (int drop = 0; drop < kChallengeDrops; ++drop) game.tapTile(kOutside);
  const std::string back = text("ui_userlogin_ccLabelBackStr");
  for (double waited = 0; !game.shows(back); waited += 1) {
    if (waited > kLongestChallenge) fail("the challenge does not end");
    game.play(1);
  }
  game.tap(back);
  game.waitUntil("the arena again", [] { return ui_arena_t::g_layer != nullptr; });
  game.play(1);
}

void openClanScreen(Journey& game) {
  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.tap("home_icon_2/alliance.png");
  game.frames(2);
}

void joinOakshield(Journey& game) {
  openClanScreen(game);
  game.tap(text("ui_join_clan_t_searchClans"));
  game.fill(1, "oak");
  game.tap(text("ui_search_clans_t_search"));
  game.tap("Oakshield");
  game.tap(text("ui_join_clan_t_join"));
  game.waitFor(text("successJoinClan"));
}

const Case kFeatureCases[] = {
    {"clanJoin", Preset::kLate, [](Journey& game) { game.login(); }, joinOakshield},
    {"donation", Preset::kLate,
     [](Journey& game) {
       game.login();
       joinOakshield(game);
       game.play(3);
       game.tap("home_icon_2/chat_icon.png");
       game.tap(text("ui_chat_t_clan_button"));
       for (double waited = 0; !game.shows(text("chat_msg_node_t_donateButton")); waited += 1) {
         if (waited > kLongestCallWait) fail("no clan mate calls for troops");
         game.play(1);
       }
     },
     [](Journey& game) {
       game.tap(text("chat_msg_node_t_donateButton"));
       game.waitUntil("the donation", [] { return static_cast<bool>(ui_donate_layer_t::g_layer); });
       const int type = clan_steps::troopThatFits(ui_donate_layer_t::g_layer->need());
       if (type == 0) fail("no troop fits the call");
       game.tap(std::string(global::soldierRes(type)));
       game.play(2);
     }},
    {"privateMessage", Preset::kLate,
     [](Journey& game) {
       const int speaker =
           game.server().addAccount(std::string(kSpeakerAccount), Journey::kPassword, Preset::kLate, "Thorn");
       game.login();
       game.play(3);
       game.server().push(ChatPush{.channel = GLOBAL_CHAT,
                                   .playerId = speaker,
                                   .playerLevel = 40,
                                   .playerName = "Thorn",
                                   .msgTime = static_cast<int>(gameClock().now()) - 30,
                                   .content = "Who raids tonight?"});
       game.tap("home_icon_2/chat_icon.png");
       game.waitFor("Who raids tonight?");
     },
     [](Journey& game) {
       game.tap("chat/tips_icon.png");
       game.tap(text("ui_friend_t_privateChat"));
       game.fill(1, std::string(kWhisper));
       game.tap(text("ui_chat_t_send"));
       game.waitFor(std::string(kWhisper));
       game.play(1);
     }},
    {"arenaChallenge", Preset::kLate, standBelowRival, challengeTheRivalAbove, true},
    {"starMerge", Preset::kLate, [](Journey& game) { game.login(); },
     [](Journey& game) {
       game.tap("home_icon_2/astrology.png");
       game.waitFor(text("aKeyToSynthesize"));
       game.tap(text("aKeyToSynthesize"));
       game.tap(text("ui_okCancelLayer_ok"));
       game.play(2);
     }},
    {"mineDig", Preset::kLate, [](Journey& game) { game.login(); },
     [](Journey& game) {
       mine_visits::openOwnCave(game);
       const auto heap =
           std::ranges::find_if(mine::mineHeap, [](const auto& each) { return each.second == MINE_SMALL; });
       if (heap == mine::mineHeap.end()) fail("no small heap to dig");
       const Point at = mine_coordinate[heap->first - 1];
       game.tap(Point{at.x + 3, kBoard.height - (at.y - 10)});
       game.tap(text("ui_okCancelLayer_ok"));
       game.play(3);
     }},
    {"rewardClaim", Preset::kLate,
     [](Journey& game) {
       game.login();
       progress_steps::winThreeRaids(game);
     },
     progress_steps::claimThreeRaidsWon},
};

// What the player holds that these flows change, as the client has it.
struct Holdings {
  int gems = 0;
  int clanId = 0;
  std::map<int, int> troops;
  std::map<int, int> goods;
  int starPoints = 0;
  std::vector<int> stars;
  std::vector<int> heaps;
  int whispers = 0;          // Own private messages in sight of the chat.
  bool awaitsStars = false;  // A star request whose answer is awaited, which holds the next one back.
  bool operator==(const Holdings&) const = default;
};

void PrintTo(const Holdings& held, std::ostream* out) {
  *out << fmt::format("{} gems, clan {}, troops {}, goods {}, {} star points, stars {}{}, heaps {}, {} whispers",
                      held.gems, held.clanId, held.troops, held.goods, held.starPoints, held.stars,
                      held.awaitsStars ? " awaiting an answer" : "", held.heaps, held.whispers);
}

Holdings clientHoldings() {
  Holdings held{.gems = g_mainPlayer.gem_,
                .clanId = g_mainPlayer.clanId_,
                .starPoints = g_mainPlayer.PlayerStarPoint,
                .awaitsStars = g_mainPlayer.isBusy()};
  for (const auto& [type, entry] : global::getArmyFromHomeData().army) {
    if (entry.count > 0) held.troops[type] = entry.count;
  }
  for (const tGoods& stack : g_mainPlayer.bag_) held.goods[stack.GoodsId] += stack.GoodsNum;
  for (const StarList* list : {&g_mainPlayer.star_bag_, &g_mainPlayer.star_equip_hero, &g_mainPlayer.star_equip_army,
                               &g_mainPlayer.star_equip_building}) {
    for (const playerStar& star : *list) held.stars.push_back(star.Id);
  }
  std::ranges::sort(held.stars);
  for (const auto& [slot, kind] : mine::mineHeap) held.heaps.push_back(slot * 100 + kind);
  if (const ChatStore* chat = ChatStore::running()) {
    held.whispers = static_cast<int>(std::ranges::count(chat->list(PRIVATE_CHAT), std::string(kWhisper),
                                                        [](const ChatRecord& record) { return record->content; }));
  }
  return held;
}

// What the server keeps of the same, to tell a request done once from one done twice: the purse and the bag, the
// troops, the stars, the claims, the clan, the mine's digs and the whispers that it holds for their addressee.
struct Ledger {
  int gems = 0;
  int troops = 0;
  std::map<int, int> goods;
  int starPoints = 0;
  std::size_t stars = 0;
  std::vector<int> claimed;
  int clanId = 0;
  std::size_t digs = 0;
  int whispers = 0;
  int arenaPoints = 0;
  int challenges = 0;  // Of the day, used.
  int arenaRank = 0;   // 0 off the ladder.
  bool operator==(const Ledger&) const = default;
};

void PrintTo(const Ledger& ledger, std::ostream* out) {
  *out << fmt::format(
      "{} gems, {} troops, goods {}, {} star points, {} stars, claimed {}, clan {}, {} digs, {} whispers, {} arena "
      "points, {} challenges, rank {}",
      ledger.gems, ledger.troops, ledger.goods, ledger.starPoints, ledger.stars, ledger.claimed, ledger.clanId,
      ledger.digs, ledger.whispers, ledger.arenaPoints, ledger.challenges, ledger.arenaRank);
}

int whispersKeptFor(server::Exchange& exchange, std::string_view account) {
  const std::optional<server::Account> addressee = exchange.store().account(std::string(account));
  if (!addressee) return 0;
  int whispers = 0;
  for (const Packet& packet : server::chatHistory(exchange.store().database(), {PRIVATE_CHAT, addressee->playerId})) {
    if (const std::optional<PrivateChatPush> push = decode<PrivateChatPush>(packet.body)) {
      whispers += static_cast<int>(std::ranges::count(push->messages, std::string(kWhisper), &PrivateMessage::content));
    }
  }
  return whispers;
}

Ledger ledgerOf(const Journey& game) {
  const server::Player player = game.serverPlayer();
  Ledger ledger{.gems = player.purse.at(COST_GEMS),
                .goods = player.bag,
                .starPoints = player.starPoints,
                .stars = player.stars.owned.size(),
                .digs = player.mine.digs.size(),
                .arenaPoints = player.arena.score,
                .challenges = player.arena.challengesUsed};
  for (const auto& [type, count] : player.troops) {
    if (isTroopType(type)) ledger.troops += count;
  }
  ledger.claimed.assign(player.progress.claimedAchievements.begin(), player.progress.claimedAchievements.end());
  game.server().editWorld([&](server::Exchange& exchange) {
    ledger.clanId = server::ClanStore(exchange.store().database()).clanOf(player.id).value_or(0);
    ledger.whispers = whispersKeptFor(exchange, kSpeakerAccount);
    ledger.arenaRank = server::ArenaStore(exchange.store().database()).rankOf(player.id).value_or(0);
  });
  return ledger;
}

// The server settles a battle whose result does not come from what it last heard of it: the challenge is spent once
// it begins, and the troops that it knows to be dropped and the points of a win or a loss count once at most.
void expectSettledOnce(const Ledger& before, const Ledger& done, const Ledger& whole) {
  EXPECT_THAT(done.challenges, testing::AnyOf(before.challenges, whole.challenges));
  EXPECT_THAT(done.arenaPoints - before.arenaPoints, testing::AnyOf(0, kArenaDefeatPoints, kArenaVictoryPoints));
  if (done.arenaPoints != before.arenaPoints) {
    EXPECT_EQ(done.challenges, whole.challenges) << "points without a challenge";
  }
  EXPECT_THAT(done.troops, testing::AllOf(testing::Ge(whole.troops), testing::Le(before.troops)));
  EXPECT_THAT(done.arenaRank, testing::AnyOf(before.arenaRank, whole.arenaRank));
  Ledger untouched = done;
  untouched.challenges = before.challenges;
  untouched.arenaPoints = before.arenaPoints;
  untouched.troops = before.troops;
  untouched.arenaRank = before.arenaRank;
  EXPECT_EQ(untouched, before) << "the battle changed what it does not touch";
}

struct CleanRun {
  int packets = 0;
  Ledger after;
};

// Without a fault, the flow changes what the player holds or what the server keeps.
CleanRun cleanRunOf(const Case& flow) {
  Journey game({.preset = flow.preset});
  flow.prepare(game);
  const int before = game.server().packetsPassed();
  const Holdings held = clientHoldings();
  const Ledger kept = ledgerOf(game);
  flow.play(game);
  const CleanRun run{game.server().packetsPassed() - before, ledgerOf(game)};
  EXPECT_TRUE(held != clientHoldings() || kept != run.after) << flow.name << " changes nothing";
  return run;
}

// A cut is tried after every packet, and a stall before every packet: at the flow's first request (0) and after
// each packet but the last. Under the sanitizers a stall is tried only where a request waits for its answer: at the
// first request, after the first packet and before the last; and a cut in a long flow (a battle's steps) after each
// of its first and last few packets and every sixth between.
std::vector<int> faultPoints(Fault fault, int packets) {
  const auto run = [](int first, int count) {
    std::vector<int> points(std::max(count, 0));
    std::iota(points.begin(), points.end(), first);
    return points;
  };
  constexpr int kEnds = 6;
  if (fault == Fault::kCut && (kPacketStep == 1 || packets <= 4 * kEnds)) return run(1, packets);
  if (fault == Fault::kCut) {
    std::vector<int> points = run(1, kEnds);
    for (int after = kEnds + kPacketStep; after <= packets - kEnds; after += kPacketStep) points.push_back(after);
    std::ranges::copy(run(packets - kEnds + 1, kEnds), std::back_inserter(points));
    return points;
  }
  if (kPacketStep == 1) return run(0, packets);
  const std::set<int> points{0, 1, std::max(packets - 1, 0)};
  return {points.begin(), points.end()};
}

class FeatureFaults : public testing::TestWithParam<std::tuple<Fault, Case>> {};

TEST_P(FeatureFaults, AfterEachPacketTheDialogLeadsBackToWhatTheServerKeeps) {
  const auto& [fault, flow] = GetParam();
  const CleanRun clean = cleanRunOf(flow);
  ASSERT_GT(clean.packets, 0);
  for (const int after : faultPoints(fault, clean.packets)) {
    SCOPED_TRACE(fmt::format("after packet {} of {}", after, clean.packets));
    Journey game({.preset = flow.preset});
    flow.prepare(game);
    const Ledger before = ledgerOf(game);
    if (fault == Fault::kCut) game.server().cutAfter(after);
    if (fault == Fault::kStall && after == 0) game.server().stall();
    if (fault == Fault::kStall && after > 0) game.server().stallAfter(after);
    playThrough(game, flow.play);
    try {
      expectRecovery(game, fault == Fault::kStall);
      const Holdings recovered = clientHoldings();
      const Ledger done = ledgerOf(game);
      if (flow.fightsBattle) {
        expectSettledOnce(before, done, clean.after);
      } else {
        EXPECT_THAT(done, testing::AnyOf(before, clean.after)) << "the request was done in part or twice";
      }
      EXPECT_EQ(recovered.clanId, done.clanId) << "the client's clan is not the server's";
      game.comeBack();
      EXPECT_EQ(recovered, clientHoldings()) << "the client holds what a new login does not bring";
    } catch (const ScriptError& error) {
      ADD_FAILURE() << error.what();
    }
    if (testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(, FeatureFaults,
                         testing::Combine(testing::Values(Fault::kCut, Fault::kStall),
                                          testing::ValuesIn(kFeatureCases)),
                         [](const auto& info) {
                           return fmt::format("{}{}", std::get<0>(info.param) == Fault::kCut ? "Cut" : "Stall",
                                              std::get<1>(info.param).name);
                         });

}  // namespace
}  // namespace stockade
