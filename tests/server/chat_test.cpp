// The chat relay between players of one server.
#include "protocol/chat/chat_packets.h"
#include "server/store/chat_store.h"
#include "server/world/residents.h"
#include "tests/server/served_game.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

class ChatRelay : public ServedGame {
 protected:
  RawClient player(const std::string& account, const std::string& name) {
    RawClient client(server->port(), [this] { server->poll(); });
    ids[account] = client.enter(account);
    server->edit(account, [&name](Player& player) { player.profile.name = name; });
    for (std::size_t line = 0; line < kFirstWorldChatLines; ++line) client.await<ChatPush>();
    return client;
  }

  std::map<std::string, int> ids;
};

TEST(ChatHistory, ANewServersWorldChatHasTheResidentsFirstWordsAndIsNotSeededAgain) {
  TempFolder home;
  {
    Database database(home / "chat.db", false);
    createChatTables(database);
    const std::vector<Packet> kept = chatHistory(database, {GLOBAL_CHAT, 0});
    ASSERT_EQ(kept.size(), kFirstWorldChatLines);
    for (const Packet& packet : kept) {
      const auto push = decode<ChatPush>(packet.body);
      ASSERT_TRUE(push);
      EXPECT_GE(push->playerId, 1'000'000);
      EXPECT_FALSE(push->playerName.empty());
      EXPECT_FALSE(push->content.empty());
    }
    database.run("DELETE FROM chat_history");
  }
  Database database(home / "chat.db", false);
  createChatTables(database);
  EXPECT_THAT(chatHistory(database, {GLOBAL_CHAT, 0}), testing::IsEmpty());
}

// Each scope keeps its newest lines, in order, and a line of one scope takes none of another's places.
TEST(ChatHistory, EachScopeKeepsItsNewestLines) {
  TempFolder home;
  Database database(home / "chat.db", false);
  createChatTables(database);
  const auto line = [](int number) { return Packet{ChatPush::kId, WireBytes{static_cast<std::uint8_t>(number)}}; };
  keepChat(database, {PRIVATE_CHAT, 2}, line(200));
  for (int number = 0; number < kKeptChatMessages + 10; ++number) keepChat(database, {PRIVATE_CHAT, 1}, line(number));
  const std::vector<Packet> kept = chatHistory(database, {PRIVATE_CHAT, 1});
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(kKeptChatMessages));
  EXPECT_EQ(kept.front().body, line(10).body);
  EXPECT_EQ(kept.back().body, line(kKeptChatMessages + 9).body);
  EXPECT_EQ(firstInteger(database.query("SELECT count(*) FROM chat_history WHERE scope = 1")), kKeptChatMessages);
  EXPECT_THAT(chatHistory(database, {PRIVATE_CHAT, 2}), testing::SizeIs(1));
}

TEST_F(ChatRelay, WorldChatReachesOthersAndThoseWhoComeLaterAndThePingAnswersFromTheService) {
  RawClient ann = player("ann", "Ann");
  RawClient bob = player("bob", "Bob");
  ann.send(ChatRequest{GLOBAL_CHAT, "hello"});
  const std::optional<ChatPush> heard = bob.await<ChatPush>();
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->content, "hello");
  EXPECT_EQ(heard->playerId, ids["ann"]);
  EXPECT_EQ(heard->playerName, "Ann");

  ann.send(ChatRequest{GLOBAL_CHAT, "@@ping=1500"});
  const std::optional<ChatPush> pong = ann.await<ChatPush>();  // Her own "hello" never came back.
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->content, "@#@pong=1500");
  EXPECT_NE(pong->playerId, ids["ann"]);

  RawClient cyd = player("cyd", "Cyd");
  const std::optional<ChatPush> kept = cyd.await<ChatPush>();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->content, "hello");
}

