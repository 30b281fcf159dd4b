#include "session/chat/chat_store.h"

#include <algorithm>
#include <utility>

#include "config/tables/army.h"
#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/storage/key_value_store.h"
#include "session/chat/stored_groups.h"
#include "session/listeners/clan.h"
#include "session/listeners/hud.h"
#include "session/listeners/tips.h"
#include "session/player/player.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using namespace chat_groups;

ChatStore* g_running = nullptr;

// The chat badge's count, which the HUD keeps too.
constexpr std::string_view kBadgeCountKey = "updateNewPrivateChatLabel";
// Where earlier versions kept the two counts apart, at every change of either.
constexpr std::string_view kOldPrivateCountKey = "chatUnreadPrivate";
constexpr std::string_view kOldNoticeCountKey = "chatUnreadClanNotices";

std::optional<int> storedCount(std::string_view key) {
  const std::optional<std::string> value = LocalStorage::localStorageGetItem(key);
  if (!value) return std::nullopt;
  return std::max(toInteger(*value).value_or(0), 0);
}

// What was unread when the player last left: the badge's count, all of it taken as private news, as a home entry
// has always done. A store written by an earlier version holds the two counts apart and newer than the badge's, which
// that version wrote only while the button was shown: they are added up once and go over to the badge's key.
int unreadAtEntry() {
  const std::optional<int> privateCount = storedCount(kOldPrivateCountKey);
  const std::optional<int> noticeCount = storedCount(kOldNoticeCountKey);
  if (!privateCount && !noticeCount) return storedCount(kBadgeCountKey).value_or(0);
  LocalStorage::localStorageRemoveItem(kOldPrivateCountKey);
  LocalStorage::localStorageRemoveItem(kOldNoticeCountKey);
  return privateCount.value_or(0) + noticeCount.value_or(0);
}

bool isKind(const chatData& message, int kind) { return message.msgType == kind; }

// A donated unit is named by its type: the donor may have trained it to a level past the rows this table holds.
std::string unitName(int unitType) {
  const auto& rows = config::army_config();
  const auto row = std::ranges::find_if(rows, [unitType](const ArmyRow& held) { return held.type_id == unitType; });
  return row != rows.end() ? row->name : std::string();
}

// Names come from other players by several ways; none of them is trusted to be text.
void makeValid(chatData& message) {
  for (std::string* name : {&message.playerName, &message.clanName, &message.donatePlayerName, &message.realName}) {
    *name = tools::validUtf8(*name);
  }
}

// The server tells its history channel by channel, the world's before the private words, but the world list holds
// both: they go in by their times, among themselves, while the clan's messages keep their places.
std::vector<chatData> inTimeOrderOfTheWorld(std::vector<chatData> messages) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (messages[i].channel != CLAN_CHAT) places.push_back(i);
  }
  std::vector<chatData> talk;
  for (const std::size_t i : places) talk.push_back(std::move(messages[i]));
  std::ranges::stable_sort(talk, {}, &chatData::msgTime);
  for (std::size_t k = 0; k < places.size(); ++k) messages[places[k]] = std::move(talk[k]);
  return messages;
}

tPhotoInfo ownPhoto() {
  tPhotoInfo photo;
  photo.setName(g_mainPlayer.tMyPhotoInfo_.photoName);
  return photo;
}

// A message of the player's own, as it is shown before the server echoes it.
chatData ownMessage(int channel, const std::string& text) {
  chatData message{.channel = channel,
                   .msgTime = static_cast<int>(gameClock().now()),
                   .playerId = g_mainPlayer.playerId_,
                   .playerName = g_mainPlayer.playerName_,
                   .playerLevel = g_mainPlayer.playerLv_,
                   .playerVipLevel = g_mainPlayer.VipLevel,
                   .photo = ownPhoto(),
                   .isOnline = 1,
                   .clanId = g_mainPlayer.clanId_,
                   .clanName = g_mainPlayer.clanName_,
                   .clanIcon = g_mainPlayer.clanIcon_,
                   .position = g_mainPlayer.isLeader_ ? 1 : 0};
  message.setContent(text);
  return message;
}

}  // namespace

ChatStore::ChatStore(ChatStoreHost& host) : host_(host) { g_running = this; }

ChatStore::~ChatStore() {
  if (g_running == this) g_running = nullptr;
}

ChatStore* ChatStore::running() { return g_running; }

