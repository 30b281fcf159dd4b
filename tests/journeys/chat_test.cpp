// Two players on one server in a process of its own talk in the world chat and in private.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_voice.h"
#include "session/chat/chat_store.h"
#include "tests/support/drive/journey.h"
#include "tests/support/engine/disk_microphone.h"
#include "tools/drive/processes.h"

namespace stockade {
namespace {

std::string inQuotes(std::string_view text) { return fmt::format("\"{}\"", text); }

TEST(Chat, TwoPlayersTalkInTheWorldAndInPrivate) {
  ServerProcess server({"--preset", "late"});
  DriveProcess bob(server.servicesUrl());
  bob.run("login bobbyb01");
  Journey ann({.preset = Preset::kLate, .services = server.servicesUrl()});
  ann.login("annabel1");

  ann.tap("home_icon_2/chat_icon.png");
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
  EXPECT_EQ(store.list(PRIVATE_CHAT).back()->content, "Psst, Ann");
  EXPECT_EQ(store.list(GLOBAL_CHAT).back()->content, "Psst, Ann");
  ann.tap("home_icon_2/chat_icon.png");
  ann.waitFor("Psst, Ann");
  EXPECT_EQ(ui_chat_t::instance->shownChannel(), PRIVATE_CHAT);
  EXPECT_EQ(store.privateChatCount(), 0);
  ann.tap(text("ui_chat_t_global_button"));
  ann.waitFor(text("saidTome", "bobbyb01"));
}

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
    ann.tap("home_icon_2/chat_icon.png");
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
