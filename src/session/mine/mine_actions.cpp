// Digging, eating and giving bread.
#include <utility>

#include "config/tables/mine.h"
#include "config/text.h"
#include "foundation/saturating.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/mine/mine.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace gamesvr {
namespace {

using global::g_mainPlayer;
using Heaps = Listeners<MineHeapListener>;

constexpr ResultTip kGiftResults[] = {
    {SEND_FOOD_STORAGE_FULL, "ui_mine_gold_overflow_stop_send_food"},
    {SEND_FOOD_NO_FRIEND_DATA, "ui_mine_no_such_friend_info"},
    {SEND_FOOD_REWARD_LIMIT, "ui_mine_send_reward_reach_limit_tips"},
};

constexpr ResultTip kOneKeyResults[] = {
    {ONE_KEY_SEND_STORAGE_FULL, "ui_mine_gold_overflow_stop_send_food"},
    {ONE_KEY_SEND_REWARD_LIMIT, "ui_mine_send_reward_reach_limit_tips"},
};

// Booked at once, screen or none, as the server has booked it: the heap layer only shows it later.
void onGetMiningRet(const DigReply& dig) {
  if (dig.result != DIG_DONE) return;
  g_mainPlayer.AddResource(COST_GOLD, dig.gold);
  g_mainPlayer.addGems(saturatedDifference(0, dig.gemsSpent));
  if (dig.dug.kind == MINE_FREE) {
    mine::hasFreeDig = false;
  } else {
    mine::mineHeap.erase(dig.dug.slot);
    // Entered as the heap reply enters its records; the field draws only the heaps it has a place and a picture for.
    mine::mineHeap[dig.fresh.slot] = dig.fresh.kind;
    mine::miner.leftPower = saturatedDifference(mine::miner.leftPower, dig.powerSpent);
  }
  Heaps::notify(&MineHeapListener::onDigBooked, dig);
}

// One level at most, and experience beyond it is lost. Returns whether the miner rose.
bool feedMiner(int exp) {
  MinerState& miner = mine::miner;
  miner.exp = saturatedSum(miner.exp, exp);
  const MinerLevelRow* level = config::mine_worker_config().find(miner.lv);
  if (!level || miner.exp < level->level_neepexp) return false;
  ++miner.lv;
  miner.exp = 0;
  showColorTips(text("ui_mine_level_up_reward_tips"));
  return true;
}

void onEatFood(const EatFoodReply& reply) {
  if (reply.result == EAT_PLAYER_LEVEL_LIMIT) showColorTips(text("ui_mine_miner_level_equal_to_hero"));
  if (reply.result != EAT_DONE) return;
  const MineFoodRow& food = config::mine_food_config().at(reply.food.kind);
  mine::foods[FOOD_BREAD].num = reply.breadCount;
  mine::foods[food.food_style].cd = reply.food.secondsLeft;
  // The server charges a paid food whether or not the mine is on screen and pushes no gems after it, so the price is
  // taken here too, screen or none, for both to count the same gems.
  if (food.food_style == FOOD_DRUMSTICK || food.food_style == FOOD_MEAT) g_mainPlayer.addGems(-food.gem_cost);
  const bool levelUp = feedMiner(reply.exp);

  if (!Heaps::current()) return;
  Heaps::notify(&MineHeapListener::onFoodEaten, food.food_style, levelUp);
  if (food.food_style == FOOD_HOT_BREAD) showColorTips(text("ui_mine_hot_bread_reward_tips"));
}

void markServed(int playerId) {
  for (mineFriend& row : mine::friendList) {
    if (row.playerId == playerId) row.isSendBread = 0;
  }
  Listeners<MineFriendListener>::notify(&MineFriendListener::setCanNotSend, playerId);
  Heaps::notify(&MineHeapListener::onFriendServed, playerId);
}

void onGetSendFood(const SendFoodReply& reply) {
  showResultTip(reply.result, kGiftResults);
  if (reply.refused()) return;
  if (reply.result == SEND_FOOD_DONE) {
    g_mainPlayer.AddResource(COST_GOLD, reply.gold);
    showColorTips(text("ui_mine_send_food_succ", reply.gold));
  }
  markServed(reply.receiverId);
}

void onGetOneKeySendFood(const OneKeySendFoodReply& reply) {
  for (const int playerId : reply.receiverIds) markServed(playerId);
  if (reply.gold > 0) {
    g_mainPlayer.AddResource(COST_GOLD, reply.gold);
    showColorTips(text("ui_mine_onekey_send_food_tips", reply.gold));
  }
  if (reply.result == ONE_KEY_SEND_DONE && reply.receiverIds.empty()) {
    return showColorTips(text("ui_mine_all_friends_were_sended"));
  }
  showResultTip(reply.result, kOneKeyResults);
  if (reply.result != ONE_KEY_SEND_NO_GEMS) g_mainPlayer.addGems(-ONE_KEY_SEND_GEM_COST);
}

}  // namespace

}  // namespace gamesvr

void mine::showDigReward(const DigReply& dig) {
  if (dig.treasures <= 0) {
    showColorTips(text("ui_mine_small_mine_reward", dig.gold));
  } else if (dig.dug.kind != MINE_SMALL) {
    showColorTips(text("ui_mine_other_mine_reward_with_treasure", dig.gold, dig.treasures));
  } else if (dig.treasures == 1) {
    showColorTips(text("ui_mine_small_mine_reward_with_treasure", dig.gold));
  }
}

namespace gamesvr {

void requestMining(int heapKind, int slot) { resmng::sendGsData(DigRequest{{heapKind, slot}}); }
void requestEatFood(int foodKind, int count) { resmng::sendGsData(EatFoodRequest{foodKind, count}); }
void getOneKeySendFood(int foodKind, int count) { resmng::sendGsData(OneKeySendFoodRequest{foodKind, count}); }

void requestSendFood(int giverId, int receiverId, int foodKind, int count) {
  resmng::sendGsData(SendFoodRequest{giverId, receiverId, foodKind, count});
}

void addMineActionHandlers(HandlerTable& table) {
  table.on(onGetMiningRet);
  table.on(onEatFood);
  table.on(onGetSendFood);
  table.on(onGetOneKeySendFood);
}

}  // namespace gamesvr
}  // namespace stockade
