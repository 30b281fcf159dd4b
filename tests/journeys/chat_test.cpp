// Two players on one server in a process of its own talk in the world chat and in private.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/controls/button.h"
#include "engine/device/voice_device.h"
#include "engine/engine.h"
#include "foundation/constants/buildings.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/clan/donation_packets.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_voice.h"
#include "screens/chat/donation_popup.h"
#include "server/store/chat_store.h"
#include "session/chat/chat_store.h"
#include "session/player/player.h"
#include "tests/journeys/clan_steps.h"
#include "tests/support/drive/journey.h"
#include "tests/support/engine/disk_microphone.h"
#include "tools/drive/processes.h"
#include "tools/sight/sight.h"

namespace stockade {
namespace {

constexpr const char* kChatButton = "home_icon_2/chat_icon.png";

// The count in sight on the HUD's chat button itself, not merely somewhere on the board.
bool chatBadgeShows(std::string_view count) {
  const std::optional<Sighting> icon = lookFor(kChatButton);
  if (!icon) return false;
  const Node* button = icon->node;
  while (button && !dynamic_cast<const Button*>(button)) button = button->parent();
  for (const Sighting& seen : lookAround()) {
    if (seen.kind != Sighting::Kind::Text || seen.name != count) continue;
    for (const Node* node = seen.node; node; node = node->parent()) {
      if (node == button) return true;
    }
  }
  return false;
}

TEST(Chat, TwoPlayersTalkInTheWorldAndInPrivate) {
  ServerProcess server({"--preset", "late"});
  DriveProcess bob(server.servicesUrl());
  bob.run("login bobbyb01");
  Journey ann({.preset = Preset::kLate, .services = server.servicesUrl()});
  ann.login("annabel1");

  ann.tap(kChatButton);
  ann.fill(1, "Hello from Ann");
  ann.tap(text("ui_chat_t_send"));
  ann.waitFor("Hello from Ann");
  bob.run("tap \"home_icon_2/chat_icon.png\"");
  bob.run("wait \"Hello from Ann\"");

  ann.tap("home_icon_2/close.png");
  ann.play(1);
  ASSERT_FALSE(ui_chat_t::instance);
  bob.run("tap \"chat/tips_icon.png\"");
  bob.run("tap " + inQuotes(text("ui_friend_t_privateChat")));
  bob.run("fill 1 \"Psst, Ann\"");
  bob.run("tap " + inQuotes(text("ui_chat_t_send")));
  bob.run("wait \"Psst, Ann\"");

  ChatStore& store = *ChatStore::running();
  ann.waitUntil("the private message", [&store] { return store.privateChatCount() == 1; });
  ann.frames(1);
  EXPECT_TRUE(chatBadgeShows("1"));
  EXPECT_EQ(store.list(PRIVATE_CHAT).back()->content, "Psst, Ann");
  EXPECT_EQ(store.list(GLOBAL_CHAT).back()->content, "Psst, Ann");
  ann.tap(kChatButton);
  ann.waitFor("Psst, Ann");
  EXPECT_EQ(ui_chat_t::instance->shownChannel(), PRIVATE_CHAT);
  EXPECT_EQ(store.privateChatCount(), 0);
  if (Journey::keepsShots()) {
    ann.frames(10);
    ann.keepShot("chat_private_talk");
  }
  ann.tap(text("ui_chat_t_global_button"));
  ann.waitFor(text("saidTome", "bobbyb01"));
  ann.tap("home_icon_2/close.png");
  ann.frames(1);
  EXPECT_FALSE(chatBadgeShows("1"));
}

// A clan member writes on the clan tab; the private tab is shown beside it, in both editions.
class ChatTabs : public testing::TestWithParam<bool> {
 protected:
  ChatTabs() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) {
    if (!Journey::keepsShots()) return;
    game.frames(10);
    game.keepShot(name);
  }

  Journey game;
};

TEST_P(ChatTabs, AClanMemberWritesOnTheClanTab) {
  game.login();
  clan_steps::foundClan(game, "Wolfpack");
  ASSERT_GT(global::g_mainPlayer.clanId_, 0);
  game.play(3);  // The tip and the achievement it earned fade before the chat opens.

  // A mate calls for troops and a stranger asks to join, as the server would tell them.
  const int now = static_cast<int>(gameClock().now());
  game.server().push(ClanSupportPush{{{.requestId = 41,
                                       .playerId = 1'000'007,
                                       .playerName = "Thorn",
                                       .playerLevel = 40,
                                       .requestAmount = 20,
                                       .msgTime = now - 40}}});
  ClanInviteMessage plea{.kind = FLAG_INVITE_JOIN_CLAN_REQUIRE, .msgTime = now - 20};
  plea.sender = {.playerId = 1'000'008, .playerName = "Moss", .playerLevel = 12};
  game.server().push(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_MSG, {plea}});