// Each line reaches everyone in the game as it stands at that line, and once: one who has entered since the line
// before, and one who has come back on a new connection, there.
TEST_F(ChatRelay, AWorldLineReachesThoseInTheGameAsTheyStandAtIt) {
  const auto next = [](RawClient& client) { return client.await<ChatPush>().value_or(ChatPush{}).content; };
  RawClient ann = player("ann", "Ann");
  RawClient cyd = [&] {
    RawClient bob = player("bob", "Bob");
    ann.send(ChatRequest{GLOBAL_CHAT, "one"});
    EXPECT_EQ(next(bob), "one");
    RawClient entered = player("cyd", "Cyd");
    EXPECT_EQ(next(entered), "one");  // As the chat kept it.
    ann.send(ChatRequest{GLOBAL_CHAT, "two"});
    EXPECT_EQ(next(bob), "two");
    EXPECT_EQ(next(entered), "two");
    return entered;
  }();
  RawClient bob(server->port(), [this] { server->poll(); });
  ASSERT_EQ(bob.enterExisting("bob", "secret", RawClient::Clock::now() + std::chrono::seconds(10)), ids["bob"]);
  for (std::size_t line = 0; line < kFirstWorldChatLines; ++line) bob.await<ChatPush>();
  EXPECT_EQ(next(bob), "one");
  EXPECT_EQ(next(bob), "two");
  ann.send(ChatRequest{GLOBAL_CHAT, "three"});
  for (RawClient* heard : {&bob, &cyd}) {
    EXPECT_EQ(next(*heard), "three");
    heard->send(ChatRequest{GLOBAL_CHAT, "@@ping=1"});
    EXPECT_EQ(next(*heard), "@#@pong=1");
  }
}

TEST_F(ChatRelay, APrivateMessageGoesToItsAddresseeAndWaitsForHimWhileAway) {
  RawClient ann = player("ann", "Ann");
  RawClient bob = player("bob", "Bob");
  bob.send(PrivateChatRequest{ids["ann"], "psst"});
  const std::optional<PrivateChatPush> heard = ann.await<PrivateChatPush>();
  ASSERT_TRUE(heard && heard->messages.size() == 1);
  EXPECT_EQ(heard->messages[0].content, "psst");
  EXPECT_EQ(heard->messages[0].sender.playerId, ids["bob"]);
  EXPECT_EQ(heard->messages[0].sender.playerName, "Bob");

  RawClient again(server->port(), [this] { server->poll(); });
  again.enter("ann");
  server->takeRefusals();  // The account is there already.
  const std::optional<PrivateChatPush> kept = again.await<PrivateChatPush>();
  ASSERT_TRUE(kept && kept->messages.size() == 1);
  EXPECT_EQ(kept->messages[0].content, "psst");
}

TEST_F(ChatRelay, APrivateMessageToAResidentOfTheRankingsIsTakenAndGoesNowhere) {
  RawClient ann = player("ann", "Ann");
  ASSERT_FALSE(clanRobots().empty());
  ann.send(PrivateChatRequest{clanRobots().front(), "hi"});
  ann.send(ChatRequest{GLOBAL_CHAT, "@@ping=1"});
  ASSERT_TRUE(ann.await<ChatPush>());
  EXPECT_THAT(server->takeRefusals(), testing::IsEmpty());
}

TEST_F(ChatRelay, EmptyLongClanlessAndSelfAddressedMessagesAreRefused) {
  RawClient ann = player("ann", "Ann");
  ann.send(ChatRequest{GLOBAL_CHAT, ""});
  ann.send(ChatRequest{GLOBAL_CHAT, std::string(401, 'a')});
  ann.send(ChatRequest{CLAN_CHAT, "anyone?"});
  ann.send(PrivateChatRequest{ids["ann"], "me"});
  ann.send(PrivateChatRequest{999'999, "nobody"});
  ann.send(ChatRequest{GLOBAL_CHAT, "@@ping=1"});
  ASSERT_TRUE(ann.await<ChatPush>());  // All of the above have been served by now.
  EXPECT_THAT(server->takeRefusals(), testing::SizeIs(5));
}

}  // namespace
}  // namespace stockade::server
