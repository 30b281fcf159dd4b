// The places of a full server and the new accounts of an hour are shared out by where the clients come from, so that
// a crowd of one address, or of a whole network, keeps nobody of another out.
#include <gmock/gmock.h>

#include <poll.h>

#include <chrono>
#include <limits>
#include <thread>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/game/attempts.h"
#include "server/local_server.h"
#include "server/net/sources.h"
#include "server/net/step_times.h"
#include "tests/support/foundation/temp_folder.h"
#include "tests/support/server/small_server.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

constexpr std::uint32_t kHonestHost = kLoopbackHost;  // 127.0.0.1
constexpr std::uint32_t kNeighbour = 0x7F000002;      // 127.0.0.2, of the same /24.
constexpr std::uint32_t kOtherNetwork = 0x7F000100;   // 127.0.1.0/24, whose hosts count from 1.

TEST(Places, ASourceIsAnAddressAndItsNetwork) {
  const struct {
    const char* address;
    const char* named;
    const char* network;
  } kCases[] = {
      {"127.0.0.2", "127.0.0.2", "127.0.0.0/24"},
      {"10.1.2.250", "10.1.2.250", "10.1.2.0/24"},
      {"::ffff:192.168.7.9", "192.168.7.9", "192.168.7.0/24"},  // Mapped, as an IPv6 listener gives IPv4 peers.
      {"2001:db8:1:2:aa:bb:cc:dd", "2001:db8:1:2:aa:bb:cc:dd", "2001:db8:1:2::/64"},
      {"::1", "::1", "::/64"},
  };
  for (const auto& [address, named, network] : kCases) {
    const Source source = sourceOf(socketEnd(address, 1).value());
    EXPECT_EQ(source.addressName(), named);
    EXPECT_EQ(source.networkName(), network);
  }
  EXPECT_EQ(sourceOf(*socketEnd("127.0.0.2", 1)).network, sourceOf(*socketEnd("127.0.0.77", 9)).network);
  EXPECT_NE(sourceOf(*socketEnd("127.0.0.2", 1)).network, sourceOf(*socketEnd("127.0.1.2", 1)).network);
}

// Whose place a newcomer takes, as each source holds places (taken in the order given): the network that holds most
// where it holds at least two more than the newcomer's, or one more where the newcomer's holds least and has not made
// way lately; and else within the newcomer's network the address that holds most, likewise. Of those that hold as many
// and took their places alike, the one whose last place came last.
TEST(Places, ANewcomerTakesAPlaceOnlyFromASourceThatHoldsMoreThanItsShare) {
  const auto at = [](const char* address) { return sourceOf(*socketEnd(address, 1)); };
  const struct {
    std::vector<std::pair<const char*, int>> held;
    const char* newcomer;
    const char* yields;             // Empty where the newcomer's own source alone may make way.
    const char* madeWay = nullptr;  // A source that made way a moment before the newcomer came, for one of one more.
    SharedPlaces::Swap by = SharedPlaces::Swap::kOfNetwork;
  } kCases[] = {
      {{{"127.0.0.2", 10}}, "127.0.0.1", "127.0.0.2"},
      {{{"127.0.0.2", 10}}, "127.0.0.2", ""},
      {{{"127.0.1.1", 3}, {"127.0.1.2", 5}, {"127.0.1.3", 4}}, "127.0.0.1", "127.0.1.2"},
      // One more than its network, which holds least: the two swap.
      {{{"127.0.1.1", 3}, {"127.0.0.9", 1}, {"127.0.0.1", 1}}, "127.0.0.1", "127.0.1.1"},
      // Another holds less than its network: the place is for that one.
      {{{"127.0.1.1", 3}, {"127.0.2.1", 1}, {"127.0.0.1", 2}}, "127.0.0.1", ""},
      {{{"127.0.1.1", 3}, {"127.0.0.9", 2}}, "127.0.0.1", "127.0.0.9"},  // Within it, .9 holds two more.
      {{{"127.0.1.1", 4}, {"127.0.0.9", 2}}, "127.0.0.1", "127.0.1.1"},
      // As many networks as places, one each, or two each: a newcomer's network that holds least takes one, from the
      // network whose last place came last.
      {{{"127.0.1.1", 1}, {"127.0.2.1", 1}, {"127.0.3.1", 1}}, "127.0.0.1", "127.0.3.1"},
      {{{"127.0.2.1", 2}, {"127.0.1.1", 2}, {"127.0.0.1", 1}, {"127.0.3.1", 1}}, "127.0.0.1", "127.0.1.1"},
      {{{"127.0.2.1", 1}, {"127.0.1.1", 2}, {"127.0.2.1", 1}, {"127.0.3.1", 2}}, "127.0.0.1", "127.0.3.1"},
      // A network that made way lately takes none from one that holds only one more, but still from one of two more;
      // an address that did so rests alone, not its network.
      {{{"127.0.1.1", 1}, {"127.0.2.1", 1}}, "127.0.0.1", "", "127.0.0.7"},
      {{{"127.0.1.1", 2}, {"127.0.2.1", 2}}, "127.0.0.1", "127.0.2.1", "127.0.0.7"},
      {{{"127.0.1.1", 1}, {"127.0.2.1", 1}}, "127.0.0.1", "127.0.2.1", "127.0.3.1"},
      {{{"127.0.1.1", 1}, {"127.0.2.1", 1}}, "127.0.0.1", "127.0.2.1", "127.0.0.7", SharedPlaces::Swap::kOfAddress},
      // Its network holds most: its addresses share it, likewise.
      {{{"127.0.0.5", 6}, {"127.0.0.1", 1}, {"127.0.1.1", 3}}, "127.0.0.1", "127.0.0.5"},
      {{{"127.0.0.5", 2}, {"127.0.0.1", 1}, {"127.0.1.1", 3}}, "127.0.0.1", "127.0.0.5"},
      {{{"127.0.0.5", 2}, {"127.0.0.1", 1}, {"127.0.1.1", 3}},
       "127.0.0.1",
       "",
       "127.0.0.1",
       SharedPlaces::Swap::kOfAddress},
      {{{"127.0.0.5", 3}, {"127.0.0.6", 1}, {"127.0.0.1", 2}, {"127.0.1.1", 6}}, "127.0.0.1", ""},
      // Within a network, only an address that holds less than every other takes from one of one more.
      {{{"127.0.0.5", 3}, {"127.0.0.6", 2}, {"127.0.0.1", 2}, {"127.0.1.1", 7}}, "127.0.0.6", ""},
      // A network of many addresses, each holding one: a newcomer of it takes one from the last.
      {{{"2001:db8::1", 1}, {"2001:db8::2", 1}, {"2001:db8::4", 1}}, "2001:db8::3", "2001:db8::4"},
      {{{"2001:db8::1", 1}, {"2001:db8::2", 1}, {"2001:db8::3", 1}}, "2001:db8::3", ""},
      {{{"2001:db8::1", 8}, {"2001:db8::2", 9}}, "2001:db8:0:1::1", "2001:db8::2"},
  };
  const auto now = SharedPlaces::Clock::now();
  for (const auto& [held, newcomer, yields, madeWay, by] : kCases) {
    SharedPlaces places;
    for (const auto& [address, count] : held) {
      for (int place = 0; place < count; ++place) places.take(at(address), now);
    }
    if (madeWay) places.madeWay(at(madeWay), by, now - std::chrono::seconds(1));
    const SharedPlaces::Yielder yielder = places.yielderTo(at(newcomer), now);
    EXPECT_EQ(yielder.isOwn, *yields == 0) << newcomer << " beside " << held.size();
    EXPECT_EQ(Source{yielder.address}.addressName(), *yields == 0 ? newcomer : yields) << newcomer;
  }
  // Its rest over, a network that made way takes from one that holds one more again.
  SharedPlaces rested;
  rested.take(at("127.0.1.1"), now);
  rested.take(at("127.0.2.1"), now);
  rested.madeWay(at("127.0.0.7"), SharedPlaces::Swap::kOfNetwork, now);
  EXPECT_TRUE(rested.yielderTo(at("127.0.0.1"), now + SharedPlaces::kRestAfterMakingWay / 2).isOwn);
  EXPECT_FALSE(rested.yielderTo(at("127.0.0.1"), now + SharedPlaces::kRestAfterMakingWay).isOwn);

  // What is let go of is counted out again.
  SharedPlaces places;
  places.take(at("127.0.0.2"), now);
  places.take(at("127.0.0.3"), now);
  places.letGo(at("127.0.0.2"), now);
  EXPECT_EQ(places.heldByAddress(at("127.0.0.2")), 0);
  EXPECT_EQ(places.heldByNetwork(at("127.0.0.2").network), 1);
  // Of a network, what its addresses of a few places each hold: the address that holds more counts for none.
  for (int place = 0; place < 3; ++place) places.take(at("127.0.0.4"), now);
  EXPECT_EQ(places.heldByNetworkAtFew(at("127.0.0.9"), 2), 1);
  EXPECT_EQ(places.heldByNetworkAtFew(at("127.0.0.9"), 3), 4);
  for (int place = 0; place < 3; ++place) places.letGo(at("127.0.0.4"), now);
  // A player in the game counts for its whole network until it leaves, and no leaving counts below none.
  places.enter(at("127.0.0.3"));
  EXPECT_TRUE(places.hasPlayerInGame(at("127.0.0.9")));
  EXPECT_FALSE(places.hasPlayerInGame(at("127.0.1.3")));
  places.leave(at("127.0.0.3"));
  places.leave(at("127.0.0.3"));
  EXPECT_FALSE(places.hasPlayerInGame(at("127.0.0.3")));
  places.enter(at("127.0.0.3"));
  EXPECT_TRUE(places.hasPlayerInGame(at("127.0.0.3")));

  // Within its share: fewer than the places over the networks that hold any, over its network's addresses that do.
  SharedPlaces shared;
  for (const auto& [address, count] : {std::pair{"127.0.1.1", 12}, {"127.0.0.1", 1}, {"127.0.0.2", 5}}) {
    for (int place = 0; place < count; ++place) shared.take(at(address), now);
  }
  EXPECT_FALSE(shared.isWithinItsShare(at("127.0.1.1"), 24));
  EXPECT_TRUE(shared.isWithinItsShare(at("127.0.1.1"), 25));
  EXPECT_TRUE(shared.isWithinItsShare(at("127.0.0.1"), 24));
  EXPECT_TRUE(shared.isWithinItsShare(at("127.0.0.2"), 24));
  EXPECT_TRUE(shared.isWithinItsShare(at("127.0.2.1"), 1));  // Holds none.
  shared.take(at("127.0.0.2"), now);
  EXPECT_FALSE(shared.isWithinItsShare(at("127.0.0.2"), 24));

  // A player's two places stay within it beside more networks of two than the places would give two each; one more
  // is past it, and so is an address of two in a network of many that holds more than its own share.
  SharedPlaces many;
  for (int network = 0; network < 307; ++network) {
    for (int place = 0; place < 2; ++place)
      many.take(at(fmt::format("127.{}.{}.1", 10 + network / 256, network % 256).c_str()), now);
  }
  for (int place = 0; place < 2; ++place) many.take(at("127.0.0.1"), now);
  EXPECT_TRUE(many.isWithinItsShare(at("127.0.0.1"), 512));
  EXPECT_TRUE(many.isWithinItsShare(at("127.10.5.1"), 512));
  many.take(at("127.0.0.1"), now);
  EXPECT_FALSE(many.isWithinItsShare(at("127.0.0.1"), 512));
  SharedPlaces crowded;
  crowded.take(at("127.0.0.1"), now);
  for (int address = 1; address <= 200; ++address) {
    for (int place = 0; place < 2; ++place) crowded.take(at(fmt::format("127.0.9.{}", address).c_str()), now);
  }
  EXPECT_FALSE(crowded.isWithinItsShare(at("127.0.9.7"), 512));
  EXPECT_TRUE(crowded.isWithinItsShare(at("127.0.0.1"), 512));
}