  game.tap(kChatButton);
  game.tap(text("ui_chat_t_clan_button"));
  EXPECT_EQ(ui_chat_t::instance->shownChannel(), CLAN_CHAT);
  game.fill(1, "Who is on the wall tonight?");
  game.tap(text("ui_chat_t_send"));
  game.waitFor("Who is on the wall tonight?");
  EXPECT_EQ(ChatStore::running()->list(CLAN_CHAT).back()->content, "Who is on the wall tonight?");
  EXPECT_TRUE(game.shows(text("msg_node_t_clan_agree_invate")));
  shot("chat_clan");
  game.tap(text("chat_msg_node_t_donateButton"));
  ASSERT_TRUE(ui_donate_layer_t::g_layer);
  shot("chat_donation");
  game.tap(Point{512, 20});  // Outside, which closes it.
  game.tap(text("ui_buildingCancelUpgradeLayer_t_buttonCancel"));
  game.frames(4);
  EXPECT_FALSE(game.shows(text("msg_node_t_clan_agree_invate")));

  game.tap(text("ui_chat_t_privateChat_button"));
  EXPECT_EQ(ui_chat_t::instance->shownChannel(), PRIVATE_CHAT);
  EXPECT_FALSE(game.shows("Who is on the wall tonight?"));
  shot("chat_private");

  // The friend screen takes the chat's place, and the castle's action bar comes back after it.
  EXPECT_FALSE(game.shows(text("ui_obj_attr_layer_t_requestTroops")));
  game.tap("home_icon_2/switch_icon.png");
  game.waitFor(text("ui_friend_t_friend"));
  EXPECT_FALSE(ui_chat_t::instance);
  EXPECT_FALSE(game.shows(text("ui_obj_attr_layer_t_requestTroops")));
  game.tap("home_icon_2/close.png");
  game.waitFor(text("ui_obj_attr_layer_t_requestTroops"));
}

// A clan where nothing has been said yet says so over its empty list, until the first word.
TEST_P(ChatTabs, AQuietClanSaysSoUntilTheFirstWord) {
  game.login();
  clan_steps::foundClan(game, "Quietoak");
  game.play(3);
  game.tap(kChatButton);
  game.tap(text("ui_chat_t_clan_button"));
  game.waitFor(text("ui_chat_t_noClanMessage"));
  shot("chat_clan_quiet");
  game.fill(1, "Anyone here?");
  game.tap(text("ui_chat_t_send"));
  game.waitFor("Anyone here?");
  EXPECT_FALSE(game.shows(text("ui_chat_t_noClanMessage")));
  game.tap(text("ui_chat_t_global_button"));
  game.frames(2);
  EXPECT_FALSE(game.shows(text("ui_chat_t_noClanMessage"))) << "the world's list says nothing of the clan";
}

