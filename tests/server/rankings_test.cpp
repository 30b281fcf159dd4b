// The rankings of the world's players and clans, and the weekly rewards that their places bring.
#include "session/ranking/rankings.h"

#include <map>
#include <random>

#include <fmt/format.h>

#include "config/tables/heroes.h"
#include "config/tables/stars.h"
#include "protocol/activities/activity_reward_packets.h"
#include "server/features/features.h"
#include "server/game/exchange.h"
#include "server/game/power_ranking.h"
#include "server/player/plunder.h"
#include "server/world/presets.h"
#include "server/world/residents.h"
#include "session/activities/activity_rewards.h"
#include "session/friends/other_players.h"
#include "session/player/player.h"
#include "session/ranking/rank_rewards.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::Contains;
using testing::ElementsAre;
using testing::Field;

class Rankings : public ServedGame {};

TEST_F(Rankings, PlayersAndClansAreRankedFromTheFirstPlaceWithTheirMoves) {
  begin(Preset::kLate);
  send(gamesvr::packGetSwordRank());
  const auto& sword = global::swordRankData.data;
  ASSERT_GT(sword.size(), 20u);
  EXPECT_EQ(sword.front().rank, 1);
  for (std::size_t at = 1; at < sword.size(); ++at) {
    EXPECT_EQ(sword[at].rank, static_cast<int>(at) + 1);
    EXPECT_GE(sword[at - 1].swordNum, sword[at].swordNum);
  }
  EXPECT_THAT(sword, Contains(Field(&RankedPlayer::playerName, "Ann")));
  EXPECT_GT(global::swordRankData.head, 0);

  send(gamesvr::packGetPlayerRank());
  const std::vector<RankedPlayer> before = global::playerRankData.data;
  const int annBefore = before.front().rank;
  ASSERT_GT(annBefore, 1);
  server->edit("ann", [](Player& ann) { ann.cups = 99'999; });
  send(gamesvr::packGetPlayerRank());
  const auto& after = global::playerRankData.data;
  EXPECT_EQ(after.front().rank, 1);
  EXPECT_EQ(after.front().trends, annBefore - 1);
  EXPECT_EQ(after[2].trends, -1);  // The old first place fell by one.

  send(gamesvr::packGetClanRank());
  const auto& clans = global::clanRankData.data;
  ASSERT_GT(clans.size(), 3u);
  for (std::size_t at = 1; at < clans.size(); ++at) EXPECT_GE(clans[at - 1].clanCups, clans[at].clanCups);
  EXPECT_GT(clans.front().members, 0);

  send(gamesvr::packGetRobRank());
  EXPECT_GT(global::g_pillageRankData.count, 1);
}

// The power ranking and the power activity rank one world by one power, so the veteran stands at one place in both.
TEST_F(Rankings, ThePowerRankingAndThePowerActivityTellOnePlace) {
  begin(Preset::kVeteran);
  send(gamesvr::packGetSwordRank());
  send(gamesvr::packGetSwordActivityRank());
  ASSERT_GT(global::swordRankData.head, 1);
  EXPECT_EQ(global::tAresDownToEarthData.currentRank, global::swordRankData.head);
}

// A place travels in a signed byte: one past those that it can tell is told as none, not as a place that it wraps to.
TEST_F(Rankings, APlacePastThoseThatTheWireTellsIsToldAsNone) {
  for (int each = 0; each < 2 * PowerRanking::kToldPlaces + 8; ++each)
    server->addAccount(fmt::format("strong{:03}", each), "secret", Preset::kLate, fmt::format("Strong{}", each));
  const int ann = server->addAccount("ann", "secret", Preset::kStarter, "Ann");
  RawClient client(server->port(), [this] { server->poll(); });
  ASSERT_EQ(client.enterExisting("ann", "secret", RawClient::Clock::now() + std::chrono::seconds(10)), ann);
  client.send(SwordActivityRankRequest{});
  const std::optional<SwordActivityRankReply> reply = client.await<SwordActivityRankReply>();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->currentRank, -1);
}

// Another's power is weighed as its record stands now: one who grows past the veteran takes the place ahead of it.
TEST_F(Rankings, APlaceByPowerFollowsAnothersGrowth) {
  begin(Preset::kVeteran);
  server->addAccount("bea", "secret", Preset::kStarter, "Bea");
  send(gamesvr::packGetSwordActivityRank());
  const int before = global::tAresDownToEarthData.currentRank;
  const std::vector<Building> veterans = ann().buildings;
  server->edit("bea", [&](Player& bea) {
    int id = std::ranges::max(bea.buildings, {}, &Building::id).id;
    for (int copy = 0; copy < 2; ++copy) {
      for (Building building : veterans) {
        building.id = ++id;
        bea.buildings.push_back(building);
      }
    }
  });
  send(gamesvr::packGetSwordActivityRank());
  EXPECT_EQ(global::tAresDownToEarthData.currentRank, before + 1);
}

TEST_F(Rankings, AWeeklyRewardIsTakenOnceAcrossARestart) {
  begin(Preset::kLate);
  const int rank = rank_rewards::g_swordRewardRank;
  ASSERT_GT(rank, 0);
  EXPECT_TRUE(rank_rewards::canClaim(RANK_TYPE_SWORD));
  const tGoods prize = rank_rewards::getRewardList(RANK_TYPE_SWORD, rank).at(0);
  const int held = ann().bag[prize.GoodsId];
  const int shownHeld = g_mainPlayer.getBagItemsFromId(prize.GoodsId);
  send(gamesvr::packGetSwordRankReward());
  EXPECT_EQ(ann().bag[prize.GoodsId], held + prize.GoodsNum);  // Both sides book it.
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(prize.GoodsId), shownHeld + prize.GoodsNum);

  send(gamesvr::packGetSwordRankRewardInfo());
  ASSERT_GE(rank_rewards::g_tSwordRankRewardPlayers.size(), static_cast<std::size_t>(rank));
  EXPECT_EQ(rank_rewards::g_tSwordRankRewardPlayers[rank - 1].playerName, "Ann");

  restartServer();
  ASSERT_EQ(logIn("ann"), FLAG_LOGIN_SUCC);
  EXPECT_EQ(rank_rewards::g_swordRewardRank, rank);
  EXPECT_FALSE(rank_rewards::canClaim(RANK_TYPE_SWORD));
  send(gamesvr::packGetSwordRankReward());
  EXPECT_EQ(ann().bag[prize.GoodsId], held + prize.GoodsNum);
}

