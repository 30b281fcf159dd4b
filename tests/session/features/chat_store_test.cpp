#include "session/chat/chat_store.h"
#include "config/tables/army.h"
#include "foundation/text/text_tools.h"
#include "platform/storage/key_value_store.h"
#include "session/chat/stored_groups.h"
#include "session/clan/clan.h"
#include "session/clan/donations.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using chat_groups::kClanOther;
using chat_groups::kJoin;
using chat_groups::kSupport;
using chat_groups::kWorld;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

constexpr int kBob = 31;
constexpr int kCyd = 32;

// The map's second ticker, run by hand: `run(2)` is one run of every two-second count-down.
struct FakeMap : ChatStoreHost {
  Subscription addTicker(std::function<void()> tick, double seconds) override {
    const int id = next++;
    live[id] = {seconds, std::move(tick)};
    return Subscription([this, id] { live.erase(id); });
  }
  bool ownHomeShown() const override { return home; }
  void walkIntoCastle(int unit, int level) override { walked.emplace_back(unit, level); }

  void run(double seconds) {
    for (auto& [id, entry] : std::map(live)) {
      if (entry.first == seconds && live.contains(id)) entry.second();
    }
  }

  std::map<int, std::pair<double, std::function<void()>>> live;
  int next = 0;
  bool home = true;
  std::vector<std::pair<int, int>> walked;
};

struct FakeScreen : ChatScreenHooks {
  explicit FakeScreen(int shown = GLOBAL_CHAT) : channel(shown) {}
  int shownChannel() const override { return channel; }
  void markNewMessages() override { ++marks; }
  void tableDataRemoveOne(int place) override { shrunk.push_back(place); }
  void showTab(int tab) override { channel = tab; }

  int channel;
  int marks = 0;
  std::vector<int> shrunk;
};

chatData world(int from, int time, std::string content = "hi") {
  return {.channel = GLOBAL_CHAT, .msgTime = time, .content = std::move(content), .playerId = from};
}

chatData support(int from, int requestId, int present = 0, int asked = 10) {
  return {.channel = CLAN_CHAT,
          .msgType = S2C_CLAN_REQUEST_SUPPORT,
          .playerId = from,
          .requestId = requestId,
          .presentAmount = present,
          .requestAmount = asked};
}

chatData at(chatData message, int time) {
  message.msgTime = time;
  return message;
}

chatData join(int from, int time = 0) {
  return {.channel = CLAN_CHAT, .msgType = FLAG_INVITE_JOIN_CLAN_REQUIRE, .msgTime = time, .playerId = from};
}

chatData clanTalk(int time) {
  return {.channel = CLAN_CHAT, .msgTime = time, .content = "c", .playerId = kBob, .clanId = 5};
}

std::optional<std::string> stored(std::string_view group, std::string_view suffix) {
  return LocalStorage::localStorageGetItem(std::string(group) + std::string(suffix));
}

std::vector<int> times(const ChatList& list) {
  std::vector<int> all;
  for (const ChatRecord& record : list) all.push_back(record->msgTime);
  return all;
}

class ChatStoreTest : public AtHome {
 protected:
  ChatStoreTest() {
    g_mainPlayer.clanId_ = 5;
    enterHome();
  }

  void enterHome() {
    store.cleanAllChatData();
    store.initChatData();
  }

  FakeMap map;
  ChatStore store{map};
};

TEST_F(ChatStoreTest, TheFiftyFirstWorldMessageMovesTheBaseAndAHomeEntryCompacts) {
  for (int i = 1; i <= 50; ++i) store.recvChatMsg(world(kBob, i));
  EXPECT_EQ(stored(kWorld, "Start"), "0");
  EXPECT_EQ(stored(kWorld, "Len"), "50");
  store.recvChatMsg(world(kBob, 51));
  EXPECT_EQ(stored(kWorld, "Start"), "1");
  EXPECT_EQ(stored(kWorld, "Len"), "50");
  EXPECT_FALSE(stored(kWorld, "1"));
  EXPECT_TRUE(stored(kWorld, "51"));
  for (int i = 52; i <= 60; ++i) store.recvChatMsg(world(kBob, i));

  // A new run reads what the old one left.
  ChatStore next{map};
  next.cleanAllChatData();
  next.initChatData();
  EXPECT_EQ(stored(kWorld, "Start"), "0");
  EXPECT_EQ(stored(kWorld, "Len"), "50");
  EXPECT_TRUE(stored(kWorld, "50"));
  EXPECT_FALSE(stored(kWorld, "51"));
  ASSERT_THAT(next.list(GLOBAL_CHAT), SizeIs(50));
  EXPECT_EQ(times(next.list(GLOBAL_CHAT)).front(), 11);
  EXPECT_EQ(times(next.list(GLOBAL_CHAT)).back(), 60);
}

