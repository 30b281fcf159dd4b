// The recent messages of the world, the clan and private chat, kept in the player's store so that they outlast the
// run, the calls for troops and pleas to join among them, and the counts of what is unread behind the chat badge.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/listener.h"
#include "session/chat/chat.h"

namespace stockade {

// One message, shared by the lists that hold it, the rows that show it, the donation pop-up and a pending removal:
// any of them may outlive its place in a list.
using ChatRecord = std::shared_ptr<chatData>;
using ChatList = std::vector<ChatRecord>;

// What the open chat screen lets the store do to it.
class ChatScreenHooks {
 public:
  virtual ~ChatScreenHooks() = default;
  virtual int shownChannel() const = 0;
  // The shown list has changed: the screen reloads its table within a tenth of a second.
  virtual void markNewMessages() = 0;
  // The entry at this 0-based place of the shown list is about to leave it.
  virtual void tableDataRemoveOne(int place) = 0;
  // Joining or leaving a clan turns the screen to that tab.
  virtual void showTab(int channel) = 0;
};

// What the store needs of the world around it.
class ChatStoreHost {
 public:
  virtual ~ChatStoreHost() = default;
  // On the second ticker of the shown map; the count-down ends with the subscription or with that map.
  virtual Subscription addTicker(std::function<void()> tick, double seconds) = 0;
  // The player's own village is on the map, neither visited nor at war.
  virtual bool ownHomeShown() const = 0;
  // A donated unit walks into the player's clan castle.
  virtual void walkIntoCastle(int unit, int level) = 0;
  // A message has left every list: its voice file is no longer needed.
  virtual void dropVoiceFile(const chatData& /*message*/) {}
};

// A support request queued to leave the clan list once `time` whole seconds have passed.
struct PendingRemoval {
  ChatRecord msg;
  int time = 0;
  int index = 0;
  bool isRemove = false;
};

class ChatStore {
 public:
  static constexpr int maxMsgCount = 50;
  static constexpr int kMostDonationRetries = 30;
  static constexpr int kFullRequestSeconds = 2;

  explicit ChatStore(ChatStoreHost& host);
  ~ChatStore();
  ChatStore(const ChatStore&) = delete;
  ChatStore& operator=(const ChatStore&) = delete;

  // The one of the run, while it lives.
  static ChatStore* running();

  // A new login: the lists and counts empty, and what arrives waits until the store has been read.
  void onAccountReset();
  // At each entry into the player's own village: compacts the store, reads it, and then takes what waited.
  void cleanAllChatData();
  void initChatData();
  bool loaded() const { return loaded_; }

  void recvChatMsg(chatData message);
  // The player's own world or clan message, or the world copy of an own private one.
  void selfInsertMsg(int channel, const std::string& text, std::optional<std::string> partnerName = {});
  void selfInsertPrivateMsg(const std::string& text, const std::string& partnerName, int partnerId);

  // The player's one message of this kind in the clan list; a request id narrows it to that call for troops.
  std::optional<int> getClanMsgIndex(int playerId, int kind, std::optional<int> requestId = {}) const;
  bool checkHasSameClanMsg(int playerId, int kind) const { return getClanMsgIndex(playerId, kind).has_value(); }
  // Removes the support request or join request from the list and the store.
  void removeMsgboxAtIndex(int playerId, int kind, std::optional<int> requestId = {});
  void addShareTimerRemove(PendingRemoval entry);
  void closeRemoveSchedult();
  const std::vector<PendingRemoval>& pendingRemovals() const { return removals_; }

  void onJoinClan();
  void onLeaveClan();
  // A clan member's state has changed: the clan tab shows who is online anew.
  void reloadClanTableView() { mark(CLAN_CHAT); }

  // Oldest first.
  const ChatList& list(int channel) const;
  int privateChatCount() const { return privateChatCount_; }
  int otherNoticeCount() const { return otherNoticeCount_; }
  int newMsgModeType() const { return newMsgModeType_; }
  void clearNewMsgModeType() { newMsgModeType_ = 0; }
  void clearPrivateChatCount();
  void clearOtherNoticeCount();
  std::size_t cachedDonations() const { return donateCache_.size(); }
  bool retryingDonations() const { return static_cast<bool>(retry_); }

  void setScreen(ChatScreenHooks* screen) { screen_ = screen; }
  // The chat screen is open.
  bool hasScreen() const { return screen_ != nullptr; }

 private:
  struct CachedDonation {
    chatData msg;
    bool isHandle = false;
  };

  ChatList& listOf(int channel);
  bool shows(int channel) const;
  void mark(int channel);
  void shrink(int channel, int place);
  void noteArrival(int channel);
  void raiseBadge();
  void forget(const ChatRecord& record);
  bool isDuplicate(const ChatList& list, const chatData& message) const;

  void recvListMsg(ChatRecord record, int channel);
  void recvClanChatMsg(ChatRecord record);
  void handleClanRequestSupportMsg(ChatRecord record);
  bool handleClanDonateMsg(const chatData& donation);
  void handleClanOtherMsg(ChatRecord record);
  void handleOldInviteJoinClanRequire(int playerId);
  void evictClanFront();
  void dropClanEntry(int place);
  void removeByPlayer(int kind, int playerId);

  void tickRemovals();
  void startCacheSchedule();
  void tickDonationRetry();
  void stopDonationRetry();

  ChatStoreHost& host_;
  ChatScreenHooks* screen_ = nullptr;
  bool loaded_ = false;
  std::vector<chatData> waiting_;  // Arrived before the store was read.
  bool replaying_ = false;         // Taking them now.

  ChatList world_;
  ChatList clan_;
  ChatList private_;
  std::map<int, int> supportPositions_;  // Player to position in the support-request group.
  std::map<int, int> joinPositions_;
  int clanOtherMsgLen_ = 0;
  int clanRequestSupportLen_ = 0;
  int inviteJoinClanRequireLen_ = 0;

  int privateChatCount_ = 0;
  int otherNoticeCount_ = 0;
  int newMsgModeType_ = 0;

  std::vector<CachedDonation> donateCache_;
  Subscription retry_;
  int scheduleCount_ = 0;
  std::vector<PendingRemoval> removals_;
  Subscription removalTicker_;
};

}  // namespace stockade
