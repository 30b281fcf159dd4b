// Clan mates' heroes and the goddess's blessings, between the real session and the local server.
#include "config/tables/heroes.h"
#include "config/formulas/gem_prices.h"
#include "protocol/account/login_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "server/player/heroes_wishes.h"
#include "server/player/purse.h"
#include "session/clan/clan.h"
#include "session/village/heroes.h"
#include "session/village/home.h"
#include "session/village/wishes.h"
#include "session/vip/vip.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::Gt;
using testing::IsEmpty;
using testing::Not;

// Sends the session's own packets to a local server and checks the outcome on both sides: what the
// client is told and what the server keeps of the player. A test starts from a preset village
// through `begin`, sends requests, then reads the listeners' records, the client's globals or the
// server's player from `ann()`. Values needed for comparison are read before the request that
// changes them. The last test needs no server and calls the rules for raising a blessing directly.
constexpr int kOakshield = 1;  // A made-up clan that anyone may join.

// Call replies pile up in order, while each hero list replaces the one before, so a test must ask
// for the list again to see a change.
struct HeroReplies : Listening<ClanHeroListener> {
  void OnCallHeroRet(const CallHeroReply& reply, const std::string& tip) override {
    calls.push_back(reply);
    tips.push_back(tip);
  }
  void OnClanHeroListRet(const std::map<int, clanHeroData>& heroes) override { list = heroes; }

  std::map<int, clanHeroData> list;
  std::vector<CallHeroReply> calls;
  std::vector<std::string> tips;
};

// Each reply adds one entry to both vectors, so the same index in `communions` and `runs` belongs
// to the same reply. Wish data is ignored here, as the tests read it from the client's globals.
struct BlessReplies : Listening<BlessListener> {
  void ReceiveLadyComm(const Communion& communion, const std::optional<CommunionRun>& run) override {
    communions.push_back(communion);
    runs.push_back(run);
  }
  void ReceiveWishData(const std::vector<tWish>&, int) override {}

  std::vector<Communion> communions;
  std::vector<std::optional<CommunionRun>> runs;
};

class ClanHeroes : public ServedGame {
 protected:
  // The order matters: a list asked for before joining comes back empty.
  void joinClan() {
    begin(Preset::kLate, [](Player& ann) { ann.vipLevel = 4; });
    send(gamesvr::packJoinClan(kOakshield));
    send(gamesvr::packageGetClanHeroList());
  }

  // Picks the match with the lowest player id, as the map is ordered by it. The reference points
  // into `replies.list`, which the next list reply overwrites, so callers keep a copy.
  const clanHeroData& firstWhere(const std::function<bool(const clanHeroData&)>& holds) {
    const auto found = std::ranges::find_if(replies.list, [&](const auto& entry) { return holds(entry.second); });
    EXPECT_NE(found, replies.list.end());
    return found->second;
  }

  HeroReplies replies;
};

TEST_F(ClanHeroes, TheClanOffersItsHeroesOwnReadyAndResting) {
  begin(Preset::kLate);
  send(gamesvr::packageGetClanHeroList());
  EXPECT_THAT(replies.list, IsEmpty());  // Without a clan.

  send(gamesvr::packJoinClan(kOakshield));
  send(gamesvr::packageGetClanHeroList());
  ASSERT_GT(replies.list.size(), 8u);
  EXPECT_TRUE(replies.list.contains(g_mainPlayer.playerId_));
  std::set<std::string> names;
  for (const auto& [id, entry] : replies.list) {
    names.insert(entry.Name);
    EXPECT_TRUE(config::hero_config().contains(entry.HeroConfigId)) << id;
    EXPECT_GT(entry.Gold, 0);
  }
  // The set drops duplicates, so equal sizes mean that no two heroes share a name.
  EXPECT_EQ(names.size(), replies.list.size());
  EXPECT_TRUE(std::ranges::any_of(replies.list, [](const auto& entry) { return entry.second.RestCDTime > 0; }));
}

TEST_F(ClanHeroes, ACallPlacesTheStationPaysAndRestsTheHero) {
  joinClan();
  const int self = g_mainPlayer.playerId_;
  // The player's own entry is in the list too, but calling it is refused, so it must be passed
  // over.
  const clanHeroData ready = firstWhere([&](const clanHeroData& e) { return e.RestCDTime == 0 && e.PlayerId != self; });
  const int goldBefore = amountOf(ann(), COST_GOLD);

  // This refused call is answered as well, which is why two replies are expected below, the
  // illegal one first.
  expectRefused(CallHeroRequest{self, 2, 2});
  send(gamesvr::packageCallHero(ready.PlayerId, 2, 2));
  ASSERT_THAT(replies.calls, ElementsAre(Field(&CallHeroReply::result, CALL_HERO_ILLEGAL),
                                         Field(&CallHeroReply::result, CALL_HERO_DONE)));
  EXPECT_EQ(replies.calls.back().playerId, ready.PlayerId);
  // Held in one copy, so that the iterator found below and the end it is compared with belong to
  // the same list.
  const Player after = ann();
  EXPECT_EQ(amountOf(after, COST_GOLD), goldBefore - ready.Gold);
  const auto called = std::ranges::find(after.heroes, HERO_CALL, &Hero::belonging);
  ASSERT_NE(called, after.heroes.end());
  EXPECT_EQ(called->stationId, replies.calls.back().stationId);
  EXPECT_EQ(called->name, ready.Name);

  // `ready` still holds the values from before the call, so the fresh list can be compared with
  // it.
  send(gamesvr::packageGetClanHeroList());
  EXPECT_EQ(replies.list.at(ready.PlayerId).RestCDTime, 3600);
  EXPECT_EQ(replies.list.at(ready.PlayerId).CalledCount, ready.CalledCount + 1);
  expectRefused(CallHeroRequest{ready.PlayerId, 6, 6});  // Resting.
}

