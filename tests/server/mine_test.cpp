#include <gmock/gmock.h>

#include "config/formulas/digging.h"
#include "config/tables/mine.h"
#include "protocol/friends/friend_packets.h"
#include "protocol/mine/mine_state_packets.h"
#include "server/game/exchange.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/world/residents.h"
#include "session/friends/friends.h"
#include "session/mine/dig_prices.h"
#include "session/mine/mine.h"
#include "session/player/player.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::SizeIs;

class Mine : public ServedGame {
 protected:
  void open() {
    mine::curMinePlayerId = g_mainPlayer.playerId_;
    mine::getMineDataFromSvr(g_mainPlayer.playerId_);
    settle();
  }
  void befriend(int playerId) {
    g_mainPlayer.handleFriend_[playerId] = {playerId};
    send(AddFriendRequest{playerId});
  }
};

TEST_F(Mine, ADigIsPricedAndPaidAsTheClientReckonsIt) {
  begin(Preset::kLate);
  open();
  ASSERT_TRUE(mine::recvFlag_t.all());
  EXPECT_THAT(mine::mineHeap, SizeIs(8));
  EXPECT_THAT(mine::foods, SizeIs(4));
  const auto [slot, kind] = *mine::mineHeap.begin();
  const int power = config::mine_info_config().at(kind).expend_power;
  const int gems = mine::calGemWithCount(power);
  const int goldBefore = amountOf(ann(), COST_GOLD);
  const int gemsBefore = amountOf(ann(), COST_GEMS);
  const double yield = calc::goldOfDig(1, townHallLevel(ann())) * config::mine_info_config().at(kind).output_gold;

  gamesvr::requestMining(kind, slot);
  settle();
  EXPECT_EQ(amountOf(ann(), COST_GEMS), gemsBefore - gems);
  EXPECT_EQ(g_mainPlayer.gem_, gemsBefore - gems);
  EXPECT_EQ(amountOf(ann(), COST_GOLD), std::min(goldBefore + static_cast<int>(yield), capacityOf(ann(), COST_GOLD)));
  EXPECT_THAT(mine::mineHeap, SizeIs(8));
  EXPECT_EQ(ann().mine.heaps, mine::mineHeap);
  EXPECT_EQ(mine::miner.leftPower, ann().vip().worker_power - power);

  // The same heap is no longer there: the server says so with the heap, and the client books nothing.
  if (!mine::mineHeap.contains(slot)) {
    gamesvr::requestMining(kind, slot);
    settle();
    EXPECT_THAT(server->takeRefusals(), SizeIs(1));
    EXPECT_EQ(g_mainPlayer.gem_, gemsBefore - gems);
  }
}

TEST_F(Mine, MealsReportTheirWholeCoolDownAndBreadIsEatenAsFarAsTheLevelNeeds) {
  begin(Preset::kLate, [](Player& ann) { ann.mine.bread = 40; });
  open();
  gamesvr::requestEatFood(FOOD_HOT_BREAD, 1);
  settle();
  EXPECT_EQ(mine::foods.at(FOOD_HOT_BREAD).cd, 4 * 3600);
  gamesvr::requestEatFood(FOOD_HOT_BREAD, 1);
  settle();
  EXPECT_THAT(server->takeRefusals(), SizeIs(1));

  const int needed = config::mine_worker_config().at(1).level_neepexp - mine::miner.exp;
  gamesvr::requestEatFood(FOOD_BREAD, 40);
  settle();
  EXPECT_EQ(mine::miner.lv, 2);
  EXPECT_EQ(mine::miner.exp, 0);
  EXPECT_EQ(mine::foods.at(FOOD_BREAD).num, 40 - needed);
  EXPECT_EQ(ann().mine.bread, 40 - needed);
  EXPECT_EQ(ann().mine.minerLevel, 2);

  // The food buttons do not look at the levels; the answer's tip tells why the miner ate nothing.
  server->edit("ann", [](Player& ann) { ann.mine.minerLevel = ann.level; });
  gamesvr::requestEatFood(FOOD_BREAD, 1);
  settle();
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(HasSubstr("the miner cannot pass the player")));
}

