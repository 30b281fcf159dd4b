// The lists that the version service sends.
#include "session/account/server_list.h"

#include <gmock/gmock.h>

#include "platform/storage/key_value_store.h"
#include "session/account/login.h"
#include "session/activities/activity_rewards.h"
#include "session/net/connection_events.h"
#include "session/net/resmng.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using testing::ElementsAre;

TEST(ServerList, ReadsOddEntriesAndComesBackFromTheStoredCopy) {
  const CapturedLog log;
  TestSession game;
  // Short has four fields and is dropped, while five are enough for Plain. Its unreadable id
  // becomes its place in the list, 2, its empty fifth field reads as 0 and its missing sixth as 5.
  // The later entry with id 7 replaces the earlier one. In ":2:3" the address is empty, the port
  // is "2" and the rest is ignored, as is the field after the sixth.
  OnGetServer(true, "1,Short,host,0;x,Plain,host,,;7,Old,a:1,0,1;7,\"New\",:2:3,50,9,spare;");
  const std::vector<ServerEntry> expected{{2, "Plain", "host", {}, 0, 5, 2}, {7, "\"New\"", "", "2", 50, 9, 4}};
  EXPECT_EQ(serversInOrder(), expected);

  // With the list emptied in memory, the failed answer can only be filled from the stored copy,
  // quotes in the name included.
  global::g_server_list.clear();
  OnGetServer(false, "");
  EXPECT_EQ(serversInOrder(), expected);
  settleServerChoice();
  EXPECT_FALSE(isChosenServerOpen());
  game.connect();
  // Plain has no port, so the attempt falls back to 80. A chosen server that is not open does not
  // stop the connection.
  EXPECT_THAT(game.socket().attempts, ElementsAre("host:80"));

  OnGetServer(true, "nothing usable");
  EXPECT_TRUE(global::g_server_list.empty());
  // The stored text is cut off in the middle of a table. It must leave the list empty, not half
  // filled.
  preferences().set("global.g_server_list", "{[1]=");
  OnGetServer(true, "");
  EXPECT_TRUE(global::g_server_list.empty());
}

TEST(ServerList, TheReviewServerReplacesEveryAnswerAndIsNotStored) {
  TestSession game({"g_isAuditServ=true"});
  OnGetServer(true, "1,Ash,a:1,0,1");
  // The answer names server 1, yet the list holds only key 99. Nothing is stored, so this entry
  // cannot come back later as the stored copy.
  EXPECT_THAT(global::g_server_list, ElementsAre(testing::Key(99)));
  EXPECT_FALSE(preferences().get("global.g_server_list"));
}

// Only the server list is asked for, unless hot update is on; the type of list is 1 on the first channel and on
// Android, else 2.
TEST(StartUp, AsksForTheServerListAndForAVersionOnlyWithHotUpdate) {
  struct Case {
    std::vector<std::string> overrides;
    std::vector<std::string> paths;
    std::string type;
  };
  const std::vector<Case> cases{
      {{"g_hotfix=false"}, {"/servers?"}, "type=1"},
      {{"g_hotfix=false", "channel=5"}, {"/servers?"}, "type=2"},
      {{"g_hotfix=false", "channel=5", "android=true"}, {"/servers?"}, "type=1"},
      {{"android=true", "g_hotfix=true"}, {"/servers?", "/version?"}, "type=1"},
      {{"channel=27", "g_hotfix=true"}, {"/servers?", "/version?"}, "type=2"},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(testing::PrintToString(given.overrides));
    TestSession game(given.overrides);
    verifyResource2();
    const auto& waiting = game.platform.http->waiting;
    // The loop below indexes given.paths by the same position, so a different count has to stop
    // the test here.
    ASSERT_EQ(waiting.size(), given.paths.size());
    for (std::size_t at = 0; at < waiting.size(); ++at) {
      // The ampersands on both sides pin the whole value, so "type=1" cannot match the start of a
      // longer number.
      EXPECT_THAT(waiting[at].request.url,
                  testing::AllOf(testing::HasSubstr(given.paths[at]), testing::HasSubstr("&" + given.type + "&")));
    }
  }
}

// A connection that is still being made is not the chosen server's to end: the request that opened it still goes.
// One that is up ends quietly, and the next request goes to the new address.
TEST(ServerList, ChoosingAServerEndsOnlyAConnectionThatIsUp) {
  TestSession game;
  chooseServer({.id = 1, .name = "Ash", .ip = "a", .port = "1"});
  resmng::sendGsData(gamesvr::packLoginGsData("ann", "secret", ""));
  chooseServer({.id = 2, .name = "Birch", .ip = "b", .port = "2"});
  EXPECT_EQ(resmng::gsState(), resmng::ConnectionState::kConnecting);
  game.connect();
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_LOGIN));

  // Choosing the server that is already chosen still ends the connection, because it is up by now.
  chooseServer({.id = 2, .name = "Birch", .ip = "b", .port = "2"});
  EXPECT_EQ(resmng::gsState(), resmng::ConnectionState::kIdle);
  // The loss reported after this deliberate end must not raise a dialog.
  gamesvr::onGsLost();
  EXPECT_THAT(game.takeDialogs(), testing::IsEmpty());
  resmng::sendGsData(gamesvr::packLoginGsData("ann", "secret", ""));
  EXPECT_THAT(game.socket().attempts, ElementsAre("a:1", "b:2"));
}

TEST(DayRewards, SkipWhatIsUnpairedOrHasNoDayAndOutlastAFailure) {
  const CapturedLog log;
  TestSession game;
  // Day 3 comes twice and the later one wins, without its unpaired 1002. The entry for x has no
  // day and is dropped. Day 1 gives two pairs, 5 with 6 and 7 with 8.
  OnGetDayRewardList(true, "3,9,9|x,1,1|1,5,6,7,8|3,1001,2,1002");
  OnGetDayRewardList(false, "");
  EXPECT_EQ(global::day_reward_list, (std::map<int, GoodsList>{{1, {{5, 6}, {7, 8}}}, {3, {{1001, 2}}}}));
}

}  // namespace
}  // namespace stockade
