/*
 * Drives clan, friend and donation replies through a logged-in session and checks the player
 * record, the kept clan list, the inbox and the messages passed to the chat. FakeChat and the fake
 * screens stand in as listeners, so what the session would show is read from their fields. A reply
 * often carries little more than a result, so some tests first set up the state or build the
 * request whose values the reply confirms.
 */
#include "session/clan/clan.h"
#include "config/tables/army.h"
#include "protocol/clan/donation_packets.h"
#include "protocol/friends/friend_packets.h"
#include "session/mail/inbox.h"
#include "tests/session/features/at_home.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

struct FakeMyClanScreen : Listening<ClanListener> {
  bool closeClanScreen(ClanScreen screen) override {
    // Another screen's name leaves `open` alone, since && stops before the exchange; for this one
    // the answer is true once, then false.
    return screen == ClanScreen::kMyClan && std::exchange(open, false);
  }
  void setTopPlayersTable(const ClanDetails& clan, bool) override {
    members = column(clan.members, &ClanMember::playerId);
  }

  bool open = true;
  std::vector<int> members;
};

class Clan : public AtHome {
 protected:
  FakeChat chat;
};

TEST_F(Clan, FoundingOneCostsGoldAndAnEditReachesTheKeptLists) {
  village.stocks[COST_GOLD] = {25'000, 50'000};
  // The reply brings only a result and the new id, so the name and emblem must be kept from this
  // request until it comes.
  gamesvr::packCreateClan("Oaks", {.clanIcon = 4});
  game.receive(CreateClanReply{FLAG_CREATE_CLAN_SUCC, 5});
  EXPECT_EQ(std::tie(g_mainPlayer.clanId_, g_mainPlayer.clanName_, g_mainPlayer.clanIcon_), std::tuple(5, "Oaks", 4));
  EXPECT_TRUE(g_mainPlayer.isLeader_);
  // 25'000 less the 20'000 that founding costs.
  EXPECT_EQ(gold(), 5000);
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_CLAN_MEMBER_STATE));

  game.receive(ClanListReply{{{5, "Oaks", 4}, {6, "Elms", 4}}});
  gamesvr::packModifyClan({.clanIcon = 9, .joinType = CLAN_JOIN_CLOSED});
  game.receive(ModifyClanReply{FLAG_MODIFY_CLAN_SUCC});
  // Only clan 5, the player's own, takes the edit; clan 6 keeps its emblem 4 and join type 0.
  EXPECT_THAT(column(global::clanListData.data, &ClanSummary::clanIcon), ElementsAre(9, 4));
  EXPECT_THAT(column(global::clanListData.data, &ClanSummary::joinType), ElementsAre(CLAN_JOIN_CLOSED, 0));
}

// A join message carries no emblem, so the old clan's must not stand for the next one.
TEST_F(Clan, LeavingForgetsTheClanAsALoginWould) {
  game.receive(ClanChangesPush{{{CLAN_CHANGE_JOINED, 5, "Oaks", kAnn}}});
  g_mainPlayer.clanIcon_ = 4;
  game.receive(LeaveClanReply{FLAG_LEAVE_CLAN_SUCC});
  EXPECT_EQ(std::tie(g_mainPlayer.clanId_, g_mainPlayer.clanName_, g_mainPlayer.clanIcon_), std::tuple(0, "", 0));
  game.receive(ClanChangesPush{{{CLAN_CHANGE_JOINED, 6, "Elms", kAnn}}});
  EXPECT_EQ(std::tie(g_mainPlayer.clanId_, g_mainPlayer.clanName_, g_mainPlayer.clanIcon_), std::tuple(6, "Elms", 0));
}

TEST_F(Clan, MembersAreShownByTrophiesThenById) {
  FakeMyClanScreen screen;
  game.receive(MyClanReply{{.members = {{3, "", 1, 10}, {2, "", 1, 10}, {9, "", 1, 50}}}});
  // 50 trophies come first; 2 and 3 tie at 10, so the smaller id leads.
  EXPECT_THAT(screen.members, ElementsAre(9, 2, 3));
}

TEST_F(Clan, ASearchThatFindsNothingIsLoggedAndEmptiesTheShownResults) {
  struct FakeSearchScreen : Listening<ClanListener> {
    void setSearchResult(const std::vector<ClanDetails>& clans) override { found = clans.size(); }
    // Empty until the screen is told anything, so a search that never reached it differs from one
    // that found 0.
    std::optional<std::size_t> found;
  } screen;
  CapturedLog log;
  game.receive(ClanSearchReply{{{.clanId = 5, .members = {{3}, {2}}}}});
  EXPECT_EQ(screen.found, 1);
  EXPECT_THAT(log.lines, IsEmpty());
  game.receive(ClanSearchReply{});
  EXPECT_EQ(screen.found, 0);
  EXPECT_THAT(log.lines, ElementsAre("the clan search found nothing"));
}

TEST_F(Clan, ChangesGoToTheChatAndAnUnknownOneIsAnError) {
  game.receive(ClanChangesPush{{{CLAN_CHANGE_JOINED, 5, "Oaks", kAnn}, {CLAN_CHANGE_LEFT, 5, "Oaks", 9}}});
  EXPECT_EQ(g_mainPlayer.clanId_, 5);
  EXPECT_THAT(column(chat.stored, &chatData::content),
              ElementsAre(text("joinClanContent"), text("leaveClanDescription")));

  chat.stored.clear();
  game.receive(ClanChangesPush{{{7, 5, "Oaks", 9}}});
  EXPECT_THAT(game.takeErrors(), ElementsAre(testing::HasSubstr("unknown change 7")));
  EXPECT_THAT(chat.stored, IsEmpty());
}