// Mutual friends of level 20 and up give each other bread once a day: the receiver gets it with a free dig.
TEST_F(Mine, FriendsGiveBreadOnceAndTheReceiverDigsForFree) {
  const int bobId = server->addAccount("bob", "secret", Preset::kLate, "Bob");
  const int youngId = server->addAccount("cub", "secret", Preset::kStarter, "Cub");
  begin(Preset::kLate);
  const int annId = g_mainPlayer.playerId_;
  befriend(bobId);
  befriend(youngId);
  logIn("bob");
  befriend(annId);
  logIn("cub");
  befriend(annId);
  logIn("ann");

  gamesvr::getMineFriendList();
  settle();
  ASSERT_THAT(mine::friendList, SizeIs(2));
  EXPECT_EQ(mine::canSendFriendCount(mine::friendList), 1);
  gamesvr::requestSendFood(annId, bobId, FOOD_BREAD, 1);
  settle();
  EXPECT_EQ(mine::getFriendInfo(bobId)->isSendBread, 0);
  gamesvr::requestSendFood(annId, bobId, FOOD_BREAD, 1);
  settle();
  EXPECT_THAT(server->takeRefusals(), SizeIs(1));
  gamesvr::getMineFriendList();
  settle();
  EXPECT_EQ(mine::getFriendInfo(bobId)->isSendBread, 0);

  logIn("bob");
  open();
  EXPECT_TRUE(mine::hasFreeDig);
  EXPECT_EQ(mine::foods.at(FOOD_BREAD).num, 1);
  EXPECT_THAT(mine::sendFoodInfo, ElementsAre(Field(&BreadGift::senderName, "Ann")));
  const int goldBefore = amountOf(server->player("bob"), COST_GOLD);
  gamesvr::requestMining(MINE_FREE, 1);
  settle();
  EXPECT_FALSE(mine::hasFreeDig);
  EXPECT_FALSE(server->player("bob").mine.freeDig);
  EXPECT_GT(amountOf(server->player("bob"), COST_GOLD), goldBefore);

  // And back.
  gamesvr::requestSendFood(bobId, annId, FOOD_BREAD, 1);
  settle();
  logIn("ann");
  open();
  EXPECT_TRUE(mine::hasFreeDig);
  EXPECT_THAT(mine::sendFoodInfo, ElementsAre(Field(&BreadGift::senderName, "Bob")));
}

// A made-up resident keeps no friends, yet its mine is open to a player who befriended it: it is listed among the
// mutual friends, shows the same heaps at every look, and takes bread once a day, which pays the giver.
TEST_F(Mine, AResidentsMineIsVisitedAndTakesBread) {
  begin(Preset::kLate);
  const int annId = g_mainPlayer.playerId_;
  const std::vector<int> residents = clanRobots();
  const auto grown = std::ranges::find_if(residents, [](int id) { return robotResident(id)->level >= 20; });
  ASSERT_NE(grown, residents.end());
  const int chief = *grown;
  befriend(chief);

  gamesvr::getMineFriendList();
  settle();
  ASSERT_THAT(mine::friendList, ElementsAre(Field(&mineFriend::playerId, chief)));
  EXPECT_EQ(mine::canSendFriendCount(mine::friendList), 1);
  const auto heapsOfChief = [&] {
    mine::curMinePlayerId = chief;
    mine::mineHeap.clear();
    gamesvr::getMineHeapState(chief);
    settle();
    return mine::mineHeap;
  };
  const std::map<int, int> heaps = heapsOfChief();
  EXPECT_THAT(heaps, SizeIs(8));
  EXPECT_EQ(heapsOfChief(), heaps);

  // Gold that would not fit is no fault of the client's, which cannot reckon a gift's gold: the answer tells.
  const auto holdGold = [&](bool full) {
    server->edit("ann", [full](Player& ann) { ann.purse[COST_GOLD] = full ? capacityOf(ann, COST_GOLD) : 0; });
  };
  holdGold(true);
  gamesvr::requestSendFood(annId, chief, FOOD_BREAD, 1);
  settle();
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(HasSubstr("vaults are full")));
  EXPECT_FALSE(ann().mine.fedToday.contains(chief));
  holdGold(false);
  gamesvr::requestSendFood(annId, chief, FOOD_BREAD, 1);
  settle();
  EXPECT_EQ(mine::getFriendInfo(chief)->isSendBread, 0);
  EXPECT_GT(amountOf(ann(), COST_GOLD), 0);
  EXPECT_TRUE(ann().mine.fedToday.contains(chief));
  gamesvr::requestSendFood(annId, chief, FOOD_BREAD, 1);
  settle();
  EXPECT_THAT(server->takeRefusals(), ElementsAre(HasSubstr("had bread")));
}

// The ticker lends only so many players at a time and walks on in turns: bread that comes out for more players at
// once than a turn may lend is told to each of them once, and bread still in the oven to nobody.
TEST_F(Mine, HotBreadIsToldOnceToEveryoneWhoseBreadComesOutHoweverManyAtOnce) {
  constexpr int kOut = 2 * Exchange::kMostLentInATurn + 3;
  constexpr int kInTheOven = 3;
  std::vector<RawClient> clients;
  for (int index = 0; index < kOut + kInTheOven; ++index) {
    const std::string account = "baker" + std::to_string(index);
    server->addAccount(account, "secret", Preset::kStarter, account);
    clients.emplace_back(server->port(), [this] { server->poll(); }).enter(account);
    server->edit(account, [&](Player& player) {
      player.mine.readyAt[FOOD_HOT_BREAD] = index < kOut ? 0 : player.clock + 3600;
      player.mine.hotBreadTold = false;
    });
  }
  server->takeRefusals();
  const auto within = [](int milliseconds) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  };
  for (int tick = 0; tick < 2; ++tick) {
    game.clock.advance(31);
    server->poll();
    for (int index = 0; index < std::ssize(clients); ++index) {
      SCOPED_TRACE(index);
      if (tick == 0 && index < kOut) {
        EXPECT_TRUE(clients[index].awaitUntil<HotBreadReadyPush>(within(5000)));
      }
      EXPECT_FALSE(clients[index].awaitUntil<HotBreadReadyPush>(within(20)));
    }
  }
  for (int index = 0; index < kOut; ++index)
    EXPECT_TRUE(server->player("baker" + std::to_string(index)).mine.hotBreadTold);
}

}  // namespace
}  // namespace stockade::server
