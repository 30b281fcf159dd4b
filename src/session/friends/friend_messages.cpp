/*
 * Keeps help messages and invitations in memory and in local storage, and turns both into rows for
 * display. When the server sends either kind, the handler replaces the list in memory, then joins
 * it with the stored one, which leaves it in time order. The help handler goes on to count what is
 * newer than the saved read mark, and markHelpMessagesRead() moves that mark to the newest
 * message.
 */
#include "session/friends/friend_messages.h"

#include <algorithm>
#include <map>
#include <utility>

#include "config/text.h"
#include "foundation/constants/economy.h"
#include "foundation/listener.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/rewards.h"
#include "session/stored_records.h"

namespace stockade {
namespace {

constexpr std::string_view kLastReadKey = "global.LastReadFriendMsgTime";
constexpr std::int64_t kDay = 86'400;
constexpr int kInvitationsLifetime = 30;

// One field list serves loading and storing alike, so the names read are the names written. A name
// changed here no longer matches the records already stored.
constexpr auto kSenderFields = [](auto& message, auto field) {
  field("playerId", message.playerId);
  field("playerName", message.playerName);
  field("timestamp", message.timestamp);
};

constexpr auto kHelpFields = [](auto& message, auto field) {
  kSenderFields(message, field);
  field("helpType", message.helpType);
  field("resourceType", message.resourceType);
  field("resourceNum", message.resourceNum);
  field("buildingSubType", message.buildingSubType);
  field("expNum", message.expNum);
  field("gemNum", message.gemNum);
};

// A time and a player make one message, and the copy in memory holds over the stored one.
template <class Message>
void mergeWithStore(std::vector<Message>& messages, std::string_view key, auto fields) {
  // Noted before the merge changes the list: a call with nothing in memory only loads, and leaves
  // the store unwritten.
  const bool hasNews = !messages.empty();
  const std::vector<Message> stored = loadRecords<Message>(key, fields);
  if (stored.empty()) {
    std::ranges::stable_sort(messages, {}, &Message::timestamp);
  } else {
    // try_emplace() keeps the first entry of a key, so the list in memory must be walked before
    // the stored one. The map also sorts by time and then player: (20, 7), (10, 9), (20, 3) come
    // out as (10, 9), (20, 3), (20, 7).
    std::map<std::pair<int, int>, Message> merged;
    for (const std::vector<Message>* list : {&std::as_const(messages), &stored}) {
      for (const Message& message : *list) merged.try_emplace({message.timestamp, message.playerId}, message);
    }
    messages.clear();
    for (auto& entry : merged) messages.push_back(std::move(entry.second));
  }
  if (hasNews) storeRecords(key, messages, fields);
}

}  // namespace

namespace friends {

void updateFriendHelpMsgLocalStroage() {
  mergeWithStore(global::g_FriendHelpMsgList, "global.g_FriendHelpMsgList", kHelpFields);
}

void updateFriendInviteMsgLocalStroage() {
  mergeWithStore(global::g_FriendInviteMsgList, "global.g_FriendInviteMsgList", kSenderFields);
}

void markHelpMessagesRead() {
  // The count drops to 0 even when the list is empty, but the mark moves only if something was
  // unread.
  if (std::exchange(global::notReadFriendMsgCount, 0) == 0 || global::g_FriendHelpMsgList.empty()) return;
  global::LastReadFriendMsgTime = global::g_FriendHelpMsgList.back().timestamp;
  LocalStorage::localStorageSetItem(kLastReadKey, static_cast<double>(global::LastReadFriendMsgTime));
}

std::vector<FriendMessageRow> friendMessageRows() {
  if (global::g_FriendHelpMsgList.empty()) updateFriendHelpMsgLocalStroage();
  if (global::g_FriendInviteMsgList.empty()) updateFriendInviteMsgLocalStroage();
  std::vector<FriendMessageRow> rows;
  for (const FriendHelpMsg& help : global::g_FriendHelpMsgList) {
    std::string info = help.helpType == HELP_FRIEND_TYPE_COLLECT
                           ? text("friend_help_collect_msg", help.resourceNum, storedResourceWord(help.resourceType))
                           : countedText("friend_help_remove_msg", help.gemNum, help.expNum, help.gemNum);
    rows.push_back({help.playerId, help.playerName, help.timestamp, std::move(info), true});
  }
  for (const FriendInviteMsg& invite : global::g_FriendInviteMsgList) {
    rows.push_back({invite.playerId, invite.playerName, invite.timestamp, text("friend_invite_msg"), false});
  }
  // Help rows were added first and the sort is stable, so at equal timestamps help stands before
  // an invitation.
  std::ranges::stable_sort(rows, std::greater{}, &FriendMessageRow::timestamp);
  return rows;
}

DayGroup getFlag(std::int64_t stamp, std::int64_t now) {
  // The double remainder stays within 0 to 86,399 even for a negative time. With now = 200,000 it
  // is 27,200, so today begins at 172,800: a stamp of 172,799 is yesterday's, and one of 86,399 is
  // earlier.
  const std::int64_t today = now - (now % kDay + kDay) % kDay;
  if (stamp >= today) return DayGroup::kToday;
  return stamp >= today - kDay ? DayGroup::kYesterday : DayGroup::kEarlier;
}

bool requestInvitationsIfDue() {
  const std::int64_t now = gameClock().now();
  // A request at 1000 sets the limit to 1030; a call at 1030 is still refused, and one at 1031
  // sends again.
  if (now <= global::g_expiretime) return false;
  global::g_expiretime = now + kInvitationsLifetime;
  resmng::sendGsData(gamesvr::packGetFriendInviteMsgList());
  return true;
}

}  // namespace friends

namespace gamesvr {
namespace {

void onRequestHelpedMsgList(const HelpedMessagesPush& push) {
  const std::string lastRead = LocalStorage::localStorageGetItem(kLastReadKey).value_or("");
  global::LastReadFriendMsgTime = toInteger(lastRead).value_or(0);
  global::g_FriendHelpMsgList = push.messages;
  friends::updateFriendHelpMsgLocalStroage();
  // Counted after the merge, so stored messages newer than the mark are included. With the mark at
  // 500, stamps 400, 500 and 510 give one unread.
  const auto isUnread = [](const FriendHelpMsg& message) { return message.timestamp > global::LastReadFriendMsgTime; };
  global::notReadFriendMsgCount = static_cast<int>(std::ranges::count_if(global::g_FriendHelpMsgList, isUnread));
}

void onGetFriendInviteMsgList(const FriendInvitesReply& reply) {
  global::g_FriendInviteMsgList = reply.messages;
  friends::updateFriendInviteMsgLocalStroage();
  Listeners<FriendMessageListener>::notify(&FriendMessageListener::setFriendNoticeData);
}

void onAddFriendsFromMsg(const AddFriendsFromMsgReply& reply) {
  showColorTips(reply.result == FLAG_S2C_ADD_FRIENDS_FROM_MSG_SUCC ? text("add_friend_from_msg_succ", reply.addNum)
                                                                   : text("add_friend_from_msg_fail"));
}

}  // namespace

Packet packGetFriendInviteMsgList() { return encode(FriendInvitesRequest{}); }
Packet packAddFriendsFromMsg() { return encode(AddFriendsFromMsgRequest{}); }

void addFriendMessageHandlers(HandlerTable& table) {
  table.on(onRequestHelpedMsgList);
  table.on(onGetFriendInviteMsgList);
  table.on(onAddFriendsFromMsg);
}

}  // namespace gamesvr
}  // namespace stockade