// A call read back from the device may have filled and closed meanwhile: it is offered again only once the server
// tells it open at the entry.
TEST_F(ChatStoreTest, ACallReadBackFromTheDeviceWaitsForTheServerToTellItOpen) {
  store.recvChatMsg(support(kBob, 1, 8, 15));
  ChatStore next{map};
  next.cleanAllChatData();
  next.initChatData();
  ASSERT_THAT(next.list(CLAN_CHAT), SizeIs(1));
  EXPECT_FALSE(next.list(CLAN_CHAT).front()->confirmed);
  next.recvChatMsg(support(kBob, 1, 8, 15));
  ASSERT_THAT(next.list(CLAN_CHAT), SizeIs(1));
  EXPECT_TRUE(next.list(CLAN_CHAT).front()->confirmed);
}

TEST_F(ChatStoreTest, WhatArrivesBeforeTheStoreIsReadWaitsAndKeepsTheHistory) {
  for (int i = 1; i <= 3; ++i) store.recvChatMsg(world(kBob, i));
  store.recvChatMsg(support(kBob, 1));
  store.onAccountReset();  // A new login: the lists are empty, the store is not.
  store.recvChatMsg(world(kCyd, 4));
  store.recvChatMsg(world(kBob, 2));  // The server tells its history again.
  store.recvChatMsg(support(kBob, 1, 3));
  EXPECT_THAT(store.list(GLOBAL_CHAT), IsEmpty());

  enterHome();
  EXPECT_THAT(times(store.list(GLOBAL_CHAT)), ElementsAre(1, 2, 3, 4));
  ASSERT_THAT(store.list(CLAN_CHAT), SizeIs(1));
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->presentAmount, 3);  // The newest of the two.
  enterHome();  // And no second call for troops of one player is stored to drop the clan's store.
  EXPECT_THAT(store.list(CLAN_CHAT), SizeIs(1));
  EXPECT_THAT(times(store.list(GLOBAL_CHAT)), ElementsAre(1, 2, 3, 4));

  // Once the store is read, what comes is live: the same words twice in a second are two messages.
  store.recvChatMsg(world(kCyd, 5, "ha"));
  store.recvChatMsg(world(kCyd, 5, "ha"));
  EXPECT_THAT(times(store.list(GLOBAL_CHAT)), ElementsAre(1, 2, 3, 4, 5, 5));
}

// A home entry reads the clan's talk and notices first, then the calls for troops, then the pleas to join, each in
// the order they came; what comes later goes at the end. So a call of half an hour ago reads below the talk of a
// minute ago once the player comes home again.
TEST_F(ChatStoreTest, AHomeEntryReadsTheClanListKindByKind) {
  store.recvChatMsg(at(join(kCyd), 10));
  store.recvChatMsg(at(support(kCyd, 1), 60));
  store.recvChatMsg(clanTalk(1800));
  store.recvChatMsg(clanTalk(3540));
  EXPECT_THAT(times(store.list(CLAN_CHAT)), ElementsAre(10, 60, 1800, 3540));

  enterHome();
  EXPECT_THAT(times(store.list(CLAN_CHAT)), ElementsAre(1800, 3540, 60, 10));
  EXPECT_EQ(store.list(CLAN_CHAT)[2]->msgType, S2C_CLAN_REQUEST_SUPPORT);
  EXPECT_EQ(store.list(CLAN_CHAT)[3]->msgType, FLAG_INVITE_JOIN_CLAN_REQUIRE);
  store.recvChatMsg(clanTalk(3600));
  EXPECT_THAT(times(store.list(CLAN_CHAT)), ElementsAre(1800, 3540, 60, 10, 3600));
}

