// Calls for troops and donations between the members of a clan.
#include <set>

#include "foundation/constants/units.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/clan/donation_packets.h"
#include "server/player/castle.h"
#include "server/world/presets.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

// The clan that member() joins by default. The join has to go through at once, because the helper
// then waits for the push that follows it.
constexpr int kOpenClan = 1;

// The players are raw connections rather than the game's own client, so several can be online
// together and each push is awaited on the very connection that should get it.
class Donating : public ServedGame {
 protected:
  // Makes the account, enters it and joins the clan, or stays outside every clan when given
  // nullopt. The connection's callback polls the server, which is how the server gets its turn
  // while a test waits.
  RawClient member(const std::string& account, std::optional<int> clan = kOpenClan) {
    ids[account] = server->addAccount(account, "secret", Preset::kLate, account);
    RawClient client(server->port(), [this] { server->poll(); });
    client.enter(account);
    // Entering an account that already exists leaves refusals behind; they are dropped here so
    // that the counts in the tests hold only what the tests provoke.
    server->takeRefusals();
    if (clan) {
      client.send(JoinClanRequest{*clan});
      client.await<ClanChangesPush>();
    }
    return client;
  }

  // Filled by member() under the account's name. Looking up an account that member() has not made
  // would quietly add it with id 0.
  std::map<std::string, int> ids;
};

TEST_F(Donating, ACallGoesOutBeforeItsGiftsAndTheGiftsReachTheCastle) {
  RawClient ann = member("ann");
  RawClient bob = member("bob");
  const int bobsBarbarians = server->player("bob").troops.at(ARMY_BARBARIAN);
  ann.send(ClanSupportRequest{});
  const std::optional<ClanSupportPush> own = ann.await<ClanSupportPush>();
  const std::optional<ClanSupportPush> heard = bob.await<ClanSupportPush>();
  ASSERT_TRUE(own && heard);
  ASSERT_THAT(heard->calls, SizeIs(1));
  const TroopCall call = heard->calls[0];
  EXPECT_EQ(call.playerId, ids["ann"]);
  // The call asks for as much as the whole castle holds, since nothing is in it yet.
  EXPECT_EQ(call.requestAmount, castleCapacity(server->player("ann")));

  bob.send(ClanDonateRequest{call.requestId, ids["ann"], ARMY_BARBARIAN});
  const std::optional<ClanDonatePush> gift = ann.await<ClanDonatePush>();
  ASSERT_TRUE(gift && gift->donations.size() == 1);
  EXPECT_EQ(gift->donations[0].donatePlayerId, ids["bob"]);
  EXPECT_EQ(gift->donations[0].donateCount, 1);
  EXPECT_EQ(server->player("bob").troops.at(ARMY_BARBARIAN), bobsBarbarians - 1);
  // castleSpace() is the room taken, not the room left: one barbarian in a castle that was empty
  // makes 1.
  EXPECT_EQ(castleSpace(server->player("ann")), 1);

  ann.send(CastleArmyRequest{ids["ann"]});
  const std::optional<CastleArmyReply> castle = ann.await<CastleArmyReply>();
  ASSERT_TRUE(castle);
  EXPECT_THAT(castle->stacks, SizeIs(1));

  RawClient again(server->port(), [this] { server->poll(); });  // Who enters again hears of the open call.
  again.enter("bob");
  server->takeRefusals();
  const std::optional<ClanSupportPush> kept = again.await<ClanSupportPush>();
  ASSERT_TRUE(kept);
  // The call told at entry carries what it has been given so far, here Bob's one barbarian.
  EXPECT_EQ(kept->calls.at(0).presentAmount, 1);
}

TEST_F(Donating, NoMoreThanFiveGiftsOfOneDonorNorAGiftFromOutsideTheClan) {
  RawClient ann = member("ann");
  RawClient bob = member("bob");
  RawClient eve = member("eve", std::nullopt);
  ann.send(ClanSupportRequest{});
  const TroopCall call = bob.await<ClanSupportPush>().value().calls.at(0);
  for (int i = 0; i < 6; ++i) bob.send(ClanDonateRequest{call.requestId, ids["ann"], ARMY_BARBARIAN});
  eve.send(ClanDonateRequest{call.requestId, ids["ann"], ARMY_BARBARIAN});
  ann.send(ClanDonateRequest{call.requestId, ids["ann"], ARMY_BARBARIAN});  // Not to oneself either.
  // No answer to the gifts is awaited, so a request with a reply follows them on Bob's connection;
  // once it arrives, his gifts have been dealt with and can be counted.
  bob.send(CastleArmyRequest{ids["ann"]});
  bob.await<CastleArmyReply>();
  // Bob's sixth gift, Eve's and Ann's own are refused; the five that passed fill five places.
  EXPECT_THAT(server->takeRefusals(), SizeIs(3));
  EXPECT_EQ(castleSpace(server->player("ann")), 5);
}