TEST_F(ClanHeroes, EndingARestCostsGemsThatTheServerTells) {
  joinClan();
  const clanHeroData resting = firstWhere([](const clanHeroData& e) { return e.RestCDTime > 0; });
  // The balance comes from the server's player, but the check below reads the client's `gem_`, so
  // it passes only if the client's own count has followed the price.
  const int gems = amountOf(ann(), COST_GEMS);
  send(gamesvr::packClearCallHeroCD(resting.PlayerId));
  EXPECT_EQ(g_mainPlayer.gem_, gems - global::calGemByTime(resting.RestCDTime));
  send(gamesvr::packageGetClanHeroList());
  EXPECT_EQ(replies.list.at(resting.PlayerId).RestCDTime, 0);
  expectRefused(ClearCallHeroCdRequest{resting.PlayerId + 1'000'000});  // No hero of that id has rested.
}

class Blessings : public ServedGame {
 protected:
  BlessReplies replies;
};

TEST_F(Blessings, FreeCommunionsAreCountedAndComeBackWithTheVillage) {
  begin(Preset::kLate, [](Player& ann) { ann.level = 12; });
  EXPECT_EQ(global::homeData.tWish.size(), 3u);
  // Five communions use up the free ones, so the sixth is refused. The counter tells how many were
  // used, not how many are left.
  for (int time = 0; time < 5; ++time) send(gamesvr::packLadyComm(LADY_COMM_TYPE_1, 2));
  expectRefused(LadyCommRequest{LADY_COMM_TYPE_1, 2});
  EXPECT_EQ(global::nFreeWishCnt, 5);
  ASSERT_EQ(replies.communions.size(), 5u);
  const tWish raised = replies.communions.back().wish;

  comeHome();
  EXPECT_EQ(global::nFreeWishCnt, 5);
  EXPECT_EQ(global::homeData.tWish.at(2), raised);
}

TEST_F(Blessings, AWishStopsFullWhereThePlayersLevelEnds) {
  begin(Preset::kLate, [](Player& ann) {
    ann.level = 5;  // Enough for the first level only.
    ann.bag[22] = 100;
  });
  // One request for 30 brings one reply. All 30 items are spent, 100 - 30 = 70, although the
  // blessing stops at its limit.
  send(gamesvr::packMultiLadyComm(LADY_COMM_TYPE_4, 1, 30));
  ASSERT_EQ(replies.communions.size(), 1u);
  const WishRow& first = *global::getWishConfigByTypeAndLv(1, 1);
  // Full means that the experience equals the row's `up_exp` while the wish stays on that row,
  // with no step to the next level.
  EXPECT_EQ(replies.communions.back().wish, (tWish{1, first.id, first.up_exp}));
  EXPECT_EQ(ann().bag.at(22), 70);
  expectRefused(LadyCommRequest{LADY_COMM_TYPE_4, 1});
}

TEST_F(Blessings, GemCommunionsAreToldInGemsAndCountTheirStrokesOfLuck) {
  begin(Preset::kLate, [](Player& ann) { ann.level = 90; });
  const int gems = g_mainPlayer.gem_;
  const int wishes = ann().progress.targets[TARGET_TYPE_GOD_WISH][0].count;
  send(gamesvr::packMultiLadyComm(LADY_COMM_TYPE_3, 3, 200));
  // The goddess's target counts a run of communions once, as the client does.
  EXPECT_EQ(ann().progress.targets[TARGET_TYPE_GOD_WISH][0].count, wishes + 1);
  ASSERT_EQ(replies.runs.size(), 1u);
  const CommunionRun& run = *replies.runs.back();
  EXPECT_EQ(run.times, 200);
  EXPECT_GT(run.bigCriticals + run.smallCriticals, 0);
  const WishCommunionRow& kind = config::wish_comm_config().at(LADY_COMM_TYPE_3);
  const int plain = 200 - run.bigCriticals - run.smallCriticals;
  // Each stroke of luck multiplies the experience of its own communion only. With 10 small and 2
  // big ones, 188 are plain, and the gain is `kind.exp` times (188 + 10 * `time1` + 2 * `time2`).
  // The price below is the same whatever the luck.
  EXPECT_EQ(replies.communions.back().gainedExp,
            kind.exp * (plain + run.smallCriticals * kind.time1 + run.bigCriticals * kind.time2));
  EXPECT_EQ(g_mainPlayer.gem_, gems - 200 * kind.cost);
}

TEST(BlessingRules, GainsRiseThroughLevelsAndStopExactlyFull) {
  Player player;
  player.level = 9;  // Levels 1 and 2 of a blessing.
  const WishRow& first = *global::getWishConfigByTypeAndLv(2, 1);
  const WishRow& second = *global::getWishConfigByTypeAndLv(2, 2);
  // The first level takes `first.up_exp` of the gain and the remaining 3 carry over into the
  // second.
  raiseWish(player, 2, first.up_exp + 3);
  EXPECT_EQ(wishOf(player, 2), (tWish{2, second.id, 3}));
  EXPECT_FALSE(isFull(player, 2));
  // Far more than the second level holds: the player's level allows no third, so the experience is
  // cut to `second.up_exp` and the surplus is lost.
  raiseWish(player, 2, 100'000);
  EXPECT_EQ(wishOf(player, 2), (tWish{2, second.id, second.up_exp}));
  EXPECT_TRUE(isFull(player, 2));
}

}  // namespace
}  // namespace stockade::server