// The server tells its last fifty messages of a channel at each login, but the list shares its fifty with what the
// server keeps apart: what the list let go for them comes back neither at its end nor anywhere.
TEST_F(ChatStoreTest, TheServersHistoryBringsBackNothingTheListLetGo) {
  for (int i = 1; i <= 40; ++i) store.recvChatMsg(world(kBob, i * 60));
  for (int i = 41; i <= 50; ++i) {
    store.recvChatMsg({.channel = PRIVATE_CHAT, .msgTime = i * 60, .content = "psst", .playerId = kCyd});
  }
  store.selfInsertMsg(GLOBAL_CHAT, "mine");  // This device's time, which may run ahead of the server's.
  store.recvChatMsg(world(kBob, 51 * 60));
  store.recvChatMsg(world(kBob, 52 * 60));
  ASSERT_THAT(store.list(GLOBAL_CHAT), SizeIs(50));
  EXPECT_EQ(store.list(GLOBAL_CHAT).front()->msgTime, 4 * 60);

  store.onAccountReset();
  for (int i = 1; i <= 40; ++i) store.recvChatMsg(world(kBob, i * 60));  // What the server kept,
  for (int i = 51; i <= 53; ++i) store.recvChatMsg(world(kBob, i * 60));
  store.recvChatMsg(world(kCyd, 53 * 60, "said while away"));  // and one it kept that the list never had.
  enterHome();
  const ChatList& shown = store.list(GLOBAL_CHAT);
  ASSERT_THAT(shown, SizeIs(50));
  EXPECT_EQ(shown.front()->msgTime, 6 * 60);
  EXPECT_EQ(shown[shown.size() - 3]->msgTime, 52 * 60);
  EXPECT_EQ(shown[shown.size() - 2]->msgTime, 53 * 60);
  EXPECT_EQ(shown.back()->content, "said while away");
}

// At a login the world's history comes before the private words said meanwhile; the world list, which holds both,
// reads them in the order of their times.
TEST_F(ChatStoreTest, TheHistoryOfTheWorldAndOfThePrivateWordsGoInByTheirTimes) {
  store.onAccountReset();
  store.recvChatMsg(world(kBob, 100));
  store.recvChatMsg(world(kBob, 300));
  store.recvChatMsg({.channel = PRIVATE_CHAT, .msgTime = 200, .content = "psst", .playerId = kCyd});
  store.recvChatMsg(clanTalk(50));
  enterHome();
  EXPECT_THAT(times(store.list(GLOBAL_CHAT)), ElementsAre(100, 200, 300));
  EXPECT_THAT(times(store.list(PRIVATE_CHAT)), ElementsAre(200));
  EXPECT_THAT(times(store.list(CLAN_CHAT)), ElementsAre(50));
}

TEST_F(ChatStoreTest, APrivateMessageIsOneRecordInTwoListsAndOnlyTheWorldCopySaysSo) {
  FakeScreen screen;
  store.setScreen(&screen);
  store.recvChatMsg({.channel = PRIVATE_CHAT, .msgTime = 1, .content = "psst", .playerId = kBob});
  ASSERT_THAT(store.list(PRIVATE_CHAT), SizeIs(1));
  EXPECT_EQ(store.list(PRIVATE_CHAT)[0], store.list(GLOBAL_CHAT)[0]);
  EXPECT_TRUE(store.list(GLOBAL_CHAT)[0]->isPrivate);
  EXPECT_EQ(store.privateChatCount(), 1);
  EXPECT_EQ(screen.marks, 1);  // Only the shown world list.

  store.setScreen(nullptr);
  enterHome();
  EXPECT_TRUE(store.list(GLOBAL_CHAT)[0]->isPrivate);
  EXPECT_FALSE(store.list(PRIVATE_CHAT)[0]->isPrivate);
  EXPECT_EQ(store.privateChatCount(), 1);
}

