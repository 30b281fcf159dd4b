// The chat relay between players of one server.
#include <climits>

#include "config/text.h"
#include "foundation/text/shown_names.h"
#include "foundation/text/typed_texts.h"
#include "protocol/chat/chat_packets.h"
#include "server/game/exchange.h"
#include "server/store/chat_store.h"
#include "server/store/clan_store.h"
#include "server/world/residents.h"
#include "session/chat/chat_ping.h"
#include "session/chat/voice.h"
#include "tests/server/served_game.h"
#include "tests/support/foundation/named_characters.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

// Drives the server's chat with raw clients that poll it from the test's own thread, and checks
// what each client hears, in what order, and what the server refuses. The relay tests get their
// clients from player(), which enters an account, names it and reads off the first world lines, so
// that the next push is one that the test is about. A ping or an "over" sent behind the lines in
// question marks the point by which they have been dealt with, so silence can be checked without
// waiting for it. The history tests need no server: they use keepChat and chatHistory on a
// database of their own.
class ChatRelay : public ServedGame {
 protected:
  RawClient player(const std::string& account, const std::string& name) {
    // The callback lets the server run while the client waits for an answer. It holds the
    // fixture's pointer, so the client must not outlive the test.
    RawClient client(server->port(), [this] { server->poll(); });
    ids[account] = client.enter(account);
    server->edit(account, [&name](Player& player) { player.profile.name = name; });
    // Entering brings the world lines kept so far. Only the first kFirstWorldChatLines are read
    // off here; what was kept after them stays for the test to await, as "hello" does for Cyd.
    for (std::size_t line = 0; line < kFirstWorldChatLines; ++line) client.await<ChatPush>();
    return client;
  }

  // Filled by player(), by account. Looking up an account that has not entered yet would add it
  // with the id 0, so player() has to come first.
  std::map<std::string, int> ids;
};

TEST(ChatHistory, ANewServersWorldChatHasTheResidentsFirstWordsAndIsNotSeededAgain) {
  TempFolder home;
  {
    // The inner scope closes this database before the same file is opened again below, as a server
    // started anew would find it.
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
    // With the table there but empty, the second createChatTables would fill it again if it went
    // by the number of lines alone.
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
  // The body is one byte and no real ChatPush, as the test only compares bytes. Numbers from 256
  // up would wrap and look like earlier lines.
  const auto line = [](int number) { return Packet{ChatPush::kId, WireBytes{static_cast<std::uint8_t>(number)}}; };
  // Kept before all the others, this is the oldest line in the table, and the first to go if the
  // limit were counted across scopes.
  keepChat(database, {PRIVATE_CHAT, 2}, line(200));
  for (int number = 0; number < kKeptChatMessages + 10; ++number) keepChat(database, {PRIVATE_CHAT, 1}, line(number));
  const std::vector<Packet> kept = chatHistory(database, {PRIVATE_CHAT, 1});
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(kKeptChatMessages));
  // Ten lines more than the limit were kept, numbered from 0, so 0 to 9 have gone and 10 is the
  // oldest left.
  EXPECT_EQ(kept.front().body, line(10).body);
  EXPECT_EQ(kept.back().body, line(kKeptChatMessages + 9).body);
  // Counted in the table itself, which shows that the old lines are deleted and not just left out
  // by chatHistory.
  EXPECT_EQ(firstInteger(database.query("SELECT count(*) FROM chat_history WHERE scope = 1")), kKeptChatMessages);
  EXPECT_THAT(chatHistory(database, {PRIVATE_CHAT, 2}), testing::SizeIs(1));
}