// Of networks that hold one place each, which makes way for a newcomer of a network of its own, by how each took its
// place: one that renews, coming back within the rest again and again, first, the latest of them, and those still
// coming in after, the first of them; then one that had made way and came back, the first of them; then one that took
// its place otherwise, or came back once or twice, or long ago, the one that began to hold last; then one that took it
// by a swap within the rest, the first.
TEST(Places, OfThoseThatHoldAsManyTheOneThatCameBackMakesWayFirst) {
  const auto at = [](const char* address) { return sourceOf(*socketEnd(address, 1)); };
  // A renewal is `kComebacksOfARenewal` comebacks, three seconds apart, the last at the time given.
  enum class Event { kTake, kLetGo, kSetAside, kSwapIn, kRenew, kMakeWay };
  using std::chrono::seconds;
  const auto now = SharedPlaces::Clock::now();
  const struct {
    const char* what;
    std::vector<std::tuple<Event, const char*, int>> events;  // In order, each so many seconds before the newcomer.
    const char* yields;
  } kCases[] = {
      {"a player there before the crowd stays",
       {{Event::kTake, "127.0.1.1", 120}, {Event::kTake, "127.0.2.1", 10}, {Event::kTake, "127.0.3.1", 5}},
       "127.0.3.1"},
      {"a crowd that renews its connection goes before who came after it",
       {{Event::kTake, "127.0.1.1", 120},
        {Event::kTake, "127.0.2.1", 110},
        {Event::kTake, "127.0.3.1", 100},
        {Event::kRenew, "127.0.1.1", 29},
        {Event::kRenew, "127.0.2.1", 9},
        {Event::kTake, "127.0.4.1", 3}},
       "127.0.2.1"},
      {"one that came back a moment ago goes after those that came back before it, the first of them first",
       {{Event::kTake, "127.0.1.1", 120},
        {Event::kTake, "127.0.2.1", 110},
        {Event::kTake, "127.0.3.1", 100},
        {Event::kTake, "127.0.4.1", 90},
        {Event::kRenew, "127.0.2.1", 40},
        {Event::kRenew, "127.0.3.1", 1},
        {Event::kRenew, "127.0.4.1", 0}},
       "127.0.2.1"},
      {"of those that came back a moment ago, the first, before any that did not",
       {{Event::kTake, "127.0.1.1", 120},
        {Event::kTake, "127.0.2.1", 110},
        {Event::kTake, "127.0.3.1", 100},
        {Event::kRenew, "127.0.2.1", 1},
        {Event::kRenew, "127.0.3.1", 0}},
       "127.0.2.1"},
      {"a player who logged in again keeps its standing beside a crowd that came after it",
       {{Event::kTake, "127.0.1.1", 120},
        {Event::kTake, "127.0.2.1", 100},
        {Event::kTake, "127.0.3.1", 90},
        {Event::kLetGo, "127.0.1.1", 10},
        {Event::kTake, "127.0.1.1", 10}},
       "127.0.3.1"},
      {"and so does one whose connection dropped once more on its way back",
       {{Event::kTake, "127.0.1.1", 120},
        {Event::kTake, "127.0.2.1", 100},
        {Event::kTake, "127.0.3.1", 90},
        {Event::kLetGo, "127.0.1.1", 30},
        {Event::kTake, "127.0.1.1", 29},
        {Event::kLetGo, "127.0.1.1", 10},
        {Event::kTake, "127.0.1.1", 9}},
       "127.0.3.1"},
      {"a comeback past the rest is as any other",
       {{Event::kTake, "127.0.1.1", 200},
        {Event::kLetGo, "127.0.1.1", 190},
        {Event::kTake, "127.0.1.1", 100},
        {Event::kTake, "127.0.2.1", 90}},
       "127.0.2.1"},
      {"a newcomer who swapped in lately stays while another may go",
       {{Event::kTake, "127.0.1.1", 120}, {Event::kTake, "127.0.2.1", 50}, {Event::kSwapIn, "127.0.3.1", 10}},
       "127.0.2.1"},
      {"of those who swapped in where the swaps abound, the latest",
       {{Event::kSwapIn, "127.0.1.1", 30}, {Event::kSwapIn, "127.0.2.1", 20}},
       "127.0.2.1"},
      {"a swap is fresh for the rest alone where the swaps abound",
       {{Event::kTake, "127.0.1.1", 120}, {Event::kSwapIn, "127.0.2.1", 70}},
       "127.0.2.1"},
      {"and is kept past it where they do not and the one who swapped in had never made way",
       {{Event::kTake, "127.0.1.1", 120}, {Event::kTake, "127.0.3.1", 100}, {Event::kSwapIn, "127.0.2.1", 70}},
       "127.0.3.1"},
      {"but not where it had",
       {{Event::kTake, "127.0.2.1", 200},
        {Event::kMakeWay, "127.0.2.1", 130},
        {Event::kTake, "127.0.1.1", 120},
        {Event::kTake, "127.0.3.1", 100},
        {Event::kSwapIn, "127.0.2.1", 70}},
       "127.0.2.1"},
      {"one that had made way and came back goes first, even within the rest of its swap",
       {{Event::kMakeWay, "127.0.2.1", 130},
        {Event::kTake, "127.0.1.1", 120},
        {Event::kTake, "127.0.3.1", 100},
        {Event::kSwapIn, "127.0.2.1", 10}},
       "127.0.2.1"},
      {"a newcomer that had made way takes the place of none that swapped in and never had, though they abound",
       {{Event::kTake, "127.0.1.1", 200},
        {Event::kMakeWay, "127.0.0.1", 130},
        {Event::kSwapIn, "127.0.2.1", 100},
        {Event::kSwapIn, "127.0.3.1", 90}},
       "127.0.1.1"},
      {"nor where it renews",
       {{Event::kTake, "127.0.1.1", 120},
        {Event::kSwapIn, "127.0.2.1", 70},
        {Event::kTake, "127.0.3.1", 60},
        {Event::kRenew, "127.0.2.1", 10}},
       "127.0.2.1"},
      {"set aside and taken again, a newcomer on credit does not come back",
       {{Event::kTake, "127.0.1.1", 120},
        {Event::kTake, "127.0.2.1", 100},
        {Event::kRenew, "127.0.1.1", 30},
        {Event::kTake, "127.0.3.1", 25},
        {Event::kSetAside, "127.0.3.1", 20}},
       "127.0.1.1"},
  };
  for (const auto& [what, events, yields] : kCases) {
    SharedPlaces places;
    for (const auto& [event, address, before] : events) {
      const auto when = now - seconds(before);
      if (event == Event::kLetGo || event == Event::kSetAside) places.letGo(at(address), when, event == Event::kLetGo);
      if (event == Event::kSetAside) places.take(at(address), when);
      if (event == Event::kSwapIn) places.madeWay(at("127.0.9.1"), SharedPlaces::Swap::kOfNetwork, when);
      if (event == Event::kMakeWay) {  // For a passer-by, who leaves at once.
        places.madeWay(at(address), SharedPlaces::Swap::kOfNetwork, when);
        places.letGo(at(address), when);
        places.take(at("127.0.8.1"), when);
        places.letGo(at("127.0.8.1"), when);
      }
      if (event == Event::kTake || event == Event::kSwapIn) places.take(at(address), when);
      for (int renewal = SharedPlaces::kComebacksOfARenewal - 1; event == Event::kRenew && renewal >= 0; --renewal) {
        places.letGo(at(address), when - seconds(3 * renewal));
        places.take(at(address), when - seconds(3 * renewal));
      }
    }
    const SharedPlaces::Yielder yielder = places.yielderTo(at("127.0.0.1"), now);
    EXPECT_EQ(Source{yielder.address}.addressName(), yields) << what;
  }
  // One that cannot make way yet, as its place was taken in the same turn, is passed over for the next; and past the
  // last, the newcomer's own source is left.
  SharedPlaces places;
  for (const char* address : {"127.0.1.1", "127.0.2.1"}) places.take(at(address), now);
  const SharedPlaces::Yielder latest = places.yielderTo(at("127.0.0.1"), now);
  EXPECT_EQ(Source{latest.address}.addressName(), "127.0.2.1");
  EXPECT_EQ(Source{latest.passOver}.addressName(), "127.0.2.0");  // Its network.
  const SharedPlaces::Yielder next = places.yielderTo(at("127.0.0.1"), now, {latest.passOver});
  EXPECT_EQ(Source{next.address}.addressName(), "127.0.1.1");
  EXPECT_TRUE(places.yielderTo(at("127.0.0.1"), now, {latest.passOver, next.passOver}).isOwn);
}

// Sources of one place each that keep coming, each a network new to the server, as a crowd of more networks than
// places does, one after another and never coming back: each takes a place by a swap, and once their swaps hold half
// the places they make way among themselves, the latest first, so the player who was there before them is never the
// one that makes way, nor are those that came first of the crowd, nor those that swapped in first, and the swaps hold
// half the places at most.
TEST(Places, SourcesOfOnePlaceEachThatKeepComingEndNoneThatWasThereBefore) {
  constexpr int kPlaces = 32;
  const auto network = [](int index) {
    return sourceOf(*socketEnd(fmt::format("10.{}.{}.1", index / 256, index % 256), 1));
  };
  const Source player = sourceOf(*socketEnd("127.0.0.1", 1));
  auto now = SharedPlaces::Clock::now();
  SharedPlaces places;
  places.take(player, now);
  for (int member = 1; member < kPlaces; ++member) places.take(network(member), now);
  std::vector<Address> first;
  for (int member = 1; member < kPlaces; ++member) first.push_back(network(member).address);
  int endedOfTheFirst = 0;
  for (int member = kPlaces; member < 20 * kPlaces; ++member) {
    now += std::chrono::milliseconds(5);
    const Source newcomer = network(member);
    const SharedPlaces::Yielder yielder = places.yielderTo(newcomer, now);
    ASSERT_FALSE(yielder.isOwn) << member;
    ASSERT_NE(yielder.address, player.address) << member;
    const Source yielding = sourceOf(*socketEnd(Source{yielder.address}.addressName(), 1));
    endedOfTheFirst += std::ranges::count(first, yielding.address);
    places.madeWay(yielding, yielder.swap, now);
    places.letGo(yielding, now);
    places.take(newcomer, now);
  }
  EXPECT_EQ(endedOfTheFirst, kPlaces / 2);
  // Its rest over, the crowd's latest are as any that came last: the player, first of all, stays.
  now += SharedPlaces::kRestAfterMakingWay;
  EXPECT_NE(places.yielderTo(network(20 * kPlaces), now).address, player.address);
}

// A player who logs in again every 25 s, each new connection taken on credit and its place set aside as that is
// settled, comes back once each time, and so never renews as a crowd does: beside networks of one place each that
// came after it, a newcomer's place comes from one of them, not the player's. (Where the place taken again after it
// was set aside counted as a comeback too, the player renewed at its second login again and made way first.)
TEST(Places, APlaceSetAsideAndTakenAgainIsNoComeback) {
  constexpr int kPlaces = 24;
  const Source player = sourceOf(*socketEnd("127.0.0.1", 1));
  auto now = SharedPlaces::Clock::now();
  SharedPlaces places;
  places.take(player, now);
  for (int member = 1; member < kPlaces; ++member)
    places.take(sourceOf(*socketEnd(fmt::format("10.0.{}.1", member), 1)), now);
  for (int login = 0; login < 4; ++login) {
    SCOPED_TRACE(login);
    now += std::chrono::seconds(25);
    places.letGo(player, now);
    now += std::chrono::milliseconds(1);
    places.take(player, now);  // On credit.
    now += std::chrono::milliseconds(1);
    places.letGo(player, now, false);  // Its login has come, and its place is chosen.
    places.take(player, now);
    const SharedPlaces::Yielder yielder =
        places.yielderTo(sourceOf(*socketEnd("10.1.0.1", 1)), now + std::chrono::seconds(3));
    EXPECT_FALSE(yielder.isOwn);
    EXPECT_NE(yielder.address, player.address);
  }
}