struct Profiles : Listening<OtherPlayerListener> {
  void getSeriveData(const OtherInfoReply& profile) override { shown = profile; }
  std::optional<OtherInfoReply> shown;
};

TEST_F(Rankings, AMadeUpPlayersProfileNamesItsClanBlessingsAndStars) {
  begin(Preset::kLate);
  Profiles profiles;
  const int robot = clanRobots().back();
  send(OtherInfoRequest{robot});
  ASSERT_TRUE(profiles.shown);
  const OtherInfoReply& profile = *profiles.shown;
  EXPECT_EQ(profile.playerId, robot);
  EXPECT_EQ(profile.name, robotResident(robot)->name);
  EXPECT_GT(profile.clanId, 0);
  EXPECT_FALSE(profile.clan_name.empty());
  EXPECT_GT(profile.power, 0);
  EXPECT_GT(profile.hp, 0);
  ASSERT_FALSE(profile.wishes.empty());
  for (const tWish& wish : profile.wishes) EXPECT_TRUE(config::wish_config().contains(wish.WishId));
  for (const playerStar& star : profile.equip_star) EXPECT_TRUE(config::star_luck_config().contains(star.StarLuckId));

  send(OtherInfoRequest{g_mainPlayer.playerId_});
  ASSERT_TRUE(profiles.shown);
  EXPECT_EQ(profiles.shown->name, "Ann");
  EXPECT_GT(profiles.shown->rank, 0);
  EXPECT_TRUE(profiles.shown->wishes.empty());  // A real player's are their own, and Ann has none.

  const int bobId = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  const int blessing = global::getWishConfigByTypeAndLv(2, 3)->id;
  server->edit("bob", [blessing](Player& bob) { bob.blessings.slots[2] = {blessing, 40}; });
  send(OtherInfoRequest{bobId});
  ASSERT_TRUE(profiles.shown);
  EXPECT_THAT(profiles.shown->wishes, ElementsAre(tWish{2, blessing, 40}));

  // The power ranking gives a made-up player the power that its profile shows.
  send(gamesvr::packGetSwordRank());
  const auto& sword = global::swordRankData.data;
  const auto ranked = std::ranges::find_if(sword, [](const RankedPlayer& row) { return isRobot(row.playerId); });
  ASSERT_NE(ranked, sword.end());
  const RankedPlayer row = *ranked;
  send(OtherInfoRequest{row.playerId});
  ASSERT_TRUE(profiles.shown);
  EXPECT_EQ(profiles.shown->power, row.swordNum);
}