// The badge shows both counts together; what was unread when the player left comes back as private news.
TEST_F(ChatStoreTest, AtAHomeEntryTheBadgesCountComesBackAsPrivateNews) {
  store.recvChatMsg(support(kBob, 1));
  store.recvChatMsg(join(kCyd));
  store.recvChatMsg(support(kAnn, 2));  // The player's own call is no news.
  EXPECT_EQ(store.otherNoticeCount(), 2);
  EXPECT_EQ(store.privateChatCount(), 0);
  EXPECT_EQ(stored("updateNewPrivateChatLabel", ""), "2");  // Kept though no chat button is shown.
  enterHome();
  EXPECT_EQ(store.otherNoticeCount(), 0);
  EXPECT_EQ(store.privateChatCount(), 2);
  EXPECT_EQ(stored("updateNewPrivateChatLabel", ""), "2");
}

// An earlier version kept the two counts under keys of their own, newer than the badge's.
TEST_F(ChatStoreTest, ACountStoredApartByAnEarlierVersionIsTakenOnce) {
  LocalStorage::localStorageSetItem("updateNewPrivateChatLabel", "1");
  LocalStorage::localStorageSetItem("chatUnreadPrivate", "3");
  LocalStorage::localStorageSetItem("chatUnreadClanNotices", "2");
  enterHome();
  EXPECT_EQ(store.privateChatCount(), 5);
  EXPECT_EQ(store.otherNoticeCount(), 0);
  EXPECT_FALSE(stored("chatUnreadPrivate", ""));
  EXPECT_FALSE(stored("chatUnreadClanNotices", ""));

  store.clearPrivateChatCount();
  enterHome();
  EXPECT_EQ(store.privateChatCount(), 0);
}

TEST_F(ChatStoreTest, AClanMessageOfAnotherClanIsIgnoredAndOneWithoutAClanIsTaken) {
  chatData foreign = clanTalk(1);
  foreign.clanId = 6;
  store.recvChatMsg(foreign);
  chatData unclaimed = clanTalk(2);
  unclaimed.clanId.reset();
  store.recvChatMsg(unclaimed);
  chatData none = clanTalk(3);
  none.clanId = 0;
  store.recvChatMsg(none);
  EXPECT_THAT(times(store.list(CLAN_CHAT)), ElementsAre(2));
}

TEST_F(ChatStoreTest, ASecondCallForTroopsReplacesTheFirstInTheListAndTheStore) {
  store.recvChatMsg(support(kBob, 1));
  store.recvChatMsg(clanTalk(5));
  store.recvChatMsg(at(support(kBob, 2), 9));
  ASSERT_THAT(store.list(CLAN_CHAT), SizeIs(2));
  EXPECT_EQ(store.list(CLAN_CHAT)[1]->requestId, 2);
  EXPECT_FALSE(stored(kSupport, "1"));  // A hole, until the next home entry.
  EXPECT_TRUE(stored(kSupport, "2"));

  enterHome();
  EXPECT_EQ(stored(kSupport, "Len"), "1");
  EXPECT_EQ(store.list(CLAN_CHAT).back()->requestId, 2);
}

// The server tells the open calls again at each entry; what the player gave stays counted, and nothing is new.
TEST_F(ChatStoreTest, ACallToldAgainKeepsThePlayersOwnDonationsAndIsNoNews) {
  store.recvChatMsg(support(kBob, 7));
  EXPECT_EQ(store.otherNoticeCount(), 1);
  store.recvChatMsg(ownDonationMessage(
      {.requestId = 7, .receiverId = kBob, .unit = 1, .unitLevel = 1, .donateCount = 2, .space = 2}));
  store.recvChatMsg(support(kBob, 7, 2));
  ASSERT_THAT(store.list(CLAN_CHAT), SizeIs(1));
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->myDonateCount, 2);
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->delMark, 1);
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->presentAmount, 2);
  EXPECT_EQ(store.otherNoticeCount(), 1);

  enterHome();  // And so after the store is read again.
  store.recvChatMsg(support(kBob, 7, 2));
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->myDonateCount, 2);
  EXPECT_EQ(store.otherNoticeCount(), 0);

  store.recvChatMsg(support(kBob, 8));  // A new call starts afresh.
  ASSERT_THAT(store.list(CLAN_CHAT), SizeIs(1));
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->myDonateCount, 0);
  EXPECT_EQ(store.otherNoticeCount(), 1);
}

