// Clans between players of one server, and the made-up clans that a new server starts with.
#include <cmath>

#include "config/text.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "protocol/account/login_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "server/features/typed_texts.h"
#include "server/game/exchange.h"
#include "server/player/purse.h"
#include "server/store/chat_store.h"
#include "server/store/clan_store.h"
#include "server/store/donation_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"
#include "session/chat/chat.h"
#include "session/clan/clan.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

struct ClanChat : Listening<ChatListener> {
  void recvChatMsg(const chatData& message) override { heard.push_back(message); }
  std::vector<chatData> heard;
};

struct ClanScreens : Listening<ClanListener> {
  void setSearchResult(const std::vector<ClanDetails>& clans) override { found = clans; }
  void setTopPlayersTable(const ClanDetails& clan, bool) override { shown = clan; }
  void onMemberJoined(const ClanMember& member) override { joined.push_back(member.playerId); }
  void onMemberLeft(int playerId) override { left.push_back(playerId); }

  std::vector<ClanDetails> found;
  ClanDetails shown;
  std::vector<int> joined;
  std::vector<int> left;
  ClanChat clanChat;
  const std::vector<chatData>& chat = clanChat.heard;
};

class Clans : public ServedGame {
 protected:
  // Another player of the same server, on a connection of its own.
  struct Other {
    int id = 0;
    RawClient client;
  };

  Other other(
      const std::string& account, const std::function<void(Player&)>& change = [](Player&) {}) {
    const int id = server->addAccount(account, "secret", Preset::kLate, account);
    server->edit(account, change);
    Other other{id, RawClient(server->port(), [this] { server->poll(); })};
    other.client.send(LoginRequest{account, "secret"});
    other.client.send(EnterRequest{id});
    EXPECT_TRUE(other.client.await<EnterReply>());
    return other;
  }

  int createClan(const std::string& name, ClanSettings settings = {1, " ", CLAN_JOIN_ANYONE, 0}) {
    send(gamesvr::packCreateClan(name, settings));
    return g_mainPlayer.clanId_;
  }

  ClanScreens screens;
};

// Every record of its kind that comes before the answer that `isLast` picks, which the client asked for last.
template <PacketRecord Record>
std::vector<Record> recordsUpTo(RawClient& client, const std::function<bool(const Record&)>& isLast) {
  std::vector<Record> records;
  for (std::optional<Record> record = client.await<Record>(); record && !isLast(*record);
       record = client.await<Record>()) {
    records.push_back(*record);
  }
  return records;
}

// The pleas or invitations that a player hears before the answer to a request sent now, such as those of an entry.
std::vector<ClanInviteMessage> waitingAsks(RawClient& client, int kind) {
  client.send(ClanInviteRequest{0});  // Answered with a refusal, after the entry.
  std::vector<ClanInviteMessage> asks;
  for (const ClanInviteReply& reply : recordsUpTo<ClanInviteReply>(
           client, [](const ClanInviteReply& reply) { return reply.result != FLAG_INVITE_JOIN_CLAN_MSG; })) {
    for (const ClanInviteMessage& message : reply.messages) {
      if (message.kind == kind) asks.push_back(message);
    }
  }
  return asks;
}

