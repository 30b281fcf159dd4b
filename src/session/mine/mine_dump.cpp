/*
 * Writes the mine's state, as this client holds it, to the log, and can ask the server for one
 * dig. The dumps read the mine's shared records and change none of them, so they may run in any
 * order; the bread gifts alone come in from the caller. The dig goes out through
 * gamesvr::requestMining and touches no record here: the heap leaves mineHeap once the server's
 * reply reports the dig done.
 */
#include "session/mine/mine_dump.h"

#include <string>
#include <string_view>

#include "foundation/diagnostics/log.h"
#include "session/mine/mine.h"

namespace stockade::mine {
namespace {

void header(std::string_view title) { cclog("****************** {} ******************", title); }

}  // namespace

void cclog_player_state() {
  header("player data");
  // Before the owner's state has come, only the labels.
  const auto& owner = targetPlayer;
  cclog("id: {}", owner ? std::to_string(owner->id) : "");
  cclog("name: {}", owner ? owner->name : "");
  cclog("vipLv: {}", owner ? std::to_string(owner->vipLv) : "");
  cclog("gem: {}", owner ? std::to_string(owner->gem) : "");
  cclog("gold: {}", owner ? std::to_string(owner->gold) : "");
  cclog("lastOnlineTime: {}", owner ? std::to_string(owner->lastOnlineTime) : "");
}

void cclog_miner_data() {
  header("miner data");
  // Before the miner's state has come, only the labels: his zeros are no level of his.
  const auto value = [](int field) { return minerLoaded ? std::to_string(field) : ""; };
  cclog("miner.lv = {}", value(miner.lv));
  cclog("miner.exp = {}", value(miner.exp));
  cclog("miner.leftPower = {}", value(miner.leftPower));
  cclog("miner.costPower = {}", value(miner.costPower));
}

void cclog_mineHeap_data() {
  header("mineHeap data");
  int count = 0;
  for (const auto& [slot, kind] : mineHeap) cclog("{} pos: {} style: {}", ++count, slot, kind);
}

void cclog_foods_data() {
  header("foodsState data");
  for (const auto& [kind, food] : foods) cclog("{} cd: {} num: {}", kind, food.cd, food.num);
}

void cclog_send_food_info(const std::vector<BreadGift>& gifts) {
  header("sendFoodsInfo data");
  int position = 0;
  for (const BreadGift& gift : gifts) {
    cclog("{} time: {} name: {} num: {}", ++position, gift.sendedTime, gift.senderName, gift.sendedNum);
  }
}

void cclog_mine_friends_list() {
  header("mineFriendList data");
  int position = 0;
  for (const mineFriend& row : friendList) {
    cclog("{} id: {} name: {} playerLevel: {} vipLv: {} isSendBread: {} isOnline: {}", ++position, row.playerId,
          row.name, row.playerLevel, row.vipLv, row.isSendBread, row.isOnline);
  }
}

void dig_mine() {
  cclog("mineheap num: {}", mineHeap.size());
  // Counts the slots filled without a gap from 1 up, so heaps after a gap are left out: with heaps
  // in slots 1, 2 and 4 the size is 3, but this count stops at 2.
  int unbroken = 0;
  while (mineHeap.contains(unbroken + 1)) ++unbroken;
  cclog("mineHeap num: {} getnum by getn", unbroken);
  for (const auto& [slot, kind] : mineHeap) {
    if (kind != MINE_MIDDLE) continue;
    cclog("dig mid mine");
    // Returning at the first middle heap keeps a call to one request.
    return gamesvr::requestMining(MINE_MIDDLE, slot);
  }
}

}  // namespace stockade::mine