const ChatList& ChatStore::list(int channel) const {
  return channel == CLAN_CHAT ? clan_ : channel == PRIVATE_CHAT ? private_ : world_;
}

ChatList& ChatStore::listOf(int channel) { return const_cast<ChatList&>(std::as_const(*this).list(channel)); }

bool ChatStore::shows(int channel) const { return screen_ && screen_->shownChannel() == channel; }

void ChatStore::mark(int channel) {
  if (shows(channel)) screen_->markNewMessages();
}

void ChatStore::shrink(int channel, int place) {
  if (shows(channel)) screen_->tableDataRemoveOne(place);
}

void ChatStore::noteArrival(int channel) {
  if (!screen_) newMsgModeType_ = channel;
}

void ChatStore::raiseBadge() {
  const int unread = privateChatCount_ + otherNoticeCount_;
  // The HUD stores the count only while its chat button is shown. Words that come on a raid or a visit would be
  // forgotten at the return home, still unread, so the store keeps the count wherever the player is.
  LocalStorage::localStorageSetItem(kBadgeCountKey, std::max(unread, 0));
  Listeners<BadgeListener>::notify(&BadgeListener::updateNewPrivateChatLabel, unread);
}

void ChatStore::clearPrivateChatCount() {
  privateChatCount_ = 0;
  raiseBadge();
}

void ChatStore::clearOtherNoticeCount() {
  otherNoticeCount_ = 0;
  raiseBadge();
}

// A record may stay in another list, in a row or in the donation pop-up; its file goes once no list holds it.
void ChatStore::forget(const ChatRecord& record) {
  const auto holds = [&record](const ChatList& list) { return std::ranges::find(list, record) != list.end(); };
  if (record && !holds(world_) && !holds(clan_) && !holds(private_)) host_.dropVoiceFile(*record);
}

void ChatStore::onAccountReset() {
  world_.clear();
  clan_.clear();
  private_.clear();
  donateCache_.clear();
  waiting_.clear();
  loaded_ = false;
}

void ChatStore::cleanAllChatData() {
  supportPositions_.clear();
  joinPositions_.clear();
  removals_.clear();
  clanOtherMsgLen_ = clanRequestSupportLen_ = inviteJoinClanRequireLen_ = 0;
  privateChatCount_ = otherNoticeCount_ = 0;
  removalTicker_.reset();
  // Donations that came after the last retry had stopped wait for the retry that this entry starts.
  retry_.reset();
  scheduleCount_ = 0;
}

void ChatStore::initChatData() {
  for (const std::string_view group : {kClanOther, kSupport, kJoin, kWorld, kPrivate}) resetGroupDB(group);

  world_.clear();
  clan_.clear();
  private_.clear();
  bool isReadError = false;
  clanOtherMsgLen_ = readOneGroup(kClanOther, clan_, nullptr, isReadError);
  const std::size_t beforeCalls = clan_.size();
  clanRequestSupportLen_ = readOneGroup(kSupport, clan_, &supportPositions_, isReadError);
  // A call may have filled and closed while the player was away; the server tells the open ones again.
  for (std::size_t at = beforeCalls; at < clan_.size(); ++at) clan_[at]->confirmed = false;
  inviteJoinClanRequireLen_ = readOneGroup(kJoin, clan_, &joinPositions_, isReadError);
  if (isReadError) onLeaveClan();
  bool unused = false;
  readOneGroup(kWorld, world_, nullptr, unused);
  readOneGroup(kPrivate, private_, nullptr, unused);

  privateChatCount_ = unreadAtEntry();
  startCacheSchedule();

  // What arrived between the login and now goes in on top, in its order; the server's history among it may repeat
  // what the store holds.
  loaded_ = true;
  replaying_ = true;
  for (chatData& message : inTimeOrderOfTheWorld(std::exchange(waiting_, {}))) recvChatMsg(std::move(message));
  replaying_ = false;
  raiseBadge();
}

// The server tells what it kept at every login, before the store is read; what the store holds already is passed
// over. Live messages are told once, so two alike within a second are both meant, and so are the player's own.
// The server keeps as many of one channel's messages as a list holds, but the list shares its room with what the
// server keeps apart (calls for troops, pleas, private words, the player's own): a told message older than one the
// list took from the server was let go by the list, and would otherwise come back at its end. The player's own words
// bear this device's time, not the server's, and set no such bound.
bool ChatStore::isDuplicate(const ChatList& list, const chatData& message) const {
  if (!replaying_ || message.playerId == g_mainPlayer.playerId_) return false;
  const bool sameKeep = &list != &private_;
  return std::ranges::any_of(list, [&message, sameKeep](const ChatRecord& held) {
    if (held->msgType != message.msgType || held->playerId == g_mainPlayer.playerId_) return false;
    if (sameKeep && held->isPrivate != message.isPrivate) return false;
    if (held->msgTime > message.msgTime) return true;
    return held->playerId == message.playerId && held->msgTime == message.msgTime && held->content == message.content &&
           held->voice == message.voice;
  });
}

