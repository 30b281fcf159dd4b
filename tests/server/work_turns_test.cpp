// Slow work is taken in turns by whose it is, so that one who posts again and again keeps nobody else's waiting.
#include <gmock/gmock.h>

#include <atomic>
#include <bit>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "protocol/battle/battle_result_packets.h"
#include "server/net/loopback_peers.h"
#include "server/net/refight_workers.h"
#include "server/net/secret_workers.h"
#include "server/net/sources.h"
#include "server/net/step_times.h"
#include "server/net/turns.h"
#include "server/net/work_threads.h"

namespace stockade::server {
namespace {

using testing::ElementsAre;

TEST(TakingTurns, TakesWhoeverWasServedLongestAgoAndAmongEqualsWhatCameFirst) {
  TakingTurns<int> turns;
  for (const int job : {1, 2, 3}) turns.push("rogue", job);
  turns.push("honest", 10);
  std::vector<int> taken{turns.pop(), turns.pop()};
  turns.push("honest", 11);
  turns.push("late", 20);
  while (!turns.empty()) taken.push_back(turns.pop());
  EXPECT_THAT(taken, ElementsAre(1, 10, 20, 2, 11, 3));
}

// After a start, when nobody has been charged yet, the owner's side of an account goes ahead of a crowd of accounts
// that came before it; once charged for it, an owner who logs in again and again goes behind them as anyone would.
TEST(TakingTurns, WhatGoesAheadGoesBeforeThoseWhoHaveCostAsMuchAndNotBeforeThoseWhoCostLess) {
  TakingTurns<int> turns;
  for (const int job : {1, 2, 3}) turns.push(fmt::format("crowd{}", job), job);
  turns.push("owner", 10, true);
  EXPECT_EQ(turns.pop(), 10);
  turns.charge("owner", 1000);
  turns.push("owner", 11, true);
  turns.push("crowd4", 4);
  std::vector<int> taken;
  while (!turns.empty()) taken.push_back(turns.pop());
  EXPECT_THAT(taken, ElementsAre(1, 2, 3, 4, 11));
}

// One vouched for within the last minute, such as an account whose claim a fight upheld, goes before a crowd of
// others who have each cost less, and among those vouched for the cheapest still goes first; once the minute has
// passed, the vouched-for take turns by cost with the rest again.
TEST(TakingTurns, ThoseVouchedForGoBeforeAllOthersForAMinute) {
  TakingTurns<int> turns;
  const auto start = TakingTurns<int>::Clock::now();
  turns.charge("honest", 30'000, start);
  turns.vouchFor("honest", start);
  turns.charge("other", 10'000, start);
  turns.vouchFor("other", start);
  for (const int job : {1, 2, 3}) turns.push(fmt::format("crowd{}", job), job);
  turns.push("honest", 10);
  turns.push("other", 20);
  std::vector<int> taken;
  while (!turns.empty()) taken.push_back(turns.pop(start));
  EXPECT_THAT(taken, ElementsAre(20, 10, 1, 2, 3));

  const auto later = start + TakingTurns<int>::kMemory * 2;
  turns.charge("honest", 30'000, later);
  turns.push("crowd1", 1);
  turns.push("honest", 10);
  EXPECT_EQ(turns.pop(later), 1);
}

// A vouching is for what the vouched work weighed: a crowd each of which had one light job vouched for, and each of
// whose accounts has cost less than an owner vouched for again and again, puts a job that weighs more than its vouching
// behind the owner's of its usual weight, and goes by cost with those never vouched for, behind a newcomer who has
// cost nothing, whether or not its vouching stands for it within its twice; one whose job weighs what held goes before
// the newcomer, but after the owner whom its vouching covers twice over; the owner's own job that weighs more than
// twice all that vouched for it within the minute goes by cost too.
TEST(TakingTurns, AVouchingStandsForWorkOfUpToTwiceItsWeight) {
  TakingTurns<int> turns;
  const auto start = TakingTurns<int>::Clock::now();
  for (int raid = 0; raid < 3; ++raid) {
    turns.charge("honest", 10'000, start);
    turns.vouchFor("honest", start, 100);
  }
  for (const int rogue : {1, 2, 4}) {
    turns.charge(fmt::format("rogue{}", rogue), 10'000, start);
    turns.vouchFor(fmt::format("rogue{}", rogue), start, 100);
  }
  turns.push("rogue1", 1, true, 201);
  turns.push("rogue2", 2, true, 200);
  turns.push("rogue4", 4, true, 100);
  turns.push("fresh", 3, true, 10);
  turns.push("honest", 10, true, 110);
  std::vector<int> taken;
  while (!turns.empty()) taken.push_back(turns.pop(start));
  EXPECT_THAT(taken, ElementsAre(10, 4, 3, 1, 2));

  turns.push("rogue1", 1, true, 201);
  turns.push("honest", 11, true, 601);
  EXPECT_EQ(turns.pop(start), 1);
}

// A crowd each of which had two raids upheld, covered twice over as a veteran is, and whose claim was then found
// false, claims again within the minute: its vouching buys it no rank beside the veteran, nor beside a newcomer's first
// raid, however little each of its accounts has cost, and it holds no thread kept for good standing.
TEST(TakingTurns, AVouchingBuysNoRankForWorkOfAnOwnerFoundFalseWithinTheMinute) {
  const auto start = TakingTurns<int>::Clock::now();
  TakingTurns<int> turns;
  turns.rankFirstWorkApart();
  for (int rogue = 1; rogue <= 4; ++rogue) {
    const std::string name = fmt::format("rogue{}", rogue);
    turns.charge(name, 1'000, start);
    for (int raid = 0; raid < 2; ++raid) turns.vouchFor(name, start, 100);
    turns.findFalse(name, start);
    turns.push(name, rogue, true, 100);
  }
  turns.charge("veteran", 30'000, start);
  for (int raid = 0; raid < 2; ++raid) turns.vouchFor("veteran", start, 100);
  turns.push("veteran", 10, true, 100);
  turns.charge("newcomer", 30'000, start);
  turns.push("newcomer", 20, true, 100);
  std::vector<int> taken;
  while (!turns.empty()) taken.push_back(turns.pop(start));
  EXPECT_THAT(taken, ElementsAre(10, 20, 1, 2, 3, 4));
  for (int rogue = 1; rogue <= 4; ++rogue) turns.push(fmt::format("rogue{}", rogue), rogue, true, 100);
  EXPECT_FALSE(turns.hasGoodStanding(start));
}

// Where first work ranks apart, as the fights' turns rank it, a newcomer's first raid, which its reports of the battle
// under way have cost more than each of a crowd's accounts cost, goes before all that no vouching covers, and takes
// every other turn beside the claims that a vouching covers, once or twice over, as a crowd each of which had two
// raids of one size held and claims one of that size would send; on those turns a raider whose one raid held, and who
// has cost less than each of the crowd, goes next, before the crowd's claims that its vouching covers twice over. An
// owner found false is no newcomer, and goes after all the rest; one whose job does not go ahead, such as a long log,
// is no newcomer either.
TEST(TakingTurns, AFirstRaidTakesEveryOtherTurnBesideClaimsThatAVouchingCovers) {
  const auto start = TakingTurns<int>::Clock::now();
  const auto crowdOf = [&](TakingTurns<int>& turns) {
    for (int rogue = 1; rogue <= 6; ++rogue) {
      const std::string name = fmt::format("rogue{}", rogue);
      turns.charge(name, 10'000, start);
      turns.vouchFor(name, start, 100);
      if (rogue > 3) turns.vouchFor(name, start, 100);  // Twice over.
    }
    for (int rogue = 1; rogue <= 6; ++rogue) turns.push(fmt::format("rogue{}", rogue), rogue, true, 100);
    turns.charge("found false", 0, start);
    turns.findFalse("found false", start);
    turns.push("found false", 30, true, 10);
    turns.push("long log", 40, false, 10);
    turns.charge("first", 50'000, start);
    turns.push("first", 50, true, 10);
    turns.charge("held once", 5'000, start);
    turns.vouchFor("held once", start, 100);
    turns.push("held once", 60, true, 100);
  };
  const auto takenFrom = [&](TakingTurns<int>& turns) {
    std::vector<int> taken;
    while (!turns.empty()) taken.push_back(turns.pop(start));
    return taken;
  };
  TakingTurns<int> apart;
  apart.rankFirstWorkApart();
  crowdOf(apart);
  EXPECT_THAT(takenFrom(apart), ElementsAre(4, 50, 5, 60, 6, 1, 2, 3, 40, 30));
  // A raider whose raid held goes before a crowd of newcomers on the turns that are not theirs.
  TakingTurns<int> newcomers;
  newcomers.rankFirstWorkApart();
  newcomers.charge("held once", 5'000, start);
  newcomers.vouchFor("held once", start, 100);
  for (const int fresh : {1, 2}) newcomers.push(fmt::format("fresh{}", fresh), fresh, true, 100);
  newcomers.push("held once", 60, true, 100);
  EXPECT_THAT(takenFrom(newcomers), ElementsAre(60, 1, 2));
  // Turns that rank no first work apart, such as those of the hashes, go by cost as they did.
  TakingTurns<int> plain;
  crowdOf(plain);
  EXPECT_THAT(takenFrom(plain), ElementsAre(4, 5, 6, 60, 1, 2, 3, 40, 50, 30));
}

// Among jobs of one rank, where each comes from counts before what its owner has cost: a crowd of accounts of one
// source, each of which has cost less than a player of another, takes its source's turn and then waits for the
// player's, whether the crowd and a veteran are all covered twice over by raids of one size, or the crowd's claims and
// a newcomer's are all first raids and the newcomer's reports of its battle have cost it more. A rank still goes
// before any source's turn, and an owner found false goes after all the rest, whatever its source.
TEST(TakingTurns, AmongOneRankTheSourcesTakeTurnsBeforeWhatEachHasCost) {
  const auto start = TakingTurns<int>::Clock::now();
  struct Case {
    const char* name;
    std::uint64_t crowdVouched;  // Twice, or never.
    std::uint64_t playerVouched;
  };
  for (const Case& shape : {Case{"veteran", 100, 200}, Case{"newcomer", 0, 0}}) {
    SCOPED_TRACE(shape.name);
    TakingTurns<int> turns;
    turns.rankFirstWorkApart();
    // Jobs below 10 are the crowd's, of one source; 10 and on each of a source of its own.
    std::map<int, std::uint64_t> servedAt;
    std::uint64_t served = 0;
    const auto sourceOf = [](int job) { return job < 10 ? 0 : job; };
    const auto roundOf = [&](const int& job) { return TakingTurns<int>::Round{servedAt[sourceOf(job)], 0, 0}; };
    for (int rogue = 1; rogue <= 4; ++rogue) {
      const std::string name = fmt::format("rogue{}", rogue);
      for (int raid = 0; raid < 2 && shape.crowdVouched > 0; ++raid) turns.vouchFor(name, start, shape.crowdVouched);
      turns.push(name, rogue, true, 100);
    }
    turns.charge("player", 50'000, start);
    for (int raid = 0; raid < 2 && shape.playerVouched > 0; ++raid)
      turns.vouchFor("player", start, shape.playerVouched);
    turns.push("player", 10, true, 100);
    turns.findFalse("found false", start);
    turns.push("found false", 20, true, 100);
    turns.push("long log", 30, false, 100);  // Of a newcomer too, but no first raid.
    std::vector<int> taken;
    while (!turns.empty()) {
      const int job = turns
                          .takeAmong(
                              start, false, [](const int&) { return true; }, roundOf)
                          ->job;
      servedAt[sourceOf(job)] = ++served;
      taken.push_back(job);
    }
    EXPECT_THAT(taken, ElementsAre(1, 10, 2, 3, 4, 30, 20));
  }
}

// Where the newest is taken apart, every other take of a rank in good standing goes to the newest job, of every weight
// on one such take and of the weights that wait in turn, by their doublings, on the next: a player whose source was
// served just now, its first raid sent after a burst of first raids of its weight of a crowd each of a source of its
// own, which the sources' turns alone would all take first, waits on those takes only for a heavier job sent after it
// and a lighter one; the crowd's go on the sources' takes and the newest's in turn. Work out of good standing, such as
// a newcomer's long logs, keeps the sources' turns and its arrival on every take.
TEST(TakingTurns, TakenNewestApartAPlayerWaitsForNoneOfABurstOfManySourcesOfItsWeightSentBeforeIt) {
  const auto start = TakingTurns<int>::Clock::now();
  const auto takenFrom = [&](bool takesNewestApart) {
    TakingTurns<int> turns;
    turns.rankFirstWorkApart();
    if (takesNewestApart) turns.takeNewestApart();
    // Each job is of a source of its own; the player's, 10, was served just now.
    std::map<int, std::uint64_t> servedAt{{10, 1}};
    std::uint64_t served = 1;
    const auto roundOf = [&](const int& job) { return TakingTurns<int>::Round{servedAt[job], 0, 0}; };
    for (int rogue = 1; rogue <= 6; ++rogue) turns.push(fmt::format("rogue{}", rogue), rogue, true, 10);
    turns.push("lighter", 8, true, 3);
    turns.push("player", 10, true, 10);
    turns.push("heavier", 7, true, 100);
    turns.push("long log", 40, false, 10);
    turns.push("longer log", 41, false, 10);
    std::vector<int> taken;
    while (!turns.empty()) {
      const int job = turns
                          .takeAmong(
                              start, false, [](const int&) { return true; }, roundOf)
                          ->job;
      servedAt[job] = ++served;
      taken.push_back(job);
    }
    return taken;
  };
  EXPECT_THAT(takenFrom(false), ElementsAre(1, 2, 3, 4, 5, 6, 8, 7, 10, 40, 41));
  EXPECT_THAT(takenFrom(true), ElementsAre(1, 7, 2, 8, 3, 10, 4, 6, 5, 40, 41));
}

// However a crowd of many sources, each new to the turns, weighs its first raids beside a player's, lighter or
// heavier, of one weight or spread over every doubling, sent before the player's, the player waits for one or three of
// its jobs, and not for every source's, nor for one of each weight: taken by the sources' turns alone, it waits for all
// of them. What the crowd sends while the player's waits goes before it on the newest's takes, on those of the
// weights in turn no more than four of each weight, and what came before the player's, pushed after it, is older all
// the same.
TEST(TakingTurns, TakenNewestApartAPlayerWaitsForAFewOfACrowdOfManySourcesOfAnyWeight) {
  constexpr int kCrowd = 300;
  // Weights of so many doublings, each lighter than a player's of `kHeavy`, which the round of the weights comes to
  // after all of them.
  constexpr std::uint64_t kHeavy = 1 << 20;
  const auto spreadOver = [](int doublings) {
    std::vector<std::uint64_t> weighs;
    for (int doubling = 1; doubling <= doublings; ++doubling) weighs.push_back(kHeavy >> doubling);
    return weighs;
  };
  struct Case {
    const char* crowd;
    std::vector<std::uint64_t> weighs;  // Of the crowd's jobs, in turn.
    bool isBefore;                      // Whether the crowd's jobs were pushed before the player's.
    std::uint64_t playerWeighs;
    int mostBefore;           // Of the crowd's jobs taken before the player's.
    bool cameBefore = false;  // Whether, pushed after it, they came before it, as claims read after a player's.
  };
  const std::vector<Case> cases{
      {"of the player's weight", {1'000}, true, 1'000, 1},
      {"of a little under half its weight", {490}, true, 1'000, 3},
      {"of a tenth of its weight", {100}, true, 1'000, 3},
      {"of twice its weight and more", {2'500}, true, 1'000, 3},
      {"of five weights, light and heavy", {30, 120, 490, 2'000, 9'000}, true, 1'000, 9},
      {"heavier, after it", {2'500}, false, 1'000, 3},
      {"of many weights, after it", {30, 120, 490, 2'000, 9'000}, false, 1'000, 15},
      {"of its weight, pushed after it but come before it", {1'000}, false, 1'000, 1, true},
      {"spread over 8 doublings", spreadOver(8), true, kHeavy, 3},
      {"spread over 15 doublings", spreadOver(15), true, kHeavy, 3},
      {"spread over 15 doublings, pushed after it but come before it", spreadOver(15), false, kHeavy, 3, true},
      // Sent while the player's waits, each of the lighter weights goes before it on those weights' takes, four
      // jobs a weight, which together cost less than four fights such as the player's.
      {"spread over 15 lighter doublings, after it", spreadOver(15), false, kHeavy, 4 * 15 + 3},
      {"spread over 4 heavier doublings, after it",
       {kHeavy * 2, kHeavy * 4, kHeavy * 8, kHeavy * 16},
       false,
       kHeavy,
       3},
  };
  const auto start = TakingTurns<int>::Clock::now();
  for (const Case& row : cases) {
    for (const bool takesNewestApart : {false, true}) {
      TakingTurns<int> turns;
      turns.rankFirstWorkApart();
      if (takesNewestApart) turns.takeNewestApart();
      // Each rogue is a source of its own, never served; the player's was served just now.
      std::map<int, std::uint64_t> servedAt{{-1, 1}};
      std::uint64_t served = 1;
      const auto roundOf = [&](const int& job) { return TakingTurns<int>::Round{servedAt[job], 0, 0}; };
      const auto pushCrowd = [&] {
        for (int rogue = 0; rogue < kCrowd; ++rogue) {
          turns.push(fmt::format("rogue{}", rogue), rogue, true, row.weighs[rogue % row.weighs.size()],
                     row.cameBefore ? std::optional(start - std::chrono::seconds(1) + std::chrono::milliseconds(rogue))
                                    : std::nullopt);
        }
      };
      if (row.isBefore) pushCrowd();
      turns.push("player", -1, true, row.playerWeighs, row.cameBefore ? std::optional(start) : std::nullopt);
      if (!row.isBefore) pushCrowd();
      int before = 0;
      for (;; ++before) {
        const int job = turns
                            .takeAmong(
                                start, false, [](const int&) { return true; }, roundOf)
                            ->job;
        if (job == -1) break;
        servedAt[job] = ++served;
      }
      if (takesNewestApart) {
        EXPECT_LE(before, row.mostBefore) << row.crowd;
      } else if (row.isBefore || row.cameBefore) {
        EXPECT_EQ(before, kCrowd) << row.crowd;
      }
    }
  }
}

// The fights' own turns, as their pool takes them: first raids taken newest apart, and between those takes the
// sources' turns, which each job joins as it comes (`SourceTurns::roundFrom`). A player whose network was served just
// now sends a first raid, and a crowd of many networks, each job of an account of its own, sends first raids after
// it: two at once and then one after each take, as long as the player's waits. Whatever they weigh beside the
// player's and over however many networks, the player's waits for a few of them, where by the turns that put every
// network that was served longer ago first it waits for one of each of the crowd's networks. A burst sent before it
// alone is passed over as before; where the crowd sends both from networks new to the turns, the player waits for
// one of them and one on the newest's takes beside it, as such networks take one turn between them: however many
// blocks or networks the crowd holds, whether they are of the player's own block, and whether what it sends after
// comes from them or from as many networks apart. Were each block and network given a turn of its own as it came,
// the player would wait for one job of each that had work waiting as its own came, and one beside each.
TEST(TakingTurns, AFirstRaidWaitsForAFewOfWhatACrowdOfManyNetworksSendsAfterIt) {
  using Clock = SourceTurns::Clock;
  struct Job {
    bool isPlayers = false;
    Source source;
    Clock::time_point came;
  };
  constexpr std::uint64_t kPlayerWeighs = 1 << 10;
  struct Shape {
    const char* crowd;
    int networks;
    std::uint64_t weighs;  // Of each job of the crowd's that comes after the player's.
    int burst;             // Jobs sent before the player's, over the crowd's networks in turn.
    bool sendsAfter;
    int mostBefore;               // Of the crowd's jobs taken before the player's.
    bool isBurstSpread = true;    // Whether the burst is spread over 16 doublings, or of the player's weight.
    bool isAfterApart = false;    // Whether what it sends after comes from as many other networks of its own.
    bool isBlockEach = true;      // Whether each of its networks is of a block of its own, or of a few blocks.
    bool isIpv6 = false;          // Whether its networks are /64s of one /48, where they are of a few blocks.
    bool isPlayersBlock = false;  // Whether its networks are of the player's own block, 10.4.0.0/16.
  };
  std::vector<Shape> shapes;
  for (const int networks : {10, 100, 300}) {
    for (const std::uint64_t weighs : {kPlayerWeighs, kPlayerWeighs / 10, kPlayerWeighs / 3, kPlayerWeighs * 2}) {
      shapes.push_back({"after it", networks, weighs, 0, true, 1});
    }
    shapes.push_back({"a burst before it", networks, kPlayerWeighs, 300, false, 3});
    // Where it sends both, its networks are strangers to the turns, each with its first job of the minute, which take
    // one turn between them beside the player's network, served just now: the first of them to come and one on the
    // newest's takes, whether each network is a block of its own, of a few blocks, /64s of one /48, or of the
    // player's own block.
    shapes.push_back({"a burst before it and its weight after", networks, kPlayerWeighs, 300, true, 3});
    shapes.push_back(
        {"its weight before it and after, from networks apart", networks, kPlayerWeighs, 300, true, 3, false, true});
    shapes.push_back(
        {"its weight before and after, of a few blocks", networks, kPlayerWeighs, 300, true, 3, false, false, false});
    shapes.push_back({"its weight before and after, from networks apart of a few blocks", networks, kPlayerWeighs, 300,
                      true, 3, false, true, false});
    shapes.push_back({"its weight before and after, of /64s of one /48", networks, kPlayerWeighs, 300, true, 3, false,
                      false, false, true});
    if (networks < 256) {
      shapes.push_back({"its weight before and after, of the player's own block", networks, kPlayerWeighs, 300, true, 3,
                        false, false, false, false, true});
    }
  }
  // Of 10.0.0.0/16 and on where its networks are of a few blocks, 256 to a block; else each of a block of its own,
  // from 11.0.0.0/16 on. The player's is 10.4.255.0/24.
  constexpr int kPlayersNetwork = 4 * 256 + 255;
  const auto networkOf = [](int network, bool isBlockEach, bool isIpv6 = false) {
    Source source;
    if (isIpv6) {  // 2001:db8:0:N::1, of 2001:db8::/48.
      source.address = {
          0x20, 0x01, 0x0d, 0xb8, 0, 0, static_cast<std::uint8_t>(network >> 8), static_cast<std::uint8_t>(network)};
      source.address[15] = 1;
      source.network = source.address;
      std::fill(source.network.begin() + 8, source.network.end(), 0);
      return source;
    }
    source.address = {0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0xff,
                      0xff,
                      static_cast<std::uint8_t>(isBlockEach ? 11 + (network >> 8) : 10),
                      static_cast<std::uint8_t>(isBlockEach ? network : network >> 8),
                      static_cast<std::uint8_t>(isBlockEach ? 0 : network),
                      1};
    source.network = source.address;
    source.network[15] = 0;
    return source;
  };
  const Source playersNetwork = networkOf(kPlayersNetwork, false);
  for (const Shape& shape : shapes) {
    for (const auto& [joinsAsItComes, isNewestsTakeNext] :
         {std::pair{true, false}, std::pair{true, true}, std::pair{false, false}, std::pair{false, true}}) {
      SCOPED_TRACE(fmt::format("{}, {} networks, weighing {}, joined as it comes: {}, the newest's take next: {}",
                               shape.crowd, shape.networks, shape.weighs, joinsAsItComes, isNewestsTakeNext));
      TakingTurns<Job> turns;
      turns.rankFirstWorkApart();
      turns.takeNewestApart();
      SourceTurns sources;
      auto now = Clock::now();
      const auto tick = [&] { return now += std::chrono::microseconds(1); };
      sources.waits(playersNetwork);
      sources.served(playersNetwork, tick());
      sources.done(playersNetwork);
      sources.upheld(playersNetwork.network, kPlayerWeighs, now);
      int accounts = 0;
      const auto send = [&](std::uint64_t weighs, bool isAfter = false) {
        const int network = accounts % shape.networks + (isAfter && shape.isAfterApart ? shape.networks : 0) +
                            (shape.isPlayersBlock ? kPlayersNetwork - 255 : 0);
        const Job job{false, networkOf(network, shape.isBlockEach && !shape.isPlayersBlock, shape.isIpv6), tick()};
        sources.waits(job.source);
        turns.push(fmt::format("rogue{}", accounts++), job, true, weighs, job.came);
      };
      const auto roundOf = [&](const Job& job) {
        if (joinsAsItComes) return sources.roundFrom(job.source, job.came);
        const auto [network, address] = sources.roundOf(job.source);
        return TakingTurns<Job>::Round{0, network, address};
      };
      const auto takeNext = [&] {
        now += std::chrono::milliseconds(1);
        auto taken = turns.takeAmong(
            now, false, [](const Job&) { return true; }, roundOf);
        if (taken) {
          sources.served(taken->job.source, now);
          sources.done(taken->job.source);
        }
        return taken;
      };
      // One job taken before, so that the takes' turn comes to the newest's first.
      if (isNewestsTakeNext) {
        send(kPlayerWeighs);
        takeNext();
      }
      for (int job = 0; job < shape.burst; ++job) {
        send(shape.isBurstSpread ? std::uint64_t{2} << (job % 16) : kPlayerWeighs);
      }
      const Job players{true, playersNetwork, tick()};
      sources.waits(playersNetwork);
      turns.push("player", players, true, kPlayerWeighs, players.came);
      for (int job = 0; job < 2 && shape.sendsAfter; ++job) send(shape.weighs, true);
      int before = 0;
      for (;; ++before) {
        ASSERT_LT(before, 10'000);
        const auto taken = takeNext();
        ASSERT_TRUE(taken);
        if (taken->job.isPlayers) break;
        if (shape.sendsAfter) send(shape.weighs, true);
      }
      if (joinsAsItComes) {
        EXPECT_LE(before, shape.mostBefore);
      } else if (shape.burst == 0 && shape.weighs == kPlayerWeighs) {
        EXPECT_GE(before, shape.networks);
      }
    }
  }
}

// The fights' own turns, as their pool takes them, each fight's outcome told a few takes after it was taken, as it
// ends on another thread. A crowd of a /16 each keeps its blocks before the turns as it can: a claim of each found
// false, a cheap one that held, or both, half a minute before; then it claims falsely, at the raider's weight, two
// claims a block before the raider's first raid and then one after each take while it waits, each claim of an
// account of its own, from the networks of its blocks that sent those or from networks of them new to the turns.
// Whether the raider's network is known by a raid of its weight that held, or a stranger, it waits for a few of the
// crowd's fights: a block whose work was found false within the minute has no turn of its own, its networks' work
// goes after all others', and what is cheap that held gives a block no turn for claims that cost more. Where a fight
// found false made a block known, the raider waited for one claim of each block in every shape, known or a stranger.
// Where nothing of the crowd's blocks was found false within the minute, they are strangers as the raider is, told
// apart from it by nothing but when they came: a stranger waits for the first claim of each block sent before it,
// which finds the block false for a minute, and a known raider for a few.
TEST(TakingTurns, ARaidWaitsForAFewOfACrowdOfBlocksThatClaimFalselyBesideClaimsThatHold) {
  using Clock = SourceTurns::Clock;
  struct Job {
    bool isPlayers = false;
    Source source;
    Clock::time_point came;
  };
  constexpr int kBlocks = 233;
  constexpr std::uint64_t kWeighs = 1 << 10;
  constexpr std::uint64_t kCheap = 2;
  constexpr int kInFlight = 4;  // Takes between a fight's take and its outcome.
  struct Shape {
    const char* crowd;
    bool hadFalse;      // A claim of each block found false before.
    bool hadCheapHeld;  // A cheap claim of each block that held before, after the false one where both.
    bool isFresh;       // Whether its claims come from networks of its blocks new to the turns.
  };
  constexpr int kFew = 3 + kInFlight;
  const std::vector<Shape> shapes{
      {"a claim a block found false", true, false, false},
      {"a claim a block found false, then fresh networks", true, false, true},
      {"a cheap claim a block that held", false, true, false},
      {"a cheap claim a block that held, then fresh networks", false, true, true},
      {"a false claim and a cheap one that held a block", true, true, false},
      {"a false claim and a cheap one that held a block, then fresh networks", true, true, true},
  };
  const auto sourceOf = [](int block, int network) {
    Source source;
    source.address = {0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0xff,
                      0xff,
                      11,
                      static_cast<std::uint8_t>(block),
                      static_cast<std::uint8_t>(network),
                      1};
    source.network = source.address;
    source.network[15] = 0;
    return source;
  };
  Source player;
  player.address = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 4, 255, 1};
  player.network = player.address;
  player.network[15] = 0;
  for (const Shape& shape : shapes) {
    for (const bool isPlayerKnown : {true, false}) {
      SCOPED_TRACE(fmt::format("{}, the raider's network known: {}", shape.crowd, isPlayerKnown));
      TakingTurns<Job> turns;
      turns.rankFirstWorkApart();
      turns.takeNewestApart();
      SourceTurns sources;
      auto now = Clock::now();
      const auto tick = [&] { return now += std::chrono::microseconds(1); };
      int accounts = 0;
      std::vector<int> networkOfBlock(kBlocks, 0);
      const auto send = [&](int block, std::uint64_t weighs) {
        const Job job{false, sourceOf(block, shape.isFresh ? ++networkOfBlock[block] : 0), tick()};
        sources.waits(job.source);
        turns.push(fmt::format("rogue{}", accounts++), job, true, weighs, job.came);
      };
      std::deque<std::pair<std::string, Job>> inFlight;
      const auto takeNext = [&] {
        now += std::chrono::milliseconds(1);
        auto taken = turns.takeAmong(
            now, false, [](const Job&) { return true; },
            [&](const Job& job) { return sources.roundFrom(job.source, job.came, kWeighs); });
        if (!taken) return taken;
        sources.served(taken->job.source, now, kWeighs);
        if (!taken->job.isPlayers) inFlight.emplace_back(taken->whose, taken->job);
        if (inFlight.size() > kInFlight) {
          sources.done(inFlight.front().second.source);
          turns.findFalse(inFlight.front().first, now, inFlight.front().second.source.network);
          sources.refuted(inFlight.front().second.source.network, now);
          inFlight.pop_front();
        }
        return taken;
      };
      // Half a minute before: what each block had taken, and found so.
      for (int block = 0; block < kBlocks; ++block) {
        const Source source = sourceOf(block, 0);
        if (shape.hadFalse) {
          sources.waits(source);
          sources.served(source, tick());
          sources.done(source);
          sources.refuted(source.network, now);
        }
        if (shape.hadCheapHeld) {
          sources.waits(source);
          sources.served(source, tick(), kCheap);
          sources.done(source);
          sources.upheld(source.network, kCheap, now);
        }
      }
      if (isPlayerKnown) {
        sources.waits(player);
        sources.served(player, tick());
        sources.done(player);
        sources.upheld(player.network, kWeighs, now);
      }
      now += std::chrono::seconds(30);
      for (int job = 0; job < 2 * kBlocks; ++job) send(job % kBlocks, kWeighs);
      const Job players{true, player, tick()};
      sources.waits(player);
      turns.push("player", players, true, kWeighs, players.came);
      int after = 0;
      for (int job = 0; job < 2; ++job) send(after++ % kBlocks, kWeighs);
      int before = 0;
      for (;; ++before) {
        ASSERT_LT(before, 10'000);
        const auto taken = takeNext();
        ASSERT_TRUE(taken);
        if (taken->job.isPlayers) break;
        send(after++ % kBlocks, kWeighs);
      }
      EXPECT_LE(before, !shape.hadFalse && !isPlayerKnown ? kBlocks + kFew : kFew);
    }
  }
}

// Those whose work is dropped before it is taken, such as the checks of connections that have ended, let go of their
// places in the turns, as those whose work is done do: a crowd of them neither fills the memory nor slows the taking
// of the next job.
TEST(TakingTurns, ForgetsThoseWhoseWorkIsDroppedAsThoseWhoseWorkIsDone) {
  TakingTurns<int> turns;
  constexpr int kOwners = 3'000;
  for (int owner = 0; owner < kOwners; ++owner) turns.push(std::to_string(owner), owner);
  turns.push("honest", -1);
  EXPECT_EQ(turns.eraseIf([](int job) { return job >= 0; }), static_cast<std::size_t>(kOwners));
  EXPECT_EQ(turns.remembered(), 1U);
  ASSERT_EQ(turns.size(), 1U);
  EXPECT_EQ(turns.pop(), -1);
  EXPECT_EQ(turns.remembered(), 0U);
}

// A costly job under way lends its thread, in its pauses, to the lighter jobs in good standing that wait, the lightest
// first and among those of one doubling the first to come, which are done before it ends: what a crowd sends after a
// light job, of its weight or heavier, is lent the thread after it. One of the costly job's own doubling, or of an
// owner whose work was found false, waits for it to end, and a job that was lent the thread lends it to none.
TEST(LentThreads, AJobUnderWayLendsItsThreadToLighterWorkInGoodStandingThatWaits) {
  constexpr std::uint64_t kHeavy = 1 << 20;
  const auto lighterThan = [](std::uint64_t weighs) {
    return [weighs](const std::uint64_t&, std::uint64_t waiting) {
      return std::bit_width(waiting) < std::bit_width(weighs);
    };
  };
  std::promise<void> heavyTaken;
  std::promise<void> othersPosted;
  std::shared_future<void> posted = othersPosted.get_future().share();
  WorkThreads<std::uint64_t, std::uint64_t>* pool = nullptr;
  std::mutex mutex;
  std::vector<std::uint64_t> done;
  std::vector<bool> lentOn;  // Whether the job, in its own pause, lent the thread to any.
  WorkThreads<std::uint64_t, std::uint64_t> threads(1, [&](std::uint64_t& job) {
    const std::uint64_t weighs = job / 10;
    bool lent = false;
    if (job == kHeavy * 10) {
      posted.wait();
      while (pool->lendTo(lighterThan(weighs)) > std::chrono::steady_clock::duration::zero()) lent = true;
    } else {
      lent = pool->lendTo(lighterThan(weighs)) > std::chrono::steady_clock::duration::zero();
    }
    const std::scoped_lock lock(mutex);
    done.push_back(job);
    lentOn.push_back(lent);
    return job;
  });
  pool = &threads;
  threads.observeTaking([&, first = true](const std::uint64_t&, const std::string&, auto) mutable {
    if (std::exchange(first, false)) heavyTaken.set_value();
  });
  // Each job is ten times what it weighs, and a little more to tell those of one weight apart.
  threads.post(1, kHeavy * 10, false, "crowd", true, {}, 0, kHeavy);
  heavyTaken.get_future().wait();
  threads.findFalse("rogue");
  threads.post(2, 2 * 10, false, "newcomer", true, {}, 0, 2);
  threads.post(3, 4 * 10, false, "rogue", true, {}, 0, 4);
  threads.post(4, kHeavy * 10 + 1, false, "crowd2", true, {}, 0, kHeavy);
  threads.post(5, 8 * 10, false, "crowd3", true, {}, 0, 8);
  threads.post(6, 3 * 10, false, "crowd4", true, {}, 0, 3);
  othersPosted.set_value();
  std::size_t taken = 0;
  while ((taken += threads.takeDone().size()) < 6) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(done.size(), 6U);
  EXPECT_THAT(std::vector(done.begin(), done.begin() + 4), ElementsAre(20, 30, 80, kHeavy * 10));
  EXPECT_THAT(std::vector(lentOn.begin(), lentOn.begin() + 4), ElementsAre(false, false, false, true));
}

// What a measured account's job lent its thread for is told apart from its own work, which leaves it out: a verdict
// that waited for the fights it lent its thread to shows that wait among its steps.
TEST(LentThreads, WhatAMarkedJobLentItsThreadForIsToldBesideItsOwnWork) {
  using Pool = WorkThreads<int, int>;
  constexpr auto kLentWork = std::chrono::milliseconds(40);
  const auto microsOf = [](Step step) { return stepTimes().of(step).micros.load(); };
  std::promise<void> raiderTaken;
  std::promise<void> othersPosted;
  std::shared_future<void> posted = othersPosted.get_future().share();
  Pool* pool = nullptr;
  Pool threads(
      1,
      [&](int& job) {
        if (job == 1) {
          raiderTaken.set_value();
          posted.wait();
          pool->lendTo([](const int&, std::uint64_t) { return true; });
        } else {
          std::this_thread::sleep_for(kLentWork);
        }
        return job;
      },
      Pool::Timed{.waiting = Step::kFightWait,
                  .working = Step::kFight,
                  .markedWaiting = Step::kMarkedFightWait,
                  .markedWorking = Step::kMarkedFight,
                  .lent = Step::kLentFight,
                  .markedLent = Step::kMarkedFightLent});
  pool = &threads;
  markAccount(stepTimes(), "raider");
  const std::uint64_t ownBefore = microsOf(Step::kMarkedFight);
  const std::uint64_t lentBefore = microsOf(Step::kMarkedFightLent);
  threads.post(1, 1, false, "raider", true, {}, 0, 8);
  raiderTaken.get_future().wait();
  threads.post(2, 2, false, "crowd", true, {}, 0, 1);
  othersPosted.set_value();
  std::size_t done = 0;
  while ((done += threads.takeDone().size()) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  markAccount(stepTimes(), "");
  const auto lentMicros = static_cast<std::uint64_t>(std::chrono::microseconds(kLentWork).count());
  EXPECT_GE(microsOf(Step::kMarkedFightLent) - lentBefore, lentMicros);
  EXPECT_LT(microsOf(Step::kMarkedFight) - ownBefore, lentMicros);
}

// One work thread, held at job 0 until released, that notes the order in which it takes its jobs.
class HeldThread : public testing::Test {
 protected:
  HeldThread()
      : threads_(1, [this](int& job) {
          if (job == 0) released_.wait();
          const std::scoped_lock lock(mutex_);
          order_.push_back(job);
          return job;
        }) {}

  // Lets the first job go and answers the keys of the first `count` jobs done, in the order that they were done.
  std::vector<std::uint64_t> releaseAndAwait(std::size_t count) {
    release_.set_value();
    std::vector<std::uint64_t> done;
    while (done.size() < count) {
      for (const auto& [key, result] : threads_.takeDone()) done.push_back(key);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done;
  }

  std::vector<int> order() {
    const std::scoped_lock lock(mutex_);
    return order_;
  }

  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  std::mutex mutex_;
  std::vector<int> order_;
  WorkThreads<int, int> threads_;
};

// With the one thread held at its first job, what a rogue's account posts meanwhile takes turns with another
// account's single job.
TEST_F(HeldThread, TakesTheWorkThatWaitsInTurnsByWhoseItIs) {
  // Whether or not the thread has taken the first job yet, it is first in its turn.
  threads_.post(0, 0, false, "first");
  for (const int job : {1, 2, 3}) threads_.post(job, job, false, "rogue");
  threads_.post(10, 10, false, "honest");
  EXPECT_THAT(releaseAndAwait(5), ElementsAre(0, 1, 10, 2, 3));
}

// Urgent work goes before the rest and takes turns by whose it is too, so that an owner who logs in again and again
// keeps another owner's login waiting for one of its checks, not for all of them; and work that nobody waits for any
// longer, such as the check of a connection that has ended, is dropped before a thread takes it.
TEST_F(HeldThread, TakesUrgentWorkInTurnsTooAndDropsWhatNobodyWaitsFor) {
  threads_.post(0, 0, true, "storm");
  for (const int job : {1, 2, 3}) threads_.post(job, job, true, "storm");
  threads_.post(20, 20, false, "stranger");
  threads_.post(10, 10, true, "owner");
  EXPECT_TRUE(threads_.drop(2));
  EXPECT_FALSE(threads_.drop(2));
  EXPECT_FALSE(threads_.drop(99));
  EXPECT_EQ(threads_.pending(), 5);
  EXPECT_THAT(releaseAndAwait(5), ElementsAre(0, 10, 1, 3, 20));
  EXPECT_EQ(threads_.pending(), 0);
  EXPECT_THAT(order(), ElementsAre(0, 10, 1, 3, 20));
}

// What is charged beside the work counts as its work's time does: accounts whose claims their fights refuted, each
// charged a thread's whole minute, wait behind one whose honest fights have held a thread for most of the minute,
// however many they are.
TEST_F(HeldThread, AChargeBesideTheWorkPutsItsOwnerBehindThoseWhoseWorkCostLess) {
  constexpr std::uint64_t kRefuted = std::chrono::microseconds(TakingTurns<int>::kMemory).count();
  threads_.post(0, 0, false, "first");
  threads_.charge("honest", kRefuted * 9 / 10);
  for (const int job : {1, 2, 3}) {
    threads_.charge(fmt::format("rogue{}", job), kRefuted);
    threads_.post(job, job, false, fmt::format("rogue{}", job));
  }
  threads_.post(10, 10, false, "honest");
  EXPECT_THAT(releaseAndAwait(5), ElementsAre(0, 10, 1, 2, 3));
}

// Two threads, one of them kept for work in good standing, whose jobs below 0 hold their thread until released.
class KeptThread : public testing::Test {
 protected:
  KeptThread()
      : threads_(
            2,
            [this](int& job) {
              if (job < 0) {
                ++held_;
                released_.wait();
              }
              return job;
            },
            {}, 1) {}
  ~KeptThread() override { release_.set_value(); }

  // Whether the job is done within the time, with the rest held meanwhile.
  bool isDoneSoon(std::uint64_t key, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
      for (const auto& [done, result] : threads_.takeDone()) {
        if (done == key) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void awaitHeld(int count) {
    while (held_ < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  std::atomic<int> held_ = 0;
  WorkThreads<int, int> threads_;
};

// Accounts whose claims were found false hold one thread at most, however many of them wait; the other stays for
// work in good standing: that of an account vouched for, or a job that goes ahead (a short log) of one that nobody has
// vouched for yet and whose claims hold. A long log of an account never vouched for, a job that weighs more than twice
// what vouched for its account, or any job of one found false within the minute, vouched for or not, waits for the
// thread that the rest holds.
TEST_F(KeptThread, TheRestHoldsAllButOneThreadAndWorkInGoodStandingTakesTheOther) {
  for (const int rogue : {1, 2, 3}) {
    threads_.findFalse(fmt::format("rogue{}", rogue));
    threads_.post(static_cast<std::uint64_t>(rogue), -rogue, false, fmt::format("rogue{}", rogue));
  }
  awaitHeld(1);
  struct Case {
    std::string whose;
    bool isVouched;
    bool isFalse;
    bool goesAhead;
    bool takesTheKeptThread;
    std::uint64_t weighs = 0;  // Against the vouching's 1.
  };
  const std::vector<Case> cases{
      {"first raid", false, false, true, true},
      {"vouched long log", true, false, false, true},
      {"vouched short log", true, false, true, true},
      {"unvouched long log", false, false, false, false},
      {"vouched but false", true, true, true, false},
      {"false short log", false, true, true, false},
      {"vouched short log past its vouching", true, false, true, false, 3},
  };
  std::uint64_t key = 100;
  for (const Case& tried : cases) {
    if (tried.isVouched) threads_.vouchFor(tried.whose);
    if (tried.isFalse) threads_.findFalse(tried.whose);
    threads_.post(++key, 0, false, tried.whose, tried.goesAhead, {}, 0, tried.weighs);
    EXPECT_EQ(isDoneSoon(key, tried.takesTheKeptThread ? std::chrono::seconds(10) : std::chrono::milliseconds(50)),
              tried.takesTheKeptThread)
        << tried.whose;
    threads_.drop(key);
  }
  EXPECT_EQ(held_, 1);  // The other rogues wait, and so do the jobs of the rest above.
}

// Of four threads, three kept, the rest holds one however much of it waits, and urgent work takes the other three:
// as the hashes are shared, so that accounts checked past their share of the minute take one core at most.
TEST(KeptThreads, TheRestHoldsOneOfFourAndUrgentWorkTakesTheOthers) {
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<int> held = 0;
  const auto heldWithin = [&](int count, std::chrono::milliseconds within) {
    for (const auto until = std::chrono::steady_clock::now() + within;
         held < count && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return held.load();
  };
  {
    WorkThreads<int, int> threads(
        4,
        [&](int& job) {
          ++held;
          released.wait();
          return job;
        },
        {}, 3);
    for (const int rogue : {1, 2, 3, 4, 5}) threads.post(rogue, rogue, false, fmt::format("rogue{}", rogue));
    EXPECT_EQ(heldWithin(2, std::chrono::milliseconds(200)), 1);
    for (const int owner : {1, 2, 3}) threads.post(10 + owner, owner, true, fmt::format("owner{}", owner));
    EXPECT_EQ(heldWithin(4, std::chrono::seconds(10)), 4);
    EXPECT_EQ(heldWithin(5, std::chrono::milliseconds(50)), 4);
    release.set_value();
  }
}

// An account's checks keep their place for so many a minute, and past them wait with the rest until the minute has
// gone; another account's, and hashes that check nobody's secret, keep theirs. Strangers' guesses at an account count
// apart from its owner's side, so that guessers spend none of the owner's.
TEST(ChecksByAccount, AnAccountCheckedPastItsShareOfTheMinuteWaitsWithTheRest) {
  ChecksByAccount checks;
  const auto start = ChecksByAccount::Clock::now();
  const auto check = [](const std::string& account, bool isUrgent, bool isOwners) {
    SecretWork work{.checks = {{"secret", "hash"}}, .account = account};
    work.isUrgent = isUrgent;
    work.isOwners = isOwners;
    return work;
  };
  const CheckPlace owners{.isUrgent = true, .goesAhead = true};
  for (std::size_t time = 0; time < ChecksByAccount::kAMinute; ++time) {
    EXPECT_EQ(checks.placeOf(check("storm", true, true), start), owners) << time;
    EXPECT_EQ(checks.placeOf(check("guessed", true, false), start), CheckPlace{.isUrgent = true}) << time;
  }
  struct Case {
    std::string what;
    SecretWork work;
    std::chrono::seconds after;
    CheckPlace place;
  };
  SecretWork registration{.hashes = {"secret"}};
  const std::vector<Case> cases{
      {"the storm's next check", check("storm", true, true), std::chrono::seconds(1), {}},
      {"a stranger's to the storm's account", check("storm", true, false), std::chrono::seconds(2), {.isUrgent = true}},
      {"the guessers' next", check("guessed", true, false), std::chrono::seconds(2), {}},
      {"the guessed account's owner's first", check("guessed", true, true), std::chrono::seconds(2), owners},
      {"another owner's first", check("owner", true, true), std::chrono::seconds(3), owners},
      {"a stranger's first elsewhere", check("other", true, false), std::chrono::seconds(4), {.isUrgent = true}},
      {"a registration's hash", registration, std::chrono::seconds(5), {.isUrgent = true}},
      {"the storm's a minute on", check("storm", true, true), std::chrono::seconds(62), owners},
  };
  for (const Case& tried : cases) EXPECT_EQ(checks.placeOf(tried.work, start + tried.after), tried.place) << tried.what;
}

Source sourceAt(const char* address) { return sourceOf(*socketEnd(address, 1)); }

// Two pools that share three threads, as the hashes and the fights do, each keeping one for its kept work: a crowd's
// urgent work in one takes its kept thread and the shared one, and the other's work in good standing still takes its
// kept thread at once; the rest of it waits for the shared one, which then goes in turns between the pools, so that
// neither crowd shuts the other's work out. No more than three are ever busy.
// The crowd's kept thread stays held while the turns are counted: free, it would take the crowd's hashes as fast as the
// cores let it, which on busy cores is many while each turn of the shared thread wakes a thread of the other pool.
TEST(BusyThreads, TwoPoolsKeepOneEachAndTakeTheSharedOneInTurns) {
  BusyThreads busy(3);
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::promise<void> releaseKept;
  const std::shared_future<void> keptReleased = releaseKept.get_future().share();
  std::mutex mutex;
  std::vector<std::string> started;
  const auto note = [&](const std::string& what) {
    const std::scoped_lock lock(mutex);
    started.push_back(what);
  };
  // Hashes below 0 hold their thread until released, the first of them its kept one; the others take a few
  // milliseconds each.
  WorkThreads<int, int> hashing(2,
                                [&](int& job) {
                                  note(fmt::format("hash{}", job));
                                  if (job < 0) (job == -1 ? keptReleased : released).wait();
                                  std::this_thread::sleep_for(std::chrono::milliseconds(3));
                                  return job;
                                },
                                {}, 1, {&busy, 1});
  WorkThreads<int, int> fighting(2,
                                 [&](int& job) {
                                   note(fmt::format("fight{}", job));
                                   return job;
                                 },
                                 {}, 1, {&busy, 1});
  const auto startedWithin = [&](std::string_view what, std::chrono::milliseconds within) {
    for (const auto until = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < until;) {
      {
        const std::scoped_lock lock(mutex);
        if (std::ranges::find(started, what) != started.end()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };

  // One at a time, so that the first takes the kept thread.
  for (const int held : {-1, -2}) {
    hashing.post(100 - held, held, true, fmt::format("crowd{}", -held));
    ASSERT_TRUE(startedWithin(fmt::format("hash{}", held), std::chrono::seconds(10)));
  }
  for (int rogue = 1; rogue <= 5; ++rogue) {
    fighting.findFalse(fmt::format("rogue{}", rogue));
    fighting.post(rogue, rogue, false, fmt::format("rogue{}", rogue));
  }
  for (int job = 1; job <= 20; ++job) hashing.post(job, job, true, fmt::format("crowd{}", job));
  EXPECT_FALSE(startedWithin("fight1", std::chrono::milliseconds(50)));  // The shared thread is held.
  fighting.post(10, 10, false, "honest", true);
  EXPECT_TRUE(startedWithin("fight10", std::chrono::seconds(10)));
  EXPECT_EQ(busy.mostBusy(), 3);

  release.set_value();
  // All but the one that holds the kept thread.
  for (std::size_t done = 0; done < 27;) {
    done += hashing.takeDone().size() + fighting.takeDone().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  releaseKept.set_value();
  EXPECT_EQ(busy.mostBusy(), 3);
  // The rogues' fights took the shared thread every other time, not once the crowd's hashes were all done.
  const auto at = [&](std::string_view what) { return std::ranges::find(started, what) - started.begin(); };
  EXPECT_LT(at("fight5"), at("hash20"));

  // The turns, as each pool's threads ask for the shared thread once another lets go of it.
  BusyThreads shared(3);
  const int first = shared.join(1);
  const int second = shared.join(1);
  const std::scoped_lock lock(shared.mutex());
  shared.take(first, true);
  EXPECT_FALSE(shared.hasSharedRoom(second));
  EXPECT_TRUE(shared.hasKeptRoom(second));
  shared.waitsForShared(second, true);
  shared.giveBack(first, true);
  EXPECT_FALSE(shared.hasSharedRoom(first));  // The other has waited since it had one.
  EXPECT_TRUE(shared.hasSharedRoom(second));
  shared.take(second, true);
  shared.giveBack(second, true);
  shared.waitsForShared(first, true);
  EXPECT_FALSE(shared.hasSharedRoom(second));
  EXPECT_TRUE(shared.hasSharedRoom(first));
  shared.waitsForShared(first, false);  // Nobody else waits: it may have it again.
  EXPECT_TRUE(shared.hasSharedRoom(second));
}

// Work goes in turns by the network that it comes from, and by the address within it: one job of a source that has
// waited behind a crowd of another's many owners goes after one job of each other network that waits, not after all
// of theirs, nor one of each of their addresses, and within a network its addresses take turns.
TEST_F(HeldThread, TakesWorkInTurnsByItsNetworkAndItsAddress) {
  threads_.post(0, 0, false, "first");
  int job = 0;
  for (int address = 1; address <= 4; ++address) {
    for (int account = 0; account < 3; ++account) {
      ++job;
      threads_.post(job, job, true, fmt::format("crowd{}", job), false,
                    sourceAt(fmt::format("127.0.2.{}", address).c_str()));
    }
  }
  for (const int other : {20, 21})
    threads_.post(other, other, true, fmt::format("other{}", other), false, sourceAt("127.0.3.1"));
  threads_.post(30, 30, false, "honest", false, sourceAt("127.0.0.1"));
  releaseAndAwait(16);
  const std::vector<int> taken = order();
  const auto at = [&](int what) { return std::ranges::find(taken, what) - taken.begin(); };
  EXPECT_LE(at(30), 3);  // After the first, and one of each other network at most.
  // The crowd's first four go one of each of its addresses.
  std::vector<int> crowds;
  for (const int each : taken) {
    if (each >= 1 && each <= 12) crowds.push_back((each - 1) / 3);
  }
  ASSERT_EQ(crowds.size(), 12U);
  EXPECT_THAT(std::vector(crowds.begin(), crowds.begin() + 4), testing::UnorderedElementsAre(0, 1, 2, 3));
}

// Hash workers that note whose work they take, by its account or else its first hash, in order, and hold their thread
// at the work of a name that begins with "holder" until they are let go.
// Where several threads take the work, what they note is the order in which they ran it, which the machine's busy
// cores may set apart from the order in which they took it: a thread that took a job and waits for a core lets the
// others run many before it. Where a name is awaited, the crowd's work (of names that begin with "crowd") is noted
// only once that name's has been, or once every thread holds some of the crowd's, when the awaited job cannot have
// been taken yet: so it is noted after the crowd's only where more of the crowd's than there are threads less one
// were taken before it.
class NotedChecks {
 public:
  explicit NotedChecks(int threads, SecretWorkers::Sharing sharing = {}, std::string awaited = {})
      : threads_(threads), awaited_(std::move(awaited)), workers_(threads, sharing, nullptr, [this](SecretWork& work) {
          const std::string name = work.account.empty() ? work.hashes.front() : work.account;
          {
            std::unique_lock lock(mutex_);
            if (!awaited_.empty() && name.starts_with("crowd")) {
              ++crowdHeld_;
              gate_.notify_all();
              gate_.wait(lock, [&] { return isOpen_ || crowdHeld_ >= threads_; });
              isOpen_ = true;
              --crowdHeld_;
            }
            noted_.push_back(name);
            if (name == awaited_) isOpen_ = true;
          }
          gate_.notify_all();
          if (name.starts_with("holder")) released_.wait();
          return PreparedSecrets{};
        }) {}

  void post(SecretWork work, const Source& source, const SourceStanding& standing = {}) {
    workers_.post(++posted_, std::move(work), source, standing);
  }
  // Waits until so many have been taken.
  void awaitNoted(std::size_t count) {
    for (;;) {
      {
        const std::scoped_lock lock(mutex_);
        if (noted_.size() >= count) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Lets the holders go and waits for all that was posted to be done: the names in the order in which they were taken.
  std::vector<std::string> releaseAndAwaitAll() {
    release_.set_value();
    for (std::size_t done = 0; done < posted_;) {
      done += workers_.takeDone().size();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::scoped_lock lock(mutex_);
    return noted_;
  }
  std::size_t posted() const { return posted_; }

 private:
  std::promise<void> release_;
  const std::shared_future<void> released_ = release_.get_future().share();
  const int threads_;
  const std::string awaited_;
  std::mutex mutex_;
  std::condition_variable gate_;
  int crowdHeld_ = 0;  // Threads whose crowd's work waits to be noted.
  bool isOpen_ = false;
  std::vector<std::string> noted_;
  std::size_t posted_ = 0;
  SecretWorkers workers_;  // Last, so that its threads end before what they note goes.
};

SecretWork ownersLogin(const std::string& account) {
  SecretWork check{.checks = {{"secret", "hash"}}, .account = account};
  check.isOwners = true;
  return check;
}

SecretWork login(const std::string& account) { return {.checks = {{"secret", "hash"}}, .account = account}; }

SecretWork registration(const std::string& password) { return {.hashes = {password}}; }

// An owner's seventh login of a minute waits with the rest of its own source's checks, and so behind one check at
// most of each other source, however many accounts of that source have urgent checks waiting.
TEST(SecretWorkers, AnOwnersSeventhCheckOfTheMinuteWaitsBehindOneOfEachOtherSource) {
  NotedChecks checks(1);
  const Source owners = sourceAt("127.0.0.1");
  for (std::size_t each = 0; each < ChecksByAccount::kAMinute; ++each) checks.post(ownersLogin("owner"), owners);
  checks.awaitNoted(ChecksByAccount::kAMinute);
  checks.post(login("holder"), sourceAt("127.0.4.1"));
  checks.awaitNoted(ChecksByAccount::kAMinute + 1);
  for (int member = 0; member < 24; ++member) {
    checks.post(ownersLogin(fmt::format("crowd{:02}", member)),
                sourceAt(fmt::format("127.0.2.{}", 1 + member % 4).c_str()));
  }
  checks.post(ownersLogin("owner"), owners);
  const std::vector<std::string> checked = checks.releaseAndAwaitAll();
  ASSERT_EQ(checked.size(), checks.posted());
  const auto seventh = std::find(checked.begin() + ChecksByAccount::kAMinute, checked.end(), "owner");
  // After the six and the holder, at most one of the crowd's.
  EXPECT_LE(seventh - checked.begin(), static_cast<long>(ChecksByAccount::kAMinute) + 2);
}

// A newcomer's registration, which checks no account's secret, waits behind one of each other source's that came
// before it, not behind all of theirs: a crowd of one network that registers all that it may keeps no newcomer of
// another waiting for all its hashes.
TEST(SecretWorkers, ANewcomersRegistrationWaitsBehindOneOfEachOtherSourcesNotAllOfThem) {
  NotedChecks checks(1);
  checks.post(registration("holder"), sourceAt("127.0.4.1"));
  checks.awaitNoted(1);
  for (int member = 0; member < 24; ++member) {
    checks.post(registration("crowd"), sourceAt(fmt::format("127.0.1.{}", 1 + member).c_str()));
  }
  checks.post(registration("newcomer"), sourceAt("127.0.0.1"));
  const std::vector<std::string> hashed = checks.releaseAndAwaitAll();
  ASSERT_EQ(hashed.size(), checks.posted());
  // After the holder, at most one of the crowd's.
  EXPECT_LE(std::ranges::find(hashed, "newcomer") - hashed.begin(), 2);
}

// The hashes' kept thread takes a player's check, of a network that plays or of the owner's side, before a crowd's
// that is spread over many networks, each of which holds more places than the player's, or has none in the game, or
// whose addresses hold more than the player's though another crowd fills the player's network;
// counted, it waits behind one of theirs at most, on the shared thread, where the sources' turns alone would put it
// behind one of each of their networks. The shared thread still takes every one of the crowd's.
TEST(SecretWorkers, APlayersCheckWaitsBehindNoneOfEachOfACrowdsManyNetworks) {
  constexpr int kNetworks = 64;
  struct Case {
    const char* what;
    bool isLogin;  // The crowd's and the player's are logins of the owner's side; else registrations.
    SourceStanding crowds;
    SourceStanding players;
  };
  const Case kCases[] = {
      {"registrations of networks with nobody in the game", false, {false, 1}, {true, 2}},
      {"owners' logins of networks that hold more places", true, {true, 8}, {true, 2}},
      // Another crowd of a few places at each address fills the player's own network; the player's holds one or two,
      // and the crowd's, each of whose addresses holds more, goes after it however its networks stand.
      {"owners' logins beside a crowd that fills the player's network", true, {true, 8, 8}, {true, 256, 1}},
      {"registrations beside a crowd that fills the player's network", false, {false, 8, 8}, {true, 256, 2}},
      // Addresses of one place each, as many as the crowd likes, rank by their networks' places, never as homes.
      {"owners' logins of one-place addresses in full networks", true, {true, 200, 1}, {true, 2, 2}},
  };
  for (const auto& [what, isLogin, crowds, players] : kCases) {
    BusyThreads busy(2);  // One kept for the hashes, one shared.
    NotedChecks checks(2, {&busy, 1}, "player");
    const auto work = [&](const std::string& name) { return isLogin ? ownersLogin(name) : registration(name); };
    // The player's network was served a moment ago, and the crowd's never: in turns alone, each of them comes first.
    checks.post(work("holder-kept"), sourceAt("127.0.0.1"), players);
    checks.awaitNoted(1);
    checks.post(work("holder-shared"), sourceAt("127.0.9.1"), crowds);
    checks.awaitNoted(2);
    for (int network = 0; network < kNetworks; ++network) {
      checks.post(work(fmt::format("crowd{:02}", network)), sourceAt(fmt::format("127.1.{}.1", network).c_str()),
                  crowds);
    }
    checks.post(work("player"), sourceAt("127.0.0.1"), players);
    const std::vector<std::string> hashed = checks.releaseAndAwaitAll();
    ASSERT_EQ(hashed.size(), checks.posted()) << what;
    // After the two holders, at most one of the crowd's.
    EXPECT_LE(std::ranges::find(hashed, "player") - hashed.begin(), 3) << what;
  }
}

// Among homes alike, a network of one place that logs in to its own account, from a device that the account knows,
// again as soon as it is answered, holds no player who comes back after a while: the player's check waits on the kept
// thread for the one under way, however many such networks wait, where by the sources' turns alone it would wait for
// one of each. So too a player's second device, a stranger to the account from a network that plays, and a newcomer's
// registration, which ranks as an account that logged in a minute ago; the shared thread still takes the crowd's.
TEST(SecretWorkers, APlayerComingBackWaitsBehindNoneOfACrowdThatLogsInAgainAndAgainFromManyNetworks) {
  constexpr int kNetworks = 64;
  constexpr double kCrowdLoggedInAgo = 3;
  SecretWork coming = ownersLogin("player");
  coming.sinceLogin = 70;
  SecretWork secondDevice = login("player");
  secondDevice.sinceLogin = 300;
  struct Case {
    const char* what;
    SecretWork players;
    SourceStanding standing;
  };
  const Case kCases[] = {
      {"an owner's login a minute after the last", coming, {true, 2, 2}},
      {"a second device, as a stranger", secondDevice, {true, 2, 1}},
      {"a newcomer's registration", registration("player"), {true, 2, 1}},
  };
  const SourceStanding crowds{true, 1, 1};
  for (const auto& [what, players, standing] : kCases) {
    BusyThreads busy(2);  // One kept for the hashes, one shared.
    NotedChecks checks(2, {&busy, 1}, "player");
    SecretWork again = ownersLogin("holder-kept");
    again.sinceLogin = kCrowdLoggedInAgo;
    checks.post(again, sourceAt("127.0.0.1"), standing);
    checks.awaitNoted(1);
    again.account = "holder-shared";
    checks.post(again, sourceAt("127.0.9.1"), crowds);
    checks.awaitNoted(2);
    for (int network = 0; network < kNetworks; ++network) {
      again.account = fmt::format("crowd{:02}", network);
      checks.post(again, sourceAt(fmt::format("127.1.{}.1", network).c_str()), crowds);
    }
    checks.post(players, sourceAt("127.0.0.1"), standing);
    const std::vector<std::string> hashed = checks.releaseAndAwaitAll();
    ASSERT_EQ(hashed.size(), checks.posted()) << what;
    // After the two holders, at most one of the crowd's, which the shared thread took while the player's was worked.
    EXPECT_LE(std::ranges::find(hashed, "player") - hashed.begin(), 3) << what;
  }
}

// A shared thread takes every other check by its rank too: an owner's seventh login of a minute, which no longer goes
// on the kept thread, waits there behind one of a crowd's many networks at most, not one of each.
TEST(SecretWorkers, AnOwnersSeventhLoginWaitsBehindOneOfACrowdsManyNetworksOnTheSharedThread) {
  BusyThreads busy(1);  // One shared thread alone.
  NotedChecks checks(1, {&busy, 0});
  const SourceStanding home{true, 2};
  for (std::size_t each = 0; each < ChecksByAccount::kAMinute; ++each)
    checks.post(ownersLogin("owner"), sourceAt("127.0.0.1"), home);
  checks.awaitNoted(ChecksByAccount::kAMinute);
  checks.post(registration("holder"), sourceAt("127.0.9.1"), {false, 1});
  checks.awaitNoted(ChecksByAccount::kAMinute + 1);
  for (int network = 0; network < 64; ++network) {
    checks.post(registration("crowd"), sourceAt(fmt::format("127.1.{}.1", network).c_str()), {false, 1});
  }
  checks.post(ownersLogin("owner"), sourceAt("127.0.0.1"), home);
  const std::vector<std::string> hashed = checks.releaseAndAwaitAll();
  ASSERT_EQ(hashed.size(), checks.posted());
  const auto seventh = std::find(hashed.begin() + ChecksByAccount::kAMinute, hashed.end(), "owner");
  // After the six and the holder, at most one of the crowd's.
  EXPECT_LE(seventh - hashed.begin(), static_cast<long>(ChecksByAccount::kAMinute) + 2);
}

// What held a thread that the pools share is timed apart from what took one that its pool keeps, as a measure tells
// by it what the hashes left the fights of the shared thread; and the fights of long logs, which come packed, apart
// from those of logs read already.
TEST(BusyThreads, WorkOnTheSharedThreadAndFightsOfPackedLogsAreCountedApart) {
  const auto countOf = [](Step step) { return stepTimes().of(step).count.load(); };
  {
    BusyThreads busy(2);
    WorkThreads<int, int> pool(
        2, [](int& job) { return job; },
        WorkThreads<int, int>::Timed{
            .waiting = Step::kHashWait, .working = Step::kHash, .sharedWorking = Step::kSharedHash},
        1, {&busy, 1});
    const std::uint64_t before = countOf(Step::kSharedHash);
    const std::uint64_t worked = countOf(Step::kHash);
    pool.post(1, 1, true, "kept");  // In good standing: the kept thread, free.
    std::size_t done = 0;
    while ((done += pool.takeDone().size()) < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pool.findFalse("rogue");
    pool.post(2, 2, false, "rogue");  // The rest: the shared thread only.
    while ((done += pool.takeDone().size()) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(countOf(Step::kHash) - worked, 2U);
    EXPECT_EQ(countOf(Step::kSharedHash) - before, 1U);
  }
  BattleCheckRequest check;
  check.actions.push_back({.type = C2S_SEND_ARMY, .id = 1, .x = 0.5, .y = 0.5, .armyType = 1});
  check.actions.push_back({.type = C2S_BATTLE_END});
  RefightWork packed;
  packed.carried = toPayload(encode(check));
  RefightWork read;
  read.log = check.actions;
  const std::uint64_t fought = countOf(Step::kFought);
  const std::uint64_t carried = countOf(Step::kFoughtCarriedCheck);
  const std::uint64_t interims = countOf(Step::kFoughtCarriedInterim);
  RefightWorkers fights(1);
  fights.post(1, std::move(packed), "packed");
  fights.post(2, std::move(read), "read");
  std::size_t done = 0;
  while ((done += fights.takeDone().size()) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(countOf(Step::kFought) - fought, 2U);
  EXPECT_EQ(countOf(Step::kFoughtCarriedCheck) - carried, 1U);
  EXPECT_EQ(countOf(Step::kFoughtCarriedInterim), interims);
}

}  // namespace
}  // namespace stockade::server