// Networks of one place each that hold still and come back a second after they are ended, beside a player of a home
// of its own who keeps its one connection: whether it came before them or after, however many more of them than
// places there are, and whether one more of them comes later, the player is never the one that makes way
// over many rests, however often those that made way come back. (Where the one that came last made way for any
// comeback, the player who came after the crowd was ended as the rest of the network that made way for it was over,
// and then kept out a rest, again and again; where those that made way came back as newcomers that never had, a
// crowd of twice the places or more ended it once their rest was over.)
TEST(Places, APlayerBesideNetworksOfOnePlaceEachThatHoldStillKeepsItsPlace) {
  constexpr int kPlaces = 24;
  constexpr int kSeconds = 10 * SharedPlaces::kRestAfterMakingWay.count();
  const struct {
    const char* what;
    int crowd;  // Networks that come at once, before the player or after it.
    bool playerFirst;
    int laterAt = 0;      // Where given, one more network of the crowd comes so many seconds after the player.
    int logsInAgain = 0;  // Where given, the player's connection drops so often, in seconds, and it logs in again.
    int streamEvery = 0;  // Where given, a network new to the server comes so often, in seconds, after the player.
    int wave = 0;         // Where given, the crowd comes so many a second, and the player with its last wave.
    int playerLater = 0;  // Where given, the player comes so many seconds later, and the stream a second after it.
    int streamFrom = 1;   // The stream's first comes so many seconds after the player, before it where less than none.
  } kCases[] = {
      {"a crowd of as many networks as places that came first", kPlaces, false},
      {"a crowd of one network more that came after the player", kPlaces, true},
      {"a crowd that came first, one more of it a rest later", kPlaces, false, 90},
      {"a crowd that came first, one more of it within the player's swap", kPlaces, false, 20},
      {"a crowd that came first, beside a player whose connection drops again and again", kPlaces, false, 0, 25},
      {"a crowd that came after, likewise", kPlaces, true, 0, 25},
      {"a crowd of one and a half times the places that came first", 3 * kPlaces / 2, false},
      {"a crowd of twice the places and more that came first", 9 * kPlaces / 4, false},
      {"a crowd of four times the places that came first", 4 * kPlaces, false},
      {"a crowd of twice the places and more that came after a player whose connection drops", 9 * kPlaces / 4, true, 0,
       30},
      {"a crowd that came first, and a new network each second after the player", kPlaces, false, 0, 0, 1},
      {"a crowd of twice the places and more that came first, and a new network each fifth second after the player",
       9 * kPlaces / 4, false, 0, 0, 5},
      {"a crowd of one network fewer that came after the player, and a new network each second", kPlaces - 1, true, 0,
       0, 1},
      {"a crowd of more than twice the places that came in waves of the places, the player with the last",
       9 * kPlaces / 4, false, 0, 0, 0, kPlaces},
      {"a crowd of twice the places and more that came first, the player alone after it, and a new network each second",
       9 * kPlaces / 4, false, 0, 0, 1, 0, 3},
      {"a crowd of twice the places and more that came first, the player alone after it, and one more ten seconds on",
       9 * kPlaces / 4, false, 10, 0, 0, 0, 3},
      {"a crowd of twice the places and more that came first, and a new network alone each fifth second since before "
       "the player, which came a second after one of them",
       9 * kPlaces / 4, false, 0, 0, 5, 0, 12, -1},
      {"a crowd of twice the places and more that came first, and a new network each second since ten seconds before "
       "the player",
       9 * kPlaces / 4, false, 0, 0, 1, 0, 12, -10},
  };
  for (const auto& [what, crowd, playerFirst, laterAt, logsInAgain, streamEvery, wave, playerLater, streamFrom] :
       kCases) {
    SCOPED_TRACE(what);
    std::vector<Source> sources{sourceOf(*socketEnd("127.0.0.1", 1))};  // The player first.
    for (int member = 0; member < crowd + (laterAt > 0); ++member) {
      sources.push_back(sourceOf(*socketEnd(fmt::format("10.0.{}.1", member), 1)));
    }
    const int streamed = streamEvery > 0 ? kSeconds / streamEvery : 0;
    for (int member = 0; member < streamed; ++member) {
      sources.push_back(sourceOf(*socketEnd(fmt::format("10.{}.{}.1", 1 + member / 256, member % 256), 1)));
    }
    std::vector<bool> holds(sources.size(), false);
    std::vector<int> comesAt(sources.size(), 0);
    comesAt[0] = playerFirst ? 0 : 1;
    for (int member = 1; member <= crowd; ++member) {
      comesAt[member] = playerFirst ? 1 : wave > 0 ? (member - 1) / wave : 0;
    }
    if (wave > 0) comesAt[0] = (crowd - 1) / wave;
    comesAt[0] += playerLater;
    if (laterAt > 0) comesAt[static_cast<std::size_t>(crowd) + 1] = comesAt[0] + laterAt;
    for (int member = 0; member < streamed; ++member) {
      comesAt[sources.size() - static_cast<std::size_t>(streamed - member)] =
          std::max(2, comesAt[0] + streamFrom) + member * streamEvery;
    }
    const int playerAt = comesAt[0];
    SharedPlaces places;
    const auto start = SharedPlaces::Clock::now();
    int held = 0;
    int playerOut = 0;  // Seconds, from its first.
    int firstOut = -1;
    for (int second = 0; second < kSeconds; ++second) {
      const auto now = start + std::chrono::seconds(second);
      places.forget(now);
      if (logsInAgain > 0 && holds[0] && second % logsInAgain == 0) {
        places.letGo(sources[0], now);
        holds[0] = false;
        --held;
      }
      for (std::size_t each = 0; each < sources.size(); ++each) {
        if (holds[each] || second < comesAt[each]) continue;
        if (held < kPlaces) {
          ++held;
        } else {
          const SharedPlaces::Yielder yielder = places.yielderTo(sources[each], now);
          if (yielder.isOwn) continue;  // Turned away: it comes again a second later.
          const auto yielding = std::ranges::find(sources, yielder.address, &Source::address) - sources.begin();
          places.madeWay(sources[yielding], yielder.swap, now);
          places.letGo(sources[yielding], now);
          holds[yielding] = false;
          comesAt[yielding] = second + 1;
        }
        places.take(sources[each], now);
        holds[each] = true;
      }
      if (second > playerAt && !holds[0] && (logsInAgain == 0 || second % logsInAgain != 0)) {
        ++playerOut;
        if (firstOut < 0) firstOut = second;
      }
    }
    EXPECT_EQ(playerOut, 0) << "first ended at " << firstOut << " s";
  }
}

// Players who share a provider's block beside a crowd of networks spread over many blocks, about two places a block,
// fewer than the players' block holds: every player keeps its place, as many as six of them coming one after another,
// whether the crowd holds still or, at the server's places, a new network of it comes now and then, a second before
// each player too; and a lone player beside a crowd of one network a block. The crowd's ended members come again each
// few seconds. (Where the block that held most places made way first, whoever held them, the third player's block held
// more than any of the crowd's, and the next player that came ended one of the three.)
TEST(Places, PlayersWhoShareABlockKeepTheirPlacesBesideACrowdSpreadOverManyBlocks) {
  const struct {
    const char* what;
    int places;
    int crowd;            // Networks, one address each, that come at once at the start.
    int blocks;           // That the crowd's networks are spread over, round.
    int players;          // From as many networks of one block, coming three seconds apart once the crowd is in.
    int streamEvery = 0;  // Where given, a new network of the crowd comes so often, in seconds, after the first player,
    int streamFrom = 0;   // the first so many seconds after it (before it where less than none), or one period after.
  } kCases[] = {
      {"six of one block beside 1,100 networks over 254 blocks that hold still", 512, 1100, 254, 6},
      {"likewise at 512 places, a new network of the crowd each fifth second", 512, 1100, 254, 6, 5},
      {"likewise, a new network of the crowd a second before each player", 512, 1100, 254, 6, 3, -1},
      {"six of one block beside a crowd of twice the places and more over 12 blocks", 24, 54, 12, 6},
      {"a lone player beside a crowd of one network a block", 24, 54, 54, 1},
  };
  constexpr int kSeconds = 3 * SharedPlaces::kRestAfterMakingWay.count();
  constexpr int kPlayersFrom = 3;
  constexpr int kAgainAfter = 5;  // Seconds, for the crowd's members that are turned away or ended.
  for (const auto& [what, serverPlaces, crowd, blocks, players, streamEvery, streamFrom] : kCases) {
    SCOPED_TRACE(what);
    std::vector<Source> sources;
    std::vector<int> comesAt;
    for (int player = 0; player < players; ++player) {
      sources.push_back(sourceOf(*socketEnd(fmt::format("172.16.{}.1", player), 1)));
      comesAt.push_back(kPlayersFrom + 3 * player);
    }
    const int streamed = streamEvery > 0 ? kSeconds / streamEvery : 0;
    for (int member = 0; member < crowd + streamed; ++member) {
      sources.push_back(sourceOf(*socketEnd(fmt::format("10.{}.{}.1", member % blocks, member / blocks), 1)));
      const int streamStarts = kPlayersFrom + (streamFrom != 0 ? streamFrom : streamEvery);
      comesAt.push_back(member < crowd ? 0 : streamStarts + (member - crowd) * streamEvery);
    }
    std::vector<bool> holds(sources.size(), false);
    std::vector<int> outFor(static_cast<std::size_t>(players), 0);
    SharedPlaces places;
    const auto start = SharedPlaces::Clock::now();
    int held = 0;
    for (int second = 0; second < kSeconds; ++second) {
      const auto now = start + std::chrono::seconds(second);
      places.forget(now);
      for (std::size_t each = 0; each < sources.size(); ++each) {
        if (holds[each] || second < comesAt[each]) continue;
        if (held < serverPlaces) {
          ++held;
        } else {
          const SharedPlaces::Yielder yielder = places.yielderTo(sources[each], now);
          if (yielder.isOwn) {
            comesAt[each] = second + (each < static_cast<std::size_t>(players) ? 1 : kAgainAfter);
            continue;
          }
          const auto yielding = std::ranges::find(sources, yielder.address, &Source::address) - sources.begin();
          places.madeWay(sources[yielding], yielder.swap, now);
          places.letGo(sources[yielding], now);
          holds[yielding] = false;
          comesAt[yielding] = second + (yielding < players ? 1 : kAgainAfter);
        }
        places.take(sources[each], now);
        holds[each] = true;
      }
      for (int player = 0; player < players; ++player) {
        if (second > kPlayersFrom + 3 * player && !holds[player]) ++outFor[player];
      }
    }
    for (int player = 0; player < players; ++player) EXPECT_EQ(outFor[player], 0) << "player " << player;
  }
}

