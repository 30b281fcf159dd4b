// The game holds the records of the players in play, not of every account that ever entered: rogue clients on raw
// sockets that make accounts by channel logins, enter once and go, or name themselves before they go. The rankings,
// the standings and the searches weigh every named player by a summary of each.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/constants/units.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/friends/friend_packets.h"
#include "server/game/exchange.h"
#include "server/player/player.h"
#include "server/player/plunder.h"
#include "server/player/raid.h"
#include "server/player/village.h"
#include "server/store/database.h"
#include "server/store/friend_store.h"
#include "server/world/presets.h"
#include "session/battle/battle_start.h"
#include "session/village/building_requests.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

constexpr int kChannel = 1;

std::string channelAccount(const std::string& name) { return fmt::format("{}\n{}", kChannel, name); }

class HeldPlayers : public ServedGame {
 protected:
  RawClient connect() {
    return RawClient(server->port(), [this] { server->poll(); });
  }

  // A first login of a channel's player, which makes its account, and the entry of its new role; the player's id.
  int enterByChannel(RawClient& client, const std::string& name) {
    client.send(LoginRequest{.account = name, .platform = kChannel, .session = "token of " + name});
    client.send(CreateRoleRequest{});
    client.send(GetRoleRequest{});
    const int playerId = client.await<GetRoleReply>().value_or(GetRoleReply{}).playerId;
    client.send(EnterRequest{playerId});
    const auto entered = client.await<EnterReply>();
    return entered && entered->result == FLAG_ENTER_SUCC ? playerId : 0;
  }

  // A later login of a channel's player, into the role that it has.
  int enterAgain(RawClient& client, const std::string& name) {
    client.send(LoginRequest{.account = name, .platform = kChannel, .session = "token of " + name});
    client.send(GetRoleRequest{});
    const int playerId = client.await<GetRoleReply>().value_or(GetRoleReply{}).playerId;
    client.send(EnterRequest{playerId});
    const auto entered = client.await<EnterReply>();
    return entered && entered->result == FLAG_ENTER_SUCC ? playerId : 0;
  }

  void awaitGone() {
    for (int turn = 0; turn < 1000 && server->connections() > 0; ++turn) server->poll(1);
  }
};

// Those who went are let go within a second and read again as they were let go, timers and all, before and after a
// restart; only the online stay held, the named as well as the nameless.
TEST_F(HeldPlayers, ThoseWhoWentAreLetGoAndReadAgainAsTheyWere) {
  server->addAccount("ann", "secret", Preset::kStarter, "Ann");
  const std::size_t heldBefore = server->playersHeld();
  RawClient staying = connect();
  ASSERT_NE(enterByChannel(staying, "staying"), 0);
  constexpr int kVisitors = 40;
  for (int visitor = 0; visitor < kVisitors; ++visitor) {
    RawClient client = connect();
    ASSERT_NE(enterByChannel(client, fmt::format("visitor{:02}", visitor)), 0) << visitor;
  }
  awaitGone();
  game.clock.advance(1.5);
  std::map<std::string, Player> asLetGo;
  for (const int visitor : {0, 17, kVisitors - 1}) {
    const std::string account = channelAccount(fmt::format("visitor{:02}", visitor));
    asLetGo[account] = server->player(account);
  }
  EXPECT_GE(server->playersHeld(), heldBefore + kVisitors);
  server->poll();
  EXPECT_EQ(server->playersHeld(), 1u);
  for (const auto& [account, player] : asLetGo) EXPECT_EQ(server->player(account), player) << account;

  staying = RawClient();
  restartServer();
  for (const auto& [account, player] : asLetGo) EXPECT_EQ(server->player(account), player) << account;
}

