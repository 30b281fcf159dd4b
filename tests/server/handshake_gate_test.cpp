// The handshake gate's rules, by what it would have the system drop, with no flood and no socket behind it; and the
// program that it hands the system at its largest, on a socket of its own.
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "server/net/handshake_gate.h"
#include "server/net/sockets.h"

namespace stockade::server {
namespace {

using Clock = HandshakeGate::Clock;

// One window of the gate: each address brings so many newcomers, which open a visit or not, while the queue fills or
// not; then the window is looked at.
struct Window {
  std::vector<std::uint32_t> addresses;
  std::size_t each = 0;
  bool opensAVisit = false;
  bool isFilling = true;
};

std::size_t run(HandshakeGate& gate, const Window& window, Clock::time_point& now) {
  for (const std::uint32_t address : window.addresses) {
    for (std::size_t count = 0; count < window.each; ++count) gate.count(address, window.opensAVisit);
  }
  if (window.isFilling) gate.noteFilling();
  now += HandshakeGate::kWindow;
  return gate.look(now);
}

// Visits opened from the addresses' networks, booked at the next look.
void vouch(HandshakeGate& gate, const std::vector<std::uint32_t>& addresses, Clock::time_point& now) {
  for (const std::uint32_t address : addresses) gate.vouch(address >> 8);
  run(gate, {{}, 0, false, false}, now);
}

constexpr std::uint32_t kAddress = 0x7F000701;  // 127.0.7.1

// A source past the bound is gated only while the queue fills; newcomers that come with a login or a registration,
// as a crowd of players behind one router that comes back at once, count for a share of one each, so that only four
// times as many gate their source, and a flood that asks for nothing gets no such room.
TEST(HandshakeGate, GatesASourceThatBringsMoreThanPlayersWouldAndGivesRoomToThoseThatOpenVisits) {
  constexpr std::size_t kBound = HandshakeGate::kMostInAWindow;
  constexpr std::size_t kShares = HandshakeGate::kSharesOfSilent;
  struct Shape {
    const char* name;
    Window window;
    bool isGated;
  };
  const std::vector<Shape> shapes{
      {"silent, at the bound", {{kAddress}, kBound, false, true}, true},
      {"silent, under it", {{kAddress}, kBound - 1, false, true}, false},
      {"silent, the queue not filling", {{kAddress}, 100 * kBound, false, false}, false},
      {"opening visits, at the silent bound", {{kAddress}, kBound, true, true}, false},
      {"opening visits, just under their own", {{kAddress}, kBound * kShares - 1, true, true}, false},
      {"opening visits, at their own", {{kAddress}, kBound * kShares, true, true}, true},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    HandshakeGate gate(-1);
    Clock::time_point now = Clock::now();
    run(gate, {}, now);
    EXPECT_EQ(run(gate, shape.window, now), shape.isGated ? 1 : 0);
    EXPECT_EQ(gate.drops(kAddress), shape.isGated);
    EXPECT_FALSE(gate.drops(kAddress + 1));
  }
}

// The addresses of a /16 block, one in each of its first `networks` /24s.
std::vector<std::uint32_t> oneInEachNetwork(std::uint32_t block, std::size_t networks) {
  std::vector<std::uint32_t> addresses;
  for (std::uint32_t network = 0; network < networks; ++network) addresses.push_back(block << 16 | network << 8 | 1);
  return addresses;
}

// A flood from more sources than the gate holds one by one, each past the bound, has the blocks that hold most of
// them gated in their place, so that every source is gated: before, those past the thousandth went ungated and the
// system's queue filled. A player of another block still comes in, and so does one of a flooded block whose network
// opened a visit lately; one of a flooded block whose network has not come lately waits with the flood.
TEST(HandshakeGate, GatesTheBlocksOfAFloodFromMoreSourcesThanItHoldsOneByOneButNetworksThatOpenedVisits) {
  constexpr std::uint32_t kFirstBlock = 0x7F40;  // 127.64.0.0/16
  constexpr std::size_t kNetworksEach = 250;
  constexpr std::uint32_t kBlocks = 6;
  // In each block, beside the flood's networks, one that opened a visit a window before and one that never came.
  const auto ofEachBlock = [&](std::uint32_t network) {
    std::vector<std::uint32_t> addresses;
    for (std::uint32_t block = kFirstBlock; block < kFirstBlock + kBlocks; ++block) {
      addresses.push_back(block << 16 | network << 8 | 9);
    }
    return addresses;
  };
  const std::vector<std::uint32_t> vouched = ofEachBlock(251);
  const std::vector<std::uint32_t> strangers = ofEachBlock(252);
  constexpr std::uint32_t kOtherBlock = 0x7F000105;  // 127.0.1.5
  HandshakeGate gate(-1);
  Clock::time_point now = Clock::now();
  run(gate, {}, now);
  vouch(gate, vouched, now);
  // As many sources as it holds, then half as many again: 1,500 in all.
  std::vector<std::uint32_t> flood;
  for (const auto& [first, last] :
       {std::pair{kFirstBlock, kFirstBlock + 4}, std::pair{kFirstBlock + 4, kFirstBlock + kBlocks}}) {
    std::vector<std::uint32_t> comes;
    for (std::uint32_t block = first; block < last; ++block) {
      for (const std::uint32_t address : oneInEachNetwork(block, kNetworksEach)) comes.push_back(address);
    }
    EXPECT_GT(run(gate, {comes, HandshakeGate::kMostInAWindow, false, true}, now), 0);
    flood.insert(flood.end(), comes.begin(), comes.end());
  }
  EXPECT_LE(gate.gated(), HandshakeGate::kMostGated);
  std::size_t ungated = 0;
  for (const std::uint32_t address : flood) ungated += gate.drops(address) ? 0 : 1;
  EXPECT_EQ(ungated, 0) << "of " << flood.size() << " sources of the flood";
  EXPECT_FALSE(gate.drops(kOtherBlock));
  for (const std::uint32_t address : vouched) EXPECT_FALSE(gate.drops(address));
  EXPECT_GE(std::ranges::count_if(strangers, [&](std::uint32_t each) { return gate.drops(each); }), 2);
  // A source of another block that floods later is gated by itself, in the room that folding left.
  EXPECT_EQ(run(gate, {{kOtherBlock}, HandshakeGate::kMostInAWindow, false, true}, now), 1);
  EXPECT_TRUE(gate.drops(kOtherBlock));
  // Everything is let go within twice the longest first hold, though nothing else comes.
  now += 2 * HandshakeGate::kHeld + HandshakeGate::kWindow;
  run(gate, {{}, 0, false, false}, now);
  EXPECT_EQ(gate.gated(), 0);
  EXPECT_FALSE(gate.drops(flood.front()));
}

// The first networks of ten blocks from 127.64.0.0, an address of each past the bound while the queue fills, 1,118 in
// all: more than the gate holds one by one, so that it gates blocks in their place, the first among them, which holds
// most. Their other networks bring nothing.
constexpr std::uint32_t kFloodedBlocks = 10;
void floodTenBlocks(HandshakeGate& gate, Clock::time_point& now) {
  for (std::uint32_t first = 0x7F40; first < 0x7F40 + kFloodedBlocks; first += 2) {
    std::vector<std::uint32_t> comes;
    for (std::uint32_t block = first; block < first + 2; ++block) {
      for (const std::uint32_t address : oneInEachNetwork(block, block == 0x7F40 ? 128 : 110)) {
        comes.push_back(address);
      }
    }
    run(gate, {comes, HandshakeGate::kMostInAWindow, false, true}, now);
  }
}

// Only a visit opened vouches for a network, and a rogue's visits cannot shut a player's out of the book: it keeps the
// latest, and so many of a block. Before, a login's bytes alone vouched, whole or not, and the first 512 networks to
// come were kept while every later one was turned away, so that a rogue could fill it and then flood the player's
// block.
TEST(HandshakeGate, LetsThroughAFloodedBlockThePlayersWhoseVisitsCameLatestWhateverARogueVouchedBefore) {
  constexpr std::uint32_t kPlayer = 0x7F40FE09;    // 127.64.254.9, of the first flooded block.
  constexpr std::uint32_t kStranger = 0x7F40FD09;  // 127.64.253.9, of that block, never come.
  // Of each block, the networks from the first named on, so many, none of them flooding.
  const auto manyNetworks = [](std::uint32_t firstBlock, std::size_t blocks, std::uint32_t first, std::size_t each) {
    std::vector<std::uint32_t> addresses;
    for (std::uint32_t block = firstBlock; block < firstBlock + blocks; ++block) {
      for (std::uint32_t network = first; network < first + each; ++network) {
        addresses.push_back(block << 16 | network << 8 | 0x40);
      }
    }
    return addresses;
  };
  struct Shape {
    const char* name;
    std::vector<std::uint32_t> rogue;  // Networks whose visits came before the player's.
    bool playerOpened;                 // Or only sent a login's bytes.
    bool isLetThrough;
  };
  const std::vector<Shape> shapes{
      {"the player's visit", {}, true, true},
      {"a login's bytes only", {}, false, false},
      {"after the rogue's, from more networks than the book holds",
       manyNetworks(0x0A00, HandshakeGate::kMostVouched / 200 + 1, 0, 200), true, true},
      {"after the rogue's, from more networks of the block than the book keeps of one",
       manyNetworks(0x7F40, 1, 128, HandshakeGate::kMostVouchedOfABlock + 16), true, true},
      {"after the rogue's, from more networks of the flooded blocks than are let through",
       manyNetworks(0x7F40, kFloodedBlocks, 128, HandshakeGate::kMostVouchedOfABlock), true, true},
  };
  static_assert(kFloodedBlocks * HandshakeGate::kMostVouchedOfABlock > HandshakeGate::kMostLetThrough);
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    HandshakeGate gate(-1);
    Clock::time_point now = Clock::now();
    run(gate, {}, now);
    vouch(gate, shape.rogue, now);
    if (shape.playerOpened) {
      vouch(gate, {kPlayer}, now);
    } else {
      run(gate, {{kPlayer}, 1, true, false}, now);
    }
    floodTenBlocks(gate, now);
    ASSERT_TRUE(gate.drops(kStranger)) << "the player's block was not gated";
    EXPECT_EQ(gate.drops(kPlayer), !shape.isLetThrough);
  }
}

// A flood of sources spread one or a few to each block, where no block holds enough of them to stand for them, is
// gated as far as the gate holds, and no block is gated for it.
TEST(HandshakeGate, GatesNoBlockWhereNoneHoldsEnoughOfAFloodsSources) {
  HandshakeGate gate(-1);
  Clock::time_point now = Clock::now();
  run(gate, {}, now);
  std::vector<std::uint32_t> flood;
  for (std::uint32_t block = 0; block < 100; ++block) {
    for (const std::uint32_t address : oneInEachNetwork(0x0A00 + block, HandshakeGate::kLeastFolded - 1)) {
      flood.push_back(address);
    }
  }
  EXPECT_EQ(run(gate, {flood, HandshakeGate::kMostInAWindow, false, true}, now), HandshakeGate::kMostGated);
  EXPECT_FALSE(gate.drops(0x0A00C805)) << "a network of a block that held none of the gated was gated";
}

// At its largest, with as many gated as it holds, every block it folds and every network let through them, the
// program is one that the system takes.
TEST(HandshakeGate, HandsTheSystemAProgramThatItTakesAtItsLargest) {
  ListeningSocket listening(0);
  std::vector<std::string> said;
  const LogSink before = setLogSink([&said](std::string_view line) { said.emplace_back(line); });
  {
    HandshakeGate gate(listening.descriptor());
    Clock::time_point now = Clock::now();
    run(gate, {}, now);
    std::vector<std::uint32_t> vouched;
    for (std::uint32_t block = 0; block < 4; ++block) {
      for (const std::uint32_t address : oneInEachNetwork(0x0B00 + block, HandshakeGate::kMostVouched / 4)) {
        vouched.push_back(address);
      }
    }
    vouch(gate, vouched, now);
    // A flood that folds into the vouched networks' blocks, then as many sources as it holds that fold nowhere.
    std::vector<std::uint32_t> folded;
    for (std::uint32_t block = 0; block < 4; ++block) {
      for (const std::uint32_t address : oneInEachNetwork(0x0B00 + block, 255)) folded.push_back(address | 0x80);
    }
    run(gate, {folded, HandshakeGate::kMostInAWindow, false, true}, now);
    std::vector<std::uint32_t> spread;
    for (std::uint32_t block = 0; block < HandshakeGate::kMostGated / 10; ++block) {
      for (const std::uint32_t address : oneInEachNetwork(0x0C00 + block, 10)) spread.push_back(address);
    }
    run(gate, {spread, HandshakeGate::kMostInAWindow, false, true}, now);
    EXPECT_EQ(gate.gated(), HandshakeGate::kMostGated);
  }
  setLogSink(before);
  EXPECT_THAT(said, testing::Not(testing::Contains(testing::HasSubstr("cannot gate"))));
}

}  // namespace
}  // namespace stockade::server