// The list weighs each clan by its members' cups as their summaries hold them, and a view by their records: a player
// who joins and then wins cups counts the same in both.
TEST_F(Clans, TheListCountsAMembersCupsAsTheClansViewDoes) {
  begin(Preset::kStarter, [](Player& ann) { ann.cups = 300; });
  send(gamesvr::packRequestClanList());
  ASSERT_THAT(global::clanListData.data, Not(IsEmpty()));
  const ClanSummary joined = global::clanListData.data.front();
  server->addAccount("bea", "secret", Preset::kLate, "Bea");
  server->edit("bea", [](Player& bea) { bea.cups = 300; });
  RawClient bea(server->port(), [this] { server->poll(); });
  bea.enter("bea");
  bea.send(JoinClanRequest{joined.clanId});
  bea.await<ClanChangesPush>();
  server->edit("bea", [](Player& bea) { bea.cups = 4'300; });
  server->takeRefusals();

  send(gamesvr::packRequestClanList());
  const auto listed = std::ranges::find(global::clanListData.data, joined.clanId, &ClanSummary::clanId);
  ASSERT_NE(listed, global::clanListData.data.end());
  EXPECT_EQ(listed->members, joined.members + 1);
  EXPECT_EQ(listed->clanCups, joined.clanCups + 4'300);
  send(gamesvr::packViewClan(joined.clanId));
  EXPECT_EQ(screens.shown.clanCups, listed->clanCups);
}

TEST_F(Clans, ANewServerHasClansToJoinAndToFind) {
  begin(Preset::kStarter, [](Player& ann) { ann.cups = 300; });
  send(gamesvr::packRequestClanList());
  const auto& clans = global::clanListData.data;
  ASSERT_THAT(clans, Not(IsEmpty()));
  for (const ClanSummary& clan : clans) {
    EXPECT_NE(clan.joinType, CLAN_JOIN_CLOSED);
    EXPECT_LT(clan.members, kClanCapacity);
  }
  EXPECT_TRUE(std::ranges::is_sorted(clans, std::ranges::greater{}, &ClanSummary::clanCups));

  send(gamesvr::packClanSearch("OAK"));
  ASSERT_THAT(screens.found, ElementsAre(Field(&ClanDetails::clanName, "Oakshield")));
  const ClanDetails oakshield = screens.found.front();
  EXPECT_EQ(oakshield.members.size(), madeUpClans().front().members.size());
  EXPECT_THAT(oakshield.members, Contains(Field(&ClanMember::playerId, oakshield.leaderId)));
  // A search numbers the members in the order sent, so they come ranked.
  EXPECT_TRUE(std::ranges::is_sorted(oakshield.members, std::ranges::greater{}, &ClanMember::playerCups));
  EXPECT_THAT(oakshield.members, Contains(Field(&ClanMember::playerName, Not(IsEmpty()))));

  // Nothing found is an answer too, and the text means only itself.
  screens.found = {{}};
  send(gamesvr::packClanSearch("%"));
  EXPECT_THAT(screens.found, IsEmpty());

  send(gamesvr::packViewClan(oakshield.clanId));
  EXPECT_EQ(screens.shown.clanCups, oakshield.clanCups);
}

// The made-up clans keep their names in both editions, and write their notices in the language of the edition that
// views them, whichever edition the store was first filled in.
// The server writes to a client in the language of the channel that its login named.
TEST_F(Clans, MadeUpClansWriteInTheEditionsLanguage) {
  const std::vector<MadeUpClan> standard = madeUpClans();
  const ScopedPlatformFacts regional({.channel = 7});
  begin(Preset::kLate);
  const std::vector<MadeUpClan>& translated = madeUpClans();
  ASSERT_EQ(translated.size(), standard.size());
  for (std::size_t clan = 0; clan < standard.size(); ++clan) {
    EXPECT_EQ(translated[clan].name, standard[clan].name);
    EXPECT_EQ(translated[clan].members, standard[clan].members);
    EXPECT_NE(translated[clan].settings.description, standard[clan].settings.description) << standard[clan].name;
  }
  send(gamesvr::packViewClan(standard.front().id));
  EXPECT_EQ(screens.shown.clanName, standard.front().name);
  EXPECT_EQ(screens.shown.settings.description, translated.front().settings.description);
  // Their members' names are written apart, as names are in that language.
  EXPECT_THAT(screens.shown.members, Each(Field(&ClanMember::playerName, HasSubstr(" "))));
}

TEST_F(Clans, PlayersFoundJoinLeadKickAndHandOverAcrossARestart) {
  begin(Preset::kLate);
  const int goldBefore = amountOf(ann(), COST_GOLD);
  const int clanId = createClan("Wolves");
  ASSERT_GT(clanId, 0);
  EXPECT_TRUE(g_mainPlayer.isLeader_);
  EXPECT_EQ(amountOf(ann(), COST_GOLD), goldBefore - 20'000);

  Other bob = other("bob");
  bob.client.send(ClanSearchRequest{"wol"});
  const auto found = bob.client.await<ClanSearchReply>();
  ASSERT_EQ(found->clans.size(), 1u);
  bob.client.send(JoinClanRequest{found->clans.front().clanId});
  const auto joined = bob.client.await<ClanChangesPush>();
  ASSERT_EQ(joined->changes.size(), 1u);
  EXPECT_EQ(joined->changes.front().flag, CLAN_CHANGE_JOINED);
  const auto isNow = [](int msgTime) { return std::abs(msgTime - gameClock().wallSeconds()) < 5; };
  EXPECT_TRUE(isNow(joined->changes.front().msgTime));
  settle();
  EXPECT_THAT(screens.joined, ElementsAre(bob.id));

  send(gamesvr::packModifyClan({4, "Howl at night", CLAN_JOIN_INVITE, 200}));
  send(gamesvr::packClanKickOut(bob.id, "Too quiet"));
  const auto kicked = bob.client.await<ClanKickOutPush>();
  EXPECT_EQ(kicked->reason, "Too quiet");
  EXPECT_TRUE(isNow(kicked->msgTime));
  EXPECT_EQ(kicked->sender.clanName, "Wolves");
  EXPECT_THAT(screens.left, ElementsAre(bob.id));

  // By invitation now: a plea reaches the leader, who lets him in again.
  bob.client.send(JoinClanRequest{clanId});
  settle();
  const auto plea = std::ranges::find(screens.chat, FLAG_INVITE_JOIN_CLAN_REQUIRE, &chatData::msgType);
  ASSERT_NE(plea, screens.chat.end());
  EXPECT_TRUE(isNow(plea->msgTime));
  send(gamesvr::packClanAgreeInvite(FLAG_INVITE_JOIN_CLAN_AGREE_REQUIRE, bob.id));
  EXPECT_THAT(screens.joined, ElementsAre(bob.id, bob.id));

  send(gamesvr::packClanTransfer(bob.id));
  EXPECT_FALSE(g_mainPlayer.isLeader_);
  EXPECT_EQ(bob.client.await<ClanTransferReply>()->playerId, bob.id);

  restartServer();
  logIn("ann");
  EXPECT_EQ(g_mainPlayer.clanId_, clanId);
  EXPECT_EQ(g_mainPlayer.clanIcon_, 4);
  EXPECT_FALSE(g_mainPlayer.isLeader_);
  send(gamesvr::packViewMyClan());
  EXPECT_EQ(screens.shown.leaderId, bob.id);
  EXPECT_EQ(screens.shown.settings.description, "Howl at night");
  EXPECT_EQ(screens.shown.members.size(), 2u);
}

TEST_F(Clans, KeepsAKickForOneWhoIsAway) {
  begin(Preset::kLate);
  const int clanId = createClan("Wolves");
  {
    Other bob = other("bob");
    bob.client.send(JoinClanRequest{clanId});
    ASSERT_TRUE(bob.client.await<ClanChangesPush>());
  }
  settle();
  const int bobId = screens.joined.at(0);
  send(gamesvr::packClanKickOut(bobId, ""));

  RawClient bob(server->port(), [this] { server->poll(); });
  bob.send(LoginRequest{"bob", "secret"});
  bob.send(EnterRequest{bobId});
  EXPECT_EQ(bob.await<EnterReply>()->role.clanId, 0);
  EXPECT_EQ(bob.await<ClanKickOutPush>()->sender.clanId, clanId);
}

// The kick's dialog takes sixty characters of clean text; a peer that sends more, or other bytes, gets the kick
// refused, so no inbox holds a page or what no box could type.
TEST_F(Clans, AKicksReasonIsAtMostSixtyCharactersOfCleanText) {
  begin(Preset::kLate);
  const int clanId = createClan("Wolves");
  Other bob = other("bob");
  bob.client.send(JoinClanRequest{clanId});
  ASSERT_TRUE(bob.client.await<ClanChangesPush>());
  settle();
  server->takeRefusals();

  std::string sixty;
  for (int character = 0; character < kKickReasonCharacters; ++character) sixty += "\u1EA1";
  for (const std::string& bad : {sixty + "a", std::string("evil\u202Etxt"), std::string("bad\xC0\xAF"),
                                 std::string("x\xFF\xFE"), std::string("two\nlines"), std::string("nul\0", 4)}) {
    SCOPED_TRACE(bad);
    send(gamesvr::packClanKickOut(bob.id, bad));
    EXPECT_EQ(server->takeRefusals().size(), 1u);
  }
  send(gamesvr::packClanKickOut(bob.id, sixty));
  EXPECT_EQ(bob.client.await<ClanKickOutPush>()->reason, sixty);
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
}

TEST_F(Clans, TellsTheClanWhenAMemberComesAndGoes) {
  begin(Preset::kLate);
  const int clanId = createClan("Wolves");
  const int outsiderId = server->addAccount("cat", "secret", Preset::kLate, "Cat");
  int bobId = 0;
  {
    Other bob = other("bob");
    bobId = bob.id;
    bob.client.send(JoinClanRequest{clanId});
    ASSERT_TRUE(bob.client.await<ClanChangesPush>());
    settle();
    EXPECT_EQ(global::AllClanMemberState[bobId], 1);
  }
  settle();
  EXPECT_EQ(global::AllClanMemberState[bobId], 0);

  RawClient cat(server->port(), [this] { server->poll(); });
  cat.send(LoginRequest{"cat", "secret"});
  cat.send(EnterRequest{outsiderId});
  ASSERT_TRUE(cat.await<EnterReply>());
  RawClient bob(server->port(), [this] { server->poll(); });
  bob.send(LoginRequest{"bob", "secret"});
  bob.send(EnterRequest{bobId});
  ASSERT_TRUE(bob.await<EnterReply>());
  settle();
  EXPECT_EQ(global::AllClanMemberState[bobId], 1);
  // One outside the clan is nobody's news.
  EXPECT_FALSE(global::AllClanMemberState.contains(outsiderId));
}

// A second login of the same account takes the first one's place; the first connection's end must not take the
// player offline.
TEST_F(Clans, APlayerWhoLogsInAgainStaysOnlineWhenTheOldConnectionEnds) {
  begin(Preset::kLate);
  const int clanId = createClan("Wolves");
  std::optional<Other> bob = other("bob");
  const int bobId = bob->id;
  bob->client.send(JoinClanRequest{clanId});
  ASSERT_TRUE(bob->client.await<ClanChangesPush>());

  RawClient again(server->port(), [this] { server->poll(); });
  again.send(LoginRequest{"bob", "secret"});
  again.send(EnterRequest{bobId});
  ASSERT_TRUE(again.await<EnterReply>());
  EXPECT_EQ(bob->client.await<KickoutPush>()->flag, FLAG_RELOGIN);
  bob.reset();
  settle();
  EXPECT_EQ(global::AllClanMemberState[bobId], 1) << "nobody said that he went";
  send(ClanMemberStatesRequest{});
  EXPECT_EQ(global::AllClanMemberState[bobId], 1) << "the server has him online";
}

// The server answers such a join with no change at all; the clan's rules, as its header showed them, say why.
TEST_F(Clans, ARefusedOrPendingJoinSaysWhy) {
  begin(Preset::kLate, [](Player& ann) { ann.cups = 1200; });
  const auto clanNamed = [](std::string_view name) {
    return *std::ranges::find(madeUpClans(), name, &MadeUpClan::name);
  };
  // Closed; asking 1,500 trophies before it would take a plea; and asking 1,000 of those who plead to its leader.
  for (const auto& [name, tip] : {std::pair{"Saltmarsh", text("joinClanClosedTips")},
                                  {"Ashcrown", text("joinClanCupsTips", 1500)},
                                  {"Emberpact", text("joinClanAskedTips")}}) {
    SCOPED_TRACE(name);
    const MadeUpClan clan = clanNamed(name);
    game.takeTips();
    send(gamesvr::packJoinClan(clan.id, clan.settings));
    EXPECT_THAT(game.takeTips(), ElementsAre(tip));
    EXPECT_EQ(g_mainPlayer.clanId_, 0);
  }
  EXPECT_FALSE(global::askedJoin);
}

TEST_F(Clans, AnInvitationWaitsForOneWhoIsAwayAndLetsHimIn) {
  begin(Preset::kLate);
  const int clanId = createClan("Wolves", {1, " ", CLAN_JOIN_CLOSED, 0});
  const int catId = server->addAccount("cat", "secret", Preset::kLate, "Cat");
  send(gamesvr::packClanInvite(catId));

  RawClient cat(server->port(), [this] { server->poll(); });
  cat.send(LoginRequest{"cat", "secret"});
  cat.send(EnterRequest{catId});
  const auto invitation = cat.await<ClanInviteReply>();
  ASSERT_EQ(invitation->messages.size(), 1u);
  EXPECT_EQ(invitation->messages.front().sender.clanId, clanId);
  EXPECT_LT(std::abs(invitation->messages.front().msgTime - gameClock().wallSeconds()), 5) << "when it was sent";
  // The clan is closed, but the invitation opens it to him.
  cat.send(ClanAgreeInviteRequest{FLAG_INVITE_JOIN_CLAN_AGREE_INVITE, clanId});
  EXPECT_EQ(cat.await<ClanAgreeInviteReply>()->result, FLAG_INVITE_JOIN_CLAN_AGREE_INVITE);
  settle();
  EXPECT_THAT(screens.joined, ElementsAre(catId));
  cat.send(ClanAgreeInviteRequest{FLAG_INVITE_JOIN_CLAN_AGREE_INVITE, clanId});
  EXPECT_EQ(cat.await<ClanAgreeInviteReply>()->result, FLAG_INVITE_JOIN_CLAN_NOT_EXIST);
}

// An ended clan's id is never given again, and what was said or kept in it goes with it.
TEST_F(Clans, AnEndedClanTakesItsChatAndNewsAlongAndItsIdStaysItsOwn) {
  begin(Preset::kLate);
  const int catId = server->addAccount("cat", "secret", Preset::kLate, "Cat");
  const ClanSettings plain{1, " ", CLAN_JOIN_ANYONE, 0};
  Other dan = other("dan");
  dan.client.send(CreateClanRequest{"Owls", plain});
  const int owls = dan.client.await<CreateClanReply>().value().clanId;
  dan.client.send(ChatRequest{CLAN_CHAT, "Meet behind the mill"});
  dan.client.send(ClanInviteRequest{catId});
  ASSERT_EQ(dan.client.await<ClanInviteReply>()->result, FLAG_INVITE_JOIN_CLAN_MSG);
  dan.client.send(LeaveClanRequest{});
  ASSERT_EQ(dan.client.await<LeaveClanReply>()->result, FLAG_LEAVE_CLAN_SUCC);

  Other eve = other("eve");
  eve.client.send(CreateClanRequest{"Larks", plain});
  const int larks = eve.client.await<CreateClanReply>().value().clanId;
  EXPECT_GT(larks, owls);

  // Even where a store from before gave the id again, nothing of the old clan is left under it.
  server->editWorld([owls](Exchange& world) {
    EXPECT_THAT(chatHistory(world.store().database(), {CLAN_CHAT, owls}), IsEmpty());
  });
  RawClient again(server->port(), [this] { server->poll(); });
  again.send(LoginRequest{"eve", "secret"});
  again.send(EnterRequest{eve.id});
  again.send(ChatRequest{GLOBAL_CHAT, "@@ping=1"});
  const std::vector<ChatPush> heard =
      recordsUpTo<ChatPush>(again, [](const ChatPush& push) { return push.content.starts_with("@#@pong"); });
  EXPECT_THAT(heard, Each(Field(&ChatPush::channel, Not(CLAN_CHAT))));

  RawClient cat(server->port(), [this] { server->poll(); });
  cat.send(LoginRequest{"cat", "secret"});
  cat.send(EnterRequest{catId});
  EXPECT_THAT(waitingAsks(cat, FLAG_INVITE_JOIN_CLAN_INVITE), IsEmpty());
}

// A store from before ended its clans without their chat, their calls for troops and their kept news, and counted no
// ids: on its next start none of it is left to a clan founded there.
TEST_F(Clans, AStoreFromBeforeKeepsNothingOfItsEndedClansForTheNext) {
  begin(Preset::kLate);
  int owls = 0;
  {
    Other dan = other("dan");
    dan.client.send(CreateClanRequest{"Owls", {1, " ", CLAN_JOIN_ANYONE, 0}});
    owls = dan.client.await<CreateClanReply>().value().clanId;
    dan.client.send(ChatRequest{CLAN_CHAT, "Meet behind the mill"});
    dan.client.send(LeaveClanRequest{});
    ASSERT_EQ(dan.client.await<LeaveClanReply>()->result, FLAG_LEAVE_CLAN_SUCC);
  }
  server->editWorld([owls](Exchange& world) {
    Database& database = world.store().database();
    keepChat(database, {CLAN_CHAT, owls}, encode(ChatPush{.channel = CLAN_CHAT, .content = "Meet behind the mill"}));
    DonationStore(database).open({.playerId = 424242, .clanId = owls, .asked = 5});
    database.run("DELETE FROM clan_ids");
  });
  restartServer();

  Other eve = other("eve");
  eve.client.send(CreateClanRequest{"Larks", {1, " ", CLAN_JOIN_ANYONE, 0}});
  EXPECT_GT(eve.client.await<CreateClanReply>().value().clanId, owls);
  server->editWorld([owls](Exchange& world) {
    EXPECT_THAT(chatHistory(world.store().database(), {CLAN_CHAT, owls}), IsEmpty());
    EXPECT_THAT(DonationStore(world.store().database()).callsOf(owls), IsEmpty());
  });
}

// Every entry weighs the robots of the clans, a veteran's too, in one look: they are the members of the clans that
// stand, whatever their clan, and no one else.
TEST_F(Clans, TheRobotsOfEveryClanThatStandsAreFoundInOneLook) {
  begin(Preset::kVeteran);
  server->editWorld([](Exchange& world) {
    ClanStore clans(world.store().database());
    std::vector<int> robots;
    for (const ClanRecord& clan : clans.clans()) {
      std::ranges::copy_if(clans.members(clan.id), std::back_inserter(robots), isRobot);
    }
    std::ranges::sort(robots);
    ASSERT_THAT(robots, Not(IsEmpty()));
    const auto [first, end] = robotIds();
    int outside = first;  // A robot of no clan, set down in one that has ended.
    while (clans.clanOf(outside)) ++outside;
    world.store().database().run("INSERT INTO clan_members VALUES (?, 999999, 0)", outside);
    EXPECT_EQ(clans.membersWithin(first, end), robots);
  });
}

// A store from before kept every plea and invitation for one who was away: the newest of them wait, and a kick too.
TEST_F(Clans, AStoreFromBeforeKeepsTheNewestAsksThatWaitedWithoutBound) {
  begin(Preset::kLate);
  const int catId = server->addAccount("cat", "secret", Preset::kLate, "Cat");
  server->editWorld([catId](Exchange& world) {
    Database& database = world.store().database();
    database.run("DROP TABLE clan_news");
    database.run("CREATE TABLE clan_news (player INTEGER, id INTEGER, body BLOB)");
    const auto keep = [&](const Packet& packet) {
      database.run("INSERT INTO clan_news VALUES (?, ?, ?)", catId, static_cast<int>(packet.id), packet.body);
    };
    keep(encode(ClanKickOutPush{{.playerId = 7}, "Gone", 1}));
    for (int asker = 1; asker <= kMostWaitingAsks + 30; ++asker) {
      keep(
          encode(ClanInviteReply{FLAG_INVITE_JOIN_CLAN_MSG, {{FLAG_INVITE_JOIN_CLAN_INVITE, {.playerId = asker}, 1}}}));
    }
  });
  restartServer();

  RawClient cat(server->port(), [this] { server->poll(); });
  cat.send(LoginRequest{"cat", "secret"});
  cat.send(EnterRequest{catId});
  ASSERT_TRUE(cat.await<ClanKickOutPush>());
  std::vector<int> askers;
  for (const ClanInviteMessage& ask : waitingAsks(cat, FLAG_INVITE_JOIN_CLAN_INVITE)) {
    askers.push_back(ask.sender.playerId);
  }
  EXPECT_THAT(askers, SizeIs(kMostWaitingAsks));
  EXPECT_EQ(askers.front(), 31);
}

// A rogue client may ask again and again, and many players may ask one who is away: one of each asker waits, the newest
// of them, up to a bound.
TEST_F(Clans, PleasAndInvitationsForOneWhoIsAwayWaitOncePerAskerAndAreBounded) {
  begin(Preset::kLate);
  const int catId = server->addAccount("cat", "secret", Preset::kLate, "Cat");
  int danId = 0;
  int clanId = 0;
  {
    Other dan = other("dan");
    danId = dan.id;
    dan.client.send(CreateClanRequest{"Owls", {1, " ", CLAN_JOIN_INVITE, 0}});
    clanId = dan.client.await<CreateClanReply>().value().clanId;
    for (int again = 0; again < 300; ++again) dan.client.send(ClanInviteRequest{catId});
    EXPECT_THAT(waitingAsks(dan.client, FLAG_INVITE_JOIN_CLAN_INVITE), IsEmpty());
  }
  {
    Other bob = other("bob");
    for (int again = 0; again < 300; ++again) {
      bob.client.send(JoinClanRequest{clanId});
      ASSERT_TRUE(bob.client.await<ClanChangesPush>());
    }
  }
  std::vector<int> askers;
  for (int asker = 0; asker < kMostWaitingAsks + 5; ++asker) {
    Other other = this->other(fmt::format("asker{:02}", asker));
    askers.push_back(other.id);
    other.client.send(JoinClanRequest{clanId});
    ASSERT_TRUE(other.client.await<ClanChangesPush>());
  }

  RawClient cat(server->port(), [this] { server->poll(); });
  cat.send(LoginRequest{"cat", "secret"});
  cat.send(EnterRequest{catId});
  EXPECT_EQ(waitingAsks(cat, FLAG_INVITE_JOIN_CLAN_INVITE).size(), 1u);

  RawClient dan(server->port(), [this] { server->poll(); });
  dan.send(LoginRequest{"dan", "secret"});
  dan.send(EnterRequest{danId});
  std::vector<int> pleaders;
  for (const ClanInviteMessage& plea : waitingAsks(dan, FLAG_INVITE_JOIN_CLAN_REQUIRE)) {
    pleaders.push_back(plea.sender.playerId);
  }
  // Bob's plea is the oldest, and made way for the newest.
  EXPECT_THAT(pleaders, ElementsAreArray(std::vector(askers.end() - kMostWaitingAsks, askers.end())));
}

TEST_F(Clans, AnswersWhatTheRulesForbidWithItsReason) {
  begin(Preset::kLate);
  const int clanId = createClan("Grey wolf");
  Other bob = other("bob");
  Other cat = other("cat", [](Player& cat) { cat.cups = 0; });
  const auto createAs = [](Other& who, const std::string& name, ClanSettings settings) {
    who.client.send(CreateClanRequest{name, settings});
    return who.client.await<CreateClanReply>().value().result;
  };
  const ClanSettings plain{1, " ", CLAN_JOIN_ANYONE, 0};
  for (const auto& [name, settings, result] : {
           std::tuple{"grey wolf", plain, FLAG_CREATE_CLAN_FAIL_NAME_EXIST},
           {"Grey  wolf", plain, FLAG_CREATE_CLAN_FAIL_NAME_EXIST},  // Which reads as the same in a list.
           {"Eleven char", plain, FLAG_CREATE_CLAN_FAIL_NAME_INVALID},
           {"  ", plain, FLAG_CREATE_CLAN_FAIL_NAME_INVALID},
           {"Bad\xFF", plain, FLAG_CREATE_CLAN_FAIL_NAME_INVALID},
           {"\u3000Wolves", plain, FLAG_CREATE_CLAN_FAIL_NAME_INVALID},  // Wolves, as it shows.
           {"Owls", ClanSettings{11, " ", CLAN_JOIN_ANYONE, 0}, FLAG_CREATE_CLAN_FAIL_ICON_INVALID},
           {"Owls", ClanSettings{1, std::string(61, 'x'), CLAN_JOIN_ANYONE, 0}, FLAG_CREATE_CLAN_FAIL_DESCRIBE_INVALID},
           {"Owls", ClanSettings{1, " ", 4, 0}, FLAG_CREATE_CLAN_FAIL_JOINTYPE_INVALID},
           {"Owls", ClanSettings{1, " ", CLAN_JOIN_ANYONE, 250}, FLAG_CREATE_CLAN_FAIL_JOINCUP_INVALID},
       }) {
    SCOPED_TRACE(name);
    EXPECT_EQ(createAs(cat, name, settings), result);
  }
  server->edit("cat", [](Player& cat) { cat.purse[COST_GOLD] = 19'999; });
  EXPECT_EQ(createAs(cat, "Owls", plain), FLAG_CREATE_CLAN_FAIL_GOLD_NOT_ENOUGHE);

  bob.client.send(JoinClanRequest{clanId});
  ASSERT_TRUE(bob.client.await<ClanChangesPush>());
  EXPECT_EQ(createAs(bob, "Owls", plain), FLAG_CREATE_CLAN_FAIL_HAVED_CLAN);

  // A leader leaves only when alone, and the clan ends with him.
  Other dan = other("dan");
  ASSERT_EQ(createAs(dan, "Owls", plain), FLAG_CREATE_CLAN_SUCC);
  const auto leave = [](Other& who) {
    who.client.send(LeaveClanRequest{});
    return who.client.await<LeaveClanReply>().value().result;
  };
  bob.client.send(LeaveClanRequest{});
  bob.client.send(ClanSearchRequest{"owls"});
  bob.client.send(JoinClanRequest{bob.client.await<ClanSearchReply>()->clans.at(0).clanId});
  ASSERT_TRUE(bob.client.await<ClanChangesPush>());
  EXPECT_EQ(leave(dan), FLAG_LEAVE_CLAN_LEADER_CAN_NOT_LEAVE);
  EXPECT_EQ(leave(bob), FLAG_LEAVE_CLAN_SUCC);
  EXPECT_EQ(leave(dan), FLAG_LEAVE_CLAN_SUCC);
  dan.client.send(ClanSearchRequest{"owls"});
  EXPECT_THAT(dan.client.await<ClanSearchReply>()->clans, IsEmpty());

  // A closed clan and a clan that wants more trophies let nobody in.
  const auto ruleOf = [](const MadeUpClan& clan) { return clan.settings.joinType; };
  const int closed = std::ranges::find(madeUpClans(), CLAN_JOIN_CLOSED, ruleOf)->id;
  const int demanding = std::ranges::find_if(madeUpClans(), [](auto& clan) { return clan.settings.joinCup > 0; })->id;
  for (const int clan : {closed, demanding}) {
    cat.client.send(JoinClanRequest{clan});
    EXPECT_THAT(cat.client.await<ClanChangesPush>()->changes, IsEmpty());
  }
  EXPECT_THAT(server->takeRefusals(), IsEmpty());

  // The client never asks to join with its castle in ruins.
  server->edit("cat", [](Player& cat) {
    for (Building& building : cat.buildings) {
      if (building.is(ALLIANCE_CASTLE_TYPE)) building.rowId = buildingRowId(ALLIANCE_CASTLE_TYPE, 0);
    }
  });
  cat.client.send(JoinClanRequest{madeUpClans().front().id});
  EXPECT_THAT(cat.client.await<ClanChangesPush>()->changes, IsEmpty());
  EXPECT_EQ(server->takeRefusals().size(), 1u);
}

// A description is held to what the form's box sends, both when the clan is made and when it is changed.
TEST_F(Clans, ADescriptionIsCleanTextWithinTheBox) {
  begin(Preset::kLate);
  createClan("Wolves");
  Other dan = other("dan");
  const auto describedAs = [](const std::string& description) {
    return ClanSettings{1, description, CLAN_JOIN_ANYONE, 0};
  };
  for (const std::string& bad : {std::string("evil\u202Etxt"), std::string("bad\xC0\xAF"), std::string("x\xFF\xFE"),
                                 std::string("two\nlines"), std::string("hidden\u200Bspace"), std::string(61, 'x')}) {
    SCOPED_TRACE(bad);
    dan.client.send(CreateClanRequest{"Owls", describedAs(bad)});
    EXPECT_EQ(dan.client.await<CreateClanReply>().value().result, FLAG_CREATE_CLAN_FAIL_DESCRIBE_INVALID);
    send(gamesvr::packModifyClan({1, bad, CLAN_JOIN_ANYONE, 0}));
    send(gamesvr::packViewMyClan());
    EXPECT_EQ(screens.shown.settings.description, " ");
  }
  const std::string good = "Chào mừng các chiến binh";
  send(gamesvr::packModifyClan({1, good, CLAN_JOIN_ANYONE, 0}));
  send(gamesvr::packViewMyClan());
  EXPECT_EQ(screens.shown.settings.description, good);
  dan.client.send(CreateClanRequest{"Owls", describedAs(good)});
  ASSERT_EQ(dan.client.await<CreateClanReply>().value().result, FLAG_CREATE_CLAN_SUCC);
  dan.client.send(MyClanRequest{});
  EXPECT_EQ(dan.client.await<MyClanReply>().value().clan.settings.description, good);
}

// The server holds the clan form's rules however the request was made: no forbidden word in a name or a notice, plain
// or spread out as the form's check still finds it, and one name however its accents were typed. A store from before
// the forms were kept keeps both clans that took one name in two forms, and a new clan is refused either.
TEST_F(Clans, AClansTextsKeepToTheFormsRulesAndANameIsOneClansInEveryForm) {
  begin(Preset::kLate);
  const std::string composed = "Nguy\u1EC5n";       // With its two marks in one character.
  const std::string apart = "Nguye\u0302\u0303n";   // With both apart.
  const std::string halfway = "Nguy\u00EA\u0303n";  // With the hat in the letter and the tone apart.
  const auto createAs = [](Other& who, const std::string& name, const std::string& description) {
    who.client.send(CreateClanRequest{name, {1, description, CLAN_JOIN_ANYONE, 0}});
    return who.client.await<CreateClanReply>().value().result;
  };
  int larks = 0;
  {
    Other dan = other("dan");
    ASSERT_EQ(createAs(dan, composed, " "), FLAG_CREATE_CLAN_SUCC);
    Other eve = other("eve");
    for (const auto& [name, description, result] : {
             std::tuple{std::string("bitch"), " ", FLAG_CREATE_CLAN_FAIL_NAME_INVALID},
             {"Big bitch", " ", FLAG_CREATE_CLAN_FAIL_NAME_INVALID},
             {"b.i.tch", " ", FLAG_CREATE_CLAN_FAIL_NAME_INVALID},
             {"Owls", "We are all bastards here", FLAG_CREATE_CLAN_FAIL_DESCRIBE_INVALID},
             {"Owls", "b.u.l.l.s.h.i.t", FLAG_CREATE_CLAN_FAIL_DESCRIBE_INVALID},
             {apart, " ", FLAG_CREATE_CLAN_FAIL_NAME_EXIST},
             {halfway, " ", FLAG_CREATE_CLAN_FAIL_NAME_EXIST},
             {"nguy\u1EC5n", " ", FLAG_CREATE_CLAN_FAIL_NAME_EXIST},
             {"nguye\u0302\u0303n", " ", FLAG_CREATE_CLAN_FAIL_NAME_EXIST},
         }) {
      SCOPED_TRACE(name);
      EXPECT_EQ(createAs(eve, name, description), result);
    }
    dan.client.send(ModifyClanRequest{{1, "the shithead club", CLAN_JOIN_ANYONE, 0}});
    EXPECT_EQ(dan.client.await<ModifyClanReply>().value().result, FLAG_MODIFY_CLAN_FAIL_DESCRIBE_INVALID);
    dan.client.send(MyClanRequest{});
    EXPECT_EQ(dan.client.await<MyClanReply>().value().clan.settings.description, " ");
    ASSERT_EQ(createAs(eve, "Larks", "Early birds"), FLAG_CREATE_CLAN_SUCC);
    eve.client.send(MyClanRequest{});
    larks = eve.client.await<MyClanReply>().value().clan.clanId;
  }
  int first = 0;
  server->editWorld([&](Exchange& world) { first = ClanStore(world.store().database()).clanNamed(composed).value(); });
  server.reset();
  {
    Database database(home.path() / "server.db", false);
    database.runScript("DROP INDEX clans_by_name_key; ALTER TABLE clans DROP COLUMN name_key");
    database.run("UPDATE clans SET name = ? WHERE id = ?", apart, larks);
  }
  restartServer();
  Other fay = other("fay");
  fay.client.send(ViewClanRequest{larks});
  EXPECT_EQ(fay.client.await<ViewClanReply>().value().clan.clanName, apart);
  EXPECT_EQ(createAs(fay, halfway, " "), FLAG_CREATE_CLAN_FAIL_NAME_EXIST);
  server->editWorld([&](Exchange& world) {
    ClanStore clans(world.store().database());
    EXPECT_EQ(clans.clan(first).value().name, composed);
    EXPECT_EQ(clans.clanNamed(apart), first) << "The first of two";
  });

  // A name kept with a run of spaces, by a store that compared them as they stood, is found by the name read as it
  // shows, and keeps its spaces.
  server.reset();
  Database(home.path() / "server.db", false)
      .run("UPDATE clans SET name = 'Sky  larks', name_key = 'Sky  larks' WHERE id = ?", larks);
  restartServer();
  Other gus = other("gus");
  EXPECT_EQ(createAs(gus, "Sky larks", " "), FLAG_CREATE_CLAN_FAIL_NAME_EXIST);
  gus.client.send(ViewClanRequest{larks});
  EXPECT_EQ(gus.client.await<ViewClanReply>().value().clan.clanName, "Sky  larks");
}

// A name is one clan's in any case of any script with cases, and a search finds a name as it reads: in any case, and
// with a run of spaces read as one. A store whose keys folded Latin letters alone gets keys that fold every script.
TEST_F(Clans, ANameIsOneClansInEveryCaseOfEveryScriptAndASearchFindsItAsItReads) {
  begin(Preset::kLate);
  const auto createAs = [](Other& who, const std::string& name) {
    who.client.send(CreateClanRequest{name, {1, " ", CLAN_JOIN_ANYONE, 0}});
    return who.client.await<CreateClanReply>().value().result;
  };
  const std::string wolf = "\u0412\u043E\u043B\u043A";  // Cyrillic, the first capital.
  const std::string omega = "\u03A9mega";
  const std::string gale = "Gale  rush";
  const auto clansFound = [](Other& eve, const std::string& text) {
    eve.client.send(ClanSearchRequest{text});
    const ClanSearchReply found = eve.client.await<ClanSearchReply>().value();
    std::vector<std::string> names;
    for (const ClanDetails& clan : found.clans) names.push_back(clan.clanName);
    return names;
  };
  const auto refusedEveryForm = [&](Other& eve) {
    for (const std::string& name : {std::string("\u0432\u043E\u043B\u043A"), std::string("\u0412\u041E\u041B\u041A"),
                                    std::string("\u03C9MEGA"), std::string("gale rush"), std::string("GALE  RUSH")}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(createAs(eve, name), FLAG_CREATE_CLAN_FAIL_NAME_EXIST);
    }
  };
  {
    Other dan = other("dan");
    Other fay = other("fay");
    Other gus = other("gus");
    ASSERT_EQ(createAs(dan, wolf), FLAG_CREATE_CLAN_SUCC);
    ASSERT_EQ(createAs(fay, omega), FLAG_CREATE_CLAN_SUCC);
    ASSERT_EQ(createAs(gus, gale), FLAG_CREATE_CLAN_SUCC);
    Other eve = other("eve");
    refusedEveryForm(eve);
    EXPECT_THAT(clansFound(eve, "\u0432\u043E\u043B"), ElementsAre(wolf));
    EXPECT_THAT(clansFound(eve, "\u03C9ME"), ElementsAre(omega));
    EXPECT_THAT(clansFound(eve, "Gale rush"), ElementsAre(gale));
    EXPECT_THAT(clansFound(eve, "e  R"), ElementsAre(gale));
    EXPECT_THAT(clansFound(eve, "\u0432\u043E\u043B\u043A\u0438"), IsEmpty());
  }

  // Keys made by a store that folded Latin letters alone are made again at its start.
  server.reset();
  Database(home.path() / "server.db", false).run("UPDATE clans SET name_key = name WHERE name != ?", gale);
  restartServer();
  Other hal = other("hal");
  refusedEveryForm(hal);
  EXPECT_THAT(clansFound(hal, "\u0412\u041E\u041B"), ElementsAre(wolf));
  EXPECT_EQ(createAs(hal, "\u0412\u043E\u043B\u043A\u0438"), FLAG_CREATE_CLAN_SUCC);
}

}  // namespace
}  // namespace stockade::server