void ChatStore::recvChatMsg(chatData message) {
  makeValid(message);
  if (!loaded_) {
    waiting_.push_back(std::move(message));
    return;
  }
  switch (message.channel) {
    case CLAN_CHAT:
      return recvClanChatMsg(std::make_shared<chatData>(std::move(message)));
    case GLOBAL_CHAT:
      if (isDuplicate(world_, message)) return;
      return recvListMsg(std::make_shared<chatData>(std::move(message)), GLOBAL_CHAT);
    case PRIVATE_CHAT: {
      if (isDuplicate(private_, message)) return;
      // One record in both lists; only the world's stored copy says that it was private.
      auto record = std::make_shared<chatData>(std::move(message));
      recvListMsg(record, PRIVATE_CHAT);
      record->isPrivate = true;
      return recvListMsg(record, GLOBAL_CHAT);
    }
    default:
      fail("_msg.channel 未知类型的消息........ {}", message.channel);
  }
}

void ChatStore::recvListMsg(ChatRecord record, int channel) {
  const std::string_view group = channel == PRIVATE_CHAT ? kPrivate : kWorld;
  ChatList& list = listOf(channel);
  if (std::ssize(list) < maxMsgCount) {
    writeChatDB(group, static_cast<int>(list.size()) + 1, *record, true);
  } else {
    removeFront(group);
    shrink(channel, 0);
    const ChatRecord dropped = list.front();
    list.erase(list.begin());
    forget(dropped);
    writeChatDB(group, maxMsgCount, *record, false);
  }
  const int sender = record->playerId;
  list.push_back(std::move(record));
  mark(channel);
  noteArrival(channel);
  // The player's own message is not news, though a voice may go out after the private tab was left.
  if (channel == PRIVATE_CHAT && !shows(PRIVATE_CHAT) && sender != g_mainPlayer.playerId_) {
    ++privateChatCount_;
    raiseBadge();
  }
}

void ChatStore::recvClanChatMsg(ChatRecord record) {
  // Absent passes: calls for troops, donations and pleas to join carry no clan.
  if (record->clanId && *record->clanId != g_mainPlayer.clanId_) return;
  if (isKind(*record, S2C_CLAN_REQUEST_SUPPORT)) {
    handleClanRequestSupportMsg(std::move(record));
  } else if (isKind(*record, S2C_CLAN_DONATE)) {
    // One whose call has not come yet waits, and tells the screen nothing.
    if (!handleClanDonateMsg(*record)) return donateCache_.push_back({*record, false});
  } else {
    if (isKind(*record, S2C_CHAT) && isDuplicate(clan_, *record)) return;
    handleClanOtherMsg(std::move(record));
  }
  mark(CLAN_CHAT);
  noteArrival(CLAN_CHAT);
}

void ChatStore::dropClanEntry(int place) {
  shrink(CLAN_CHAT, place);
  const ChatRecord dropped = clan_[place];
  clan_.erase(clan_.begin() + place);
  forget(dropped);
}

void ChatStore::removeByPlayer(int kind, int playerId) {
  const bool support = kind == S2C_CLAN_REQUEST_SUPPORT;
  std::map<int, int>& positions = support ? supportPositions_ : joinPositions_;
  const std::string_view group = support ? kSupport : kJoin;
  // A group that has lost its base holds nothing that could be found, and the player's place is kept.
  if (!hasBase(group)) return;
  const auto found = positions.find(playerId);
  require(found != positions.end(), "not found, _playerId:{}", playerId);
  removeOneChatMsgFormDB(group, found->second, playerId);
  positions.erase(found);
}

void ChatStore::evictClanFront() {
  const chatData& first = *clan_.front();
  if (isKind(first, FLAG_INVITE_JOIN_CLAN_REQUIRE) || isKind(first, S2C_CLAN_REQUEST_SUPPORT)) {
    removeByPlayer(first.msgType, first.playerId);
  } else {
    removeFront(kClanOther);
    --clanOtherMsgLen_;
  }
  dropClanEntry(0);
}