// What is remembered of the sources that hold no place, for their rest and their comebacks, is bounded: a flood of
// connections from ever-new addresses, each closed at once, leaves nothing; sources that held theirs long enough to
// be remembered, or that made way, more than the bound leave the latest within it; and all of it goes, what they
// left once a rest has passed and that they made way once that is remembered no longer, whether or not any
// connection comes. A player who logged in again beside the flood keeps its standing.
TEST(Places, WhatIsRememberedOfSourcesThatLeftStaysWithinItsBound) {
  const auto source = [](int index) {  // 250 addresses of each network.
    const int network = index / 250;
    return sourceOf(*socketEnd(fmt::format("10.{}.{}.{}", network / 256, network % 256, index % 250 + 1), 1));
  };
  const auto at = [](const char* address) { return sourceOf(*socketEnd(address, 1)); };
  auto now = SharedPlaces::Clock::now();
  SharedPlaces places;
  places.take(at("127.0.0.1"), now - std::chrono::seconds(100));
  places.take(at("127.0.1.1"), now - std::chrono::seconds(90));
  places.take(at("127.0.2.1"), now - std::chrono::seconds(80));
  places.letGo(at("127.0.0.1"), now);
  for (int flooded = 0; flooded < 200'000; ++flooded) {
    places.take(source(flooded), now);
    places.letGo(source(flooded), now);
  }
  EXPECT_EQ(places.remembered(), 2);  // The player's address and network.
  places.take(at("127.0.0.1"), now);
  EXPECT_EQ(Source{places.yielderTo(at("127.0.3.1"), now).address}.addressName(), "127.0.2.1");

  constexpr std::size_t kBound = 4 * SharedPlaces::kMostRemembered;  // Two books of networks and two of addresses.
  for (int held = 0; held < 20'000; ++held) {
    now += std::chrono::milliseconds(1);
    places.take(source(held), now - SharedPlaces::kComingIn);
    places.madeWay(source(held), SharedPlaces::Swap::kOfNetwork, now);
    places.letGo(source(held), now);
    ASSERT_LE(places.remembered(), kBound) << held;
  }
  EXPECT_GE(places.remembered(), 2 * SharedPlaces::kMostRemembered * 3 / 4);
  // The latest that made way still rests.
  places.take(source(0), now);
  EXPECT_TRUE(places.yielderTo(source(19'999), now).isOwn);
  // What they left goes a rest later; that they made way, once it is remembered no longer.
  places.forget(now + SharedPlaces::kRestAfterMakingWay);
  EXPECT_LE(places.remembered(), 2 * SharedPlaces::kMostRemembered);
  places.forget(now + SharedPlaces::kMadeWayRemembered);
  EXPECT_EQ(places.remembered(), 0);
}

class FullServer : public SmallServerTest {
 protected:
  static constexpr int kPlaces = 24;
  static constexpr int kCrowd = 30;

  void SetUp() override { start(kPlaces, kCrowd); }
  // The crowd's member of so many, of a network of its own: 127.1.0.1, then 127.1.1.1 and on.
  static std::uint32_t ofItsOwnNetwork(int member) { return 0x7F010001 + (static_cast<std::uint32_t>(member) << 8); }
  // So many of the crowd enter, each from a network of its own, from the first.
  void entersFromNetworksOfTheirOwn(std::vector<RawClient>& crowd, int members) {
    for (int member = 0; member < members; ++member) {
      crowd.emplace_back(from(ofItsOwnNetwork(member)));
      ASSERT_TRUE(enters(crowd.back(), fmt::format("crowd{:02}", member)));
    }
  }
  // Until the server has seen the connections that have closed go.
  void settle() {
    for (int turn = 0; turn < 20; ++turn) server->poll(1);
  }
  // The player in the game is still served, and the account that the newcomer made logs in on the connection that
  // made it; then all of them go, and the server sees them go.
  void expectBothStayedThenLeave(std::vector<RawClient>& crowd, RawClient& honest, RawClient& registering,
                                 const std::string& made) {
    EXPECT_TRUE(isServed(honest));
    registering.send(LoginRequest{made, "secret"});
    EXPECT_EQ(registering.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
    crowd.clear();
    honest = RawClient();
    registering = RawClient();
    settle();
  }
};

// Each crowd fills the server with players in the game and comes back as soon as it is ended: from one address of the
// honest player's own network, and from twelve addresses of another network. The honest player gets a place and keeps
// it, and so does a newcomer who registers; the crowd's own newcomers find no place, since none of their source makes
// way for them.
TEST_F(FullServer, LetsInAPlayerOfAnotherSourceBesideACrowdOfPlayersInTheGame) {
  for (const int addresses : {1, 12}) {
    SCOPED_TRACE(addresses);
    const auto hostOf = [&](int member) {
      return addresses == 1 ? kNeighbour : kOtherNetwork + 1 + member % addresses;
    };
    const auto comeBack = [&](RawClient& client, int member) {
      client = RawClient();
      settle();
      client = from(hostOf(member));
    };
    std::vector<RawClient> crowd;
    int entered = 0;
    for (int member = 0; member < kCrowd; ++member) {
      entered += enters(crowd.emplace_back(from(hostOf(member))), fmt::format("crowd{:02}", member));
    }
    ASSERT_EQ(entered, kPlaces);  // The rest were ended at once: nobody of their own source made way.

    RawClient honest = from(kHonestHost);
    ASSERT_TRUE(enters(honest, "annabel"));
    // The newest player of the address that holds most, the lowest of those that hold as many.
    const int newest = addresses == 1 ? kPlaces - 1 : addresses;
    EXPECT_TRUE(crowd[newest].isClosed());

    // One of the crowd goes and comes back to wait outside the game: it makes way before any player of its source.
    constexpr int kWaiting = 1;
    comeBack(crowd[kWaiting], kWaiting);
    crowd[kWaiting].send(LoginRequest{fmt::format("crowd{:02}", kWaiting), "secret"});
    ASSERT_EQ(crowd[kWaiting].await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
    RawClient registering = from(kHonestHost);
    registering.send(RegisterRequest{fmt::format("newcomer{}", addresses), "secret"});
    EXPECT_EQ(registering.await<RegisterReply>().value_or(RegisterReply{-1}).result, FLAG_ACC_CREATE_SUCC);
    EXPECT_TRUE(crowd[kWaiting].isClosed());

    for (int member = 0; member < kCrowd; ++member) {
      if (member < kPlaces && member != newest && member != kWaiting) {
        EXPECT_TRUE(isServed(crowd[member])) << member;
        continue;
      }
      comeBack(crowd[member], member);
      EXPECT_FALSE(enters(crowd[member], fmt::format("crowd{:02}", member))) << member;
    }
    expectBothStayedThenLeave(crowd, honest, registering, fmt::format("newcomer{}", addresses));
  }
  server->takeRefusals();
}

// A crowd spread over so many networks that each holds two places, or one, fills the server with players in the game
// and comes back as soon as it is ended, again and again. A player of a network of its own enters; beside it, where
// each network holds two, it registers from a second connection, and where each holds one, a newcomer of another
// home does. Each takes the place of one of the crowd and keeps it, and the crowd's comebacks take none back from
// them, nor from each other over and over.
TEST_F(FullServer, LetsInAPlayerBesideACrowdOfAsManyNetworksAsPlaces) {
  constexpr std::uint32_t kManyNetworks = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  for (const int networks : {kPlaces / 2, kPlaces}) {
    SCOPED_TRACE(networks);
    const auto hostOf = [&](int member) {
      return kManyNetworks + (static_cast<std::uint32_t>(member % networks) << 8) +
             static_cast<std::uint32_t>(member / networks);
    };
    std::vector<RawClient> crowd;
    for (int member = 0; member < kCrowd; ++member) {
      enters(crowd.emplace_back(from(hostOf(member))), fmt::format("crowd{:02}", member));
    }
    const auto crowdServed = [&] {
      int served = 0;
      for (RawClient& member : crowd) served += isServed(member);
      return served;
    };
    ASSERT_EQ(crowdServed(), kPlaces);

    RawClient honest = from(kHonestHost);
    ASSERT_TRUE(enters(honest, "annabel"));
    RawClient registering = from(networks == kPlaces ? kOtherNetwork + 1 : kHonestHost);
    registering.send(RegisterRequest{fmt::format("spread{}", networks), "secret"});
    EXPECT_EQ(registering.await<RegisterReply>().value_or(RegisterReply{-1}).result, FLAG_ACC_CREATE_SUCC);
    EXPECT_EQ(crowdServed(), kPlaces - 2);

    // An address of the crowd that holds none may take the place of another of its network that holds one, once: the
    // one that made way rests, and so the comebacks stop.
    for (int round = 0; round < 3; ++round) {
      int comeIn = 0;
      for (int member = 0; member < kCrowd; ++member) {
        if (isServed(crowd[member])) continue;
        crowd[member] = RawClient();
        settle();
        crowd[member] = from(hostOf(member));
        comeIn += enters(crowd[member], fmt::format("crowd{:02}", member));
      }
      EXPECT_LE(comeIn, round == 0 ? kCrowd - kPlaces : 0) << round;
    }
    EXPECT_EQ(crowdServed(), kPlaces - 2);
    expectBothStayedThenLeave(crowd, honest, registering, fmt::format("spread{}", networks));
  }
  server->takeRefusals();
}

// A crowd of as many networks as places, one each, fills the server and renews its connections every three seconds of
// the server's clock, each member closing its connection as it enters again on a fresh one from the same address. A
// player who comes in once it is full and keeps its one connection keeps its place for two rests and more, and so
// does a newcomer of another home who comes in later: the crowd's comebacks make way for each other. (Where the one
// whose place was taken longest ago made way, the player was ended as the rest of the network that made way for it
// was over, and once a minute after.)
TEST_F(FullServer, APlayerWhoKeepsItsConnectionStaysBesideACrowdThatRenewsItsOwn) {
  constexpr std::uint32_t kManyNetworks = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  const auto hostOf = [](int member) { return kManyNetworks + (static_cast<std::uint32_t>(member) << 8); };
  constexpr auto kRenewEvery = std::chrono::seconds(3);
  constexpr int kRounds = 2 * (SharedPlaces::kRestAfterMakingWay / kRenewEvery) + 1;
  constexpr int kNewcomerComesAt = kRounds / 4;
  netNow = std::chrono::steady_clock::now();
  RawClient honest;
  RawClient newcomer;
  std::vector<RawClient> crowd(kPlaces);
  int turnedAway = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    for (int member = 0; member < kPlaces; ++member) {
      crowd[member] = RawClient();
      crowd[member] = from(hostOf(member));
      turnedAway += !enters(crowd[member], fmt::format("crowd{:02}", member));
    }
    if (round == 0) {
      honest = from(kHonestHost);
      ASSERT_TRUE(enters(honest, "annabel"));
    }
    if (round == kNewcomerComesAt) {
      newcomer = from(kOtherNetwork + 1);
      ASSERT_TRUE(enters(newcomer, fmt::format("crowd{:02}", kCrowd - 1)));
    }
    ASSERT_TRUE(isServed(honest));
    if (round >= kNewcomerComesAt) {
      ASSERT_TRUE(isServed(newcomer));
    }
    *netNow += kRenewEvery;
  }
  // The crowd held all that it could: the one more of it, or the one that made way for the newcomer, found no place
  // in each round.
  EXPECT_GE(turnedAway, kRounds);
  server->takeRefusals();
}

// A crowd of networks of one place each, as many as places or more than twice as many, fills the server and holds
// still, every member that is ended coming back every five seconds of the server's clock. A player who comes in once
// it is full keeps its place for three rests and more, while those that made way, their rest over, take back the places
// of others of the crowd. (Where the one that began to hold last made way for any comeback, the player was ended as
// the rest of the network that made way for it was over, and then kept out a rest, again and again; where those that
// made way came back as newcomers that never had, the crowd of more than twice the places ended it as their rest ran
// out.)
TEST_F(FullServer, APlayerWhoCameAfterACrowdThatHoldsStillKeepsItsPlace) {
  constexpr std::uint32_t kManyNetworks = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  const auto hostOf = [](int member) { return kManyNetworks + (static_cast<std::uint32_t>(member) << 8); };
  constexpr auto kComesBackEvery = std::chrono::seconds(5);
  constexpr int kRounds = 3 * (SharedPlaces::kRestAfterMakingWay / kComesBackEvery) + 2;
  constexpr int kMost = 9 * kPlaces / 4;
  for (int member = kCrowd; member < kMost; ++member) {
    server->addAccount(fmt::format("crowd{:02}", member), "secret", Preset::kStarter, "");
  }
  netNow = std::chrono::steady_clock::now();
  for (const int members : {kPlaces, kMost}) {
    SCOPED_TRACE(members);
    std::vector<RawClient> crowd(members);
    for (int member = 0; member < members; ++member) {
      crowd[member] = from(hostOf(member));
      ASSERT_TRUE(enters(crowd[member], fmt::format("crowd{:02}", member)));
    }
    RawClient honest = from(kHonestHost);
    ASSERT_TRUE(enters(honest, "annabel"));
    int cameBack = 0;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(round);
      *netNow += kComesBackEvery;
      std::vector<int> out;
      for (int member = 0; member < members; ++member) {
        if (isServed(crowd[member])) continue;
        crowd[member] = RawClient();
        out.push_back(member);
      }
      settle();
      for (const int member : out) {
        crowd[member] = from(hostOf(member));
        cameBack += enters(crowd[member], fmt::format("crowd{:02}", member));
      }
      ASSERT_TRUE(isServed(honest));
    }
    // A comeback a rest at least, each taking the place of another of the crowd, which then rests in its turn.
    EXPECT_GE(cameBack, 3);
    crowd.clear();
    honest = RawClient();
    settle();
    *netNow += SharedPlaces::kMadeWayRemembered;  // The next crowd finds nothing remembered of this one.
  }
  server->takeRefusals();
}

// A crowd of as many networks as places, one place each, fills the server and holds still; a player comes in once it
// is full, and then networks new to the server come one a second, each entering, and the ended ones coming back: the
// player keeps its place however many come, at 24 places and at 512, the stream taking the places of its own latest.
// (Where the first of the swaps made way first once they held half of the networks, the player was ended as the
// twelfth of them came, at 24 places, and then kept out a rest.)
class FullServerBesideAStream : public FullServer {
 protected:
  void SetUp() override {}
  void playerStaysBesideAStream(int places) {
    const int streamed = places * 3 / 2;
    start(places, places + streamed);
    constexpr std::uint32_t kManyNetworks = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
    const auto hostOf = [](int member) { return kManyNetworks + (static_cast<std::uint32_t>(member) << 8); };
    netNow = std::chrono::steady_clock::now();
    std::vector<RawClient> crowd(static_cast<std::size_t>(places + streamed));
    for (int member = 0; member < places; ++member) {
      crowd[static_cast<std::size_t>(member)] = from(hostOf(member));
      ASSERT_TRUE(enters(crowd[static_cast<std::size_t>(member)], fmt::format("crowd{:02}", member)));
    }
    RawClient honest = from(kHonestHost);
    ASSERT_TRUE(enters(honest, "annabel"));
    for (int member = places; member < places + streamed; ++member) {
      *netNow += std::chrono::seconds(1);
      crowd[static_cast<std::size_t>(member)] = from(hostOf(member));
      enters(crowd[static_cast<std::size_t>(member)], fmt::format("crowd{:02}", member));
      if (member % 8 != 0) continue;
      ASSERT_TRUE(isServed(honest)) << "the player was ended as new network " << member - places + 1 << " came";
      if (member % std::max(8, places / 4) != 0) continue;
      for (int each = 0; each < member; ++each) {  // The ended come back.
        RawClient& again = crowd[static_cast<std::size_t>(each)];
        if (isServed(again)) continue;
        again = from(hostOf(each));
        enters(again, fmt::format("crowd{:02}", each));
      }
    }
    EXPECT_TRUE(isServed(honest));
    server->takeRefusals();
  }
};

TEST_F(FullServerBesideAStream, APlayerWhoCameAfterACrowdStaysAtFewPlaces) { playerStaysBesideAStream(kPlaces); }

TEST_F(FullServerBesideAStream, APlayerWhoCameAfterACrowdStaysAtTheServersPlaces) { playerStaysBesideAStream(512); }

// A player beside networks of one place each that keep coming, new to the server, the ended coming back as their rest
// runs out, for two rests and more of the server's clock, at 24 places and at 512: the player keeps its place whether
// it came in while a crowd of more than twice the places was still coming in, the rest of the crowd and a new network
// coming within its first second and then a new network each fifth second, or it was there before a crowd of one
// network fewer than the places, new networks coming each second, a twenty-fourth of the places a second, one after
// another. (Where the swaps that abound made way the latest first whatever their age, the one that came in while they
// did was ended by the next of the crowd that came; and where those that had made way and came back made way before
// them, each new network ended the one that came back, whose own comeback had taken the place of one that held its
// place otherwise, until none was left but the player.)
class FullServerBesideACrowdThatKeepsComing : public FullServer {
 protected:
  void SetUp() override {}
  static constexpr int kSeconds = 2 * SharedPlaces::kRestAfterMakingWay.count() + 10;
  // Whether the server has closed the connection, as it tells at once, without a request.
  static bool hasEnded(const RawClient& client) {
    pollfd peer{.fd = client.descriptor(), .events = POLLRDHUP};
    return ::poll(&peer, 1, 0) == 1 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  }
  // New networks that come one at a time, each alone, so long apart, the first so long after the player's entry, or
  // before it where less than none, as a stream already under way when the player comes; where `once`, only the first.
  struct LoneNetworks {
    std::chrono::milliseconds firstAfter;
    std::chrono::milliseconds every;
    bool once = false;
  };
  // Where the player comes among the crowd, the rest of it comes so long after the player (before it, where less
  // than none), and where not `streams`, no new network comes after them; where `aloneAfter` is given, the whole crowd
  // comes first, and the player comes alone so long after it, the stream coming as where the player was first, or as
  // `lone` networks where those are given.
  void playerStays(int places, bool playerFirst, std::chrono::milliseconds restOfTheCrowd = std::chrono::seconds(1),
                   bool streams = true, std::chrono::seconds aloneAfter = {},
                   std::optional<LoneNetworks> lone = std::nullopt) {
    const int crowd = playerFirst ? places - 1 : 9 * places / 4;
    // The stream's new networks come one at each tick, so many ticks a second, at each of its seconds.
    const int ticksASecond = std::max(1, places / kPlaces);
    const int streamEvery = playerFirst || aloneAfter.count() > 0 ? 1 : 5;  // Seconds.
    // Of the lone networks, how many have come by so long after the player's entry.
    const auto loneBy = [&](std::chrono::milliseconds since) {
      if (since < lone->firstAfter) return 0;
      return lone->once ? 1 : static_cast<int>((since - lone->firstAfter) / lone->every) + 1;
    };
    const int streamed = !streams ? 0
                         : lone   ? loneBy(std::chrono::seconds(kSeconds + 1))
                                  : ticksASecond * (kSeconds / streamEvery + 1);
    start(places, crowd + streamed);
    constexpr std::uint32_t kManyNetworks = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
    netNow = std::chrono::steady_clock::now();
    std::vector<RawClient> members(static_cast<std::size_t>(crowd + streamed));
    int come = 0;  // Of the crowd and then the stream, in order.
    const auto comeUpTo = [&](int last) {
      for (; come < last; ++come) {
        members[static_cast<std::size_t>(come)] = from(kManyNetworks + (static_cast<std::uint32_t>(come) << 8));
        enters(members[static_cast<std::size_t>(come)], fmt::format("crowd{:02}", come));
      }
    };
    const auto step = [&] { *netNow += std::chrono::seconds(1); };
    RawClient honest;
    const auto playerComes = [&] {
      honest = from(kHonestHost);
      ASSERT_TRUE(enters(honest, "annabel"));
    };
    if (playerFirst) playerComes();
    step();
    comeUpTo(places - (playerFirst ? 1 : 0));
    if (!playerFirst) {
      step();
      comeUpTo(2 * places);  // Swaps, until they hold half of the places, and then among themselves.
      // The rest of the crowd, which never held a place, within the player's first second or just before it.
      if (aloneAfter.count() > 0) {
        comeUpTo(crowd);
        const auto playerAt = *netNow + aloneAfter;
        // Those of a stream under way come before the player, each at its time.
        for (int each = 0; lone && lone->firstAfter + each * lone->every < std::chrono::milliseconds(0); ++each) {
          *netNow = playerAt + lone->firstAfter + each * lone->every;
          comeUpTo(crowd + each + 1);
        }
        *netNow = playerAt;
        playerComes();
        step();
      } else if (restOfTheCrowd < std::chrono::milliseconds(0)) {
        *netNow += std::chrono::seconds(1) + restOfTheCrowd;
        comeUpTo(crowd);
        *netNow -= restOfTheCrowd;
        playerComes();
      } else {
        step();
        playerComes();
        *netNow += restOfTheCrowd;
        comeUpTo(crowd);
      }
    }
    // Each ended member comes back as its rest runs out, and where it is turned away, two seconds later.
    constexpr int kNotOut = std::numeric_limits<int>::max();
    std::vector<int> backAt(members.size(), kNotOut);  // In ticks.
    const int rest = static_cast<int>(SharedPlaces::kRestAfterMakingWay.count()) * ticksASecond;
    int comebacks = 0;
    for (int tick = 0; tick < kSeconds * ticksASecond; ++tick) {
      const int second = tick / ticksASecond;
      SCOPED_TRACE(second);
      if (lone) {
        // The player came a second before the first tick.
        comeUpTo(crowd + std::min(streamed, loneBy(std::chrono::seconds(1) +
                                                   tick * std::chrono::milliseconds(1000) / ticksASecond)));
      } else if (streams && second % streamEvery == 0) {
        comeUpTo(std::min(come + 1, crowd + streamed));
      }
      for (int each = 0; each < come; ++each) {
        RawClient& member = members[static_cast<std::size_t>(each)];
        int& back = backAt[static_cast<std::size_t>(each)];
        if (back == kNotOut) {
          back = hasEnded(member) ? tick + rest : kNotOut;
        } else if (back <= tick) {
          member = from(kManyNetworks + (static_cast<std::uint32_t>(each) << 8));
          const bool isIn = enters(member, fmt::format("crowd{:02}", each));
          comebacks += isIn;
          back = isIn ? kNotOut : tick + 2 * ticksASecond;
        }
      }
      if (tick % ticksASecond == ticksASecond - 1) {
        ASSERT_TRUE(isServed(honest)) << "the player was ended " << second << " s into the stream";
      }
      *netNow += std::chrono::milliseconds(1000) / ticksASecond;
    }
    EXPECT_GT(comebacks, 0);  // The crowd's ended members took places back as their rest ran out.
    server->takeRefusals();
  }
};

TEST_F(FullServerBesideACrowdThatKeepsComing, APlayerWhoCameAmongItStaysAtFewPlaces) { playerStays(kPlaces, false); }

TEST_F(FullServerBesideACrowdThatKeepsComing, APlayerWhoCameAmongItStaysAtTheServersPlaces) { playerStays(512, false); }

// A player who comes within a crowd's burst of more than twice the places within two seconds, the rest of the crowd
// coming half a second before it, just after it, or half a second after it, and no new network after them, at 24
// places and at 512: the player keeps its place, the ended coming back as their rest runs out. (Where the swaps on
// their way in made way the latest first, the player was the latest of them, and the rest of the crowd coming with it
// or after it ended it at once.)
class FullServerBesideABurst : public FullServerBesideACrowdThatKeepsComing,
                               public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(FullServerBesideABurst, APlayerWhoCameWithinItStays) {
  const auto [places, restAfterMs] = GetParam();
  playerStays(places, false, std::chrono::milliseconds(restAfterMs), false);
}

INSTANTIATE_TEST_SUITE_P(TheRestBeforeWithAndAfterThePlayer, FullServerBesideABurst,
                         testing::Combine(testing::Values(24, 512), testing::Values(-500, 0, 500)));

// A player who comes alone once a crowd of more than twice the places has come, and then new networks one after
// another, one a second at 24 places and 21 at 512, faster than one each two seconds: the player keeps its place.
// (Where the latest swap past its coming in went first of all, the player was, two seconds on, while every one of
// those that came after it was still within its own.)
TEST_F(FullServerBesideACrowdThatKeepsComing, APlayerWhoCameAloneAfterItStaysAtFewPlaces) {
  playerStays(kPlaces, false, {}, true, std::chrono::seconds(3));
}

TEST_F(FullServerBesideACrowdThatKeepsComing, APlayerWhoCameAloneAfterItStaysAtTheServersPlaces) {
  playerStays(512, false, {}, true, std::chrono::seconds(3));
}

// A player who comes alone once a crowd of more than twice the places has come, beside new networks that each come
// alone, at 24 places and at 512: one ten seconds after the player, or one each fifth second since before the player,
// which came a second after one of them, or one a second since ten seconds before the player, which came within that
// stream: the player keeps its place. (Where the latest swap past its coming in went first of all, the player was, as
// the first new network came that was not within two seconds of it.)
class FullServerBesideLoneNetworks : public FullServerBesideACrowdThatKeepsComing,
                                     public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(FullServerBesideLoneNetworks, APlayerWhoCameAloneStays) {
  using std::chrono::milliseconds;
  const LoneNetworks kShapes[] = {
      {.firstAfter = milliseconds(10'000), .every = milliseconds(1), .once = true},
      {.firstAfter = milliseconds(-6'000), .every = milliseconds(5'000)},
      {.firstAfter = milliseconds(-9'500), .every = milliseconds(1'000)},
  };
  const auto [places, shape] = GetParam();
  playerStays(places, false, {}, true, std::chrono::seconds(12), kShapes[shape]);
}

INSTANTIATE_TEST_SUITE_P(OneLaterOneEachFifthSecondOrAStreamUnderWay, FullServerBesideLoneNetworks,
                         testing::Combine(testing::Values(24, 512), testing::Values(0, 1, 2)));

TEST_F(FullServerBesideACrowdThatKeepsComing, APlayerWhoWasThereBeforeItStaysAtFewPlaces) {
  playerStays(kPlaces, true);
}

TEST_F(FullServerBesideACrowdThatKeepsComing, APlayerWhoWasThereBeforeItStaysAtTheServersPlaces) {
  playerStays(512, true);
}

// A player in the game beside a crowd of three times as many networks as places, one connection each, that enter one
// after another and never come back: the player keeps its place, the crowd's later members taking each other's.
// (Where a place taken by a swap made way last, every place that the crowd held before its swaps began went one
// after another, and then the player's, whose network then rested a minute.)
TEST_F(FullServer, APlayerInTheGameStaysBesideNetworksOfOnePlaceEachThatKeepComing) {
  constexpr std::uint32_t kManyNetworks = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  constexpr int kMembers = 3 * kPlaces;
  for (int member = kCrowd; member < kMembers; ++member) {
    server->addAccount(fmt::format("crowd{:02}", member), "secret", Preset::kStarter, "");
  }
  RawClient honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  std::vector<RawClient> crowd;
  int entered = 0;
  for (int member = 0; member < kMembers; ++member) {
    const auto host = kManyNetworks + (static_cast<std::uint32_t>(member) << 8);
    entered += enters(crowd.emplace_back(from(host)), fmt::format("crowd{:02}", member));
    ASSERT_TRUE(isServed(honest)) << member;
  }
  EXPECT_EQ(entered, kMembers);
  int served = 0;
  for (RawClient& member : crowd) served += isServed(member);
  EXPECT_EQ(served, kPlaces - 1);
  // Of those that were there first, half kept their places.
  int firstServed = 0;
  for (int member = 0; member < kPlaces - 1; ++member) firstServed += isServed(crowd[member]);
  EXPECT_GE(firstServed, (kPlaces - 1) / 2);
  server->takeRefusals();
}

// A newcomer of a home of its own registers on the last place of a server that a crowd of one place a network holds,
// and while its password is being hashed, a newcomer of one more network comes: it swaps in for a member of the crowd,
// and the registration is answered. (Where the one that came last made way for a swap whatever it was doing, the
// registration's connection was ended before its answer.)
class FullServerOfSlowHashes : public FullServer {
 protected:
  // So that a registration's hash lasts many turns of the loop.
  void SetUp() override {
    start(kPlaces, kCrowd, [](ServerOptions& options) { options.passwordCost = 12; });
  }
};

TEST_F(FullServerOfSlowHashes, ARegistrationUnderWayIsNotEndedForASwap) {
  constexpr std::uint32_t kManyNetworks = 0x7F010001;
  const auto hostOf = [](int member) { return kManyNetworks + (static_cast<std::uint32_t>(member) << 8); };
  std::vector<RawClient> crowd;
  for (int member = 0; member < kPlaces - 1; ++member) {
    ASSERT_TRUE(enters(crowd.emplace_back(from(hostOf(member))), fmt::format("crowd{:02}", member)));
  }
  RawClient registering = from(kOtherNetwork + 1);
  registering.send(RegisterRequest{"newcomer", "secret"});
  for (int turn = 0; turn < 3; ++turn) server->poll(1);  // Read; its hash takes many turns more.
  RawClient swapping = from(hostOf(kPlaces - 1));
  EXPECT_TRUE(enters(swapping, fmt::format("crowd{:02}", kPlaces - 1)));
  EXPECT_EQ(registering.await<RegisterReply>().value_or(RegisterReply{-1}).result, FLAG_ACC_CREATE_SUCC);
  int served = 0;
  for (RawClient& member : crowd) served += isServed(member);
  EXPECT_EQ(served, kPlaces - 2);
  server->takeRefusals();
}

// Every place is a registration under way, each of a network of its own, as a crowd's that makes its accounts from
// many networks at once: a player's login still gets a place, one of them making way once none has had its chance.
TEST_F(FullServerOfSlowHashes, ALoginGetsAPlaceAmongRegistrationsUnderWay) {
  constexpr std::uint32_t kManyNetworks = 0x7F010001;
  std::vector<RawClient> crowd;
  for (int member = 0; member < kPlaces; ++member) {
    crowd.push_back(from(kManyNetworks + (static_cast<std::uint32_t>(member) << 8)));
    crowd.back().send(RegisterRequest{fmt::format("spread{:02}", member), "secret"});
  }
  for (int turn = 0; turn < 3; ++turn) server->poll(1);
  RawClient honest = from(kHonestHost);
  honest.send(LoginRequest{"annabel", "secret"});
  EXPECT_EQ(honest.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  int made = 0;
  for (RawClient& member : crowd) made += member.await<RegisterReply>().has_value();
  EXPECT_EQ(made, kPlaces - 1);
  server->takeRefusals();
}

// Every place is a registration under way, each of a network of its own, and connections that send nothing come from
// new networks all at once, past what the server takes on credit: the first wait on credit, the rest are closed, and
// every registration is answered. (Where a silent newcomer past the credit ended one under way, five went unanswered.)
TEST_F(FullServerOfSlowHashes, SilentNewcomersPastTheCreditEndNoRegistrationUnderWay) {
  netNow = std::chrono::steady_clock::now();  // None has had its chance yet, however long the hashes take.
  constexpr std::uint32_t kManyNetworks = 0x7F010001;
  std::vector<RawClient> crowd;
  for (int member = 0; member < kPlaces; ++member) {
    crowd.push_back(from(kManyNetworks + (static_cast<std::uint32_t>(member) << 8)));
    crowd.back().send(RegisterRequest{fmt::format("spread{:02}", member), "secret"});
  }
  for (int turn = 0; turn < 3; ++turn) server->poll(1);
  constexpr std::uint32_t kNewNetworks = 0x7F400001;  // 127.64.0.1, then 127.64.1.1 and on.
  std::vector<RawClient> silent;
  for (int network = 0; network < 8; ++network) {
    silent.push_back(RawClient::connecting(server->port(), kNewNetworks + (static_cast<std::uint32_t>(network) << 8)));
  }
  settle();
  int made = 0;
  for (RawClient& member : crowd) {
    made += member.await<RegisterReply>().value_or(RegisterReply{-1}).result == FLAG_ACC_CREATE_SUCC;
  }
  EXPECT_EQ(made, kPlaces);
  server->takeRefusals();
}

// A player who logs in again on a fresh connection, beside a crowd of one network more than the places left that holds
// its places still, keeps its standing: once the rest of the crowd's member that made way is over and it comes back,
// one of the crowd makes way for it, not the player. (Where a comeback within the rest made a source the first to go,
// the player was ended.)
TEST_F(FullServer, APlayerWhoLogsInAgainKeepsItsPlaceBesideACrowdOfOneNetworkMore) {
  constexpr std::uint32_t kManyNetworks = 0x7F010001;
  const auto hostOf = [](int member) { return kManyNetworks + (static_cast<std::uint32_t>(member) << 8); };
  netNow = std::chrono::steady_clock::now();
  RawClient honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  *netNow += std::chrono::seconds(5);
  std::vector<RawClient> crowd;
  for (int member = 0; member < kPlaces; ++member) {
    crowd.emplace_back(from(hostOf(member)));
    enters(crowd.back(), fmt::format("crowd{:02}", member));
  }
  ASSERT_TRUE(isServed(honest));
  int out = -1;
  for (int member = 0; member < kPlaces; ++member) out = isServed(crowd[member]) ? out : member;
  ASSERT_GE(out, 0);
  // The server's clock goes on by so long, the players that hold places beating their hearts all the while.
  const auto passes = [&](std::chrono::seconds time) {
    for (const auto until = *netNow + time; *netNow < until;) {
      *netNow += std::chrono::seconds(5);
      for (int member = 0; member < kPlaces; ++member) {
        if (member != out) {
          ASSERT_TRUE(isServed(crowd[member])) << member;
        }
      }
      ASSERT_TRUE(isServed(honest));
    }
  };
  passes(SharedPlaces::kRestAfterMakingWay / 2);
  honest = RawClient();
  settle();
  honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  passes(SharedPlaces::kRestAfterMakingWay / 2 + std::chrono::seconds(5));
  crowd[out] = from(hostOf(out));
  EXPECT_TRUE(enters(crowd[out], fmt::format("crowd{:02}", out)));
  EXPECT_TRUE(isServed(honest));
  int served = 0;
  for (RawClient& member : crowd) served += isServed(member);
  EXPECT_EQ(served, kPlaces - 1);
  server->takeRefusals();
}

// A player who was there before a crowd of networks of one place each logs in again, closing its old connection
// first, and one more of the crowd takes the place that it left before it comes back: its new connection is taken on
// credit and settles its place by a swap, twice within a rest, and then once more it takes the place that it left
// itself. A newcomer of a network of its own then takes the place of one of the crowd, not the player's. (Where the
// place that the settling took again counted as a comeback beside the one that the player made, its three logins
// again were five comebacks within a rest, and it renewed as a crowd does: the newcomer ended it.)
TEST_F(FullServer, APlayerWhoLogsInAgainOnCreditDoesNotRenew) {
  netNow = std::chrono::steady_clock::now();
  RawClient honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  std::vector<RawClient> crowd;
  ASSERT_NO_FATAL_FAILURE(entersFromNetworksOfTheirOwn(crowd, kPlaces - 1));
  int member = kPlaces - 1;
  for (int login = 0; login < 2; ++login) {
    SCOPED_TRACE(login);
    *netNow += std::chrono::seconds(25);
    honest = RawClient();
    settle();
    crowd.emplace_back(from(ofItsOwnNetwork(member)));
    ASSERT_TRUE(enters(crowd.back(), fmt::format("crowd{:02}", member++)));
    honest = from(kHonestHost);
    ASSERT_TRUE(enters(honest, "annabel"));
  }
  // Once more, taking the place that it left itself.
  *netNow += std::chrono::seconds(5);
  honest = RawClient();
  settle();
  honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  *netNow += std::chrono::seconds(5);
  RawClient newcomer = from(ofItsOwnNetwork(member));
  EXPECT_TRUE(enters(newcomer, fmt::format("crowd{:02}", member)));
  settle();
  EXPECT_TRUE(isServed(honest));
  server->takeRefusals();
}

// A player in the game on a full server logs in again making its new connection first, and the server takes that one
// before the old one's close has come: the new one waits for it, and its login, coming after the close, gets the
// place. A second connection of the address while its player is still there is turned away at its request as before,
// ending nobody. (Where the newcomer of an address whose only connection was its player's in the game was closed at
// once, the login again was turned away, and came in only at its next try.)
TEST_F(FullServer, APlayerWhoMakesItsNewConnectionFirstLogsInAgainAtTheFirstTry) {
  RawClient honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  std::vector<RawClient> crowd;
  ASSERT_NO_FATAL_FAILURE(entersFromNetworksOfTheirOwn(crowd, kPlaces - 1));
  RawClient second = from(kHonestHost);
  settle();
  second.send(LoginRequest{"annabel", "secret"});
  EXPECT_FALSE(second.await<LoginReply>().has_value());
  EXPECT_TRUE(isServed(honest));
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    RawClient fresh = from(kHonestHost);
    settle();  // Taken while the old one is still open.
    honest = std::move(fresh);
    ASSERT_TRUE(enters(honest, "annabel"));
  }
  int served = 0;
  for (RawClient& member : crowd) served += isServed(member);
  EXPECT_EQ(served, kPlaces - 1);
  server->takeRefusals();
}

// A player logs in again making its new connection first; before its login comes, its old one closes and the crowd
// that fills the rest of the server comes back on fresh connections; a silent newcomer of another network comes in the
// turn that the login is read. The login, which waited for that close, finds every other source's connections newer
// than itself: the silent one makes way for it, and it is answered. (Where it still waited for a player who had gone,
// it was ended unanswered.)
TEST_F(FullServer, ALoginAgainWhosePlayerWentMeanwhileIsAnsweredBesideACrowdThatCameBack) {
  RawClient honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  std::vector<RawClient> crowd;
  ASSERT_NO_FATAL_FAILURE(entersFromNetworksOfTheirOwn(crowd, kPlaces - 1));
  RawClient fresh = from(kHonestHost);
  settle();  // Taken while the old one is still open.
  honest = RawClient();
  settle();
  for (int member = 0; member < kPlaces - 1; ++member) {
    crowd[static_cast<std::size_t>(member)] = RawClient();
    settle();
    crowd[static_cast<std::size_t>(member)] = from(ofItsOwnNetwork(member));
    ASSERT_TRUE(enters(crowd[static_cast<std::size_t>(member)], fmt::format("crowd{:02}", member)));
  }
  fresh.send(LoginRequest{"annabel", "secret"});
  RawClient silent = RawClient::connecting(server->port(), ofItsOwnNetwork(kPlaces));
  EXPECT_EQ(fresh.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  int served = 0;
  for (RawClient& member : crowd) served += isServed(member);
  EXPECT_EQ(served, kPlaces - 1);
  server->takeRefusals();
}

// A player of a network whose other addresses fill the server, three places each, comes back at once time after time:
// its last visit's connections, closed but not yet read to their end, make way for it, and it enters and registers
// beside its own player in the game each time.
TEST_F(FullServer, APlayerWhoComesBackAtOnceTakesThePlacesOfItsOwnClosedConnections) {
  constexpr int kAddresses = kPlaces / 3;
  std::vector<RawClient> crowd;
  int entered = 0;
  for (int member = 0; member < kPlaces; ++member) {
    entered += enters(crowd.emplace_back(from(kNeighbour + member % kAddresses)), fmt::format("crowd{:02}", member));
  }
  ASSERT_EQ(entered, kPlaces);
  RawClient honest;
  RawClient registering;
  int comeIn = 0;
  int registered = 0;
  constexpr int kVisits = 5;
  for (int visit = 0; visit < kVisits; ++visit) {
    // Closed and come back before the server has had a turn.
    honest = RawClient();
    registering = RawClient();
    honest = from(kHonestHost);
    comeIn += enters(honest, "annabel");
    registering = from(kHonestHost);
    registering.send(RegisterRequest{fmt::format("comeback{}", visit), "secret"});
    registered += registering.await<RegisterReply>().value_or(RegisterReply{-1}).result == FLAG_ACC_CREATE_SUCC;
  }
  EXPECT_EQ(comeIn, kVisits);
  EXPECT_EQ(registered, kVisits);
  EXPECT_TRUE(isServed(honest));
  server->takeRefusals();
}

// Connections that send nothing, from many networks, while players of one network fill the server: those closed before
// the server takes them take no place, and those opened one after another make way among themselves, the first taken
// past the places until it asks; a player's login among them takes an empty one's place, and once none is left, a
// player's.
TEST_F(FullServer, EmptyConnectionsFromManyNetworksEndNoPlayerInTheGame) {
  std::vector<RawClient> players;
  for (int member = 0; member < kPlaces; ++member) {
    ASSERT_TRUE(enters(players.emplace_back(from(kOtherNetwork + 1 + member % 12)), fmt::format("crowd{:02}", member)));
  }
  constexpr std::uint32_t kManyNetworks = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  for (int batch = 0; batch < 2; ++batch) {
    for (std::uint32_t network = 0; network < 8; ++network) RawClient knock = from(kManyNetworks + (network << 8));
    server->poll(1);
  }
  std::vector<RawClient> empty;
  for (int network = 0; network < 2 * kPlaces; ++network) {
    empty.push_back(from(kManyNetworks + (static_cast<std::uint32_t>(network) << 8)));
    server->poll(1);
    if (network % 4 == 3) empty.erase(empty.begin());  // Some close again as others come.
    server->poll(1);
  }
  int ended = 0;
  for (RawClient& player : players) ended += !isServed(player);
  EXPECT_EQ(ended, 0);
  RawClient honest = from(kHonestHost);
  server->poll(1);
  EXPECT_TRUE(enters(honest, "annabel"));
  empty.clear();
  settle();
  RawClient registering = from(kHonestHost);
  registering.send(RegisterRequest{"beside", "secret"});
  EXPECT_EQ(registering.await<RegisterReply>().value_or(RegisterReply{-1}).result, FLAG_ACC_CREATE_SUCC);
  for (RawClient& player : players) ended += !isServed(player);
  EXPECT_EQ(ended, 1);
  server->takeRefusals();
}

// Connections that send nothing, from new networks, all come at once past what the server takes on credit, while
// players of as many networks as places fill it, the last of them one who has just logged in again: the first wait on
// credit, the rest are closed, and nobody in the game is ended. Once they are gone a player's login gets a place again.
TEST_F(FullServer, ABurstOfSilentConnectionsPastTheCreditEndsNobodyInTheGame) {
  std::vector<RawClient> players;
  ASSERT_NO_FATAL_FAILURE(entersFromNetworksOfTheirOwn(players, kPlaces - 1));
  RawClient honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  honest = RawClient();
  settle();
  honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  constexpr std::uint32_t kNewNetworks = 0x7F400001;  // 127.64.0.1, then 127.64.1.1 and on.
  for (const int burst : {5, 10}) {
    SCOPED_TRACE(burst);
    std::vector<RawClient> silent;
    for (int network = 0; network < burst; ++network) {
      silent.push_back(
          RawClient::connecting(server->port(), kNewNetworks + (static_cast<std::uint32_t>(network) << 8)));
    }
    settle();
    int ended = !isServed(honest);
    for (RawClient& player : players) ended += !isServed(player);
    EXPECT_EQ(ended, 0);
    silent.clear();
    settle();
  }
  RawClient second = from(kOtherNetwork + 1);
  EXPECT_TRUE(enters(second, "crowd29"));
  server->takeRefusals();
}

// A player's login that has come whole with its connection, among a burst of silent ones past what the server takes
// on credit while players of one network hold all places but one, has asked already: it takes the place of one of that
// network, which holds more than its share, and is answered, where the silent ones behind the credit are closed.
TEST_F(FullServer, ALoginThatCameWithItsConnectionAmongASilentBurstIsAnswered) {
  std::vector<RawClient> players;
  for (int member = 0; member < kPlaces - 1; ++member) {
    ASSERT_TRUE(enters(players.emplace_back(from(kOtherNetwork + 1 + member % 12)), fmt::format("crowd{:02}", member)));
  }
  RawClient honest = from(kHonestHost);
  ASSERT_TRUE(enters(honest, "annabel"));
  constexpr std::uint32_t kNewNetworks = 0x7F400001;  // 127.64.0.1, then 127.64.1.1 and on.
  std::vector<RawClient> silent;
  for (int network = 0; network < 10; ++network) {
    silent.push_back(RawClient::connecting(server->port(), kNewNetworks + (static_cast<std::uint32_t>(network) << 8)));
  }
  RawClient coming = from(kNewNetworks + (10u << 8));
  coming.send(LoginRequest{"crowd29", "secret"});
  EXPECT_EQ(coming.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  EXPECT_TRUE(isServed(honest));
  server->takeRefusals();
}

// A connection whose login has come and waits to be read as newcomers of its own address are taken in the same turn
// has not had its chance yet, though nothing of it has been read, however long ago the connection was taken: its
// chance counts from its reading. The quiet ones make way for the newcomers, and the login is answered. (Where the
// chance counted from the taking, a login that waited past it, as one does while the loop reads a crowd's requests
// first, was the first to make way, the one that came first.)
TEST_F(FullServer, ALoginWaitingToBeReadKeepsItsPlaceForNewcomersOfItsAddress) {
  for (const auto waited : {std::chrono::seconds(0), std::chrono::seconds(3)}) {
    SCOPED_TRACE(waited.count());
    netNow = std::chrono::steady_clock::now();
    RawClient first = from(kNeighbour);
    settle();
    std::vector<RawClient> quiet;
    for (int member = 1; member < kPlaces; ++member) quiet.push_back(from(kNeighbour));
    settle();
    *netNow += waited;
    first.send(LoginRequest{"crowd00", "secret"});
    std::vector<RawClient> newcomers;
    for (int newcomer = 0; newcomer < 3; ++newcomer) newcomers.push_back(from(kNeighbour));
    EXPECT_EQ(first.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
    EXPECT_TRUE(isServed(first));
    first = RawClient();
    quiet.clear();
    newcomers.clear();
    settle();
  }
  server->takeRefusals();
}

// The waits of the requests of connections that keep up are noted apart for sources within their share of the places:
// a player's beside those of a crowd of another network that holds half of them.
TEST_F(FullServer, NotesTheWaitsOfAPlayerWithinItsShareApartFromACrowdsAtIt) {
  std::vector<RawClient> crowd;
  for (int member = 0; member < kPlaces / 2; ++member) crowd.push_back(from(kOtherNetwork + 1));
  crowd[0].send(LoginRequest{"crowd00", "secret"});
  ASSERT_EQ(crowd[0].await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  RawClient honest = from(kHonestHost);
  honest.send(LoginRequest{"annabel", "secret"});
  ASSERT_EQ(honest.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  settle();
  const auto count = [](Step step) { return stepTimes().of(step).count.load(); };
  const auto keptUpBefore = count(Step::kKeptUpWait) + count(Step::kVouchedWait);
  const auto withinBefore = count(Step::kKeptUpWaitWithinShare);
  constexpr int kRequests = 3;
  for (int request = 0; request < kRequests; ++request) {
    crowd[0].send(GetRoleRequest{});
    honest.send(GetRoleRequest{});
    ASSERT_TRUE(crowd[0].await<GetRoleReply>());
    ASSERT_TRUE(honest.await<GetRoleReply>());
  }
  EXPECT_EQ(count(Step::kKeptUpWait) + count(Step::kVouchedWait) - keptUpBefore, 2 * kRequests);
  EXPECT_EQ(count(Step::kKeptUpWaitWithinShare) - withinBefore, kRequests);
  server->takeRefusals();
}

// A player's connection that waits in the listening socket's queue, its login sent, while the loop is busy: its wait
// there, and from its coming until its login is read, are noted, as neither is within any turn.
TEST_F(FullServer, NotesHowLongANewConnectionWaitedToBeTakenAndItsLoginToBeRead) {
  settle();
  auto& queued = stepTimes().of(Step::kQueuedWithinShare);
  auto& firstRead = stepTimes().of(Step::kFirstReadWithinShare);
  queued.mostMicros = 0;
  firstRead.mostMicros = 0;
  const auto queuedBefore = queued.count.load();
  RawClient honest = from(kHonestHost);
  honest.send(LoginRequest{"annabel", "secret"});
  constexpr auto kBusy = std::chrono::milliseconds(300);
  std::this_thread::sleep_for(kBusy);
  ASSERT_EQ(honest.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  EXPECT_EQ(queued.count - queuedBefore, 1);
  // The system counts in its own ticks, a few milliseconds each.
  const std::uint64_t leastMicros = microsOf(kBusy - std::chrono::milliseconds(20));
  EXPECT_GE(queued.mostMicros, leastMicros);
  EXPECT_GE(firstRead.mostMicros, leastMicros);
  EXPECT_LT(firstRead.mostMicros, microsOf(std::chrono::seconds(5)));
  server->takeRefusals();
}

// New accounts an hour count by address and by network: one client that makes all it may leaves its neighbours theirs,
// and a network whose addresses have made all that it may leaves every other network its own.
TEST_F(FullServer, EachSourceMakesNewAccountsOfItsOwnAllowance) {
  int made = 0;
  // The result of a registration of a new name from the host, on a connection of its own at each connection's limit.
  std::optional<RawClient> client;
  std::uint32_t clientHost = 0;
  int onClient = 0;
  const auto registers = [&](std::uint32_t host) {
    if (!client || clientHost != host || onClient == Limits::kRegistrationsPerConnection) {
      client.reset();
      client.emplace(from(host));
      clientHost = host;
      onClient = 0;
    }
    ++onClient;
    client->send(RegisterRequest{fmt::format("made{:04}", made++), "secret"});
    return client->await<RegisterReply>().value_or(RegisterReply{-1}).result == FLAG_ACC_CREATE_SUCC;
  };
  for (int account = 0; account < NewAccountsBySource::kPerAddress; ++account) ASSERT_TRUE(registers(kNeighbour));
  EXPECT_FALSE(registers(kNeighbour));
  EXPECT_TRUE(registers(kHonestHost));  // Of the same network.
  for (int account = 1; account < NewAccountsBySource::kPerAddress; ++account) ASSERT_TRUE(registers(kHonestHost));
  EXPECT_FALSE(registers(kHonestHost));
  // The network has made all that it may: another address of it makes its own few alone.
  for (int account = 0; account < NewAccountsBySource::kOwnPerAddress; ++account) {
    ASSERT_TRUE(registers(kNeighbour + 1));
  }
  EXPECT_FALSE(registers(kNeighbour + 1));
  EXPECT_TRUE(registers(kOtherNetwork + 1));
  server->takeRefusals();
}

// A crowd of many addresses of a network that spends all that the network may leaves each address of it its own few,
// and no more; a network of more addresses than an IPv4 network has gets so many addresses' few at most.
TEST(NewAccounts, ACrowdOfTheNetworkLeavesEachAddressItsOwnFew) {
  const auto address = [](const std::string& network, int host) {
    return sourceOf(*socketEnd(fmt::format("{}{}", network, host), 1));
  };
  struct Made {
    int made = 0;
    int refused = 0;
  };
  const auto make = [](NewAccountsBySource& accounts, const Source& source, int asked) {
    Made result;
    for (int attempt = 0; attempt < asked; ++attempt) {
      if (accounts.allows(source, 0)) {
        accounts.count(source, 0);
        ++result.made;
      } else {
        ++result.refused;
      }
    }
    return result;
  };
  constexpr int kOwn = NewAccountsBySource::kOwnPerAddress;
  NewAccountsBySource accounts;
  int crowdMade = 0;
  for (int round = 0; round < 10; ++round) {
    for (int host = 2; host < 202; ++host) crowdMade += make(accounts, address("10.0.0.", host), 1).made;
  }
  // The network's all, and then each crowd address's own few.
  EXPECT_EQ(crowdMade, NewAccountsBySource::kPerNetwork + 200 * kOwn);
  const Made honest = make(accounts, address("10.0.0.", 1), kOwn + 1);
  EXPECT_EQ(honest.made, kOwn);
  EXPECT_EQ(honest.refused, 1);
  EXPECT_EQ(make(accounts, address("10.0.1.", 1), 1).made, 1);  // Another network's are its own.
  // Once its own few are spent inside the hour, they come back only as the hour passes.
  EXPECT_FALSE(accounts.allows(address("10.0.0.", 1), NewAccountsBySource::kWindow / 2));
  EXPECT_TRUE(accounts.allows(address("10.0.0.", 1), NewAccountsBySource::kWindow + 1));

  NewAccountsBySource wide;
  int wideMade = 0;
  for (int host = 1; host < 400; ++host) wideMade += make(wide, address("2001:db8::", host), 10).made;
  EXPECT_EQ(wideMade, NewAccountsBySource::kPerNetwork + NewAccountsBySource::kOwnPerNetwork);
}

// Networks that each make all that they may spend the hour's shared room; past it, each other network makes a player's
// few of what is kept for them, and networks without end make no more than what is kept; the hour passing gives it
// back.
TEST(NewAccounts, NetworksThatSpendTheSharedRoomLeaveEachOtherNetworkAFew) {
  using Accounts = NewAccountsBySource;
  const auto at = [](int network, int host) {
    return sourceOf(*socketEnd(fmt::format("10.{}.{}.{}", network / 256, network % 256, host), 1));
  };
  const auto make = [](Accounts& accounts, const Source& source, int asked, double now = 0) {
    int made = 0;
    while (made < asked && accounts.allows(source, now)) {
      accounts.count(source, now);
      ++made;
    }
    return made;
  };
  Accounts accounts;
  int made = 0;
  for (int network = 0; network < 40; ++network) {
    for (int host = 1; host <= 2; ++host) made += make(accounts, at(network, host), Accounts::kPerAddress);
    // The shared room is spent by the first 25; each one after makes only a few, and one that spent its own none.
    if (network == 24) {
      EXPECT_EQ(made, Accounts::kShared);
    }
  }
  EXPECT_EQ(made, Accounts::kShared + 15 * Accounts::kFewPerNetwork);
  EXPECT_EQ(make(accounts, at(0, 3), 1),
            0);  // A spent network's other address, whose own few the hour has no room for.
  EXPECT_EQ(make(accounts, at(40, 1), Accounts::kPerAddress), Accounts::kFewPerNetwork);
  EXPECT_EQ(make(accounts, at(40, 2), 1), 0);  // Its few are its network's, not each address's.
  // Networks without end, each making its few, spend what is kept and no more.
  int fromMany = 0;
  for (int network = 41; network < 41 + 1000; ++network) fromMany += make(accounts, at(network, 1), 10);
  EXPECT_EQ(fromMany, Accounts::kKeptForFew - 16 * Accounts::kFewPerNetwork);
  EXPECT_EQ(make(accounts, at(5000, 1), 1), 0);
  EXPECT_EQ(make(accounts, at(5000, 1), 1, Accounts::kWindow / 2), 0);
  EXPECT_EQ(make(accounts, at(5000, 1), 1, Accounts::kWindow + 1), 1);
  EXPECT_EQ(make(accounts, at(0, 1), 1, Accounts::kWindow + 1), 1);
}

// Over the wire: a crowd of more networks than the shared room's, registering from two addresses of each until each is
// refused, leaves a newcomer of another network, and of the honest player's, its few.
TEST(NewAccountsOfTheHour, ACrowdOfManyNetworksThatSpendsTheHourLeavesANewcomerItsFew) {
  TempFolder home;
  LocalServer server(ServerOptions::quick(home.path()));
  const auto from = [&](std::uint32_t host) {
    return RawClient(
        server.port(), [&] { server.poll(); }, host);
  };
  constexpr int kNetworks = 26;
  constexpr int kPerConnection = Limits::kRegistrationsPerConnection;
  // 127.1.N.1 and 127.1.N.2.
  const auto hostOf = [](int address) {
    return 0x7F010000U | static_cast<std::uint32_t>(address / 2) << 8 | static_cast<std::uint32_t>(address % 2 + 1);
  };
  int named = 0;
  int made = 0;
  std::vector<bool> refused(2 * kNetworks, false);
  // In rounds, each address on a new connection asking for as many as a connection may at once, as a crowd does.
  for (bool asking = true; asking;) {
    asking = false;
    std::vector<std::pair<int, RawClient>> round;
    for (int address = 0; address < 2 * kNetworks; ++address) {
      if (refused[address]) continue;
      RawClient& client = round.emplace_back(address, from(hostOf(address))).second;
      for (int each = 0; each < kPerConnection; ++each) {
        client.send(RegisterRequest{fmt::format("crowd{:05}", named++), "secret"});
      }
    }
    for (auto& [address, client] : round) {
      for (int each = 0; each < kPerConnection; ++each) {
        const auto answer = client.await<RegisterReply>();
        ASSERT_TRUE(answer.has_value());
        if (answer->result == FLAG_ACC_CREATE_SUCC) {
          ++made;
        } else {
          refused[address] = true;
        }
      }
      asking = asking || !refused[address];
    }
  }
  EXPECT_EQ(made, NewAccountsBySource::kShared);
  const auto registers = [&](std::uint32_t host, const std::string& name) {
    RawClient client = from(host);
    client.send(RegisterRequest{name, "secret"});
    return client.await<RegisterReply>().value_or(RegisterReply{-1}).result == FLAG_ACC_CREATE_SUCC;
  };
  for (int each = 0; each < NewAccountsBySource::kFewPerNetwork; ++each) {
    EXPECT_TRUE(registers(kHonestHost, fmt::format("honest{}", each))) << each;
  }
  EXPECT_FALSE(registers(kNeighbour, "neighbour"));
  EXPECT_TRUE(registers(0x7F020001, "stranger"));  // 127.2.0.1, of a network of its own.
  EXPECT_FALSE(registers(hostOf(0), "crowdmore"));
  server.takeRefusals();
}

}  // namespace
}  // namespace stockade::server