TEST_F(ChatRelay, WorldChatReachesOthersAndThoseWhoComeLaterAndThePingAnswersFromTheService) {
  RawClient ann = player("annlee", "Ann");
  RawClient bob = player("bobray", "Bob");
  ann.send(ChatRequest{GLOBAL_CHAT, "hello"});
  const std::optional<ChatPush> heard = bob.await<ChatPush>();
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->content, "hello");
  EXPECT_EQ(heard->playerId, ids["annlee"]);
  EXPECT_EQ(heard->playerName, "Ann");

  ann.send(ChatRequest{GLOBAL_CHAT, "@@ping=1500"});
  const std::optional<ChatPush> pong = ann.await<ChatPush>();  // Her own "hello" never came back.
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->content, "@#@pong=1500");
  EXPECT_NE(pong->playerId, ids["annlee"]);

  RawClient cyd = player("cydney", "Cyd");
  const std::optional<ChatPush> kept = cyd.await<ChatPush>();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->content, "hello");
}

// Each line reaches everyone in the game as it stands at that line, and once: one who has entered since the line
// before, and one who has come back on a new connection, there.
TEST_F(ChatRelay, AWorldLineReachesThoseInTheGameAsTheyStandAtIt) {
  // If no push comes, the content of a default ChatPush is returned, so the comparison fails and
  // no empty optional is read.
  const auto next = [](RawClient& client) { return client.await<ChatPush>().value_or(ChatPush{}).content; };
  RawClient ann = player("annlee", "Ann");
  // Bob's first client lives only inside this lambda, so it is gone before he comes back below,
  // while Cyd's is handed out and stays.
  RawClient cyd = [&] {
    RawClient bob = player("bobray", "Bob");
    ann.send(ChatRequest{GLOBAL_CHAT, "one"});
    EXPECT_EQ(next(bob), "one");
    RawClient entered = player("cydney", "Cyd");
    EXPECT_EQ(next(entered), "one");  // As the chat kept it.
    ann.send(ChatRequest{GLOBAL_CHAT, "two"});
    EXPECT_EQ(next(bob), "two");
    EXPECT_EQ(next(entered), "two");
    return entered;
  }();
  RawClient bob(server->port(), [this] { server->poll(); });
  ASSERT_EQ(bob.enterExisting("bobray", "secret", RawClient::Clock::now() + std::chrono::seconds(10)), ids["bobray"]);
  for (std::size_t line = 0; line < kFirstWorldChatLines; ++line) bob.await<ChatPush>();
  // A new connection is sent the kept lines again, including those that Bob heard on his old one.
  EXPECT_EQ(next(bob), "one");
  EXPECT_EQ(next(bob), "two");
  ann.send(ChatRequest{GLOBAL_CHAT, "three"});
  for (RawClient* heard : {&bob, &cyd}) {
    EXPECT_EQ(next(*heard), "three");
    // The answer to the ping must be the very next push: had "three" been sent twice, the second
    // one would stand before it.
    heard->send(ChatRequest{GLOBAL_CHAT, "@@ping=1"});
    EXPECT_EQ(next(*heard), "@#@pong=1");
  }
}

TEST_F(ChatRelay, APrivateMessageGoesToItsAddresseeAndWaitsForHimWhileAway) {
  RawClient ann = player("annlee", "Ann");
  RawClient bob = player("bobray", "Bob");
  bob.send(PrivateChatRequest{ids["annlee"], "psst"});
  const std::optional<PrivateChatPush> heard = ann.await<PrivateChatPush>();
  ASSERT_TRUE(heard && heard->messages.size() == 1);
  EXPECT_EQ(heard->messages[0].content, "psst");
  EXPECT_EQ(heard->messages[0].sender.playerId, ids["bobray"]);
  EXPECT_EQ(heard->messages[0].sender.playerName, "Bob");

  // Ann's first client has heard the message already and still exists, yet a new connection gets
  // it again from what was kept.
  RawClient again(server->port(), [this] { server->poll(); });
  again.enter("annlee");
  server->takeRefusals();  // The account is there already.
  const std::optional<PrivateChatPush> kept = again.await<PrivateChatPush>();
  ASSERT_TRUE(kept && kept->messages.size() == 1);
  EXPECT_EQ(kept->messages[0].content, "psst");
}