// The walks over the named players, each asked as a client asks it, with its whole answer: the rankings and standings,
// which weigh every one by its summary, and then the friends' suggestions and search, which also read the records of
// the few that they answer with.
std::vector<Packet> ask(RawClient& client, bool withFriends) {
  constexpr std::pair<PacketId, PacketId> kRankings[] = {
      {C2S_GET_PLAYER_RANK, S2C_GET_PLAYER_RANK},
      {C2S_GET_SWORD_RANK, S2C_GET_SWORD_RANK},
      {C2S_GET_ROB_RANK, S2C_GET_ROB_RANK},
      {C2S_GET_CLAN_RANK, S2C_GET_CLAN_RANK},
      {C2S_GET_RICH_RANK, S2C_GET_RICH_RANK},
      {C2S_EXPEDITONARY_PLAYERS_RANK, S2C_EXPEDITONARY_PLAYERS_RANK},
      {C2S_GET_SWORD_ACTIVITY_RANK, S2C_GET_SWORD_ACTIVITY_RANK},
  };
  std::vector<Packet> answers;
  for (const auto& [asked, answered] : kRankings) {
    client.send(Packet{asked, {}});
    answers.push_back(client.await(answered).value_or(Packet{}));
  }
  if (!withFriends) return answers;
  client.send(Packet{C2S_GET_RECOMMEND_FRIENDS, {}});
  answers.push_back(client.await(S2C_GET_RECOMMEND_FRIENDS).value_or(Packet{}));
  client.send(SearchFriendRequest{"chief"});
  answers.push_back(client.await(S2C_SEARCH_FRIEND).value_or(Packet{}));
  return answers;
}