// Each of these replies lists every result it can bring, so another one breaks the protocol: the error handler hears of
// it, no tip shows, and nothing after it runs.
TEST_F(Clan, AResultOutsideItsListIsAnErrorThatNamesIt) {
  constexpr int kUnknown = 9;
  g_mainPlayer.clanId_ = 5;
  g_mainPlayer.handleFriend_[8] = friendData{8};
  // Encoded up front so that replies of different types fit one table. The invite stands twice:
  // its unknown result may sit in the reply itself or in one of its messages.
  const std::pair<Packet, std::string_view> replies[] = {
      {encode(LeaveClanReply{kUnknown}), "the leave"},
      {encode(ClanInviteReply{kUnknown}), "the invite"},
      {encode(ClanInviteReply{.messages = {{kUnknown, {9}}}}), "the invite"},
      {encode(ClanAgreeInviteReply{kUnknown}), "the agreement"},
      {encode(ClanTransferReply{.result = kUnknown}), "the transfer"},
      {encode(AddFriendReply{kUnknown, 8}), "adding a friend"},
      {encode(DelFriendReply{kUnknown, 8}), "deleting a friend"},
  };
  for (const auto& [reply, name] : replies) {
    SCOPED_TRACE(name);
    game.receive(reply);
    EXPECT_THAT(game.takeErrors(), ElementsAre(fmt::format("unknown result {} of {}", kUnknown, name)));
    EXPECT_THAT(game.takeTips(), IsEmpty());
  }
  EXPECT_EQ(g_mainPlayer.clanId_, 5);
  // Nor are recommended players asked for after the broken add.
  EXPECT_THAT(game.takeSentIds(), IsEmpty());
}

TEST_F(Clan, AKickDuringARaidReachesTheInbox) {
  g_mainPlayer.clanId_ = 5;
  // Stands for being away on a raid; the kick must still be kept for the inbox.
  global::toOwnHome = false;
  game.receive(ClanKickOutPush{{.clanId = 5}, "idle", 99});
  EXPECT_EQ(g_mainPlayer.clanId_, 0);
  EXPECT_EQ(chat.clansLeft, 1);
  ASSERT_THAT(global::inBox, SizeIs(1));
  EXPECT_EQ(global::inBox[0].msgType, S2C_CLAN_KICK_OUT);
  EXPECT_EQ(global::inBox[0].reason, "idle");
}

TEST_F(Clan, TheLeadPassesToAndFromThePlayer) {
  FakeMyClanScreen screen;
  game.receive(ClanTransferReply{.playerId = kAnn, .clanName = "Oaks"});
  EXPECT_TRUE(g_mainPlayer.isLeader_);
  game.receive(ClanTransferReply{.playerId = 9});
  // The second reply names someone else, which takes the lead from Ann and gives the other tip.
  EXPECT_FALSE(g_mainPlayer.isLeader_);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("youAreNewLeader", "Oaks"), text("successTransferLeader")));
}

TEST_F(Clan, InvitationsAreKeptOncePerClanAcrossLogins) {
  const auto invitation = [](int clanId) {
    return ClanInviteMessage{FLAG_INVITE_JOIN_CLAN_INVITE, {9, "Bob \"B\"", 3, clanId, "Oaks", 2}, 50};
  };
  // Two invitations from clan 5 count as one mail, while the plea between them goes to the chat
  // instead.
  game.receive(ClanInviteReply{.messages = {invitation(5), {FLAG_INVITE_JOIN_CLAN_REQUIRE, {8}}, invitation(5)}});
  EXPECT_EQ(g_mainPlayer.newSysMailCount_, 1);
  ASSERT_THAT(chat.stored, SizeIs(1));
  // The plea names no clan; the chat store takes such a message, while it ignores one that names
  // another clan.
  EXPECT_FALSE(chat.stored[0].clanId);

  // One that comes with the login must not push the stored one out.
  game.logIn();
  game.receive(ClanInviteReply{.messages = {invitation(6)}});
  game.logIn();
  inbox::loadInvitations();
  // Clan 5's invitation comes first, from the earlier login, and its quotation marks survive the
  // storage.
  EXPECT_THAT(column(global::inBox, &inBoxData::sender),
              ElementsAre(FieldsAre(9, "Bob \"B\"", 3, 5, "Oaks", 2), Field(&ClanSender::clanId, 6)));
}

TEST_F(Clan, DonationsAndCastleTroopsWithoutARowAreSkipped) {
  const ArmyRow& troop = config::getArmyConfig(1, 2);
  game.receive(ClanDonatePush{{{1, kAnn, "", 9, 1, 2}, {1, 8, "", 9, 1, 99}, {1, 8, "", 9, 1, 2}}});
  // The donation that names Ann is left out, as is level 99, which has no row; only the third gets
  // through.
  EXPECT_THAT(column(chat.stored, &chatData::addAmount), ElementsAre(troop.housing_space));

  // Id 1 has no row, so its 50 add neither troops nor space.
  game.receive(CastleArmyReply{{{troop.id, 3}, {1, 50}, {troop.id, 2}}});
  EXPECT_THAT(g_mainPlayer.tCastleArmy_, ElementsAre(Pair(1, ElementsAre(Pair(2, 2)))));
  EXPECT_EQ(g_mainPlayer.castleArmyCapacity_, 5 * troop.housing_space);
}

}  // namespace
}  // namespace stockade
