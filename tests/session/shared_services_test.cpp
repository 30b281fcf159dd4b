/*
 * Checks a paged list that says which page to ask for next, and the statistics calls that end up
 * as calls on the platform bridge. The list test moves a virtual clock by hand, so ageing needs no
 * real waiting. The statistics test joins each recorded call's arguments into one string and
 * compares them all in order.
 */
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/device/bridge.h"
#include "session/analytics.h"
#include "session/list_cache.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using testing::ElementsAre;

TEST(ListCache, PagesAreAskedForInTurnAndAnEmptyOneCounts) {
  VirtualClock clock;
  PagedCache<int> ranking;
  EXPECT_EQ(ranking.pageToRequest(), 1);
  // An empty first page of a list with no pages still counts as an answer, so nothing more is
  // asked for.
  ranking.update({}, 1, 0);
  EXPECT_EQ(ranking.pageToRequest(), std::nullopt);

  ranking.update({5}, 1, 3);
  clock.advance(200);
  ranking.update({}, 2, 3);
  EXPECT_EQ(ranking.pageToRequest(), 3);
  ranking.update({6}, 3, 3);
  EXPECT_EQ(ranking.pageToRequest(), std::nullopt);
  // Page 1 is now 301 old and page 3 only 101, and the list starts again from page 1.
  clock.advance(101);
  EXPECT_EQ(ranking.pageToRequest(), 1);
}

TEST(Analytics, EventsCarryTheirPairsInOrderAndLeaveOutWhatIsZero) {
  TestSession game;
  global::stat_star_produce("ann", 1, 20, 300);
  global::stat_pve_progress(23, 7);
  // Kind 101 leaves no event, so the only army event expected is the one for kind 5.
  global::stat_army_use(101, 1);
  global::stat_army_use(5, 12);
  global::stat_friend_count("ann", 0);
  // The total is 2 + 1 = 3, and only the two counts that are not zero get a pair.
  global::stat_star_bag("ann", {2, 0, 0, 0, 1});

  std::vector<std::string> events;
  for (const Bridge::Call& call : bridge().calls()) events.push_back(fmt::to_string(fmt::join(call.arguments, " ")));
  EXPECT_THAT(events,
              ElementsAre("占星产出 占星总次数=1 占星总人数=ann 总消耗金币=300 使用红宝石人数=ann 消耗红宝石总量=20",
                          "玩家PVE进度 1-9=20-29", "兵种消耗 宫爆鸭=12", "好友功能 登录用户数=ann 互为好友数=0",
                          "占星背包 拥有星运人数=ann 星运数=3 攻击=2 移速=1"));
}

}  // namespace
}  // namespace stockade