TEST_F(ChatStoreTest, AStoreWithTwoCallsOfOnePlayerDropsTheClanStore) {
  store.recvChatMsg(support(kBob, 1));
  store.recvChatMsg(clanTalk(5));
  store.recvChatMsg(world(kBob, 6));
  LocalStorage::localStorageSetItem(std::string(kSupport) + "2", *stored(kSupport, "1"));
  LocalStorage::localStorageSetItem(std::string(kSupport) + "Len", "2");
  enterHome();
  EXPECT_THAT(store.list(CLAN_CHAT), IsEmpty());
  EXPECT_FALSE(stored(kClanOther, "1"));
  EXPECT_THAT(store.list(GLOBAL_CHAT), SizeIs(1));
}

// A plea to join comes with the name as the other player wrote it, which need not be text at all.
TEST_F(ChatStoreTest, ANameThatIsNotValidTextIsStoredAsTextWithReplacements) {
  chatData plea = join(kCyd);
  plea.playerName = "Cyd\xff\xc3";
  store.recvChatMsg(plea);
  ASSERT_THAT(store.list(CLAN_CHAT), SizeIs(1));
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->playerName, tools::validUtf8("Cyd\xff\xc3"));
  EXPECT_NE(store.list(CLAN_CHAT)[0]->playerName, plea.playerName);
}

// A full list makes room first; the plea that then replaces the player's earlier one may leave a place free.
TEST_F(ChatStoreTest, AtFiftyAPleaMakesRoomBeforeItReplacesThePlayersEarlierOne) {
  store.recvChatMsg(join(kCyd));
  for (int i = 1; i <= 49; ++i) store.recvChatMsg(clanTalk(i));
  store.recvChatMsg(join(kCyd, 100));  // The earlier plea is the oldest message: it is the room.
  ASSERT_THAT(store.list(CLAN_CHAT), SizeIs(50));
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->msgTime, 1);
  EXPECT_EQ(store.list(CLAN_CHAT)[49]->msgType, FLAG_INVITE_JOIN_CLAN_REQUIRE);

  store.recvChatMsg(clanTalk(50));  // Full: the oldest of the clan's talk goes, with no gap left behind.
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->msgTime, 2);
  EXPECT_EQ(stored(kClanOther, "Start"), "1");
  EXPECT_TRUE(stored(kClanOther, "50"));

  // [talk 2..49, plea, talk 50], and Cyd pleads again: talk 2 makes room, and the earlier plea leaves too.
  store.recvChatMsg(join(kCyd, 200));
  ASSERT_THAT(store.list(CLAN_CHAT), SizeIs(49));
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->msgTime, 3);
  EXPECT_EQ(store.list(CLAN_CHAT)[47]->msgTime, 50);
  EXPECT_EQ(store.list(CLAN_CHAT)[48]->msgTime, 200);
  EXPECT_EQ(stored(kJoin, "Len"), "3");
  EXPECT_FALSE(stored(kJoin, "2"));
  EXPECT_TRUE(stored(kJoin, "3"));
}

