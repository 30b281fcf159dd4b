/*
 * Feeds server replies into a TestSession and reads back what the login code did with them: calls
 * on listeners, packets sent, tips and dialogs, and the shared globals such as g_mainPlayer. A
 * listener takes part by merely being alive in the test and is never handed to the session. The
 * later tests cover what outlives a login, which is state kept per player, the account file and
 * the keyring. Order matters throughout, since a login reply clears state and setBasicRoleInfo
 * then decides whose state is in use.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/bridge.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "protocol/account/profile_packets.h"
#include "protocol/village/repair_packets.h"
#include "protocol/village/village_packets.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/account/own_account.h"
#include "session/account/profile.h"
#include "session/battle/battle_logs.h"
#include "session/battle/campaign.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/progress/targets.h"
#include "session/stars/star_requests.h"
#include "session/village/home.h"
#include "session/village/purchases.h"
#include "session/village/repairs.h"
#include "session/village/seals.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using namespace std::string_literals;
using global::g_mainPlayer;
using testing::ElementsAre;
using testing::IsEmpty;

// Writes every call as a line of text into one list, so a single matcher checks the arguments and
// the order of different callbacks together.
struct LoginScreen : Listening<LoginListener> {
  void setGsLoginResult(int result, int place) override { told.push_back(fmt::format("login {} {}", result, place)); }
  void noticeTimeOut() override { told.push_back("ready"); }
  bool hasWaitTimer() const override { return true; }
  void setGetRoleResult(const std::optional<GetRoleReply>& role) override {
    told.push_back(role ? role->name : "no role");
  }
  // The result code is dropped because the id tells the outcome: a refused creation shows up as
  // "created -1".
  void setCreateRoleResult(int, int playerId) override { told.push_back(fmt::format("created {}", playerId)); }

  std::vector<std::string> told;
};

// Both screens stay alive for the whole test, so the empty list of the one built first shows that
// being newest is what counts. The place in the queue is told counting from one: a reply with 0
// arrives as "login 2 1". A refused entry comes through the same callback as a login result, with
// -1 for the place.
TEST(Login, OnlyTheNewestScreenIsToldEachStep) {
  TestSession game;
  LoginScreen leaving;
  LoginScreen screen;
  game.connect();
  game.receive(LoginReply{FLAG_ACC_IN_QUEUE, 0});
  game.receive(QueueReadyPush{});
  game.receive(LoginReply{FLAG_LOGIN_SUCC});
  game.receive(GetRoleReply{FLAG_GET_ROLE_NONE});
  game.receive(CreateRoleReply{FLAG_CREATE_PLAYER_FAIL});
  game.receive(CreateRoleReply{FLAG_CREATE_PLAYER_SUCC, 12});
  game.receive(GetRoleReply{FLAG_GET_ROLE_SUCC, 12, ""});
  game.receive(EnterReply{FLAG_ENTER_IN_BATTLE});

  EXPECT_THAT(screen.told, ElementsAre("login 2 1", "ready", "login 0 0", "no role", "created -1", "created 12", "hero",
                                       "login 4 -1"));
  EXPECT_THAT(leaving.told, IsEmpty());
  EXPECT_EQ(resmng::g_bind_name, "");
  EXPECT_EQ(game.platform.http->waiting.size(), 1u) << "the daily rewards are asked for even after a failure";
}

TEST(Login, ASecondSuccessKeepsTheOneHeartbeat) {
  TestSession game;
  game.logIn();
  game.receive(LoginReply{FLAG_LOGIN_SUCC});
  // Drops what the second reply itself sent, so the check sees only what the timer produces. A
  // second heartbeat would put C2S_HEART in the list twice.
  game.takeSent();
  game.advance(GS_HEART_INTER);
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_HEART));
}

// A fresh session has no account set, so loginGs ends in a tip before it tries the socket.
TEST(Login, WithoutAnAccountNothingIsSent) {
  TestSession game;
  global::loginGs();
  EXPECT_THAT(game.takeTips(), ElementsAre("acc error:"));
  EXPECT_THAT(game.socket().attempts, IsEmpty());
}

TEST(Login, TheRoleOutlastsTheVillageThatFollowsIt) {
  TestSession game;
  game.connect();
  g_mainPlayer.setBasicRoleInfo(42, "Ann", 1, 2);
  // The 42 at the end of the role repeats the id given to setBasicRoleInfo above, and Ann then
  // counts as the leader.
  game.receive(EnterReply{FLAG_ENTER_SUCC, {"Ann", 2, 10, 500, 3600, 1200, 9, "Oaks", 3, 42}, 2});
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REGISTER_TOKEN, C2S_GET_DAY_REWARD_COUNT, C2S_REQUEST_PRACTICE_DATA,
                                              C2S_REQUEST_VIP_DATA));
  EXPECT_THAT(bridge().callsOf("stat_account").at(0).arguments, ElementsAre("apple user", "apple platform", "2", "2"));

  // The village data arrives after the role and must not reset the experience, gems, shield, cups
  // and clan that the role brought.
  game.receive(BuildingsDataReply{});
  const player_t& ann = g_mainPlayer;
  // The extra parentheses are needed because the preprocessor would otherwise split the braced
  // list at its commas.
  EXPECT_THAT((std::array{ann.playerCurExp_, ann.gem_, ann.shieldTime_, ann.playerCups_, ann.clanId_}),
              ElementsAre(10, 500, 3600, 1200, 9));
  EXPECT_TRUE(ann.isLeader_);

  // This role carries no clan at all, so Ann's leadership and clan name have to be overwritten by
  // defaults instead of staying behind.
  game.receive(EnterReply{FLAG_ENTER_SUCC, {"Bob", 1}});
  EXPECT_FALSE(g_mainPlayer.isLeader_);
  EXPECT_EQ(g_mainPlayer.clanName_, "");
}

// Fills each piece of shared state with something recognisable and then sends a failed login,
// since the clearing doesn't depend on the outcome.
TEST(Login, EveryReplyForgetsThePreviousAccount) {
  TestSession game;
  game.logIn();
  game.receive(RepairBuildingInfoPush{{{1, 100}}});
  global::battlelog.emplace_back();
  global::playerPveProgress.keepFor(100);
  global::tOffTheShelf = {5};
  global::bCheckTrainArmyTips = false;
  global::cache_achieve = true;
  seals::g_tOpenSealTime[1] = 5;

  game.receive(LoginReply{FLAG_LOGIN_FAIL});
  game.advance(1);
  EXPECT_THAT(global::g_repairBuildingData, IsEmpty());
  EXPECT_EQ(global::g_repairBuildMaxTime, 0);
  EXPECT_THAT(global::battlelog, IsEmpty());
  EXPECT_TRUE(global::playerPveProgress.isExpired());
  // Forgetting means going back to a default, which isn't always empty: the 5 gives way to 611 and
  // 612.
  EXPECT_THAT(global::tOffTheShelf, ElementsAre(611, 612));
  EXPECT_TRUE(global::bCheckTrainArmyTips);
  EXPECT_FALSE(global::cache_achieve);
  EXPECT_FALSE(seals::isAnyOpen());
  // The account name isn't part of what is cleared, so it's still there after a refusal.
  EXPECT_EQ(g_mainPlayer.userName_, "ann");
}

// A login reply of the same player keeps what the guide under way holds; the role of another player forgets it.
TEST(Login, WhatTheGuidesHoldOutlastsALoginOfTheSamePlayerOnly) {
  TestSession game;
  game.logIn();
  const auto holds = [] {
    return std::tuple(global::nGuideHideStar, global::tGuideStarBooth.size(), global::nTargetFirstGoodId);
  };
  global::nGuideHideStar = true;
  global::tGuideStarBooth.emplace_back();
  global::nTargetFirstGoodId = 105;

  game.receive(LoginReply{FLAG_LOGIN_SUCC});
  // The reply is the same in both halves and clears nothing here by itself; the role named after
  // it decides.
  g_mainPlayer.setBasicRoleInfo(TestSession::kPlayerId, "Ann", 1, 2);
  EXPECT_EQ(holds(), std::tuple(true, 1u, std::optional(105)));

  game.receive(LoginReply{FLAG_LOGIN_SUCC});
  g_mainPlayer.setBasicRoleInfo(TestSession::kPlayerId + 1, "Bob", 1, 1);
  EXPECT_EQ(holds(), std::tuple(false, 0u, std::optional<int>()));
}

// Some start otherwise than a login reply leaves them, and the reply still forgets the rest of the previous account.
TEST(Login, BeforeTheFirstReplyTheSharedStateHoldsItsStartValues) {
  TestSession game;
  const auto startValues = [] {
    return std::tuple(global::cache_achieve, global::bCheckTrainArmyTips, global::g_repairBuildMaxTime);
  };
  // Each start value differs from the one found after logIn, so the second check can't pass on
  // values that were never written.
  EXPECT_EQ(startValues(), std::tuple(true, false, 600));
  game.logIn();
  EXPECT_EQ(startValues(), std::tuple(false, true, 0));
}

// Setting the role switches the store. Bob reads level 1 and no stars although Ann saved 3 and two
// stars, and going back to id 1 brings hers back. AlreadyStar is assigned directly, so
// storeAlreadyStar has to run before the switch.
TEST(Login, EachPlayerHasAStoreOfTheirOwn) {
  TestSession game;
  g_mainPlayer.setBasicRoleInfo(1, "Ann", 1, 2);
  g_mainPlayer.spell_level.set(3);
  g_mainPlayer.AlreadyStar = {101, 205};
  g_mainPlayer.storeAlreadyStar();

  g_mainPlayer.setBasicRoleInfo(2, "Bob", 1, 1);
  EXPECT_EQ(g_mainPlayer.spell_level.get(), 1);
  EXPECT_THAT(g_mainPlayer.AlreadyStar, IsEmpty());

  g_mainPlayer.setBasicRoleInfo(1, "Ann", 1, 2);
  // The key holds no player id, so the separation happens beneath the names that callers use.
  EXPECT_EQ(LocalStorage::localStorageGetItem("global.g_mainPlayer.spell_level"), "3");
  EXPECT_EQ(g_mainPlayer.spell_level.get(), 3);
  EXPECT_THAT(g_mainPlayer.AlreadyStar, ElementsAre(101, 205));
}

// Looks at the entries directly in the folder, not in folders below it, and for the exact bytes of
// the secret. A file that can't be read counts as empty.
bool anyFileHolds(const std::string& folder, const std::string& secret) {
  return std::ranges::any_of(std::filesystem::directory_iterator(folder), [&](const auto& entry) {
    return readWholeFile(entry.path()).value_or("").find(secret) != std::string::npos;
  });
}

TEST(RememberedAccount, AGeneratedAccountIsKeptWithItsPasswordInTheKeyringOnly) {
  TestSession game;
  game.connect();
  game.receive(AutoRegisterReply{"guest7", "hunter2"});
  EXPECT_EQ(resmng::gsState(), resmng::ConnectionState::kIdle);
  EXPECT_THAT(game.takeDialogs(), IsEmpty());
  EXPECT_EQ(readWholeFile(userFolders().writable + "lastUser.info"), "guest7\n");
  EXPECT_FALSE(anyFileHolds(userFolders().writable, "hunter2"));

  // Wipes the names in memory, so restoreAccount must join the name from the file with the
  // password from the keyring.
  g_mainPlayer.userName_ = g_mainPlayer.userPwd_ = "";
  restoreAccount();
  EXPECT_EQ(g_mainPlayer.userName_ + ":" + g_mainPlayer.userPwd_, "guest7:hunter2");

  // Remembering the account with "x" as its password removes the file, so the earlier entry goes
  // too.
  rememberAccount("guest7", "x");
  EXPECT_FALSE(readWholeFile(userFolders().writable + "lastUser.info"));
}

// The old places are the preferences and the second line of lastUser.info. The file also shows
// that Windows line ends are stripped, as "bob\r\n" gives "bob".
TEST(RememberedAccount, APasswordInEitherOldPlaceMovesToTheKeyring) {
  TestSession game;
  preferences().set("global.g_mainPlayer.userName_", "ann");
  preferences().set("global.g_mainPlayer.userPwd_", "first-secret");
  restoreAccount();
  EXPECT_EQ(g_mainPlayer.userName_ + ":" + g_mainPlayer.userPwd_, "ann:first-secret");

  writeWholeFile(userFolders().writable + "lastUser.info", "bob\r\nsecond-secret\r\n");
  restoreAccount();
  EXPECT_EQ(resmng::g_acc + ":" + game.platform.keyring->password(), "bob:second-secret");
  // Both passwords end in "-secret", so one search covers them.
  EXPECT_FALSE(anyFileHolds(userFolders().writable, "-secret"));
}

TEST(RememberedAccount, ADamagedAccountFileIsForgotten) {
  TestSession game;
  preferences().set("global.g_mainPlayer.userName_", "ann");
  game.platform.keyring->setPassword("kept-secret");
  // An overlong name, a byte that can't occur in UTF-8 and a name with spaces each make the whole
  // file void: the name falls back to the preferences and "lost-secret" never replaces the kept
  // password. The second literal is split because the b after \xff would otherwise be read as
  // another hex digit.
  for (const std::string& damaged : {std::string(8192, '\x7f') + "\nlost-secret\n",
                                     "b\xff"
                                     "b\n"s,
                                     "bob the builder\n"s}) {
    writeWholeFile(userFolders().writable + "lastUser.info", damaged);
    restoreAccount();
    EXPECT_EQ(g_mainPlayer.userName_ + ":" + g_mainPlayer.userPwd_, "ann:kept-secret");
    EXPECT_FALSE(readWholeFile(userFolders().writable + "lastUser.info"));
  }
}

TEST(LoginPushes, SomeSavedTutorialStepsResumeAtTheNext) {
  struct Tutorial : Listening<TutorialListener> {
    void NewInstance(int, int, int buildId) override { resumed.push_back(buildId); }
    std::vector<int> resumed;
  } tutorial;
  TestSession game;
  game.connect();
  // Only the pushes starting with 0, 8 move on, from 9 to 10 and from 10 to 11. Changing either
  // number leaves the saved 9 as it is.
  for (const NewPlayerGuidePush& saved : {NewPlayerGuidePush{0, 8, 9}, {0, 8, 10}, {1, 8, 9}, {0, 5, 9}})
    game.receive(saved);
  EXPECT_THAT(tutorial.resumed, ElementsAre(10, 11, 9, 9));
}

TEST(LoginPushes, OnlyUploadedPhotosAreFetched) {
  struct Photos : Listening<PhotoListener> {
    void fetchImage(const std::vector<PlayerPhoto>& photos) override { fetched = photos; }
    std::vector<PlayerPhoto> fetched;
  } photos;
  TestSession game;
  game.connect();
  // Of the four names only "own" is asked for, with ".png" added. A name with path parts is left
  // out, not shortened to its last part.
  game.receive(FriendInfoListPush{{{1, {"panda"}}, {2, {"own"}}, {3, {"../../own"}}, {4, {""}}}, "hello"});
  ASSERT_EQ(photos.fetched.size(), 1u);
  EXPECT_EQ(photos.fetched[0].photo.photoName, "own.png");
  EXPECT_EQ(global::signature, "hello");
}

TEST(LoginPushes, TheHomeActivityShowsUntilItsRewardIsTaken) {
  TestSession game;
  game.connect();
  // Sends one push and returns both flags, so each line below is one complete case. All of them
  // end in 3: key 3 finished but not rewarded shows and animates, the same entry in both maps
  // hides the activity, and a finished key 4 shows without animating.
  const auto shownAndAnimated = [&](std::map<int, int> finished, std::map<int, int> rewarded) {
    game.receive(ActivitiesFinishedPush{finished, rewarded, 3});
    return std::pair(global::displayActivityInHome, global::isActivityAnimation);
  };
  EXPECT_EQ(shownAndAnimated({{4, 1}}, {{3, 1}}), std::pair(true, false));
  EXPECT_EQ(shownAndAnimated({{3, 0}}, {}), std::pair(true, true));
  EXPECT_EQ(shownAndAnimated({{3, 0}}, {{3, 0}}), std::pair(false, false));
}

}  // namespace
}  // namespace stockade