void ChatStore::handleClanRequestSupportMsg(ChatRecord record) {
  const int requester = record->playerId;
  bool toldAgain = false;
  if (const std::optional<int> held = getClanMsgIndex(requester, S2C_CLAN_REQUEST_SUPPORT)) {
    // The server tells the open calls at every entry: the same call keeps what the player gave to it, which only
    // the client counts, and is no news.
    const chatData& earlier = *clan_[*held];
    if (earlier.requestId == record->requestId) {
      toldAgain = true;
      record->donateCount = earlier.donateCount;
      record->myDonateCount = earlier.myDonateCount;
      record->delMark = earlier.delMark;
      record->presentAmount = std::max(record->presentAmount, earlier.presentAmount);
    }
    removeByPlayer(S2C_CLAN_REQUEST_SUPPORT, requester);
    dropClanEntry(*held);
  }
  if (std::ssize(clan_) >= maxMsgCount) evictClanFront();
  writeChatDB(kSupport, ++clanRequestSupportLen_, *record, true);
  // The earlier call has left the list above; one still there would be a second call of the player.
  require(!checkHasSameClanMsg(requester, S2C_CLAN_REQUEST_SUPPORT), "invalid same msg");
  clan_.push_back(std::move(record));
  supportPositions_[requester] = clanRequestSupportLen_;
  if (requester != g_mainPlayer.playerId_ && !toldAgain && !shows(CLAN_CHAT)) {
    ++otherNoticeCount_;
    raiseBadge();
  }
}

void ChatStore::handleOldInviteJoinClanRequire(int playerId) {
  const std::optional<int> held = getClanMsgIndex(playerId, FLAG_INVITE_JOIN_CLAN_REQUIRE);
  if (!held) return;
  removeByPlayer(FLAG_INVITE_JOIN_CLAN_REQUIRE, playerId);
  dropClanEntry(*held);
}

void ChatStore::handleClanOtherMsg(ChatRecord record) {
  const bool join = isKind(*record, FLAG_INVITE_JOIN_CLAN_REQUIRE);
  if (std::ssize(clan_) >= maxMsgCount) evictClanFront();
  if (join) {
    handleOldInviteJoinClanRequire(record->playerId);
    writeChatDB(kJoin, ++inviteJoinClanRequireLen_, *record, true);
    joinPositions_[record->playerId] = inviteJoinClanRequireLen_;
    if (!shows(CLAN_CHAT)) {
      ++otherNoticeCount_;
      raiseBadge();
    }
  } else {
    writeChatDB(kClanOther, ++clanOtherMsgLen_, *record, true);
  }
  clan_.push_back(std::move(record));
}

bool ChatStore::handleClanDonateMsg(const chatData& donation) {
  const std::optional<int> place = getClanMsgIndex(donation.playerId, S2C_CLAN_REQUEST_SUPPORT, donation.requestId);
  if (!place) return false;
  chatData& request = *clan_[*place];
  request.presentAmount += donation.addAmount;
  if (donation.donatePlayerId == g_mainPlayer.playerId_) {
    request.donateCount = request.myDonateCount = donation.donateCount;
    request.delMark = 1;
  }
  if (donation.playerId == g_mainPlayer.playerId_ && host_.ownHomeShown()) {
    showColorTips(text("receiveDonate", donation.donatePlayerName, unitName(donation.unit)));
    PlayerForces& forces = g_mainPlayer;
    ++forces.tCastleArmy_[donation.unit][donation.unitLevel];
    forces.castleArmyCapacity_ += donation.addAmount;
    Listeners<ClanListener>::notify(&ClanListener::checkClanObjSpace, false);
    request.delMark = 2;
    host_.walkIntoCastle(donation.unit, donation.unitLevel);
  }
  const auto position = supportPositions_.find(request.playerId);
  if (position != supportPositions_.end()) writeChatDB(kSupport, position->second, request, false);
  return true;
}

std::optional<int> ChatStore::getClanMsgIndex(int playerId, int kind, std::optional<int> requestId) const {
  std::optional<int> found;
  for (int i = 0; i < std::ssize(clan_); ++i) {
    const chatData& held = *clan_[i];
    if (held.playerId != playerId || held.msgType != kind) continue;
    if (requestId && held.requestId != *requestId) continue;
    require(!found, "invalid same msgType{}", requestId ? 11 : 22);
    found = i;
  }
  return found;
}

