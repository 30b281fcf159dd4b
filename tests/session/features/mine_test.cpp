/*
 * Feeds mine replies into a session and checks what they leave in the records of the mine
 * namespace and in the player's gold and gems. The replies are booked whether or not a screen
 * listens. The records are shared globals, so a test first sets those it depends on or sends the
 * reply that fills them. The sums start from the fixture's 300 gold and 100 gems.
 */
#include "config/tables/mine.h"
#include "protocol/account/login_packets.h"
#include "session/mine/mine.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using Mine = AtHome;

struct FakeHeapLayer : Listening<MineHeapListener> {
  void onDigBooked(const DigReply& dig) override { booked.push_back(dig.dug.slot); }

  std::vector<int> booked;
};

// Two of these digs take power from 10 to 6, gems from 100 to 90 and gold from 300 to 380, so one
// dig costs 2 power and 5 gems and pays 40 gold. The fresh heap lies at slot 9 whatever slot is
// dug.
DigReply digAt(int slot, int treasures = 0) {
  return {DIG_DONE, 0, {MINE_SMALL, slot}, {MINE_LARGE, 9}, 2, 5, 40, treasures};
}

TEST_F(Mine, ItsScreenWaitsForThreeRepliesAndTakesEveryHeapRecord) {
  mine::getMineDataFromSvr(kAnn);
  EXPECT_THAT(game.takeSent(), SizeIs(5));
  game.receive(MinerReply{});
  // Slot 1 comes twice and the later record wins, so four records leave three heaps. The bare type
  // 9 and slot 17 are kept as sent.
  game.receive(MineHeapsReply{.playerId = kAnn, .heaps = {{MINE_SMALL, 1}, {MINE_LARGE, 1}, {MINE_SMALL, 17}, {9, 2}}});
  // A foods reply with result 1 does not count as received, so the wait goes on until the next
  // one.
  game.receive(MineFoodsReply{.result = 1});
  EXPECT_FALSE(mine::recvFlag_t.all());
  game.receive(MineFoodsReply{.breadCount = 6, .foods = {{FOOD_BREAD, 0}, {FOOD_MEAT, 30}}});
  EXPECT_TRUE(mine::recvFlag_t.all());
  EXPECT_THAT(mine::mineHeap, ElementsAre(Pair(1, MINE_LARGE), Pair(2, 9), Pair(17, MINE_SMALL)));
  EXPECT_THAT(mine::foods, ElementsAre(Pair(FOOD_BREAD, FieldsAre(0, 6)), Pair(FOOD_MEAT, FieldsAre(30, 1))));
}

TEST_F(Mine, EveryDigIsBookedAtItsReplyThoughTheScreenShowsItLater) {
  mine::mineHeap = {{1, MINE_SMALL}, {2, MINE_SMALL}};
  mine::miner.leftPower = 10;
  FakeHeapLayer screen;
  game.receive(digAt(1));
  game.receive(digAt(2, 1));
  EXPECT_THAT(screen.booked, ElementsAre(1, 2));
  // Both digs open slot 9: the first leaves slots 2 and 9, the second removes 2 and writes 9
  // again, so one heap remains.
  EXPECT_THAT(mine::mineHeap, ElementsAre(Pair(9, MINE_LARGE)));
  EXPECT_EQ(mine::miner.leftPower, 6);
  EXPECT_EQ(gold(), 380);
  EXPECT_EQ(g_mainPlayer.gem_, 90);
}

TEST_F(Mine, ADigEntersItsFreshHeapAsTheHeapReplyWouldWhereverItLies) {
  mine::mineHeap = {{1, MINE_SMALL}, {2, MINE_SMALL}};
  DigReply dig = digAt(1);
  dig.fresh = {9, 17};
  game.receive(dig);
  dig.dug.slot = 2;
  dig.fresh = {MINE_FREE, 3};
  game.receive(dig);
  EXPECT_THAT(mine::mineHeap, ElementsAre(Pair(3, MINE_FREE), Pair(17, 9)));
}