TEST_F(ChatStoreTest, AFullCallLeavesAfterItsCountAndANewerCallOfThePlayerStays) {
  FakeScreen screen{CLAN_CHAT};
  store.setScreen(&screen);
  store.recvChatMsg(support(kBob, 1, 10, 10));
  store.addShareTimerRemove({.msg = store.list(CLAN_CHAT)[0], .time = 2});
  store.recvChatMsg(support(kBob, 2));  // Replaces the full one before its count has run out.
  store.addShareTimerRemove({.msg = store.list(CLAN_CHAT)[0], .time = 2});  // Another call: another entry.
  EXPECT_THAT(store.pendingRemovals(), SizeIs(2));
  for (int i = 0; i < 3; ++i) map.run(1);
  EXPECT_THAT(store.list(CLAN_CHAT), IsEmpty());  // The second entry named the new call.

  store.recvChatMsg(support(kCyd, 3, 10, 10));
  store.addShareTimerRemove({.msg = store.list(CLAN_CHAT)[0], .time = 2});
  store.recvChatMsg(support(kCyd, 4));
  for (int i = 0; i < 3; ++i) map.run(1);
  ASSERT_THAT(store.list(CLAN_CHAT), SizeIs(1));  // Only the filled call was named.
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->requestId, 4);
  EXPECT_THAT(store.pendingRemovals(), IsEmpty());

  store.recvChatMsg(support(kBob, 5, 10, 10));
  store.addShareTimerRemove({.msg = store.list(CLAN_CHAT)[1], .time = 2});
  store.closeRemoveSchedult();  // A tab change removes it at once.
  EXPECT_THAT(store.list(CLAN_CHAT), SizeIs(1));
}

TEST_F(ChatStoreTest, ADonationCountsOnItsCallAndOneBeforeItsCallWaitsForTheRetry) {
  store.recvChatMsg(ownDonationMessage(
      {.requestId = 7, .receiverId = kBob, .unit = 1, .unitLevel = 1, .donateCount = 1, .space = 1}));
  EXPECT_EQ(store.cachedDonations(), 1u);
  EXPECT_EQ(store.newMsgModeType(), 0);  // Nothing has come that the chat could show.
  store.recvChatMsg(support(kBob, 7));
  map.run(2);
  const chatData& call = *store.list(CLAN_CHAT)[0];
  EXPECT_EQ(call.presentAmount, 1);
  EXPECT_EQ(call.myDonateCount, 1);
  EXPECT_EQ(call.delMark, 1);
  EXPECT_FALSE(store.retryingDonations());

  enterHome();  // The amount was written back.
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->presentAmount, 1);
}

TEST_F(ChatStoreTest, ADonationToThePlayerFillsTheCastleOnlyAtHome) {
  store.recvChatMsg(support(kAnn, 3));
  chatData gift{.channel = CLAN_CHAT,
                .msgType = S2C_CLAN_DONATE,
                .playerId = kAnn,
                .requestId = 3,
                .donatePlayerId = kBob,
                .donatePlayerName = "Bob",
                .unit = 1,
                .unitLevel = 1,
                .addAmount = 1};
  map.home = false;
  store.recvChatMsg(gift);
  EXPECT_TRUE(g_mainPlayer.tCastleArmy_.empty());
  map.home = true;
  store.recvChatMsg(gift);
  EXPECT_EQ(g_mainPlayer.tCastleArmy_[1][1], 1);
  EXPECT_EQ(g_mainPlayer.castleArmyCapacity_, 1);
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->presentAmount, 2);
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->delMark, 2);
  EXPECT_THAT(map.walked, ElementsAre(Pair(1, 1)));
  EXPECT_THAT(game.takeTips(), SizeIs(1));
}

// The tip names the unit by its type, also at a level the table has no row for.
TEST_F(ChatStoreTest, TheReceivedUnitIsNamedByItsTypeAtAnyLevel) {
  for (const int level : {1, 12}) {
    store.recvChatMsg(support(kAnn, level));
    store.recvChatMsg(chatData{.channel = CLAN_CHAT,
                               .msgType = S2C_CLAN_DONATE,
                               .playerId = kAnn,
                               .requestId = level,
                               .donatePlayerId = kBob,
                               .donatePlayerName = "Bob",
                               .unit = ARMY_BARBARIAN,
                               .unitLevel = level,
                               .addAmount = 1});
    EXPECT_THAT(game.takeTips(), ElementsAre(text("receiveDonate", "Bob", global::armyConfig(ARMY_BARBARIAN, 1)->name)))
        << level;
  }
}

TEST_F(ChatStoreTest, RetriesStopAfterThirtyRunsAndDropWhatIsLeft) {
  store.recvChatMsg(ownDonationMessage({.requestId = 9, .receiverId = kBob, .space = 1}));
  for (int i = 0; i < 30; ++i) map.run(2);
  EXPECT_TRUE(store.retryingDonations());
  map.run(2);
  EXPECT_FALSE(store.retryingDonations());
  EXPECT_EQ(store.cachedDonations(), 0u);
}

