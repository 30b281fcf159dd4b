// The lists that the version service sends.
#include "session/account/server_list.h"

#include <gmock/gmock.h>

#include "platform/storage/key_value_store.h"
#include "session/activities/activity_rewards.h"
#include "session/net/resmng.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using testing::ElementsAre;

TEST(ServerList, ReadsOddEntriesAndComesBackFromTheStoredCopy) {
  const CapturedLog log;
  TestSession game;
  OnGetServer(true, "1,Short,host,0;x,Plain,host,,;7,Old,a:1,0,1;7,\"New\",:2:3,50,9,spare;");
  const std::vector<ServerEntry> expected{{2, "Plain", "host", {}, 0, 5, 2}, {7, "\"New\"", "", "2", 50, 9, 4}};
  EXPECT_EQ(serversInOrder(), expected);

  global::g_server_list.clear();
  OnGetServer(false, "");
  EXPECT_EQ(serversInOrder(), expected);
  settleServerChoice();
  EXPECT_FALSE(isChosenServerOpen());
  game.connect();
  EXPECT_THAT(game.socket().attempts, ElementsAre("host:80"));

  OnGetServer(true, "nothing usable");
  EXPECT_TRUE(global::g_server_list.empty());
  preferences().set("global.g_server_list", "{[1]=");
  OnGetServer(true, "");
  EXPECT_TRUE(global::g_server_list.empty());
}

TEST(ServerList, TheReviewServerReplacesEveryAnswerAndIsNotStored) {
  TestSession game({"g_isAuditServ=true"});
  OnGetServer(true, "1,Ash,a:1,0,1");
  EXPECT_THAT(global::g_server_list, ElementsAre(testing::Key(99)));
  EXPECT_FALSE(preferences().get("global.g_server_list"));
}

TEST(DayRewards, SkipWhatIsUnpairedOrHasNoDayAndOutlastAFailure) {
  const CapturedLog log;
  TestSession game;
  OnGetDayRewardList(true, "3,9,9|x,1,1|1,5,6,7,8|3,1001,2,1002");
  OnGetDayRewardList(false, "");
  EXPECT_EQ(global::day_reward_list, (std::map<int, GoodsList>{{1, {{5, 6}, {7, 8}}}, {3, {{1001, 2}}}}));
}

}  // namespace
}  // namespace stockade