// The named who went are let go as well, and every walk over the named answers as it did while all were held, reading
// none of their records; a change to one let go shows in each, as a restart reads it from the store.
TEST_F(HeldPlayers, TheNamedAreLetGoAndEveryRankingAnswersAsWhileTheyWereHeld) {
  constexpr int kChiefs = 6;
  for (int chief = 0; chief < kChiefs; ++chief) {
    const std::string account = fmt::format("chief{}", chief);
    server->addAccount(account, "secret", chief % 2 == 0 ? Preset::kLate : Preset::kStarter,
                       fmt::format("Chief {}", chief));
    server->edit(account, [&](Player& player) {
      player.cups = 400 + 170 * chief;
      player.vipLevel = chief % 3;
      player.activities.gemsSpent = 1000 * chief;
      player.activities.expeditionTime = 5000 - chief;
      player.stages.resize(chief, Stage{.stars = 2});
      notePlunder(player, 900 * (kChiefs - chief), static_cast<int>(game.clock.now()));
    });
  }
  RawClient observer = connect();
  ASSERT_NE(enterByChannel(observer, "observer"), 0);
  const std::vector<Packet> whileHeld = ask(observer, true);

  game.clock.advance(1.5);
  server->poll();
  ASSERT_EQ(server->playersHeld(), 1u);
  EXPECT_EQ(server->summariesHeld(), 0u) << "the summaries of those let go are held";
  const std::vector<Packet> rankings = ask(observer, false);
  EXPECT_EQ(server->playersHeld(), 1u) << "a ranking read the records of the named";
  std::vector<Packet> letGo = ask(observer, true);
  EXPECT_EQ(letGo, whileHeld);
  letGo.resize(rankings.size());
  EXPECT_EQ(rankings, letGo);

  // One let go climbs every ranking; its summary follows the change.
  const std::vector<Building> late = server->player("chief0").buildings;
  server->edit("chief1", [&](Player& player) {
    int id = std::ranges::max(player.buildings, {}, &Building::id).id;
    for (Building building : late) {
      building.id = ++id;
      player.buildings.push_back(building);
    }
    player.cups = 9000;
    player.activities.gemsSpent = 90'000;
    player.stages.resize(40, Stage{.stars = 3});
    notePlunder(player, 90'000, static_cast<int>(game.clock.now()));
  });
  game.clock.advance(1.5);
  server->poll();
  ASSERT_EQ(server->playersHeld(), 1u);
  const std::vector<Packet> changed = ask(observer, true);
  for (std::size_t walk = 0; walk < changed.size(); ++walk) {
    // The clans' ranking, the nameless observer's own place by power and the suggestions do not show what changed.
    if (walk != 3 && walk != 6 && walk != 7) {
      EXPECT_NE(changed[walk], whileHeld[walk]) << walk;
    }
  }
  observer = RawClient();
  restartServer();
  RawClient again = connect();
  ASSERT_NE(enterAgain(again, "observer"), 0);
  EXPECT_EQ(ask(again, true), changed);
}

// A crowd that names each account it makes and goes leaves none of its records held.
TEST_F(HeldPlayers, ACrowdThatNamesItselfAndGoesIsLetGo) {
  constexpr int kNamers = 30;
  for (int namer = 0; namer < kNamers; ++namer) {
    RawClient client = connect();
    ASSERT_NE(enterByChannel(client, fmt::format("namer{:02}", namer)), 0) << namer;
    client.send(GiveNameRequest{
        .name = fmt::format("Namer{}{}", static_cast<char>('a' + namer / 26), static_cast<char>('a' + namer % 26)),
        .sex = 1});
    ASSERT_EQ(client.await<GiveNameReply>().value_or(GiveNameReply{}).result, FLAG_GIVE_NAME_SUCC) << namer;
  }
  awaitGone();
  game.clock.advance(1.5);
  server->poll();
  EXPECT_EQ(server->playersHeld(), 0u);
  EXPECT_EQ(server->summariesHeld(), 0u);
  EXPECT_EQ(server->player(channelAccount("namer07")).profile.name, "Namerah");
}

// A store from before the summaries were kept beside the records gets them at its first start, made from the records,
// and every walk answers as it did; a record that cannot be read is in none of them.
TEST_F(HeldPlayers, AStoreFromBeforeTheKeptSummariesWalksAsItDid) {
  constexpr int kChiefs = 4;
  for (int chief = 0; chief < kChiefs; ++chief) {
    const std::string account = fmt::format("chief{}", chief);
    server->addAccount(account, "secret", chief % 2 == 0 ? Preset::kLate : Preset::kStarter,
                       fmt::format("Chief {}", chief));
    server->edit(account, [&](Player& player) { player.cups = 300 + 90 * chief; });
  }
  const int damaged = server->addAccount("damaged", "secret", Preset::kStarter, "Chief Damaged");
  const auto observed = [this] {
    RawClient observer = connect();
    EXPECT_NE(enterAgain(observer, "observer"), 0);
    return ask(observer, true);
  };
  {
    RawClient observer = connect();
    ASSERT_NE(enterByChannel(observer, "observer"), 0);
  }
  server.reset();
  {
    Database database(home.path() / "server.db", false);
    database.run("UPDATE players SET state = '{' WHERE id = ?", damaged);
  }
  restartServer();
  const std::vector<Packet> kept = observed();
  server.reset();
  {
    Database database(home.path() / "server.db", false);
    database.runScript("DROP TABLE summaries");
  }
  restartServer();
  EXPECT_EQ(observed(), kept);
  EXPECT_THAT(log.text(), testing::HasSubstr(fmt::format("the record of player {} cannot be read", damaged)));
}

// What one request reads of players who are away goes when it ends, not at the next let-go: a page of a ranking or a
// clan's mates looked at, and one lent and changed, which is in the store by then. One lent whose timers alone ran
// past the store waits for the let-go that writes it back. (Where every read stayed for the let-go, a crowd's pages
// of 20 late villages each held as many records as they read in a tenth of a second.)
TEST_F(HeldPlayers, WhatARequestReadsOfPlayersAwayGoesWhenItEnds) {
  constexpr int kAway = 20;
  std::vector<int> away;
  for (int player = 0; player < kAway; ++player) {
    away.push_back(server->addAccount(fmt::format("away{:02}", player), "secret", Preset::kLate,
                                      fmt::format("Away {:02}", player)));
  }
  begin(Preset::kStarter);
  game.clock.advance(1.5);
  server->poll();
  ASSERT_EQ(server->playersHeld(), 1u);
  Player scratch;
  int cups = 0;
  server->editWorld([&](Exchange& exchange) {
    for (const int id : away) {
      ASSERT_NE(exchange.lookAt(id), nullptr);
      ASSERT_NE(exchange.lookAtAsOfNow(id, scratch), nullptr);
    }
    Player* changed = exchange.findPlayer(away[0]);
    cups = changed->cups += 7;
  });
  EXPECT_EQ(server->playersHeld(), 1u);
  EXPECT_EQ(server->player("away00").cups, cups);

  const std::size_t held = server->playersHeld();
  server->editWorld([&](Exchange& exchange) { ASSERT_NE(exchange.findPlayer(away[1]), nullptr); });
  EXPECT_EQ(server->playersHeld(), held + 1);
}

// The search for an opponent draws from the named, and reads again the record of the one that it offers.
TEST_F(HeldPlayers, ASearchOffersANamedPlayerWhoseRecordWasLetGo) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  game.clock.advance(1.5);
  server->poll();
  ASSERT_EQ(server->playersHeld(), 1u);
  send(gamesvr::packRequestMultiBattle(ENTER_TYPE_FREE));
  EXPECT_EQ(scenes.battle().targetPlayerName, "Bob");
}

