// The world tells every online player of a new clan across the marquee, and its made-up residents chat now and then.
#include "protocol/clan/clan_packets.h"
#include "session/account/profile.h"
#include "session/chat/chat.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

struct HeardChat : Listening<ChatListener> {
  void recvChatMsg(const chatData& message) override { heard.push_back(message); }
  std::vector<chatData> heard;
};

class Notices : public ServedGame {
 protected:
  Notices() {
    global::marquee_msgs.clear();
    begin(Preset::kLate);
  }

  HeardChat chat;
};

TEST_F(Notices, ANewClanIsAnnounced) {
  send(CreateClanRequest{"Ravens", ClanSettings{1, " ", CLAN_JOIN_ANYONE, 0}});
  ASSERT_EQ(global::marquee_msgs.size(), 1u);
  EXPECT_THAT(global::marquee_msgs.front(), HasSubstr("Ravens"));
}

TEST_F(Notices, AResidentSpeaksInTheWorldChatEveryFiveMinutes) {
  game.advance(299);
  settle();
  EXPECT_THAT(chat.heard, IsEmpty());
  game.advance(2);
  settle();
  ASSERT_EQ(chat.heard.size(), 1u);
  EXPECT_EQ(chat.heard.front().channel, GLOBAL_CHAT);
  EXPECT_NE(chat.heard.front().playerId, ann().id);
  EXPECT_FALSE(chat.heard.front().content.empty());
}

}  // namespace
}  // namespace stockade::server