// What the world chat showed comes back after a restart of the client, though the server never tells it again:
// the player's own message, another's with pictures, a voice, a notice, and a name that is not even valid text.
TEST_P(ChatTabs, TheWorldChatOutlastsARestart) {
  game.login();
  game.play(3);  // The achievement that greets the first login fades.
  const int now = static_cast<int>(gameClock().now());
  game.server().push(WorldNoticePush{now - 90, "The gates close at dusk."});
  game.server().push(ChatPush{.channel = GLOBAL_CHAT,
                              .playerId = 1'000'003,
                              .playerLevel = 21,
                              .playerName = "Rook\xff\xfe",
                              .msgTime = now - 60,
                              .content = "Good raid【03】【12】 well done"});
  game.server().push(ChatPush{.channel = GLOBAL_CHAT,
                              .playerId = 1'000'004,
                              .playerLevel = 33,
                              .playerName = "Wren",
                              .msgTime = now - 30,
                              .content = "<VoiceChatSec=4#>vemkVoiceChat_1_0_1000004_20260101000000"});
  game.tap(kChatButton);
  game.waitFor("Wren:");  // The pictures' message is laid out a character at a time.
  game.fill(1, "Back in a moment");
  game.tap(text("ui_chat_t_send"));
  game.waitFor("Back in a moment");
  game.waitFor("4'");
  EXPECT_TRUE(game.shows(tools::validUtf8("Rook\xff\xfe") + ":"));
  shot("chat_world");
  game.tap("chat/express.png");
  game.waitFor("expression/01.png");
  shot("chat_expressions");
  game.tap("expression/07.png");
  EXPECT_EQ(ui_chat_t::instance->chatContent(), "【07】");

  game.comeBack();
  game.tap(kChatButton);
  game.waitFor("Back in a moment");
  const ChatList& world = ChatStore::running()->list(GLOBAL_CHAT);
  // After what the residents had said before anybody came.
  ASSERT_EQ(world.size(), server::kFirstWorldChatLines + 4);
  const std::size_t first = server::kFirstWorldChatLines;
  EXPECT_TRUE(world[first]->isSystem);
  EXPECT_EQ(world[first + 1]->content, "Good raid【03】【12】 well done");
  ASSERT_TRUE(world[first + 2]->voice);
  EXPECT_EQ(world[first + 2]->voice->seconds, 4);
  EXPECT_EQ(world[first + 3]->content, "Back in a moment");

  game.tap(text("ui_chat_t_clan_button"));
  game.waitFor(text("noClanIdNoClanChat"));
  shot("chat_clan_none");

  // A sender's pop-up leads to a private talk, which the title names.
  game.tap(text("ui_chat_t_global_button"));
  game.waitFor("Wren:");
  game.tap("chat/tips_icon.png");
  game.tap(text("ui_friend_t_privateChat"));
  game.waitFor(text("who_chat_with"));
  EXPECT_EQ(ui_chat_t::instance->shownChannel(), PRIVATE_CHAT);
  ASSERT_TRUE(ui_chat_t::instance->partner());
  shot("chat_private_partner");
}

INSTANTIATE_TEST_SUITE_P(Editions, ChatTabs, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "vi" : "en"; });

// The microphone hears a file in real time, so the button is held for as long on the wall clock.
// Held until the microphone has given that much speech, however slowly a busy machine lets its driver run.
void holdMicrophone(Journey& game, double seconds) {
  game.waitFor("chat/mic.png");
  const Point at = ui_chat_t::instance->exposed("voiceButton")->worldBounds().center();
  engine().input().press(at);
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (voiceDevice().recordedSeconds() < seconds) {
    ASSERT_LT(std::chrono::steady_clock::now(), patience) << "the microphone gave " << voiceDevice().recordedSeconds();
    game.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  engine().input().release(at);
  game.frames(1);
}

TEST(Chat, AVoiceMessageReachesAnotherPlayerWhoHearsItForTheRecordedLength) {
  const DiskMicrophone microphone(5);
  ServerProcess server({"--preset", "late"});
  int seconds = 0;
  {
    Journey ann({.preset = Preset::kLate, .services = server.servicesUrl()});
    ann.login("annabel1");
    ann.tap(kChatButton);
    holdMicrophone(ann, 2.3);
    ChatStore& store = *ChatStore::running();
    ann.waitUntil("the own voice row", [&store] {
      const ChatList& world = store.list(GLOBAL_CHAT);
      return !world.empty() && world.back()->voice;
    });
    ASSERT_TRUE(store.list(GLOBAL_CHAT).back()->voice);
    seconds = store.list(GLOBAL_CHAT).back()->voice->seconds;
    EXPECT_THAT(seconds, testing::AllOf(testing::Ge(2), testing::Le(3)));
  }

  Journey bob({.preset = Preset::kLate, .services = server.servicesUrl()});
  bob.login("bobbyb01");
  bob.tap("home_icon_2/chat_icon.png");
  bob.waitFor(fmt::format("{}'", seconds));
  bob.tap("chat/play.png");
  ChatVoice& voice = ui_chat_t::instance->voice();
  bob.waitUntil("the download", [&voice] { return voice.playedSeconds() > 0; });
  // The row gives the length rounded to seconds; what plays is the speech itself, in frames of a fiftieth.
  EXPECT_NEAR(voice.playedSeconds(), seconds, 0.5 + 0.02);
  EXPECT_FALSE(voice.playing().empty());
  bob.play(voice.playedSeconds() + 0.2);
  EXPECT_TRUE(voice.playing().empty());
}

}  // namespace
}  // namespace stockade