TEST_F(Mine, HeapsOfAMineNoLongerShownChangeNothing) {
  mine::curMinePlayerId = kAnn;
  // The flag must stay down too, or all() could come true without the heaps of the mine that is
  // shown.
  game.receive(MineHeapsReply{.playerId = kAnn + 1, .heaps = {{MINE_SMALL, 3}}});
  EXPECT_THAT(mine::mineHeap, IsEmpty());
  EXPECT_FALSE(mine::recvFlag_t.heaps);
  game.receive(MineHeapsReply{.playerId = kAnn, .heaps = {{MINE_MIDDLE, 4}}});
  EXPECT_THAT(mine::mineHeap, ElementsAre(Pair(4, MINE_MIDDLE)));
}

TEST_F(Mine, WithTheScreenClosedRepliesStillCostAndPay) {
  mine::hasFreeDig = true;
  game.receive(DigReply{.dug = {MINE_FREE, 1}, .gold = 10});
  EXPECT_FALSE(mine::hasFreeDig);
  EXPECT_EQ(gold(), 310);

  game.receive(EatFoodReply{.exp = 5000, .food = {FOOD_DRUMSTICK, 60}});
  EXPECT_EQ(g_mainPlayer.gem_, 100 - config::mine_food_config().at(FOOD_DRUMSTICK).gem_cost);
  EXPECT_THAT(mine::miner, FieldsAre(1, 0, 0, 0));
}

// A reconnection passes a new login reply; what the cave knew stays until another player's role comes.
TEST_F(Mine, TheRecordsOutlastAReconnectionButNotAnotherPlayer) {
  game.receive(MineFriendsReply{.friends = {{.playerId = 7, .isMutualFriend = 1, .isSendBread = 1}}});
  game.receive(FreeDigPush{0, kAnn});
  game.receive(MinerReply{.miner = {.lv = 3}});
  game.receive(MineHeapsReply{.playerId = kAnn, .heaps = {{MINE_SMALL, 2}}});
  mine::curMinePlayerId = kAnn + 9;

  game.logIn();
  EXPECT_THAT(mine::friendList, SizeIs(1));
  EXPECT_TRUE(mine::friendListLoaded);
  EXPECT_TRUE(mine::hasFreeDig);
  EXPECT_EQ(mine::miner.lv, 3);
  EXPECT_THAT(mine::mineHeap, ElementsAre(Pair(2, MINE_SMALL)));
  EXPECT_EQ(mine::curMinePlayerId, 0) << "the heaps of the player's own home must be taken again";

  game.receive(LoginReply{FLAG_LOGIN_SUCC});
  g_mainPlayer.setBasicRoleInfo(kAnn + 1, "Bob", 20, 1);
  EXPECT_THAT(mine::friendList, IsEmpty());
  EXPECT_FALSE(mine::friendListLoaded);
  EXPECT_FALSE(mine::hasFreeDig);
  EXPECT_EQ(mine::miner.lv, 0);
  EXPECT_THAT(mine::mineHeap, IsEmpty());
}

TEST_F(Mine, BreadMarksFriendsAndTheOneKeyGiftCostsOnlyWhenItRan) {
  const auto row = [](int id, int mutual) {
    return mineFriend{.playerId = id, .isMutualFriend = mutual, .isSendBread = 1};
  };
  // Friend 2 is not mutual and is dropped, so the three marks checked at the end belong to friends
  // 1, 3 and 4.
  game.receive(MineFriendsReply{.friends = {row(1, 1), row(2, 0), row(3, 1), row(4, 1)}});
  // At the reward limit friend 1 is still marked, but the 50 is not paid: the final 320 gold is
  // 300 plus the 20 of the one-key gift.
  game.receive(SendFoodReply{SEND_FOOD_REWARD_LIMIT, kAnn, 1, 50});
  // Done with no friend listed costs nothing, and neither does the refusal for want of gems. The
  // full-storage answer lists friend 4, so the gift ran and costs 10 gems.
  game.receive(OneKeySendFoodReply{ONE_KEY_SEND_DONE});
  game.receive(OneKeySendFoodReply{ONE_KEY_SEND_NO_GEMS});
  EXPECT_EQ(g_mainPlayer.gem_, 100);
  game.receive(OneKeySendFoodReply{ONE_KEY_SEND_STORAGE_FULL, {4}, 20});
  EXPECT_EQ(g_mainPlayer.gem_, 90);
  EXPECT_EQ(gold(), 320);
  EXPECT_THAT(column(mine::friendList, &mineFriend::isSendBread), ElementsAre(0, 1, 0));
}

}  // namespace
}  // namespace stockade