// The member list counts the units that each has given and been given, until the member leaves.
TEST_F(Donating, TheMemberListCountsWhatEachGaveAndReceived) {
  RawClient ann = member("ann");
  RawClient bob = member("bob");
  ann.send(ClanSupportRequest{});
  const TroopCall call = bob.await<ClanSupportPush>().value().calls.at(0);
  for (int i = 0; i < 3; ++i) bob.send(ClanDonateRequest{call.requestId, ids["ann"], ARMY_BARBARIAN});
  // Asks for the list afresh at each call and gives, by player id, the units given and received.
  // It goes over Bob's connection, behind his gifts, so these are counted already.
  const auto tallies = [&] {
    bob.send(MyClanRequest{});
    std::map<int, std::pair<int, int>> counts;
    const MyClanReply reply = bob.await<MyClanReply>().value();
    for (const ClanMember& row : reply.clan.members) {
      counts[row.playerId] = {row.donateCount, row.receiveCount};
    }
    return counts;
  };
  std::map<int, std::pair<int, int>> counts = tallies();
  EXPECT_EQ(counts[ids["bob"]], std::pair(3, 0));
  EXPECT_EQ(counts[ids["ann"]], std::pair(0, 3));

  ann.send(LeaveClanRequest{});
  // Waiting after the leave and again after the join makes sure that both are done before the next
  // tally.
  bob.await<ClanChangesPush>();
  ann.send(JoinClanRequest{kOpenClan});
  bob.await<ClanChangesPush>();
  counts = tallies();
  EXPECT_EQ(counts[ids["bob"]], std::pair(3, 0));
  // Ann's new membership starts at zero, while Bob, who stayed, keeps his three although their
  // receiver left in between.
  EXPECT_EQ(counts[ids["ann"]], std::pair(0, 0));
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
}

// Even when the player comes back to the clan.
TEST_F(Donating, ACallEndsWhenItsPlayerLeavesTheClan) {
  RawClient ann = member("ann");
  RawClient bob = member("bob");
  ann.send(ClanSupportRequest{});
  const TroopCall call = bob.await<ClanSupportPush>().value().calls.at(0);
  ann.send(LeaveClanRequest{});
  bob.await<ClanChangesPush>();
  ann.send(JoinClanRequest{kOpenClan});
  bob.await<ClanChangesPush>();

  // The id is that of the call made before Ann left. Her being a member again does not revive it,
  // so the gift is refused and her castle stays empty.
  bob.send(ClanDonateRequest{call.requestId, ids["ann"], ARMY_BARBARIAN});
  bob.send(CastleArmyRequest{ids["ann"]});
  bob.await<CastleArmyReply>();
  EXPECT_THAT(server->takeRefusals(), SizeIs(1));
  EXPECT_EQ(castleSpace(server->player("ann")), 0);
}

// A client keeps what it gave to a call by the call's id, so that a call told again at an entry keeps its count: a new
// call of the same player, after the old one was filled or replaced, must not pass for the old one.
TEST_F(Donating, ANewCallNeverHasTheIdOfAnOldOne) {
  RawClient ann = member("ann");
  RawClient bob = member("bob");
  // Hides the fixture's map of the same name. As a set it drops repeats, so an id used twice would
  // leave fewer than three.
  std::set<int> ids;
  for (int call = 0; call < 3; ++call) {
    ann.send(ClanSupportRequest{});
    ids.insert(bob.await<ClanSupportPush>().value().calls.at(0).requestId);
  }
  EXPECT_THAT(ids, SizeIs(3));
}

TEST_F(Donating, TheMadeUpMembersGiveNowAndThen) {
  RawClient ann = member("ann");
  ann.send(ClanSupportRequest{});
  ann.await<ClanSupportPush>();
  // Stops at the first gift, or after 30 turns of 20 seconds, ten minutes of game time. The
  // awaited reply in each turn lets the server run after the clock has moved.
  for (int turn = 0; turn < 30 && castleSpace(server->player("ann")) == 0; ++turn) {
    game.clock.advance(20);
    ann.send(CastleArmyRequest{ids["ann"]});
    ann.await<CastleArmyReply>();
  }
  EXPECT_GT(castleSpace(server->player("ann")), 0);
}

}  // namespace
}  // namespace stockade::server