TEST_F(ChatRelay, APrivateMessageToAResidentOfTheRankingsIsTakenAndGoesNowhere) {
  RawClient ann = player("annlee", "Ann");
  ASSERT_FALSE(clanRobots().empty());
  ann.send(PrivateChatRequest{clanRobots().front(), "hi"});
  // The answer shows that the private message before it has been served, so a refusal of it would
  // be on the list by now.
  ann.send(ChatRequest{GLOBAL_CHAT, "@@ping=1"});
  ASSERT_TRUE(ann.await<ChatPush>());
  EXPECT_THAT(server->takeRefusals(), testing::IsEmpty());
}

TEST_F(ChatRelay, EmptyLongClanlessAndSelfAddressedMessagesAreRefused) {
  RawClient ann = player("annlee", "Ann");
  ann.send(ChatRequest{GLOBAL_CHAT, ""});
  ann.send(ChatRequest{GLOBAL_CHAT, std::string(401, 'a')});
  // Ann has joined no clan, so this line has nobody to go to.
  ann.send(ChatRequest{CLAN_CHAT, "anyone?"});
  ann.send(PrivateChatRequest{ids["annlee"], "me"});
  // No account here has this id, and it lies below 1'000'000, where the ids of the residents'
  // first lines start.
  ann.send(PrivateChatRequest{999'999, "nobody"});
  ann.send(ChatRequest{GLOBAL_CHAT, "@@ping=1"});
  ASSERT_TRUE(ann.await<ChatPush>());  // All of the above have been served by now.
  EXPECT_THAT(server->takeRefusals(), testing::SizeIs(5));
}

// Each line is said in the world, in the clan and in private: the others hear what the chat could have sent, as it was
// sent, and nothing else, which is refused with its reason. The chat's own kinds of line, a full box with one
// expression more, a voice message of the longest numbers and a ping, are among those passed on.
TEST_F(ChatRelay, ALineIsPassedOnOnlyAsTheChatCouldHaveSentIt) {
  RawClient ann = player("annlee", "Ann");
  RawClient bob = player("bobray", "Bob");
  server->editWorld([&](Exchange& world) {
    ClanStore clans(world.store().database());
    // Both are joined, the leader too, so that Ann may speak in the clan and Bob hears her there.
    const int owls = clans.add({.name = "Owls", .leaderId = ids["annlee"], .settings = {1, "", CLAN_JOIN_ANYONE, 0}});
    for (const char* member : {"annlee", "bobray"}) clans.join(ids[member], owls, 0);
  });
  const std::string kOver = "over";
  // Says the line in the world, in the clan and in private, each time followed by "over", and
  // collects what Bob hears before that marker. A line passed on everywhere gives three entries
  // and a refused one gives none. Each channel is read up to its marker before the next is used,
  // so nothing is left over for the next call. The line itself must not be "over".
  const auto heard = [&](const std::string& line) {
    std::vector<std::string> lines;
    for (const int channel : {GLOBAL_CHAT, CLAN_CHAT}) {
      for (const std::string& said : {line, kOver}) ann.send(ChatRequest{channel, said});
      for (auto push = bob.await<ChatPush>(); push && push->content != kOver; push = bob.await<ChatPush>())
        lines.push_back(push->content);
    }
    for (const std::string& said : {line, kOver}) ann.send(PrivateChatRequest{ids["bobray"], said});
    for (auto push = bob.await<PrivateChatPush>(); push && push->messages.at(0).content != kOver;
         push = bob.await<PrivateChatPush>())
      lines.push_back(push->messages.at(0).content);
    return lines;
  };
  const std::vector<std::string>& expressions = textList("ui_chat_expression");
  ASSERT_FALSE(expressions.empty());
  const std::string fullBox(kLongestChatLine, 'a');
  // The box is measured in bytes here: a limit of 10 would give five of these letters.
  const std::string vietnamese = [] {
    std::string line;
    while (line.size() + 2 <= kLongestChatLine) line += "\u0103";  // Two bytes.
    return line;
  }();
  // INT_MIN has eleven characters in decimal, one more than INT_MAX, because of its sign, and so
  // makes the longer name.
  const std::string longestVoiceName = voice::recordingName(INT_MIN, PRIVATE_CHAT, INT_MIN, 253'402'300'799, 0);
  // Two rows depend on how they are spelled. The nul's line is built with its length of 3, since a
  // plain literal would end at the nul. The broken UTF-8 is split in two literals, since the "b"
  // would otherwise be read as one more hex digit of the escape before it.
  const struct {
    std::string what;
    std::string line;
    bool passes;
  } kLines[] = {
      {"a word", "hello", true},
      {"a full box with one expression more", fullBox + expressions.back(), true},
      {"a full box of two-byte letters with one expression more", vietnamese + expressions.front(), true},
      {"expressions alone", expressions.front() + expressions.back(), true},
      {"an emoji", "gg \U0001F600", true},
      {"an ideographic space", "\u5BE8\u3000\u5821", true},
      {"a voice message of the longest numbers", voice::voiceContent(INT_MAX, longestVoiceName), true},
      {"the other phone's voice message", voice::voiceContent(voice::kLongestRecording, longestVoiceName), true},
      {"nothing", "", false},
      {"a full box with two expressions more", fullBox + expressions.front() + expressions.back(), false},
      {"past a full box and an expression", std::string(kLongestChatLine + 64, 'a'), false},
      {"400 bytes", std::string(400, 'a'), false},
      {"a right-to-left override", "\u202Eevil", false},
      {"a bell", "ring\a", false},
      {"a zero-width space", "a\u200Bb", false},
      {"a line end", "a\r\nb", false},
      {"a nul", std::string("a\0b", 3), false},
      {"broken UTF-8",
       "a\xFF\xFE"
       "b",
       false},
      {"an Arabic number sign", "\u06001234", false},
      {"a private-use character", "a\uE000b", false},
  };
  for (const auto& [what, line, passes] : kLines) {
    SCOPED_TRACE(what);
    const std::vector<std::string> lines = heard(line);
    if (passes) {
      EXPECT_THAT(lines, testing::ElementsAre(line, line, line));
      EXPECT_THAT(server->takeRefusals(), testing::IsEmpty());
    } else {
      EXPECT_THAT(lines, testing::IsEmpty());
      // This checks the reason of the refusals; that the line was held back is shown by the empty
      // list above.
      EXPECT_THAT(server->takeRefusals(),
                  testing::Each(testing::HasSubstr("a chat line that the chat box could not have sent")));
    }
  }
  // Each character that no text may hold keeps a line from the chat too.
  for (const auto& [what, text, inAName, inAText] : namedCharacters()) {
    // A chat line follows the rule for texts, not the one for names, so inAName plays no part.
    EXPECT_EQ(heard(text).size(), inAText ? 3U : 0U) << what;
  }
  // The characters turned down in the loop have left their refusals, which must not count against
  // the ping below.
  server->takeRefusals();

  // The ping that the chat sends is answered, whatever the clock said.
  const std::optional<std::string> ping = PackPing("@@ping");
  ASSERT_TRUE(ping);
  ann.send(ChatRequest{GLOBAL_CHAT, *ping});
  const std::optional<ChatPush> pong = ann.await<ChatPush>();
  ASSERT_TRUE(pong);
  // The answer repeats what follows the first "=", as "@@ping=1500" gives "@#@pong=1500".
  EXPECT_EQ(pong->content, "@#@pong=" + ping->substr(ping->find('=') + 1));
  EXPECT_THAT(server->takeRefusals(), testing::IsEmpty());
  // Nor does the chat keep a refused line for those who come later.
  RawClient cyd = player("cydney", "Cyd");
  cyd.send(ChatRequest{GLOBAL_CHAT, "@@ping=1"});  // Answered after the lines kept.
  int kept = 0;
  // Counts the world lines that are left after those read by player(), up to the answer to Cyd's
  // own ping.
  for (auto push = cyd.await<ChatPush>(); push && push->content != "@#@pong=1"; push = cyd.await<ChatPush>(), ++kept) {
    EXPECT_TRUE(isCleanText(push->content) && !push->content.empty()) << push->content;
  }
  // Without a line kept, the loop above would have checked nothing.
  EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace stockade::server