// A search passes over shielded villages by their summaries and lends only the one it offers: beside many shielded
// players it still finds the one whose shield has ended, whether it never had one or it ran out since its record was
// kept, and where every one is shielded it offers a robot, holding no record but the searcher's either way. (Where
// each draw lent the record it drew, a search held every shielded player it passed over.)
struct ShieldedCase {
  const char* what;
  double bobsShield;
  double passing;
  bool findsBob;
};

void PrintTo(const ShieldedCase& shown, std::ostream* out) { *out << shown.what; }

class ShieldedSearch : public HeldPlayers, public testing::WithParamInterface<ShieldedCase> {};

TEST_P(ShieldedSearch, LendsOnlyTheOneItOffers) {
  constexpr int kShielded = 40;
  constexpr double kLongShield = 3 * 3600;
  for (int guard = 0; guard < kShielded; ++guard) {
    const std::string account = fmt::format("guard{:02}", guard);
    server->addAccount(account, "secret", Preset::kStarter, fmt::format("Guard {:02}", guard));
    server->edit(account, [&](Player& player) { player.shieldLeft = kLongShield; });
  }
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  server->edit("bob", [&](Player& player) { player.shieldLeft = GetParam().bobsShield; });
  game.clock.advance(GetParam().passing);
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  game.clock.advance(1.5);
  server->poll();
  ASSERT_EQ(server->playersHeld(), 1u);
  send(gamesvr::packRequestMultiBattle(ENTER_TYPE_FREE));
  const std::optional<int> target = scenes.battle().targetPlayerId;
  ASSERT_TRUE(target.has_value());
  if (GetParam().findsBob) {
    EXPECT_EQ(scenes.battle().targetPlayerName, "Bob");
    EXPECT_EQ(server->playersHeld(), 2u);
  } else {
    EXPECT_TRUE(isRobot(*target)) << scenes.battle().targetPlayerName;
    EXPECT_EQ(server->playersHeld(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(HeldPlayers, ShieldedSearch,
                         testing::Values(ShieldedCase{"Unshielded", 0, 0, true},
                                         ShieldedCase{"Shielded", 3600, 0, false},
                                         ShieldedCase{"ItsShieldRanOutSince", 3600, 3601, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Many raiders at once can make most villages unraidable: held by a raid, left by one that outlived its time, or kept
// for an owner that a raid turned away. Beside a thousand such, a search still finds each of the few that can be raided
// before any robot. (Where it drew from all of them alike, 16 draws missed the few most times.)
TEST_F(HeldPlayers, ASearchFindsTheFewRaidableBesideAThousandThatRaidsHold) {
  constexpr int kHeld = 1000;
  constexpr int kOpen = 10;
  constexpr int kLongAgo = 3600;
  std::vector<int> held;
  for (int village = 0; village < kHeld; ++village) {
    held.push_back(server->addAccount(fmt::format("held{:04}", village), "secret", Preset::kStarter,
                                      fmt::format("Held {:04}", village)));
  }
  for (int village = 0; village < kOpen; ++village) {
    server->addAccount(fmt::format("open{:02}", village), "secret", Preset::kStarter,
                       fmt::format("Open {:02}", village));
  }
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  server->editWorld([&](Exchange& exchange) {
    for (int index = 0; index < kHeld; ++index) {
      if (index % 3 == 2) {
        exchange.store().noteOwnerTurnedAway(held[index], exchange.now());
        continue;
      }
      // A raid under way that has dropped nothing yet, or one that dropped a troop and outlived its time.
      Raid raid{.startTime = index % 3 == 0 ? exchange.now() : exchange.now() - kLongAgo};
      raid.battle.attacker.playerId = 5'000'000 + index;
      raid.battle.defender.playerId = held[index];
      if (index % 3 == 1) raid.battle.actions.push_back({.type = C2S_SEND_ARMY});
      exchange.store().save(raid);
    }
  });
  std::set<std::string> offered;
  for (int search = 0; search < kOpen; ++search) {
    send(gamesvr::packRequestMultiBattle(ENTER_TYPE_FREE));
    const std::optional<int> target = scenes.battle().targetPlayerId;
    ASSERT_TRUE(target.has_value()) << search;
    EXPECT_FALSE(isRobot(*target)) << search;
    offered.insert(scenes.battle().targetPlayerName);
  }
  EXPECT_EQ(offered.size(), static_cast<std::size_t>(kOpen));
  for (const std::string& name : offered) EXPECT_TRUE(name.starts_with("Open ")) << name;
}

// A raid that names a village does not always hold it: one past its scouting that dropped nothing, or a challenge on
// the ladder, which fights a copy. A search offers such villages as often as the clear ones, so that no raider keeps
// a village out of every search by opening a raid on it and staying. (Where the clear were all drawn first, the first
// searches offered none of them: 0 of 20 beside 20 clear, 0 of 20 over 60 searches beside 100.)
struct NamedByARaidCase {
  const char* what;
  int clear;
  int named;
  int searches;
};

void PrintTo(const NamedByARaidCase& shown, std::ostream* out) { *out << shown.what; }

class SearchBesideRaidsThatHoldNothing : public HeldPlayers, public testing::WithParamInterface<NamedByARaidCase> {};

TEST_P(SearchBesideRaidsThatHoldNothing, OffersTheirVillagesAsOftenAsAny) {
  const NamedByARaidCase& shape = GetParam();
  constexpr int kLongAgo = 3600;
  std::vector<int> named;
  for (int village = 0; village < shape.clear; ++village) {
    server->addAccount(fmt::format("clear{:03}", village), "secret", Preset::kStarter,
                       fmt::format("Clear {:03}", village));
  }
  for (int village = 0; village < shape.named; ++village) {
    named.push_back(server->addAccount(fmt::format("named{:03}", village), "secret", Preset::kStarter,
                                       fmt::format("Named {:03}", village)));
  }
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  server->editWorld([&](Exchange& exchange) {
    for (int index = 0; index < shape.named; ++index) {
      // Half a raid that scouted past its time and dropped nothing, half a challenge on the ladder under way.
      const bool challenge = index % 2 == 1;
      Raid raid{.startTime = challenge ? exchange.now() : exchange.now() - kLongAgo};
      if (challenge) raid.arenaIndex = 1;
      raid.battle.attacker.playerId = 5'000'000 + index;
      raid.battle.defender.playerId = named[index];
      exchange.store().save(raid);
    }
  });
  int offeredNamed = 0;
  for (int search = 0; search < shape.searches; ++search) {
    send(gamesvr::packRequestMultiBattle(ENTER_TYPE_FREE));
    const std::optional<int> target = scenes.battle().targetPlayerId;
    ASSERT_TRUE(target.has_value()) << search;
    ASSERT_FALSE(isRobot(*target)) << search;
    if (scenes.battle().targetPlayerName.starts_with("Named ")) ++offeredNamed;
  }
  const double fairShare = static_cast<double>(shape.searches) * shape.named / (shape.clear + shape.named);
  EXPECT_GE(offeredNamed, fairShare / 4) << "of a fair " << fairShare;
  EXPECT_LE(offeredNamed, fairShare * 2) << "of a fair " << fairShare;
}

INSTANTIATE_TEST_SUITE_P(HeldPlayers, SearchBesideRaidsThatHoldNothing,
                         testing::Values(NamedByARaidCase{"AsManyAsTheClear", 20, 20, 20},
                                         NamedByARaidCase{"AFifthOfTheClear", 100, 20, 60}),
                         [](const auto& info) { return std::string(info.param.what); });

// A store from before the summaries kept the shields gets them at its first start, so that its search still passes
// over the shielded and finds the one whose shield has ended.
TEST_F(HeldPlayers, AStoreWhoseSummariesKeptNoShieldsSearchesByThemAfterItsStart) {
  for (int guard = 0; guard < 8; ++guard) {
    const std::string account = fmt::format("guard{}", guard);
    server->addAccount(account, "secret", Preset::kStarter, fmt::format("Guard {}", guard));
    server->edit(account, [](Player& player) { player.shieldLeft = 3600; });
  }
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  server.reset();
  {
    Database database(home.path() / "server.db", false);
    database.runScript("ALTER TABLE summaries DROP COLUMN shield_ends");
  }
  restartServer();
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  send(gamesvr::packRequestMultiBattle(ENTER_TYPE_FREE));
  EXPECT_EQ(scenes.battle().targetPlayerName, "Bob");
}

// A late village in play holds a production only in the buildings that make units, its walls and the rest none, after
// its entry, its village sent again, its timers run and its troops trained. (Walked with a building that could be
// changed, a production would be made in every building that the walk read.)
TEST_F(HeldPlayers, OnlyTheProducersOfALateVillageHoldAProduction) {
  begin(Preset::kLate);
  const auto holders = [this] {
    int producers = 0, others = 0;
    for (const Building& building : ann().buildings) {
      if (!building.production.isHeld()) continue;
      ++(building.is(BARRACKS_TYPE) || building.is(SPELLFACTORY_TYPE) ? producers : others);
    }
    return std::pair(producers, others);
  };
  const int barracks = firstOfType(ann(), BARRACKS_TYPE)->id;
  send(gamesvr::packTrainTroops(barracks, ARMY_BARBARIAN, 5));
  game.clock.advance(90);
  comeHome();
  const auto [producers, others] = holders();
  EXPECT_GE(producers, 1);
  EXPECT_EQ(others, 0);
  EXPECT_GT(ann().buildings.size(), 100u);
}

// The portraits of a full list of friends are looked at one by one, and none of their records is held by the entry
// that sends them. (Where each was lent, an entry held the record of every friend and clan mate at once.)
TEST_F(HeldPlayers, TheFriendsPhotosAtAnEntryHoldNoneOfTheirRecords) {
  constexpr int kFriends = 40;
  RawClient observer = connect();
  const int self = enterByChannel(observer, "observer");
  ASSERT_NE(self, 0);
  std::vector<int> friends;
  for (int other = 0; other < kFriends; ++other) {
    friends.push_back(server->addAccount(fmt::format("friend{:02}", other), "secret", Preset::kLate,
                                         fmt::format("Friend {:02}", other)));
  }
  server->editWorld([&](Exchange& exchange) {
    FriendStore store(exchange.store().database());
    for (const int other : friends) store.befriend(self, other, 0);
  });
  observer = RawClient();
  awaitGone();
  game.clock.advance(1.5);
  server->poll();
  ASSERT_EQ(server->playersHeld(), 0u);
  RawClient again = connect();
  again.send(LoginRequest{.account = "observer", .platform = kChannel, .session = "token of observer"});
  again.send(GetRoleRequest{});
  again.send(EnterRequest{self});
  const auto photos = again.await<FriendInfoListPush>();
  ASSERT_TRUE(photos.has_value());
  EXPECT_EQ(photos->photos.size(), static_cast<std::size_t>(kFriends));
  EXPECT_EQ(server->playersHeld(), 1u);
}

}  // namespace
}  // namespace stockade::server
