// The world tells every online player of a new clan across the marquee, and its made-up residents chat now and then.
#include "logic/battle/headless_raid.h"
#include "protocol/clan/clan_packets.h"
#include "server/player/village.h"
#include "session/account/profile.h"
#include "session/battle/battle_start.h"
#include "session/battle/client_simulation.h"
#include "session/chat/chat.h"
#include "session/village/home.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// Checks which events of the game reach an online player as marquee lines or as world chat. Each
// test acts as a client would or advances the clock, and then reads global::marquee_msgs or the
// messages that the listener has collected. The marquee list is global and outlives a test, so the
// fixture empties it before it begins the game.
struct HeardChat : Listening<ChatListener> {
  void recvChatMsg(const chatData& message) override { heard.push_back(message); }
  std::vector<chatData> heard;
};

class Notices : public ServedGame {
 protected:
  Notices() {
    global::marquee_msgs.clear();
    begin(Preset::kLate);
    chat.heard.clear();  // What the world chat held before the login.
  }

  HeardChat chat;
};

TEST_F(Notices, ANewClanIsAnnounced) {
  send(CreateClanRequest{"Ravens", ClanSettings{1, " ", CLAN_JOIN_ANYONE, 0}});
  // Stops the test on a wrong count, so that front() is not called on an empty list.
  ASSERT_EQ(global::marquee_msgs.size(), 1u);
  EXPECT_THAT(global::marquee_msgs.front(), HasSubstr("Ravens"));
}

// The whole army at one spot.
std::vector<RaidDrop> dropsOfAll(const battleData& battle) {
  std::vector<RaidDrop> drops;
  for (const auto& [type, entry] : battle.army) {
    // The first value counts over the whole army, not per type: three of one type and two of the
    // next get 0, 2, 4, 6 and 8.
    for (int i = 0; i < entry.count; ++i) drops.push_back({2 * static_cast<int>(drops.size()), type, {22, 0.5}});
  }
  return drops;
}

TEST_F(Notices, ARaidThatTakesAllThreeStarsIsAnnounced) {
  const int bobId = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  global::toOwnHome = false;
  send(gamesvr::packBuildingsVisit(bobId));
  comeHome();
  send(gamesvr::packRequestMultiBattle(ENTER_TYPE_FREE));
  ASSERT_EQ(scenes.battle().targetPlayerName, "Bob");
  EXPECT_THAT(global::marquee_msgs, IsEmpty()) << "nothing is told before the result";
  const BattleOutcome outcome =
      HeadlessRaid(scenes.battle(), dropsOfAll(scenes.battle()), clientServices(nullptr).reports).run();
  settle();
  ASSERT_EQ(outcome.stars, 3);
  ASSERT_EQ(global::marquee_msgs.size(), 1u);
  EXPECT_THAT(global::marquee_msgs.front(), AllOf(HasSubstr("Ann"), HasSubstr("Bob")));
}

TEST_F(Notices, AResidentSpeaksInTheWorldChatEveryFiveMinutes) {
  // The steps of 299 and 2 end at 301, just past the 300 seconds of five minutes: silence before
  // it, and exactly one message after.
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
