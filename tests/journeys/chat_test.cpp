// Two players on one server in a process of its own talk in the world chat and in private.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/controls/button.h"
#include "engine/engine.h"
#include "foundation/constants/buildings.h"
#include "foundation/text_tools.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_voice.h"
#include "session/chat/chat_store.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "tests/support/engine/disk_microphone.h"
#include "tools/drive/processes.h"
#include "tools/sight/sight.h"

namespace stockade {
namespace {

constexpr const char* kChatButton = "home_icon_2/chat_icon.png";

std::string inQuotes(std::string_view text) { return fmt::format("\"{}\"", text); }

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
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
    ann.frames(10);
    ann.shot(std::filesystem::path(folder) / "chat_private_talk_en.png");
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
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
      game.frames(10);
      game.shot(std::filesystem::path(folder) / formatText("%s_%s.png", name, GetParam() ? "vi" : "en"));
    }
  }

  Journey game;
};

TEST_P(ChatTabs, AClanMemberWritesOnTheClanTab) {
  game.login();
  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.tap("home_icon_2/alliance.png");
  game.tap(text("ui_join_clan_t_createClan"));
  game.fill(2, "Wolfpack");  // Below the notice in the order of the fields.
  game.tap(groupedDigits(20000));
  game.waitFor(text("successCreateClan"));
  ASSERT_GT(global::g_mainPlayer.clanId_, 0);
  game.play(3);  // The tip and the achievement it earned fade before the chat opens.

  game.tap(kChatButton);
  game.tap(text("ui_chat_t_clan_button"));
  EXPECT_EQ(ui_chat_t::instance->shownChannel(), CLAN_CHAT);
  game.fill(1, "Who is on the wall tonight?");
  game.tap(text("ui_chat_t_send"));
  game.waitFor("Who is on the wall tonight?");
  EXPECT_EQ(ChatStore::running()->list(CLAN_CHAT).back()->content, "Who is on the wall tonight?");
  shot("chat_clan");

  game.tap(text("ui_chat_t_privateChat_button"));
  EXPECT_EQ(ui_chat_t::instance->shownChannel(), PRIVATE_CHAT);
  EXPECT_FALSE(game.shows("Who is on the wall tonight?"));
  shot("chat_private");
}

INSTANTIATE_TEST_SUITE_P(Editions, ChatTabs, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "vi" : "en"; });

// The microphone hears a file in real time, so the button is held for as long on the wall clock.
void holdMicrophone(Journey& game, std::chrono::milliseconds held) {
  game.waitFor("chat/mic.png");
  const Point at = ui_chat_t::instance->exposed("voiceButton")->worldBounds().center();
  engine().input().press(at);
  const auto until = std::chrono::steady_clock::now() + held;
  while (std::chrono::steady_clock::now() < until) {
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
    holdMicrophone(ann, std::chrono::milliseconds(2300));
    ChatStore& store = *ChatStore::running();
    ann.waitUntil("the own voice row", [&store] { return !store.list(GLOBAL_CHAT).empty(); });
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
  EXPECT_EQ(std::lround(voice.playedSeconds()), seconds);
  EXPECT_FALSE(voice.playing().empty());
  bob.play(voice.playedSeconds() + 0.2);
  EXPECT_TRUE(voice.playing().empty());
}

}  // namespace
}  // namespace stockade