// One that comes once the retry has stopped waits for the retry of the next home entry.
TEST_F(ChatStoreTest, ADonationAfterTheRetryStoppedWaitsForTheNextEntry) {
  for (int i = 0; i <= ChatStore::kMostDonationRetries; ++i) map.run(2);
  ASSERT_FALSE(store.retryingDonations());
  store.recvChatMsg(ownDonationMessage({.requestId = 4, .receiverId = kBob, .donateCount = 1, .space = 2}));
  EXPECT_EQ(store.cachedDonations(), 1u);
  enterHome();
  EXPECT_EQ(store.cachedDonations(), 1u);
  EXPECT_TRUE(store.retryingDonations());
  store.recvChatMsg(support(kBob, 4));
  map.run(2);
  EXPECT_EQ(store.list(CLAN_CHAT)[0]->presentAmount, 2);
  EXPECT_EQ(store.cachedDonations(), 0u);
}

TEST_F(ChatStoreTest, FaultsNameWhatWentWrong) {
  chatData lost = world(kBob, 1);
  lost.channel = 3;
  EXPECT_THAT([&] { store.recvChatMsg(lost); },
              ThrowsMessage<ScriptError>(HasSubstr("_msg.channel 未知类型的消息........")));
  EXPECT_THAT([] { chat_groups::writeChatDB(kWorld, 0, world(kBob, 1), true); },
              ThrowsMessage<ScriptError>(AllOf(HasSubstr("writeChatDB invalid _name:tGlobalMsgBox, _index:0, _table:{"),
                                               HasSubstr("_lenKey:tGlobalMsgBoxLen"))));
  LocalStorage::localStorageSetItem(std::string(kWorld) + "Len", "3");
  LocalStorage::localStorageRemoveItem(std::string(kWorld) + "Start");
  ChatList list;
  bool isReadError = false;
  EXPECT_THAT(
      [&] { chat_groups::readOneGroup(kWorld, list, nullptr, isReadError); },
      ThrowsMessage<ScriptError>(HasSubstr("readOneGroup, invalid startIndex, name:tGlobalMsgBox, group:0, count:3")));
}

TEST_F(ChatStoreTest, LeavingTheClanEmptiesItsGroupsAndTurnsTheScreenToTheWorld) {
  FakeScreen screen{CLAN_CHAT};
  store.setScreen(&screen);
  store.recvChatMsg(support(kBob, 1));
  store.recvChatMsg(clanTalk(2));
  store.onLeaveClan();
  EXPECT_EQ(screen.channel, GLOBAL_CHAT);
  EXPECT_THAT(store.list(CLAN_CHAT), IsEmpty());
  EXPECT_FALSE(stored(kSupport, "1"));
  EXPECT_FALSE(stored(kClanOther, "1"));
  store.onJoinClan();
  EXPECT_EQ(screen.channel, CLAN_CHAT);
}

TEST_F(ChatStoreTest, OwnMessagesCarryThePlayerAndAPrivateOneNamesThePartner) {
  store.selfInsertMsg(GLOBAL_CHAT, "to Bob", "Bob");
  store.selfInsertPrivateMsg("to Bob", "Bob", kBob);
  ASSERT_THAT(store.list(GLOBAL_CHAT), SizeIs(1));
  EXPECT_EQ(store.list(GLOBAL_CHAT)[0]->privateObjName, "Bob");
  ASSERT_THAT(store.list(PRIVATE_CHAT), SizeIs(1));
  const chatData& own = *store.list(PRIVATE_CHAT)[0];
  EXPECT_EQ(own.playerId, kAnn);
  EXPECT_EQ(own.playerName, text("youSaidTo", "Bob"));
  EXPECT_EQ(own.realPlayerId, kBob);
  EXPECT_EQ(store.privateChatCount(), 0);  // Not news to the player, whatever tab shows.
}

}  // namespace
}  // namespace stockade