void ChatStore::removeMsgboxAtIndex(int playerId, int kind, std::optional<int> requestId) {
  if (kind != S2C_CLAN_REQUEST_SUPPORT && kind != FLAG_INVITE_JOIN_CLAN_REQUIRE) return;
  const std::optional<int> place = getClanMsgIndex(playerId, kind, requestId);
  if (!place) return;
  removeByPlayer(kind, playerId);
  dropClanEntry(*place);
  mark(CLAN_CHAT);
}

// A full call for troops waits a little before it goes, so that the player sees it filled. An entry names one call,
// by its request id too, and goes with that call only: a player who calls again before the count runs out has a
// newer call in the list, still unfilled, and removing by player and kind alone would take that one.
void ChatStore::addShareTimerRemove(PendingRemoval entry) {
  const chatData& message = *entry.msg;
  const bool pending = std::ranges::any_of(removals_, [&message](const PendingRemoval& held) {
    return held.msg->playerId == message.playerId && held.msg->msgType == message.msgType &&
           held.msg->requestId == message.requestId;
  });
  if (pending) return;
  removalTicker_.reset();
  removals_.push_back(std::move(entry));
  removalTicker_ = host_.addTicker([this] { tickRemovals(); }, 1);
}

void ChatStore::tickRemovals() {
  bool waiting = false;
  // Removing changes the list that the screen shows, never this one.
  for (std::size_t i = 0; i < removals_.size(); ++i) {
    PendingRemoval& entry = removals_[i];
    if (entry.time > 0) {
      --entry.time;
      waiting = true;
    } else if (!entry.isRemove) {
      entry.isRemove = true;
      const ChatRecord message = entry.msg;
      removeMsgboxAtIndex(message->playerId, message->msgType, message->requestId);
    }
  }
  if (!waiting) {
    removals_.clear();
    removalTicker_.reset();
  }
}

void ChatStore::closeRemoveSchedult() {
  removalTicker_.reset();
  for (const PendingRemoval& entry : std::exchange(removals_, {})) {
    if (!entry.isRemove) removeMsgboxAtIndex(entry.msg->playerId, entry.msg->msgType, entry.msg->requestId);
  }
}

void ChatStore::startCacheSchedule() {
  scheduleCount_ = 0;
  if (!retry_) retry_ = host_.addTicker([this] { tickDonationRetry(); }, 2);
}

void ChatStore::tickDonationRetry() {
  ++scheduleCount_;
  bool left = false;
  for (CachedDonation& cached : donateCache_) {
    if (cached.isHandle) continue;
    if (handleClanDonateMsg(cached.msg)) {
      cached.isHandle = true;
      mark(CLAN_CHAT);
    } else {
      left = true;
    }
  }
  if (!left || scheduleCount_ > kMostDonationRetries) stopDonationRetry();
}

void ChatStore::stopDonationRetry() {
  retry_.reset();
  donateCache_.clear();
  scheduleCount_ = 0;
}

void ChatStore::onJoinClan() {
  if (screen_) screen_->showTab(CLAN_CHAT);
}

void ChatStore::onLeaveClan() {
  if (screen_) screen_->showTab(GLOBAL_CHAT);
  for (const std::string_view group : {kSupport, kJoin, kClanOther}) cleanGroupDB(group);
  supportPositions_.clear();
  joinPositions_.clear();
  clanOtherMsgLen_ = clanRequestSupportLen_ = inviteJoinClanRequireLen_ = 0;
  for (const ChatRecord& dropped : std::exchange(clan_, {})) forget(dropped);
  stopDonationRetry();
}

void ChatStore::selfInsertMsg(int channel, const std::string& text, std::optional<std::string> partnerName) {
  chatData message = ownMessage(channel, text);
  message.privateObjName = std::move(partnerName);
  recvChatMsg(std::move(message));
}

void ChatStore::selfInsertPrivateMsg(const std::string& text, const std::string& partnerName, int partnerId) {
  chatData message = ownMessage(PRIVATE_CHAT, text);
  message.playerName = stockade::text("youSaidTo", partnerName);
  message.playerCups = g_mainPlayer.playerCups_;
  message.realPlayerId = partnerId;
  message.realName = partnerName;
  if (!loaded_) {
    waiting_.push_back(std::move(message));
    return;
  }
  recvListMsg(std::make_shared<chatData>(std::move(message)), PRIVATE_CHAT);
}

}  // namespace stockade
