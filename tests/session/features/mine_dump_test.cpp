/*
 * Checks the text that the mine's dump functions write to the log, and the one request that
 * dig_mine can send. Each test fills the globals in the mine namespace, captures the log while
 * calling the functions, and compares the lines exactly, so wording, spacing and order all count.
 */
#include "session/mine/mine_dump.h"

#include "protocol/mine/mine_action_packets.h"
#include "session/mine/mine.h"
#include "tests/session/features/at_home.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using MineDump = AtHome;

constexpr std::string_view kStars = "******************";

// Builds the title line that starts each dump, with the same row of stars on both sides.
std::string header(std::string_view title) { return fmt::format("{} {} {}", kStars, title, kStars); }

TEST_F(MineDump, RecordsThatHaveNotComeWriteTheirLabelsAlone) {
  CapturedLog log;
  mine::cclog_player_state();
  mine::cclog_miner_data();
  // The food records are passed as an argument, not read from a global. An empty list still writes
  // its title.
  mine::cclog_send_food_info({});
  EXPECT_THAT(log.lines, ElementsAre(header("player data"), "id: ", "name: ", "vipLv: ", "gem: ", "gold: ",
                                     "lastOnlineTime: ", header("miner data"), "miner.lv = ", "miner.exp = ",
                                     "miner.leftPower = ", "miner.costPower = ", header("sendFoodsInfo data")));
}

// What others typed is written as it stands, a percent sign too.
TEST_F(MineDump, WritesEachRecordAsItIs) {
  mine::targetPlayer = playerState{.id = 9, .name = "100% Ann", .vipLv = 2, .gem = 3, .gold = 4, .lastOnlineTime = 5};
  mine::miner = {3, 7, 20, 5};
  // The miner's values are written once this flag is set; without it the labels would stand alone,
  // as in the test above.
  mine::minerLoaded = true;
  // Each line starts with a running number from 1, followed by the key as position and the value
  // as style, so the first heap reads "1 pos: 2 style: 3".
  mine::mineHeap = {{2, MINE_SMALL}, {5, MINE_LARGE}};
  mine::foods = {{FOOD_BREAD, {0, 6}}};
  // The name is a format placeholder on purpose: it must reach the log as plain text and never be
  // used as a format string.
  mine::friendList = {{.playerId = 8, .name = "{}", .playerLevel = 21, .isOnline = 1, .vipLv = 101, .isSendBread = 1}};
  CapturedLog log;
  mine::cclog_player_state();
  mine::cclog_miner_data();
  mine::cclog_mineHeap_data();
  mine::cclog_foods_data();
  mine::cclog_send_food_info({{.sendedTime = 50, .senderName = "Bob", .sendedNum = 1}});
  mine::cclog_mine_friends_list();
  EXPECT_THAT(log.lines,
              ElementsAre(header("player data"), "id: 9", "name: 100% Ann", "vipLv: 2", "gem: 3", "gold: 4",
                          "lastOnlineTime: 5", header("miner data"), "miner.lv = 3", "miner.exp = 7",
                          "miner.leftPower = 20", "miner.costPower = 5", header("mineHeap data"), "1 pos: 2 style: 3",
                          "2 pos: 5 style: 1", header("foodsState data"), "2 cd: 0 num: 6",
                          header("sendFoodsInfo data"), "1 time: 50 name: Bob num: 1", header("mineFriendList data"),
                          "1 id: 8 name: {} playerLevel: 21 vipLv: 101 isSendBread: 1 isOnline: 1"));
}

// The first line counts all heaps, the second only the unbroken run of positions from 1. Positions
// 1, 2 and 4 give 3 and 2, while position 3 alone gives 1 and 0. A gap does not stop the dig: the
// middle heap at 3 is still sent.
TEST_F(MineDump, TheDigTriggerSendsOnlyForAMiddleHeap) {
  struct Case {
    std::map<int, int> heaps;
    std::vector<std::string> lines;
    bool sends;
  };
  const Case cases[] = {
      {{}, {"mineheap num: 0", "mineHeap num: 0 getnum by getn"}, false},
      {{{1, MINE_LARGE}, {2, MINE_SMALL}, {4, MINE_SMALL}},
       {"mineheap num: 3", "mineHeap num: 2 getnum by getn"},
       false},
      {{{3, MINE_MIDDLE}}, {"mineheap num: 1", "mineHeap num: 0 getnum by getn", "dig mid mine"}, true},
  };
  for (const Case& c : cases) {
    mine::mineHeap = c.heaps;
    // A new capture for each case keeps the lines of earlier cases out of the comparison.
    CapturedLog log;
    mine::dig_mine();
    EXPECT_EQ(log.lines, c.lines);
    const std::vector<DigRequest> sent = game.takeSent<DigRequest>();
    if (c.sends) {
      // The request names the heap by its kind first and its position second.
      EXPECT_THAT(sent, ElementsAre(Field(&DigRequest::heap, FieldsAre(MINE_MIDDLE, 3))));
    } else {
      EXPECT_THAT(sent, IsEmpty());
    }
  }
}

}  // namespace
}  // namespace stockade
