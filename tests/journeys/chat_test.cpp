// Two players on one server in a process of its own talk in the world chat and in private.
#include <gmock/gmock.h>

#include "screens/chat/chat_screen.h"
#include "session/chat/chat_store.h"
#include "tests/support/drive/journey.h"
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

}  // namespace
}  // namespace stockade
