/*
 * Asks the server about a mine and keeps the answers in the shared mine records.
 * getMineDataFromSvr clears the receipts and sends five requests; the replies reach the handlers
 * registered by addMineStateHandlers. On a refusal a handler leaves the records alone; otherwise
 * it writes them first and then notifies the heap or friend listeners where a screen has to
 * follow, so that listeners read the new state.
 */
#include "session/mine/mine.h"

#include <algorithm>

#include "foundation/constants/mine.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace gamesvr {
namespace {

using global::g_mainPlayer;
using Heaps = Listeners<MineHeapListener>;
using Panel = Listeners<MineFriendListener>;

void onGetPlayerState(const MineOwnerReply& reply) {
  if (reply.result != 0) return;
  mine::targetPlayer = reply.owner;
  if (reply.owner.id != g_mainPlayer.playerId_) Heaps::notify(&MineHeapListener::createLastOnlinTimeLabel, reply.owner);
}

void onGetMinerState(const MinerReply& reply) {
  if (reply.result != 0) return;
  mine::recvFlag_t.miner = true;
  mine::minerLoaded = true;
  mine::miner = reply.miner;
  Heaps::notify(&MineHeapListener::updateMinerState);
}

// A reply for a mine that is no longer shown, after a quick return from a friend's, changes nothing.
void onGetMineHeapState(const MineHeapsReply& reply) {
  if (reply.result != 0 || reply.playerId != mine::shownMineId()) return;
  mine::recvFlag_t.heaps = true;
  // Without this, slots that the reply leaves out would keep their old heaps.
  mine::mineHeap.clear();
  // Every record is kept as the server sent it; the field draws only the heaps it has a place and a picture for.
  for (const PlacedHeap& heap : reply.heaps) mine::mineHeap[heap.slot] = heap.kind;
  Heaps::notify(&MineHeapListener::refreshAllMineHeap);
}

void onGetFoodState(const MineFoodsReply& reply) {
  if (reply.result != 0) return;
  mine::recvFlag_t.foods = true;
  // Unlike the heaps, the foods are not cleared, so a kind absent from the reply keeps its last
  // entry.
  for (const auto& [kind, secondsLeft] : reply.foods) {
    // Only bread has a count: with breadCount 4, FOOD_BREAD gets num 4 and any other kind 1.
    mine::foods[kind] = {secondsLeft, kind == FOOD_BREAD ? reply.breadCount : 1};
  }
}

void onGetSendFoodInfo(const MineRecordsReply& reply) {
  if (reply.result != 0) return;
  mine::digMineRecord = reply.digs;
  mine::sendFoodInfo = reply.gifts;
  // Stable, so gifts with equal times stay in the order the server sent.
  std::ranges::stable_sort(mine::sendFoodInfo, {}, &BreadGift::sendedTime);
  Panel::notify(&MineFriendListener::updateRecordInfo);
}

void onGetMineFriendsList(const MineFriendsReply& reply) {
  if (reply.result != 0) return Panel::notify(&MineFriendListener::onMineFriendsRefused);
  mine::friendListLoaded = true;
  mine::friendList = reply.friends;
  // Keeps only rows with isMutualFriend 1 and isHasData 0, so the list may end up empty although
  // friendListLoaded is true.
  std::erase_if(mine::friendList, [](const mineFriend& row) { return row.isMutualFriend != 1 || row.isHasData != 0; });
  Panel::notify(&MineFriendListener::onMineFriends);
}

void onHotBreadEatable(const HotBreadReadyPush& push) {
  // Compares curMinePlayerId itself, not shownMineId(), so an unset 0 does not pass for the
  // player's own mine.
  if (push.result == 0 && mine::curMinePlayerId == g_mainPlayer.playerId_) {
    Heaps::notify(&MineHeapListener::clearHotBreadCd);
  }
}

void onGetFreeDig(const FreeDigPush& push) {
  if (push.result == kNoFreeDig) return;
  mine::hasFreeDig = true;
  // The flag is kept whoever's mine it is, but the button needs that owner's state to have arrived
  // in targetPlayer.
  if (mine::targetPlayer && mine::targetPlayer->id == push.playerId) Heaps::notify(&MineHeapListener::createFreeDigBtn);
}

}  // namespace

void getPlayerState(int playerId) { resmng::sendGsData(MineOwnerRequest{playerId}); }
void getMinerState(int playerId) { resmng::sendGsData(MinerRequest{playerId}); }
void getMineHeapState(int playerId) { resmng::sendGsData(MineHeapsRequest{playerId}); }
void getFoodState(int playerId) { resmng::sendGsData(MineFoodsRequest{playerId}); }
void getSendFoodInfo(int playerId) { resmng::sendGsData(MineRecordsRequest{playerId}); }
void getMineFriendList() { resmng::sendGsData(MineFriendsRequest{}); }

void addMineStateHandlers(HandlerTable& table) {
  table.on(onGetPlayerState);
  table.on(onGetMinerState);
  table.on(onGetMineHeapState);
  table.on(onGetFoodState);
  table.on(onGetSendFoodInfo);
  table.on(onGetMineFriendsList);
  table.on(onHotBreadEatable);
  table.on(onGetFreeDig);
}

}  // namespace gamesvr

int mine::shownMineId() { return curMinePlayerId != 0 ? curMinePlayerId : global::g_mainPlayer.playerId_; }

int mine::canSendFriendCount(const std::vector<mineFriend>& friends) {
  return static_cast<int>(std::ranges::count_if(friends, [](const mineFriend& row) {
    return row.playerLevel >= MINE_FRIEND_LIMITATION_LV && row.isSendBread == 1;
  }));
}

mineFriend* mine::getFriendInfo(int playerId) {
  // The pointer leads into friendList, so it must not be kept past the next list reply, which
  // replaces the rows.
  const auto found = std::ranges::find(friendList, playerId, &mineFriend::playerId);
  return found == friendList.end() ? nullptr : &*found;
}

void mine::getMineDataFromSvr(int playerId) {
  // Cleared before asking, so that receipts from an earlier mine do not end the screen's wait. A
  // refused reply leaves its receipt false.
  recvFlag_t = {};
  gamesvr::getPlayerState(playerId);
  gamesvr::getMinerState(playerId);
  gamesvr::getFoodState(playerId);
  gamesvr::getMineHeapState(playerId);
  gamesvr::getSendFoodInfo(playerId);
}

}  // namespace stockade