// The place by power that every entry asks for is kept as records change; after each change every player's place, the
// nameless ones' too, is the one that ordering everybody gives.
TEST(PlacesByPower, FollowEveryChangeOfARecord) {
  CapturedLog log;
  VirtualClock clock;
  TempFolder home;
  LocalServer server(ServerOptions::quick(home.path()));
  std::vector<int> ids{server.addAccount("ann", "secret", Preset::kLate, "Ann"),
                       server.addAccount("bea", "secret", Preset::kStarter, "Bea"),
                       server.addAccount("cai", "secret", Preset::kStarter),
                       server.addAccount("dan", "secret", Preset::kLate, "Dan")};
  const auto expectPlacesAsOrdered = [&](Exchange& exchange, const std::string& change) {
    const std::vector<int> order = powerOrder(exchange);
    for (const int id : ids) {
      const auto found = std::ranges::find(order, id);
      const int place = static_cast<int>(found - order.begin()) + 1;
      EXPECT_EQ(powerPlaceOf(exchange, id), place) << "player " << id << " after " << change;
    }
  };
  const auto grown = [](Player& player, const std::vector<Building>& more) {
    int id = std::ranges::max(player.buildings, {}, &Building::id).id;
    for (Building building : more) {
      building.id = ++id;
      player.buildings.push_back(building);
    }
  };
  const std::vector<Building> veterans = server.player("ann").buildings;
  const auto edit = [&](const std::string& account, const std::function<void(Player&)>& change) {
    return [&server, account, change] { server.edit(account, change); };
  };
  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"nothing", [] {}},
      {"a new named player", [&] { ids.push_back(server.addAccount("eve", "secret", Preset::kLate, "Eve")); }},
      {"a new nameless player", [&] { ids.push_back(server.addAccount("fay", "secret", Preset::kLate)); }},
      {"a growth past everybody", edit("bea", [&](Player& bea) { grown(bea, veterans), grown(bea, veterans); })},
      {"a fall behind everybody", edit("ann", [](Player& ann) { ann.buildings.resize(1); })},
      {"a nameless player named", edit("cai", [&](Player& cai) { cai.profile.name = "Cai", grown(cai, veterans); })},
      {"a change of name", edit("dan", [](Player& dan) { dan.profile.name = "Dane"; })},
      {"a rise to a tie, ahead by a lower id", edit("ann", [&](Player& ann) { ann.buildings = veterans; })},
      {"a name taken away", edit("bea", [](Player& bea) { bea.profile.name.clear(); })},
  };
  for (const auto& [change, make] : changes) {
    make();
    server.editWorld([&](Exchange& exchange) { expectPlacesAsOrdered(exchange, change); });
  }
  // A record that a request has changed stands at its new place before the request is committed, and at its old one
  // once the request is undone.
  const auto undone = [&](Exchange& exchange) {
    exchange.findPlayer(ids[0])->buildings.clear();
    grown(*exchange.findPlayer(ids[3]), veterans);
    grown(*exchange.findPlayer(ids[3]), veterans);
    expectPlacesAsOrdered(exchange, "a change not yet committed");
    EXPECT_EQ(powerPlaceOf(exchange, ids[3]), 1);
    throw std::runtime_error("undone");
  };
  EXPECT_THROW(server.editWorld(undone), std::runtime_error);
  server.editWorld([&](Exchange& exchange) { expectPlacesAsOrdered(exchange, "a change undone"); });
}

// However many are named, the ranking holds a bounded few, and every place below the told ones is the one that ordering
// every named player gives, through rises, falls, names taken away and the ranking made again where it runs short.
TEST(PlacesByPower, HoldOnlyTheBestAndTellEachOfTheirPlaces) {
  constexpr int kTold = 8;
  std::map<int, int> named;
  const auto madeAnew = [&] {
    PowerRanking made(kTold);
    for (const auto& [id, power] : named) made.set(id, power);
    return made;
  };
  PowerRanking ranking = madeAnew();
  std::mt19937 random(61);
  int madeAgain = 0;
  for (int change = 0; change < 4'000; ++change) {
    const int id = static_cast<int>(random() % 300);
    // Mostly small powers, so that ties are common; now and then one rises to the top or its name is taken away.
    const std::optional<int> power =
        random() % 10 == 0 ? std::nullopt : std::optional(static_cast<int>(random() % (random() % 8 == 0 ? 500 : 40)));
    if (power)
      named[id] = *power;
    else
      named.erase(id);
    ranking.set(id, power);
    if (ranking.isShort()) ranking = madeAnew(), ++madeAgain;
    ASSERT_LE(ranking.size(), 4 * kTold);
    std::vector<PowerStanding> order;
    for (const auto& [each, itsPower] : named) order.push_back({itsPower, each});
    std::ranges::sort(order, [](const auto& one, const auto& other) { return one.isAheadOf(other); });
    for (int ahead = 0; ahead < std::ssize(order); ++ahead) {
      const PowerStanding& standing = order[ahead];
      if (ahead < kTold) {
        ASSERT_EQ(ranking.powerOf(standing.id), standing.power) << "change " << change;
        ASSERT_EQ(ranking.aheadOf(standing), ahead) << "change " << change << ", player " << standing.id;
      } else {
        ASSERT_GE(ranking.aheadOf(standing), kTold) << "change " << change << ", player " << standing.id;
      }
    }
  }
  EXPECT_GT(madeAgain, 0);
}

TEST(Plunder, AWeeksGoldStartsAfreshWhenThePlunderWeekEnds) {
  VirtualClock clock;
  Player player;
  const int now = static_cast<int>(clock.now());  // A Monday: the week ends on Thursday at 21:00.
  notePlunder(player, 500, now);
  notePlunder(player, -20, now + 3600);
  EXPECT_EQ(player.plunder.gold, 500);
  notePlunder(player, 70, now + 3 * 86'400 + 9 * 3600 + 1);
  EXPECT_EQ(player.plunder.gold, 70);
}

}  // namespace
}  // namespace stockade::server
