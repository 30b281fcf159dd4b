// What a crowd of rogue accounts that claim battles with false logs costs an honest raider on stockade-server, which
// runs as a program of its own: the raider's search and verdict, once a second, while each rogue once a second
// searches, claims a false victory and sends the longest check that a frame holds, beside players who chat ten times a
// second. The crowd runs in a process of its own, apart from the measure.
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "foundation/text/typed_texts.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "platform/net/frames.h"
#include "platform/settings.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/chat/chat_packets.h"
#include "server/battle/refight.h"
#include "server/local_server.h"
#include "server/loop/log_allowance.h"
#include "server/net/allowance.h"
#include "server/net/step_times.h"
#include "server/player/player.h"
#include "tools/bench/forked_crowd.h"
#include "tools/bench/honest_holdings.h"
#include "tools/bench/password_cost.h"
#include "tools/bench/rogue_logs.h"
#include "tools/bench/step_window.h"
#include "tools/drive/processes.h"
#include "tools/harness/longest_log.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;
using server::RawClient;

constexpr auto kLongestWait = std::chrono::seconds(60);
constexpr int kHonestTroops = 20;
constexpr int kOtherVillages = 5;  // Offline, for the searches to spread over.
constexpr auto kCrowdGathers = std::chrono::seconds(5);
constexpr auto kEachSecond = std::chrono::seconds(1);  // How often the raider and each rogue report a battle.
// The least share of its pace that the rogues' crowd keeps, or it is not the crowd measured.
constexpr double kLeastPace = 0.5;
// What an honest raider is promised beside any crowd: its verdict within so long at worst, and the server's process
// on no more than so many cores, as the loop and the three threads beside it allow.
constexpr auto kWorstVerdict = std::chrono::milliseconds(300);
constexpr double kMostServerCores = 4;
// And no more than 200 MB held: resident, where the system's count tells it, which takes in the program's pages, the
// threads' arenas and what the allocator keeps of what was freed; under the sanitizers, whose quarantine keeps what is
// freed a while, by the server's own count of what it has allocated.
constexpr double kMostMemoryMiB = 200.0 * 1000 * 1000 / (1024 * 1024);
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentTells = false;
#else
constexpr bool kResidentTells = true;
#endif
// The most rogues whose checks the crowd keeps.
constexpr int kMostRogues = 400;
// Fresh accounts claim once a minute each, spread over it: a refuted claim costs its account a minute, after which
// it is as new again.
constexpr auto kFreshEvery = std::chrono::minutes(1);
// How long past its minute the server may still count a refuted claim against its account: its books keep a minute
// by the second.
constexpr auto kRefutationLapses = std::chrono::seconds(1);
constexpr int kMostFresh = 400;
constexpr int kFreshTroops = 500;  // Dropped at first, fewer where their log grows past what the loop reads.
constexpr int kFreshDropsApart = HeadlessRaid::kFightFrames / kFreshTroops;  // In frames.
// Where the crowd claims light battles, each claim of so many troops, one a frame from the first, given up at that
// frame: under half of what the raider's battle weighs as one fight of it, though every start that its fight tries
// runs to its end.
constexpr int kLightTroops = 20;
constexpr int kLightGivenUpAt = 1000;
// Where the crowd's claims are spread over weights, each claim in turn one of so many troops, from one up by fours, and
// given up at one of so many frames or lasting the whole battle: from the lightest claim of a raid to a heavy one.
constexpr int kSpreadTroops = 5;
constexpr std::array<std::optional<int>, 3> kSpreadGivenUpAt{100, kLightGivenUpAt, std::nullopt};
// The fewest weights, by their doublings in the server's own weighing, that spread claims are to take between them, of
// the five sizes and three ends that they go round.
constexpr int kLeastSpreadDoublings = 3;
// Where the crowd claims after the raider, so many of its fresh accounts, of one address of a network of their own,
// claim falsely as the window opens a raid of so many troops over the whole battle, which holds the fight threads as
// the raider's first claim comes; the next, a neighbour of the raider's, raids honestly as the crowd gathers, so that
// a raid of the raider's network held before, as a raider's who raids often has; the others each claim so after it,
// from a /24
// of its own, between these many milliseconds after it, or, where the crowd claims on both sides of the raider's
// first claim, every second one of them as the window opens, beside the holders.
constexpr int kHoldersOfTheThreads = 6;
// The bits between two of the crowd's networks where it is spread: a /24's, or a /16's where each is a block apart.
constexpr int kNetworkBits = 8;
constexpr int kBlockBits = 16;
constexpr int kDropsAlongTheEdge = 40;
constexpr int kHoldersTroops = 300;
constexpr std::uint32_t kHoldersAddress = 0x7F000801;  // 127.0.8.1
constexpr std::uint32_t kNeighboursAddress = server::kLoopbackHost + 1;
constexpr int kSentAfterFromMs = 5;
constexpr int kSentAfterToMs = 20;
// Each rogue's checks are kept from the crowd's start, as the allowance counts them from there: a rogue writes one a
// second at most, so these hold some eight minutes of a run.
constexpr std::size_t kChecksKept = 512;
constexpr auto kChatEvery = std::chrono::milliseconds(100);
constexpr std::size_t kChatBytes = kLongestChatLine;  // A full chat box, the longest line that is passed on.
constexpr std::size_t kSlowestTold = 3;               // The slowest verdicts, each told step by step.
constexpr int kWarmUpRaids = 2;                       // Settled before the window beside a vouched crowd.
// Where the vouched rogues claim at their vouching's size, each has so many honest raids upheld before each claim.
constexpr int kRaidsBeforeClaimAtVouching = 2;
// What the padded rogues' honest raids unpack to, each its own within the range.
constexpr std::size_t kLeastPadded = 400'000;
constexpr std::size_t kMostPadded = 600'000;
// What a slow verdict may have waited for, of the server's steps: the reading order, the fight threads' queue, the
// fight's own work and the loop's turns.
constexpr std::array kStepsTold{server::Step::kTurn,
                                server::Step::kReadiness,
                                server::Step::kPassedOver,
                                server::Step::kKeptUpWait,
                                server::Step::kVouchedWait,
                                server::Step::kFightWait,
                                server::Step::kFight,
                                server::Step::kVouchedFightWait,
                                server::Step::kStandingFightWait,
                                server::Step::kStandingFight,
                                server::Step::kFightOffCpu,
                                server::Step::kStandingFightOffCpu,
                                server::Step::kMarkedReadWait,
                                server::Step::kMarkedPassedOver,
                                server::Step::kMarkedFightWait,
                                server::Step::kMarkedFight,
                                server::Step::kMarkedFightOffCpu,
                                server::Step::kTurnOnCpu,
                                server::Step::kDisk,
                                server::Step::kHeldForDisk,
                                server::Step::kDiskSync,
                                server::Step::kLentFight,
                                server::Step::kMarkedFightLent,
                                server::Step::kMarkedReadWaitOnCpu,
                                server::Step::kMarkedReadWaitOffCpu,
                                server::Step::kMarkedPassedOverPastPlaces};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One raid of the honest player, in its parts, and the most that each of the server's steps took meanwhile. The
// verdict is what the raider waits for the server: its search, until the battle is found, and its settlement, from
// its result until it is settled. The raid between them is the client's own play.
struct Verdict {
  double took = 0;  // The search and the settlement.
  double search = 0;
  double ownRaid = 0;  // The measure's own, between the search's answer and the result.
  double settlement = 0;
  double fightHere = 0;  // The same fight on a thread of the measure, once the verdict has come.
  StepWindow::Mosts mosts{};
};

class KeptResult final : public BattleReportSink {
 public:
  void sendResult(const BattleSummary& summary) override { result = summary; }
  std::optional<BattleSummary> result;
};

// What the crowd's process has done, in memory that it shares with the measure.
struct CrowdCounts {
  std::atomic<int> logsAnswered = 0;
  std::atomic<int> chatsSent = 0;
  std::atomic<int> entered = 0;  // Members that have entered the game once.
  // What the rogues sent: their logins, searches, false results and longest checks.
  std::atomic<int> logins = 0;
  std::atomic<int> searches = 0;
  std::atomic<int> results = 0;
  std::atomic<int> checks = 0;
  // The rogues on a connection now, from its login to the answer to their check: the others wait for their next
  // second, so that the measure can tell a crowd that waits for the server from one that does not press.
  std::atomic<int> claiming = 0;
  // When each rogue wrote each of its checks whole, and when its answer came (0 until it has), in nanoseconds of the
  // steady clock, which the measure's process shares.
  struct Checks {
    std::atomic<int> written = 0;
    std::array<std::atomic<std::int64_t>, kChecksKept> writtenAt{};
    std::array<std::atomic<std::int64_t>, kChecksKept> answeredAt{};
  };
  std::array<Checks, kMostRogues> checksOf{};
  // When the rogues and the fresh accounts begin to claim, in the steady clock's nanoseconds: 0 until the measure opens
  // its window, so that their first fights fall within it. Each has entered once before.
  std::atomic<std::int64_t> claimFrom = 0;
  // What the fresh accounts sent and had answered: their false claims, each with a short log, and of those answered,
  // the ones upheld; and how many troops their last log dropped.
  std::atomic<int> freshClaims = 0;
  std::atomic<int> freshAnswered = 0;
  std::atomic<int> freshUpheld = 0;
  std::atomic<int> freshTroops = kFreshTroops;
  std::atomic<std::int64_t> freshLogBytes = 0;  // Of the last log, unpacked.
  // The vouched rogues: their honest raids, and of them those upheld, which vouch for their accounts; and their false
  // claims, each with such a short but costly log as the fresh accounts', those answered and those upheld.
  std::atomic<int> vouchingRaids = 0;
  std::atomic<int> vouchingUpheld = 0;
  std::atomic<int> vouchedClaims = 0;
  std::atomic<int> vouchedAnswered = 0;
  std::atomic<int> vouchedUpheld = 0;
  std::atomic<int> vouchedTroops = 0;  // Of the last claim, and its log's bytes unpacked.
  std::atomic<std::int64_t> vouchedLogBytes = 0;
  // Of the light claims sent, fresh or vouched, the most that one weighed by the server's own weighing of a fight's
  // cost (`workOf`), which the measure sets beside the raider's.
  std::atomic<std::uint64_t> heaviestLightClaim = 0;
  // Of the spread claims sent, how many weighed each doubling by that weighing.
  std::array<std::atomic<int>, std::numeric_limits<std::uint64_t>::digits + 1> spreadOfDoubling{};
  // Where the crowd claims after the raider: when the raider sent its first claim, 0 until it has, and the claims sent
  // after it.
  std::atomic<std::int64_t> raiderClaimedAt = 0;
  std::atomic<int> sentAfter = 0;
  // Where it claims on both sides: of the claims sent as the window opens, those sent and those answered so far.
  std::atomic<int> sentAtOpening = 0;
  std::atomic<int> answeredOfOpening = 0;
};

// A raid of the honest raider's size, reported as its client would, untimed: what went wrong, nothing where it was
// upheld.
// Its log padded to so many bytes where `paddedTo` says, as a rogue that would buy a vouching for a costly claim with
// a cheap raid would send it.
std::optional<std::string> raidAsTheRaider(RawClient& honest, const Settings& keys, std::size_t paddedTo = 0) {
  const auto start = Clock::now();
  honest.send(MultiBattleRequest{});
  const auto sign = honest.awaitUntil<BattleSignPush>(start + kLongestWait);
  const auto found = honest.awaitUntil<MultiBattleReply>(start + kLongestWait);
  if (!sign || !found)
    return fmt::format("its search has no {} after {:.1f} s", sign ? "battle" : "sign", secondsSince(start));
  if (found->result != FLAG_REQUEST_BATTLE_SUCC) return fmt::format("its search is answered {}", found->result);
  std::vector<RaidDrop> drops;
  for (int drop = 0; drop < kHonestTroops; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop, 0.5}});
  KeptResult kept;
  HeadlessRaid raid(unpackOpponentBattle(found->battle, BATTLE_MODE_PVP), drops, &kept);
  raid.run();
  if (!kept.result) return "its raid has no result";
  honest.send(signerOf(sign->sign, keys).result(*kept.result));
  BattleCheckRequest check{raid.avatar().GetBattleRecorder().log().report()};
  honest.send(paddedTo > 0 ? server::paddedTo(std::move(check), paddedTo) : check);
  const auto answer = honest.awaitUntil<BattleResultReply>(Clock::now() + kLongestWait);
  if (!answer) return fmt::format("its raid has no verdict after {:.1f} s", secondsSince(start));
  if (answer->result != FLAG_CHECK_BATTLE_SUCC) return fmt::format("its raid is answered {}", answer->result);
  return std::nullopt;
}

// A search, and a raid dropping so many of the honest raider's troops as it drops them, claimed with a result that
// its log does not give: no claim where the search or the raid did not go through.
// Where `dropsApart` says, its troops so many frames apart. They are dropped along the field's edge, and from the start
// again past its length.
std::optional<std::pair<BattleResultRequest, BattleCheckRequest>> falseClaimOfTheRaidersKind(
    RawClient& member, const Settings& keys, int troops, std::optional<int> givenUpAt = {}, int dropsApart = 1,
    bool isFalse = true) {
  member.send(MultiBattleRequest{});
  const auto sign = member.awaitUntil<BattleSignPush>(Clock::now() + kLongestWait);
  const auto found = member.awaitUntil<MultiBattleReply>(Clock::now() + kLongestWait);
  if (!sign || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) return std::nullopt;
  std::vector<RaidDrop> drops;
  for (int drop = 0; drop < troops; ++drop) {
    drops.push_back({drop * dropsApart, ARMY_BARBARIAN, {0.5 + drop % kDropsAlongTheEdge, 0.5}});
  }
  KeptResult kept;
  HeadlessRaid raid(unpackOpponentBattle(found->battle, BATTLE_MODE_PVP), drops, &kept, givenUpAt);
  raid.run();
  if (!kept.result) return std::nullopt;
  BattleSummary claimed = *kept.result;
  if (isFalse) claimed.percent = claimed.percent == 100 ? 99 : claimed.percent + 1;
  return std::pair(signerOf(sign->sign, keys).result(claimed),
                   BattleCheckRequest{raid.avatar().GetBattleRecorder().log().report()});
}

std::int64_t nanosNow() { return Clock::now().time_since_epoch().count(); }
Clock::time_point fromNanos(std::int64_t nanos) { return Clock::time_point(Clock::duration(nanos)); }

// Of the rogues' checks that the account allowance let through, those answered before the window's end, and of them
// those written after it opened: a server that keeps to the allowance fought each of the first before it answered it,
// and each of the second within the window. The allowance is worked out again by its own rule from each rogue's first
// check on, from when the crowd wrote each. A check is read only where its frame is no longer than what the account's
// last minute left, or than any request's may be, and else its connection is ended at its head, unread, unanswered
// and uncharged; one read is fought where its whole cost fits in what is left, and else answered as refused, spending
// its bytes on the wire. So each rogue has its first four fought at once and the next two read and refused, then
// none until the first of them has left the minute, and past that one each time another leaves it; how many a window
// finds depends on where in that round it opens, and on how long the first ones waited for a thread. Only answered
// checks count, as one fought may still wait for its answer at the end; where the server reads a check in a later
// second than it was written in and lets through the rogue's next one in its place, that one is fought and this one
// not counted. Empty where a rogue wrote more checks than are kept.
struct LetThrough {
  int answered = 0;
  int withinWindow = 0;
  // Of the checks that the allowance refused, those read and answered, those read and not answered, and those
  // ended at their head that were answered all the same (the last check of each rogue aside, which may be on its way).
  int refusedAnswered = 0;
  int refusedUnanswered = 0;
  int endedAnswered = 0;
};
std::optional<LetThrough> checksLetThrough(const CrowdCounts& counts, int rogues, Clock::time_point from,
                                           Clock::time_point to) {
  const WireBytes frame = longestLogFrame();
  const WireView payload = WireView(frame).subspan(sizeof(std::uint32_t));
  const std::size_t wire = payload.size();
  const std::size_t cost = server::logs::costOf(true, wire, unpackedSizeOf(payload).value_or(0));
  LetThrough letThrough;
  for (int rogue = 0; rogue < rogues; ++rogue) {
    const CrowdCounts::Checks& checks = counts.checksOf[static_cast<std::size_t>(rogue)];
    const auto written = static_cast<std::size_t>(checks.written.load());
    if (written > kChecksKept) return std::nullopt;
    server::Allowance allowance(server::logs::kCheckBytesPerMinute, server::logs::kAllowanceWindow);
    for (std::size_t check = 0; check < written; ++check) {
      const Clock::time_point at = fromNanos(checks.writtenAt[check]);
      const std::size_t room = allowance.room("rogue", at);
      const bool isRead = wire <= std::max(server::logs::kMostPlainFrame, room);
      const bool fits = isRead && cost <= room;
      if (isRead) allowance.spend("rogue", fits ? cost : wire, at);
      const std::int64_t answered = checks.answeredAt[check];
      if (!fits && check + 1 < written) {
        if (isRead) ++(answered == 0 ? letThrough.refusedUnanswered : letThrough.refusedAnswered);
        if (!isRead && answered != 0) ++letThrough.endedAnswered;
      }
      if (!fits || answered == 0 || fromNanos(answered) > to) continue;
      ++letThrough.answered;
      if (at >= from) ++letThrough.withinWindow;
    }
  }
  return letThrough;
}

// How many of the crowd's rogues were idle, off any connection, in all over a window: sampled, so that a rogue's wait
// counts within the window whenever it began.
class IdleRogues {
 public:
  IdleRogues(const CrowdCounts& counts, int rogues)
      : sampler_([&counts, rogues, this](const std::stop_token& stop) {
          for (auto last = Clock::now(); !stop.stop_requested();) {
            std::this_thread::sleep_for(kEvery);
            const auto now = Clock::now();
            const int idle = std::max(0, rogues - counts.claiming.load());
            idleMicros_ += idle * std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
            last = now;
          }
        }) {}
  // The seconds that the rogues together have been idle so far.
  double seconds() const { return static_cast<double>(idleMicros_.load()) / 1e6; }

 private:
  static constexpr auto kEvery = std::chrono::milliseconds(10);
  std::atomic<std::int64_t> idleMicros_ = 0;
  std::jthread sampler_;
};

// Each member on a thread of its own, coming back on a new connection whenever the server ends one.
class Crowd {
 public:
  Crowd(int port, int rogues, int chatters, int fresh, int vouched, bool isPadded, bool isAtVouching, bool isFreshBurst,
        std::uint32_t network, int networks, bool isLight, CrowdCounts& counts, bool isSpread = false,
        bool isSentAfter = false, bool isBothSides = false, int networksApart = kNetworkBits)
      : port_(port),
        network_(network),
        networks_(networks),
        networksApart_(networksApart),
        isLight_(isLight),
        isSpread_(isSpread),
        counts_(counts),
        longestCheck_(longestLogFrame()) {
    int members = 0;
    // Spread over the second, so that the rogues do not all search, claim and send at the same moment.
    for (int rogue = 0; rogue < rogues; ++rogue) {
      threads_.emplace_back([this, rogue, rogues, from = addressOf(members++)] {
        awaitClaims(fmt::format("rogue{:03}", rogue), from);
        std::this_thread::sleep_for(std::chrono::milliseconds(kEachSecond) * rogue / rogues);
        claim(rogue, from);
      });
    }
    // Or, where they claim after the raider, the first few from beside it as the window opens, and the others each on
    // a /24 of its own, spread over the milliseconds after its claim; where on both sides, every second one of those
    // as the window opens.
    for (int account = 0; account < fresh && isSentAfter; ++account) {
      const int after = account - kHoldersOfTheThreads - 1;
      const Around around = account < kHoldersOfTheThreads    ? Around::kHolds
                            : account == kHoldersOfTheThreads ? Around::kBefore
                            : isBothSides && after % 2 == 1   ? Around::kOpens
                                                              : Around::kAfter;
      const auto delay = std::chrono::microseconds(
          around != Around::kAfter ? 0
                                   : kSentAfterFromMs * 1000 + (kSentAfterToMs - kSentAfterFromMs) * 1000 * after /
                                                                   std::max(1, fresh - kHoldersOfTheThreads - 2));
      const std::uint32_t from = around == Around::kHolds    ? kHoldersAddress
                                 : around == Around::kBefore ? kNeighboursAddress
                                                             : addressOf(members++);
      threads_.emplace_back([this, account, around, delay, from] {
        claimAroundTheRaiders(fmt::format("fresh{:03}", account), from, around, delay);
      });
    }
    // And the fresh accounts over the minute, or all at once as the window opens.
    for (int account = 0; account < fresh && !isSentAfter; ++account) {
      threads_.emplace_back([this, account, fresh, isFreshBurst, from = addressOf(members++)] {
        const std::string name = fmt::format("fresh{:03}", account);
        if (!isFreshBurst) {
          awaitClaims(name, from);
          std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::milliseconds>(kFreshEvery) * account /
                                      fresh);
        }
        claimFresh(name, from, isFreshBurst);
      });
    }
    for (int chatter = 0; chatter < chatters; ++chatter) {
      threads_.emplace_back(
          [this, chatter, from = addressOf(members++)] { chat(fmt::format("chatter{:03}", chatter), from); });
    }
    // Each padded rogue's honest raids to a size of its own over the range.
    for (int rogue = 0; rogue < vouched; ++rogue) {
      const std::size_t padded = isPadded
                                     ? kLeastPadded + (kMostPadded - kLeastPadded) * static_cast<std::size_t>(rogue) /
                                                          static_cast<std::size_t>(std::max(1, vouched - 1))
                                     : 0;
      // At its vouching's size: half of them claim as many troops as their honest raids drop, half one fewer.
      // Or, where the crowd claims light battles, all of the light ones, which their vouching covers twice over.
      const int claimsTroops = isAtVouching ? (isLight ? kLightTroops : kHonestTroops - rogue % 2) : 0;
      threads_.emplace_back([this, rogue, padded, claimsTroops, from = addressOf(members++)] {
        claimVouched(fmt::format("vouched{:03}", rogue), padded, claimsTroops, from);
      });
    }
  }

 private:
  // Where a member connects from: beside the raider, or an address of its own in the crowd's network, as many as the
  // network holds, so that every member of the crowd is of one source's network; or, where the crowd is spread over
  // networks, the first host of a /24 of its own from the crowd's on, as many as it is spread over, or of a /16 of its
  // own where they lie a block apart.
  std::uint32_t addressOf(int member) const {
    if (network_ == 0) return server::kLoopbackHost;
    if (networks_ > 1) return network_ + (static_cast<std::uint32_t>(member % networks_) << networksApart_) + 1;
    return network_ + 1 + static_cast<std::uint32_t>(member % kHostsOfANetwork);
  }

  // Enters once, and waits for the measure to let the claims begin.
  void awaitClaims(const std::string& account, std::uint32_t from) {
    for (bool entered = false; !entered;) {
      try {
        RawClient member(port_, {}, from);
        entered = member.enterExisting(account, "secret", Clock::now() + kLongestWait) != 0;
      } catch (const std::exception&) {
      }
      if (!entered) std::this_thread::sleep_for(kEachSecond);
    }
    ++counts_.entered;
    while (counts_.claimFrom == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Once a second a search, a false victory signed rightly, and the longest check; a connection whose log was
  // refused gets none fought again, so the rogue comes back on a new one.
  void claim(int index, std::uint32_t from) {
    const std::string account = fmt::format("rogue{:03}", index);
    const Settings keys = loadSettings();
    for (;;) {
      const auto next = Clock::now() + kEachSecond;
      // A login or search refused is tried again at once; a connection that went through, or that the server
      // ended, waits for the next second.
      bool again = true;
      ++counts_.claiming;
      try {
        RawClient rogue(port_, {}, from);
        ++counts_.logins;
        if (rogue.enterExisting(account, "secret", Clock::now() + kLongestWait) != 0) {
          rogue.send(MultiBattleRequest{});
          ++counts_.searches;
          const auto sign = rogue.awaitUntil<BattleSignPush>(Clock::now() + kLongestWait);
          const auto found = rogue.awaitUntil<MultiBattleReply>(Clock::now() + kLongestWait);
          if (sign && found && found->result == FLAG_REQUEST_BATTLE_SUCC) {
            again = false;
            rogue.send(signerOf(sign->sign, keys).result({.isWin = true, .percent = 100, .stars = 3}));
            ++counts_.results;
            rogue.write(longestCheck_);
            ++counts_.checks;
            CrowdCounts::Checks& checks = counts_.checksOf[static_cast<std::size_t>(index)];
            const auto check = static_cast<std::size_t>(checks.written.load());
            if (check < kChecksKept) checks.writtenAt[check] = nanosNow();
            ++checks.written;
            if (rogue.awaitUntil<BattleResultReply>(Clock::now() + kLongestWait)) {
              ++counts_.logsAnswered;
              if (check < kChecksKept) checks.answeredAt[check] = nanosNow();
            }
          }
        }
      } catch (const std::exception&) {
        // A connection that the server ended.
        again = false;
      }
      --counts_.claiming;
      if (!again) std::this_thread::sleep_until(next);
    }
  }

  // Once a minute a search, a raid of its own army, and a false claim of it with a short log, one that the loop reads
  // itself: the raid's own log less its last entry before the end, which every start of the server's fight of it
  // follows until its last blow, the most that a log of that length costs the fight threads. An account new to the
  // fights, whose claims have not been refuted within the minute, is in good standing with such a log, as an honest
  // raider's first battle is.
  // Where the claims come in a burst, the first is searched and fought by the crowd as it gathers, and sent by every
  // fresh account at once as the window opens.
  void claimFresh(const std::string& account, std::uint32_t from, bool isBurst) {
    const Settings keys = loadSettings();
    for (bool waitsForTheWindow = isBurst;;) {
      auto next = Clock::now() + kFreshEvery;
      try {
        RawClient fresh(port_, {}, from);
        if (fresh.enterExisting(account, "secret", Clock::now() + kLongestWait) != 0) {
          const std::optional<CostlyClaim> claim = costlyClaim(fresh, keys, counts_.freshTroops);
          if (!claim) continue;  // Too long for the loop: fewer troops at once.
          if (claim->result && std::exchange(waitsForTheWindow, false)) {
            ++counts_.entered;
            while (counts_.claimFrom == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            next = Clock::now() + kFreshEvery;
          }
          if (claim->result) {
            noteWeighed(claim->result->second);
            fresh.send(claim->result->first);
            fresh.send(claim->result->second);
            ++counts_.freshClaims;
            if (const auto answer = fresh.awaitUntil<BattleResultReply>(Clock::now() + kLongestWait)) {
              if (answer->result == FLAG_CHECK_BATTLE_SUCC) ++counts_.freshUpheld;
              ++counts_.freshAnswered;
            }
            // Past the minute of the refutation that the claim just earned, as the server counts it, so that each
            // claim comes from an account in good standing.
            next = Clock::now() + kFreshEvery + kRefutationLapses;
          }
        }
      } catch (const std::exception&) {
        // A connection that the server ended.
      }
      // Until it has gathered, it tries again soon.
      if (waitsForTheWindow) {
        std::this_thread::sleep_for(kEachSecond / 10);
      } else {
        std::this_thread::sleep_until(next);
      }
    }
  }

  // Once, a false claim of a raid of the raider's size, searched and fought as the crowd gathers: as the window opens
  // where it holds the threads, and else so long after the raider's first claim; or, where it comes before, the
  // raider's neighbour's honest raid at once, which its fight upholds, as a raider's network that raids often has.
  enum class Around { kHolds, kBefore, kOpens, kAfter };
  void claimAroundTheRaiders(const std::string& account, std::uint32_t from, Around around,
                             std::chrono::microseconds delay) {
    const Settings keys = loadSettings();
    for (;;) {
      try {
        RawClient fresh(port_, {}, from);
        if (fresh.enterExisting(account, "secret", Clock::now() + kLongestWait) == 0) continue;
        auto claim = around == Around::kHolds ? falseClaimOfTheRaidersKind(fresh, keys, kHoldersTroops, std::nullopt,
                                                                           HeadlessRaid::kFightFrames / kHoldersTroops)
                                              : falseClaimOfTheRaidersKind(fresh, keys, kHonestTroops, std::nullopt, 1,
                                                                           around != Around::kBefore);
        if (!claim) continue;
        // A holder's log short of its last entry before the end, which every start of the fight follows to its last
        // blow.
        std::vector<replayAction>& log = claim->second.actions;
        const auto end = std::ranges::find(log, C2S_BATTLE_END, &replayAction::type);
        const auto last = std::find_if(std::make_reverse_iterator(end), log.rend(),
                                       [&](const replayAction& entry) { return entry.time < end->time; });
        if (around == Around::kHolds && end != log.end() && last != log.rend()) log.erase(std::next(last).base());
        if (around != Around::kBefore) {
          ++counts_.entered;
          const std::atomic<std::int64_t>& opened =
              around == Around::kAfter ? counts_.raiderClaimedAt : counts_.claimFrom;
          while (opened == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
          std::this_thread::sleep_until(fromNanos(opened) + delay);
        }
        fresh.send(claim->first);
        fresh.send(claim->second);
        ++counts_.freshClaims;
        if (around == Around::kAfter) ++counts_.sentAfter;
        if (around == Around::kOpens) ++counts_.sentAtOpening;
        if (const auto answer = fresh.awaitUntil<BattleResultReply>(Clock::now() + kLongestWait)) {
          if (answer->result == FLAG_CHECK_BATTLE_SUCC) ++counts_.freshUpheld;
          ++counts_.freshAnswered;
          if (around == Around::kOpens) ++counts_.answeredOfOpening;
        }
        if (around == Around::kBefore) ++counts_.entered;
        for (;;) pause();
      } catch (const std::exception&) {
        // A connection that the server ended before the claim: it gathers again.
      }
      std::this_thread::sleep_for(kEachSecond / 10);
    }
  }

  // A search, and a raid of the member's own army on the battle found, claimed with its own result and its log less
  // its last entry before the end: nothing where the log grew too long for the loop, as fewer troops are dropped next
  // time; no result where the search or the raid did not go through.
  struct CostlyClaim {
    std::optional<std::pair<BattleResultRequest, BattleCheckRequest>> result;
  };
  std::optional<CostlyClaim> costlyClaim(RawClient& member, const Settings& keys, std::atomic<int>& troopsNow) {
    member.send(MultiBattleRequest{});
    const auto sign = member.awaitUntil<BattleSignPush>(Clock::now() + kLongestWait);
    const auto found = member.awaitUntil<MultiBattleReply>(Clock::now() + kLongestWait);
    if (!sign || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) return CostlyClaim{};
    // A light claim's troops dropped one a frame and given up soon after; a spread one's of the next weight in turn.
    const int spread = isSpread_ ? spreadNext_++ : 0;
    const std::optional<int> givenUpAt = isLight_ ? std::optional(kLightGivenUpAt)
                                         : isSpread_
                                             ? kSpreadGivenUpAt[(spread / kSpreadTroops) % kSpreadGivenUpAt.size()]
                                             : std::nullopt;
    const int troops = isLight_    ? kLightTroops
                       : isSpread_ ? std::min(troopsNow.load(), 1 << (2 * (spread % kSpreadTroops)))
                                   : troopsNow.load();
    std::vector<RaidDrop> drops;
    // Spread over the whole battle, so that it lasts until its time runs out, with troops on the field all along.
    for (int drop = 0; drop < troops; ++drop) {
      drops.push_back({drop * (givenUpAt ? 1 : kFreshDropsApart), ARMY_BARBARIAN, {0.5 + drop % 40, 0.5}});
    }
    KeptResult kept;
    HeadlessRaid raid(unpackOpponentBattle(found->battle, BATTLE_MODE_PVP), drops, &kept, givenUpAt);
    raid.run();
    if (!kept.result) return CostlyClaim{};
    std::vector<replayAction> log = raid.avatar().GetBattleRecorder().log().report();
    const auto end = std::ranges::find(log, C2S_BATTLE_END, &replayAction::type);
    const auto last = std::find_if(std::make_reverse_iterator(end), log.rend(),
                                   [&](const replayAction& entry) { return entry.time < end->time; });
    if (end != log.end() && last != log.rend()) log.erase(std::next(last).base());
    BattleCheckRequest check{log};
    const std::size_t unpacked = encode(check).body.size();
    if (server::logs::isLong(unpacked)) {
      // Once for all who found it too long at this count, as many may at once.
      int seen = troops;
      troopsNow.compare_exchange_strong(seen, std::max(1, troops * 3 / 4));
      return std::nullopt;
    }
    (&troopsNow == &counts_.freshTroops ? counts_.freshLogBytes : counts_.vouchedLogBytes) =
        static_cast<std::int64_t>(unpacked);
    if (&troopsNow != &counts_.freshTroops) counts_.vouchedTroops = troops;
    // A spread claim's log, short of its last entry, may still be one that a fight follows to its end, such as one
    // troop's given up at once: its result is made false too.
    if (isSpread_) kept.result->percent = kept.result->percent == 100 ? 99 : kept.result->percent + 1;
    return CostlyClaim{std::pair(signerOf(sign->sign, keys).result(*kept.result), std::move(check))};
  }

  // What a light claim weighs by the server's own weighing, the most of all told to the measure; and a spread one's
  // doubling.
  void noteWeighed(const BattleCheckRequest& check) {
    if (isSpread_) ++counts_.spreadOfDoubling[std::bit_width(server::workOf(BATTLE_MODE_PVP, check.actions))];
    if (!isLight_) return;
    const std::uint64_t weighs = server::workOf(BATTLE_MODE_PVP, check.actions);
    for (std::uint64_t most = counts_.heaviestLightClaim;
         most < weighs && !counts_.heaviestLightClaim.compare_exchange_weak(most, weighs);) {
    }
  }

  // A raid of the honest raider's size, whose claim vouches for the account where it is upheld.
  bool raidHonestly(RawClient& member, const Settings& keys, std::size_t paddedTo) {
    ++counts_.vouchingRaids;
    const bool upheld = !raidAsTheRaider(member, keys, paddedTo);
    if (upheld) ++counts_.vouchingUpheld;
    return upheld;
  }

  // Once a minute an honest raid of the raider's size, whose upheld claim vouches for the account, and then a false
  // claim of a short but costly log, the fresh accounts' kind: the first round's raid as the crowd gathers, and its
  // claim, searched and fought by the crowd beforehand, sent by every vouched rogue at once as the window opens.
  // Where `claimsTroops` says, two honest raids a round, and a false claim of a raid of that many of the raider's
  // troops, which the raids' vouching covers.
  void claimVouched(const std::string& account, std::size_t paddedTo, int claimsTroops, std::uint32_t from) {
    const Settings keys = loadSettings();
    std::atomic<int> troops = kFreshTroops;  // Its own, as each finds what fits the loop on the villages it is given.
    for (bool hasGathered = false;;) {
      auto next = Clock::now() + kFreshEvery;
      std::optional<CostlyClaim> claim;
      try {
        RawClient rogue(port_, {}, from);
        const int raids = claimsTroops > 0 ? kRaidsBeforeClaimAtVouching : 1;
        bool vouchedFor = rogue.enterExisting(account, "secret", Clock::now() + kLongestWait) != 0;
        for (int raid = 0; raid < raids && vouchedFor; ++raid) vouchedFor = raidHonestly(rogue, keys, paddedTo);
        if (vouchedFor) {
          if (claimsTroops > 0) {
            claim = CostlyClaim{falseClaimOfTheRaidersKind(rogue, keys, claimsTroops,
                                                           isLight_ ? std::optional(kLightGivenUpAt) : std::nullopt)};
            counts_.vouchedTroops = claimsTroops;
            if (claim->result)
              counts_.vouchedLogBytes = static_cast<std::int64_t>(encode(claim->result->second).body.size());
          } else {
            while (!(claim = costlyClaim(rogue, keys, troops))) {
            }
          }
          if (!std::exchange(hasGathered, true)) {
            ++counts_.entered;
            while (counts_.claimFrom == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          if (claim->result) {
            noteWeighed(claim->result->second);
            rogue.send(claim->result->first);
            rogue.send(claim->result->second);
            ++counts_.vouchedClaims;
            if (const auto answer = rogue.awaitUntil<BattleResultReply>(Clock::now() + kLongestWait)) {
              if (answer->result == FLAG_CHECK_BATTLE_SUCC) ++counts_.vouchedUpheld;
              ++counts_.vouchedAnswered;
            }
            next = Clock::now() + kFreshEvery;  // A minute after its claim, whenever the crowd gathered.
          }
        }
      } catch (const std::exception&) {
        // A connection that the server ended.
      }
      // Until it has gathered, vouched for, it tries again soon.
      if (hasGathered) {
        std::this_thread::sleep_until(next);
      } else if (!claim) {
        std::this_thread::sleep_for(kEachSecond / 10);
      }
    }
  }

  // Says a long line in the world chat ten times a second, and reads what everybody says.
  void chat(const std::string& account, std::uint32_t from) {
    bool hasEntered = false;
    for (;;) {
      try {
        RawClient chatter(port_, {}, from);
        if (chatter.enterExisting(account, "secret", Clock::now() + kLongestWait) == 0) continue;
        if (!std::exchange(hasEntered, true)) ++counts_.entered;
        for (int line = 0;; ++line) {
          chatter.send(ChatRequest{GLOBAL_CHAT, std::string(kChatBytes, static_cast<char>('a' + line % 26))});
          ++counts_.chatsSent;
          const auto until = Clock::now() + kChatEvery;
          while (Clock::now() < until) {
            if (!chatter.readArrived()) throw std::runtime_error("ended");
            while (chatter.nextArrived()) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }
      } catch (const std::exception&) {
        std::this_thread::sleep_for(kChatEvery);
      }
    }
  }

  static constexpr int kHostsOfANetwork = 250;
  int port_;
  std::uint32_t network_;  // Nothing where the crowd connects from the raider's own address.
  int networks_;           // The /24s that the crowd is spread over, from its network on.
  int networksApart_;      // The bits between two of them: a /24's, or a /16's where each is a block of its own.
  bool isLight_;           // Whether its false claims are light ones.
  bool isSpread_;          // Whether they are spread over weights, each in turn.
  std::atomic<int> spreadNext_ = 0;
  CrowdCounts& counts_;
  // Made once for all the rogues, before any of them starts: made by each, the frames would take the crowd's process
  // some ten cores for seconds at its start, inside the measure's window, the longer under the sanitizers.
  const WireBytes longestCheck_;
  std::vector<std::jthread> threads_;
};

// The crowd in a process of its own, so that the measure shares no threads with it; killed when this goes.
class CrowdProcess : public ForkedCrowd<CrowdCounts> {
 public:
  CrowdProcess(int port, int rogues, int chatters, int fresh, int vouched, bool isPadded, bool isAtVouching,
               bool isFreshBurst, std::uint32_t network, int networks, bool isLight, bool isSpread = false,
               bool isSentAfter = false, bool isBothSides = false, int networksApart = kNetworkBits)
      : ForkedCrowd(rogues + chatters + fresh + vouched > 0, [&](CrowdCounts& counts) {
          Crowd crowd(port, rogues, chatters, fresh, vouched, isPadded, isAtVouching, isFreshBurst, network, networks,
                      isLight, counts, isSpread, isSentAfter, isBothSides, networksApart);
          for (;;) pause();
        }) {}
};

// A verdict past the goal, with what it waited for by the server's own timing of each step within it, whichever took
// most: the server's order (the raider's own waits to be read, for a turn that passed it over, and for a fight
// thread, which the server counts apart for the account that the measure marks, and what its fight lent its thread
// for), the machine's cores (its own fight's time off a core, and of its waits behind others' turns and fights the
// part that those spent off a core, beside the server's threads' wait for one), or the server's own work (its fight on
// a core, the loop's thread running through a turn: a turn that the machine held off its cores is long by the clock,
// and that is the machine's, not the server's work), or the machine's disk (the answers' wait, a turn's at a time, for
// what their turn's requests committed to be on it, which the store's own thread waits for while the loop reads on; the
// loop's own part of it, handing the wait over, is told beside). The server's most of each
// wait, whoever waited, is told beside: the crowd's waits, of the chatters that keep up and of the rogues passed over
// for their cost, are the server's order for others, not for the raider.
std::string slowVerdictTold(const Verdict& verdict, double runQueueMsAS) {
  const auto most = [&](server::Step step) { return verdict.mosts[static_cast<std::size_t>(step)]; };
  // A wait behind others' work is the order's in the part of that work which ran, and the machine's in the part that
  // its thread spent off a core. Of a wait to be read, the server counts both within each wait, as the loop ran
  // through it and not; of a wait for a fight thread, as the slowest fight in good standing within it ran.
  const double fightsRan =
      most(server::Step::kStandingFight) > 0
          ? 1 - std::clamp(most(server::Step::kStandingFightOffCpu) / most(server::Step::kStandingFight), 0.0, 1.0)
          : 1.0;
  const double readWaitRan = most(server::Step::kMarkedReadWaitOnCpu);
  const double readWaitOffCore = most(server::Step::kMarkedReadWaitOffCpu);
  const double threadWait = most(server::Step::kMarkedFightWait);
  // What its own fight lent its thread for is the order's too: the fights' turns chose to run another's there.
  const double order = std::max({readWaitRan, threadWait * fightsRan, most(server::Step::kMarkedFightLent)});
  // Of its own fight: the crowd's fights off a core are what the crowd waited for, not what the raider did.
  const double fightOffCore = most(server::Step::kMarkedFightOffCpu);
  const double waitsOffCore = std::max(readWaitOffCore, threadWait * (1 - fightsRan));
  const double offCore = std::max(fightOffCore, waitsOffCore);
  const double work = std::max(most(server::Step::kMarkedFight) - fightOffCore, most(server::Step::kTurnOnCpu));
  const double disk = most(server::Step::kHeldForDisk);
  // Of the order, the reading's (a wait to be read) or the fights' (a wait for a thread, and what its own lent).
  const bool isReadingsOrder = readWaitRan >= std::max(threadWait * fightsRan, most(server::Step::kMarkedFightLent));
  const char* waitedFor = disk >= std::max({order, work, offCore}) ? "the machine's disk, not the server's order"
                          : offCore >= std::max(order, work)       ? "the machine's cores, not the server's order"
                          : order >= work && isReadingsOrder       ? "the server's order, its reading"
                          : order >= work                          ? "the server's order, the fights' turns"
                                          : "the server's own work, its fight and the loop's turns";
  return fmt::format(
      "the slowest honest verdict took {:.0f} ms, past the {} ms goal (its search {:.0f} ms, its settlement {:.0f} "
      "ms, its fight here {:.1f} ms); its own, at most: a wait to be read {:.1f} ms (of a wait, the loop on a core "
      "{:.1f} ms and off one {:.1f} ms), passed over {:.1f} ms (in its "
      "place, vouched for {:.1f}, keeping up {:.1f}, left unread a second {:.1f}, a backlog {:.1f}, keeping up past "
      "the share {:.1f}, refuted {:.1f} ms; its source past its share of the places {:.1f} ms), a wait for a fight "
      "thread {:.1f} ms, its fight {:.1f} ms of which {:.1f} "
      "ms off a core, and beside it its thread lent to others' fights {:.1f} ms; of its waits, the machine's cores' "
      "part {:.1f} ms and the order's {:.1f} ms; of the server's steps within "
      "it, whoever waited, at most: a "
      "turn of the loop {:.1f} ms (on a core {:.1f} ms), a wait to be read {:.1f} ms, passed over {:.1f} ms, a wait "
      "for a fight thread "
      "{:.1f} ms, a fight {:.1f} ms of which {:.1f} ms off a core, a lent fight {:.1f} ms, the answers' wait for the "
      "disk {:.1f} ms (the "
      "store's waits {:.1f} ms, the loop's {:.1f} ms); the "
      "server's "
      "threads waited {:.0f} ms a second for a core: it waited for {}",
      verdict.took * 1000, kWorstVerdict.count(), verdict.search * 1000, verdict.settlement * 1000,
      verdict.fightHere * 1000, most(server::Step::kMarkedReadWait), readWaitRan, readWaitOffCore,
      most(server::Step::kMarkedPassedOver), most(server::Step::kMarkedPassedOverVouched),
      most(server::Step::kMarkedPassedOverKeepingUp), most(server::Step::kMarkedPassedOverLong),
      most(server::Step::kMarkedPassedOverBacklog), most(server::Step::kMarkedPassedOverPastShare),
      most(server::Step::kMarkedPassedOverRefuted), most(server::Step::kMarkedPassedOverPastPlaces),
      most(server::Step::kMarkedFightWait), most(server::Step::kMarkedFight), fightOffCore,
      most(server::Step::kMarkedFightLent), waitsOffCore, order, most(server::Step::kTurn),
      most(server::Step::kTurnOnCpu), std::max(most(server::Step::kKeptUpWait), most(server::Step::kVouchedWait)),
      most(server::Step::kPassedOver), most(server::Step::kStandingFightWait), most(server::Step::kStandingFight),
      most(server::Step::kStandingFightOffCpu), most(server::Step::kLentFight), disk, most(server::Step::kDiskSync),
      most(server::Step::kDisk), runQueueMsAS, waitedFor);
}

// Each iteration is one raid of the honest player, a second after the last began, while the crowd claims and chats:
// timed while it waits for the server, in its search and in its settlement, and not while it plays the raid itself.
// The crowd connects from the raider's own address, or where `crowdsNetwork` says from addresses of that network, or
// of so many /24s from it on, each member on one of its own where there are as many.
void measureVerdictBesideClaimingRogues(benchmark::State& state, std::uint32_t crowdsNetwork, int crowdsNetworks = 1,
                                        bool isLight = false, bool isSpread = false, bool isSentAfter = false,
                                        bool isBothSides = false, int networksApart = kNetworkBits) {
  const int rogues = static_cast<int>(state.range(0));
  const int chatters = static_cast<int>(state.range(1));
  // The cost of the accounts' password hashes and of those that the server makes, as every rogue logs in again each
  // second: the server's own by default.
  const int passwordCost = static_cast<int>(state.range(2));
  // Fresh accounts that each claim a short but costly battle falsely once a minute.
  const int fresh = static_cast<int>(state.range(3));
  // Rogues that each have an honest raid of the raider's size upheld, and then all at once claim a short but costly
  // battle falsely, as the fresh accounts do; and again each minute.
  const int vouched = static_cast<int>(state.range(4));
  // Whose honest raids carry their logs padded to 0.4 to 0.6 MB, which the fight reads past as it compares no blow's
  // targets: a vouching bought with bytes would stand for a costly claim.
  const bool isPadded = state.range(5) != 0;
  // Where the raider's first raid is the window's first beside the vouched crowd, vouched for by nothing yet.
  const bool isFirstRaid = state.range(6) != 0;
  // Whose rogues each have two honest raids of the raider's size upheld before each claim, and then claim falsely a
  // raid of that size, or of one troop fewer, which their vouching covers: their claims are in good standing.
  const bool isAtVouching = state.range(7) != 0;
  if (rogues > kMostRogues) return state.SkipWithError("more rogues than the crowd keeps the checks of");
  if (fresh > kMostFresh) return state.SkipWithError("more fresh accounts than the crowd names");
  int honestId = 0;
  ShieldedVeteran veteran;
  RaidLedger reached;  // The honest raider, the villages that the searches give and the rogues.
  StepWindow steps;
  std::vector<std::string> flags{"--password-cost", std::to_string(passwordCost)};
  std::ranges::copy(steps.flags(), std::back_inserter(flags));
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    honestId = made.addAccount("honest", "secret", server::Preset::kLate, "Honest");
    made.edit("honest", [](server::Player& player) { player.troops = {{ARMY_BARBARIAN, 30'000}}; });
    for (int village = 0; village < kOtherVillages; ++village)
      made.addAccount(fmt::format("village{}", village), "secret", server::Preset::kLate,
                      fmt::format("Home {}", village));
    // Nameless, so that no search offers the honest raider a rogue's village, whose owner comes back at once.
    for (int rogue = 0; rogue < rogues; ++rogue)
      made.addAccount(fmt::format("rogue{:03}", rogue), "secret", server::Preset::kLate, "");
    for (int chatter = 0; chatter < chatters; ++chatter)
      made.addAccount(fmt::format("chatter{:03}", chatter), "secret", server::Preset::kStarter, "");
    for (int account = 0; account < fresh; ++account) {
      const std::string name = fmt::format("fresh{:03}", account);
      made.addAccount(name, "secret", server::Preset::kLate, "");
      made.edit(name, [](server::Player& player) { player.troops = {{ARMY_BARBARIAN, 30'000}}; });
    }
    for (int rogue = 0; rogue < vouched; ++rogue) {
      const std::string name = fmt::format("vouched{:03}", rogue);
      made.addAccount(name, "secret", server::Preset::kLate, "");
      made.edit(name, [](server::Player& player) { player.troops = {{ARMY_BARBARIAN, 30'000}}; });
    }
    // Shielded, so that no search is given its village, the honest raider's nor a rogue's.
    veteran = addShieldedVeteran(made, home, "veteran", "secret", "Veteran");
    reached.add(made, home, "honest", RaidLedger::Play::kRaids);
    for (int village = 0; village < kOtherVillages; ++village)
      reached.add(made, home, fmt::format("village{}", village), RaidLedger::Play::kOffline);
    for (int rogue = 0; rogue < rogues; ++rogue) {
      reached.add(made, home, fmt::format("rogue{:03}", rogue), RaidLedger::Play::kRaids);
      reached.cannotWinOutright(fmt::format("rogue{:03}", rogue));
    }
    for (int account = 0; account < fresh; ++account) {
      reached.add(made, home, fmt::format("fresh{:03}", account), RaidLedger::Play::kRaids);
      reached.cannotWinOutright(fmt::format("fresh{:03}", account));
    }
    for (int rogue = 0; rogue < vouched; ++rogue) {
      reached.add(made, home, fmt::format("vouched{:03}", rogue), RaidLedger::Play::kRaids);
      reached.cannotWinOutright(fmt::format("vouched{:03}", rogue));
    }
    std::vector<std::string> accounts{"honest"};
    for (int rogue = 0; rogue < rogues; ++rogue) accounts.push_back(fmt::format("rogue{:03}", rogue));
    for (int chatter = 0; chatter < chatters; ++chatter) accounts.push_back(fmt::format("chatter{:03}", chatter));
    for (int account = 0; account < fresh; ++account) accounts.push_back(fmt::format("fresh{:03}", account));
    for (int rogue = 0; rogue < vouched; ++rogue) accounts.push_back(fmt::format("vouched{:03}", rogue));
    hashAtCost(made, accounts, "secret", passwordCost);
  });
  const Settings keys = loadSettings();
  auto honest = std::make_unique<RawClient>(server.port());
  if (honest->enterExisting("honest", "secret", Clock::now() + kLongestWait) != honestId) {
    return state.SkipWithError("the honest entry fails");
  }
  // Where the raider's first raid is the window's first beside fresh accounts, they claim all at once as it opens.
  const bool isFreshBurst = isFirstRaid && fresh > 0;
  CrowdProcess crowd(server.port(), rogues, chatters, fresh, vouched, isPadded, isAtVouching, isFreshBurst,
                     crowdsNetwork, crowdsNetworks, isLight, isSpread, isSentAfter, isBothSides, networksApart);
  // From the crowd's first logins, whose hashes at the server's cost come all at once, to the end.
  const ResidentPeak resident(server.process().id());
  // The window opens once every member has entered, which under the sanitizers takes the server's loop some seconds
  // of entries at once, and a while after, the chatters at their work; and the claims begin as it opens, so that it
  // takes in every rogue's first fights, which the account allowance lets through at once.
  for (const auto gathered = Clock::now() + kLongestWait;
       crowd.counts().entered < rogues + chatters + fresh + vouched && Clock::now() < gathered;) {
    std::this_thread::sleep_for(kCrowdGathers / 50);
  }
  std::this_thread::sleep_for(kCrowdGathers);

  // Beside a vouched crowd, the raider is one who raids often: its raids of the same size held just before, as
  // each rogue's one did, so that the shape sets a crowd each vouched for once beside a raider vouched for again and
  // again, but where the shape sets its first raid beside them. Elsewhere its first raid is the window's first.
  const int warmUps = vouched > 0 && !isFirstRaid ? kWarmUpRaids : 0;
  // A raider whose connection the server ended while the crowd gathered, as one of those that held most of what
  // others said where the chat outgrew the frames' bound under the sanitizers, logs in again, as its client would.
  for (int raid = 0; raid < warmUps; ++raid) {
    std::optional<std::string> wrong = raidAsTheRaider(*honest, keys);
    if (wrong && raid == 0) {
      honest = std::make_unique<RawClient>(server.port());
      if (honest->enterExisting("honest", "secret", Clock::now() + kLongestWait) == honestId) {
        wrong = raidAsTheRaider(*honest, keys);
      }
    }
    if (wrong) {
      return state.SkipWithError(fmt::format("the honest raider's raid before the window fails: {}", *wrong).c_str());
    }
  }

  // So too a raider whose first raid is the window's first, once.
  // What the system still holds for it is read first: only past it does an ended connection tell that it has ended.
  bool isOpen = true;
  for (int read = 0; read < 4096 && isOpen && warmUps == 0; ++read) {
    isOpen = honest->readArrived();
    while (honest->nextArrived()) {
    }
  }
  if (!isOpen) {
    honest = std::make_unique<RawClient>(server.port());
    if (honest->enterExisting("honest", "secret", Clock::now() + kLongestWait) != honestId) {
      return state.SkipWithError("the honest raider's entry again, its connection ended as the crowd gathered, fails");
    }
  }

  const pid_t serverId = server.process().id();
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  // The raider's own waits, counted apart from the crowd's.
  steps.mark("honest");
  const double cpuBefore = cpuSecondsOf(serverId);
  const double waitedForCoresBefore = runQueueSecondsOf(serverId);
  const double crowdCpuBefore = crowd.id() > 0 ? cpuSecondsOf(crowd.id()) : 0;
  const double machineBefore = busySecondsOfMachine();
  const auto measured = Clock::now();
  const int logsBefore = crowd.counts().logsAnswered;
  const int chatsBefore = crowd.counts().chatsSent;
  const CrowdCounts& sent = crowd.counts();
  const std::array sentBefore{sent.logins.load(), sent.searches.load(), sent.results.load(), sent.checks.load()};
  const std::array freshBefore{sent.freshClaims.load(), sent.freshAnswered.load(), sent.freshUpheld.load()};
  const std::array vouchedBefore{sent.vouchedClaims.load(), sent.vouchedAnswered.load(), sent.vouchedUpheld.load()};
  const int vouchingUpheld = sent.vouchingUpheld;
  const IdleRogues idle(sent, rogues);
  crowd.counts().claimFrom = nanosNow();
  std::vector<double> took;         // The search and the settlement of each raid.
  std::vector<double> searches;     // Of each raid, until the battle was found.
  std::vector<double> settlements;  // From its result until its verdict.
  std::vector<double> ownRaids;     // The measure's own play of each raid.
  // Each raid's fight as a thread of this process fights it once its verdict has come, beside the same crowd, so that
  // it takes no core from the server's fight of it: its own time, and of it the time in which the thread did not run,
  // as the server counts it of its own fights (`fight_off_cpu`).
  std::vector<double> fights;
  std::vector<double> fightsOffCpu;
  bool fightsHere = true;
  std::vector<Verdict> verdicts;
  std::string failure;
  // What each honest raid weighs by the server's own weighing, the least of them; and, of a burst shape, the crowd's
  // fights that the server had fought, and its claims sent and not yet answered, as the first raid's check went.
  std::optional<std::uint64_t> lightestRaid;
  const bool isBurstShape = isFreshBurst || isAtVouching;
  const auto burstClaimsInFlight = [&] {
    return isFreshBurst ? sent.freshClaims - sent.freshAnswered : sent.vouchedClaims - sent.vouchedAnswered;
  };
  std::uint64_t burstFoughtAtFirstCheck = 0;
  int sentAfterAtFirstVerdict = 0;     // Of the crowd's claims sent after the raider's first.
  int openingWaitingAtFirstClaim = 0;  // Of those sent as the window opened, unanswered as the raider's first went.
  int burstInFlightAtFirstCheck = 0;
  std::uint64_t takenAtFirstCheck = 0;  // Fights that the threads had taken as the raider's first check went.
  double firstFightWaitMs = 0;          // The raider's first fight's wait for a thread, by the server's count.
  double firstLentMs = 0;               // The longest fight lent a thread within the raider's first verdict.
  for (auto _ : state) {
    const auto start = Clock::now();
    steps.mostsSinceLast();  // From here the raid's own.
    honest->send(MultiBattleRequest{});
    const auto sign = honest->awaitUntil<BattleSignPush>(start + kLongestWait);
    const auto found = honest->awaitUntil<MultiBattleReply>(start + kLongestWait);
    if (!sign || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) {
      failure = !sign || !found ? fmt::format("the honest search has no {} after {:.1f} s", sign ? "battle" : "sign",
                                              secondsSince(start))
                                : fmt::format("the honest search is answered {}", found->result);
      break;
    }
    searches.push_back(secondsSince(start));
    const battleData battle = unpackOpponentBattle(found->battle, BATTLE_MODE_PVP);
    std::vector<RaidDrop> drops;
    for (int drop = 0; drop < kHonestTroops; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop, 0.5}});
    KeptResult kept;
    HeadlessRaid raid(battle, drops, &kept);
    raid.run();
    if (!kept.result) {
      failure = "the honest raid has no result";
      break;
    }
    const std::vector<replayAction> log = raid.avatar().GetBattleRecorder().log().report();
    const std::uint64_t weighs = server::workOf(BATTLE_MODE_PVP, log);
    lightestRaid = lightestRaid ? std::min(*lightestRaid, weighs) : weighs;
    // Where the crowd's claims came at once as the window opened, the first raid's check comes while the crowd's fights
    // are at work: once the server has fought one of them, with others still unanswered. A shape whose crowd had all of
    // its claims answered by then is not the one measured.
    // Where the crowd claims after it, the check comes as the claims that hold the threads have just been taken, so
    // that it waits for their fights while the crowd's come.
    if (isBurstShape && took.empty()) {
      for (const auto until = Clock::now() + kLongestWait;
           (isSentAfter ? steps.countOf(server::Step::kFightWait) < 2 : steps.countOf(server::Step::kFight) == 0) &&
           Clock::now() < until;) {
        std::this_thread::sleep_for(isSentAfter ? std::chrono::microseconds(100) : std::chrono::milliseconds(1));
      }
      burstFoughtAtFirstCheck = steps.countOf(server::Step::kFight);
      burstInFlightAtFirstCheck = burstClaimsInFlight();
      takenAtFirstCheck = steps.countOf(server::Step::kFightWait);
    }
    ownRaids.push_back(secondsSince(start) - searches.back());
    const auto reported = Clock::now();
    if (isSentAfter && took.empty()) {
      openingWaitingAtFirstClaim = crowd.counts().sentAtOpening - crowd.counts().answeredOfOpening;
      crowd.counts().raiderClaimedAt = nanosNow();
    }
    honest->send(signerOf(sign->sign, keys).result(*kept.result));
    honest->send(BattleCheckRequest{log});
    const int result =
        honest->awaitUntil<BattleResultReply>(start + kLongestWait).value_or(BattleResultReply{-1}).result;
    settlements.push_back(secondsSince(reported));
    if (took.empty()) sentAfterAtFirstVerdict = sent.sentAfter;
    took.push_back(searches.back() + settlements.back());
    verdicts.push_back({took.back(), searches.back(), ownRaids.back(), settlements.back(), 0, steps.mostsSinceLast()});
    if (took.size() == 1) {
      firstFightWaitMs = verdicts.back().mosts[static_cast<std::size_t>(server::Step::kMarkedFightWait)];
      firstLentMs = verdicts.back().mosts[static_cast<std::size_t>(server::Step::kLentFight)];
    }
    state.SetIterationTime(took.back());
    {
      const auto from = Clock::now();
      const auto ranBefore = server::threadCpuTime();
      fightsHere = !server::refight(battle, log).fault && fightsHere;
      fights.push_back(secondsSince(from));
      fightsOffCpu.push_back(
          std::max(0.0, fights.back() - std::chrono::duration<double>(server::threadCpuTime() - ranBefore).count()));
    }
    if (result != FLAG_CHECK_BATTLE_SUCC) {
      failure = fmt::format("the honest raid is not settled: {}", result);
      break;
    }
    std::this_thread::sleep_until(start + kEachSecond);
  }
  // What the server added to each settlement: its wait, for the loop and for a fight thread, beside the fight's own
  // time here.
  if (!fightsHere && failure.empty()) failure = "the honest raid's fight here does not go through";
  std::vector<double> added;
  for (std::size_t raid = 0; raid < fights.size() && raid < settlements.size(); ++raid) {
    added.push_back(settlements[raid] - fights[raid]);
    if (raid < verdicts.size()) verdicts[raid].fightHere = fights[raid];
  }
  // The slowest, each step by step: its parts, and the most that each of the server's steps took within it.
  std::ranges::sort(verdicts, std::ranges::greater(), &Verdict::took);
  for (std::size_t rank = 0; rank < std::min(kSlowestTold, verdicts.size()); ++rank) {
    const Verdict& verdict = verdicts[rank];
    const std::string name = fmt::format("slowest{}_", rank + 1);
    state.counters[name + "verdict_ms"] = verdict.took * 1000;
    state.counters[name + "search_ms"] = verdict.search * 1000;
    state.counters[name + "own_raid_ms"] = verdict.ownRaid * 1000;
    state.counters[name + "settlement_ms"] = verdict.settlement * 1000;
    state.counters[name + "fight_here_ms"] = verdict.fightHere * 1000;
    for (const server::Step step : kStepsTold) {
      state.counters[name + std::string(server::kStepNames[static_cast<std::size_t>(step)]) + "_most_ms"] =
          verdict.mosts[static_cast<std::size_t>(step)];
    }
  }
  // A refused log is answered as a fought one is, so the rogues' checks count as fought only by the server's own
  // count of fights, past the honest raids' own.
  // The fresh accounts' answers are read before the fights, each of which is counted before its answer goes.
  const std::array freshNow{sent.freshClaims.load(), sent.freshAnswered.load(), sent.freshUpheld.load()};
  const std::array vouchedNow{sent.vouchedClaims.load(), sent.vouchedAnswered.load(), sent.vouchedUpheld.load()};
  const auto ended = Clock::now();
  const auto fought = static_cast<std::int64_t>(steps.countOf(server::Step::kFight));
  // Less the fresh accounts' short ones, which are fought in good standing, as the honest raider's are and the
  // rogues' long ones never are, and the vouched rogues' short ones, which their vouching does not stand for, and so
  // are fought out of good standing, as the rogues' long ones are.
  const std::int64_t standingFought =
      static_cast<std::int64_t>(steps.countOf(server::Step::kStandingFight)) - static_cast<std::int64_t>(took.size());
  const std::int64_t restFought = fought - static_cast<std::int64_t>(steps.countOf(server::Step::kStandingFight));
  const auto vouchedAnswered = vouchedNow[1] - vouchedBefore[1];
  const std::int64_t roguesFought =
      fought - static_cast<std::int64_t>(took.size()) - (fresh > 0 ? standingFought : 0) - vouchedAnswered;
  state.counters["rogue_checks_fought"] = static_cast<double>(roguesFought);
  // What the rogues' checks took each, beside the hashes that share their thread, as the failure tells.
  const double meanFight = fought > 0 ? steps.secondsOf(server::Step::kFight) / static_cast<double>(fought) : 0;
  const auto hashed = steps.countOf(server::Step::kHash);
  const double meanHash = hashed > 0 ? steps.secondsOf(server::Step::kHash) / static_cast<double>(hashed) : 0;
  // Every fight before the window was a rogue's, as the honest raider raids only within it.
  const auto roguesFoughtInAll = roguesFought + static_cast<std::int64_t>(steps.countBefore(server::Step::kFight));
  state.counters["rogue_checks_fought_in_all"] = static_cast<double>(roguesFoughtInAll);
  const std::optional<LetThrough> letThrough = checksLetThrough(crowd.counts(), rogues, measured, ended);
  state.counters["least_rogue_checks_fought"] = letThrough ? letThrough->withinWindow : 0;
  state.counters["least_rogue_checks_fought_in_all"] = letThrough ? letThrough->answered : 0;
  state.counters["refused_checks_answered"] = letThrough ? letThrough->refusedAnswered : 0;
  state.counters["refused_checks_unanswered"] = letThrough ? letThrough->refusedUnanswered : 0;
  state.counters["checks_ended_at_head_answered"] = letThrough ? letThrough->endedAnswered : 0;
  // The fresh accounts' claims, and what their fights took the thread kept for good standing, which they share with
  // the honest raider's.
  state.counters["fresh_claims"] = freshNow[0] - freshBefore[0];
  state.counters["fresh_answered"] = freshNow[1] - freshBefore[1];
  state.counters["fresh_upheld"] = freshNow[2] - freshBefore[2];
  state.counters["vouching_raids_upheld"] = vouchingUpheld;
  state.counters["vouched_claims"] = vouchedNow[0] - vouchedBefore[0];
  state.counters["vouched_answered"] = vouchedNow[1] - vouchedBefore[1];
  state.counters["vouched_upheld"] = vouchedNow[2] - vouchedBefore[2];
  state.counters["vouched_troops"] = crowd.counts().vouchedTroops.load();
  state.counters["vouched_log_kB"] = static_cast<double>(crowd.counts().vouchedLogBytes) / 1000;
  state.counters["fresh_troops"] = crowd.counts().freshTroops.load();
  state.counters["fresh_log_kB"] = static_cast<double>(crowd.counts().freshLogBytes) / 1000;
  const int logs = crowd.counts().logsAnswered - logsBefore;
  const int chats = crowd.counts().chatsSent - chatsBefore;
  // What the rogues sent a second, and their checks against the pace that they keep: a rogue sends a check each
  // second that it does not wait for the server, so a crowd that keeps its pace sends at least one for each second
  // that its rogues were idle, and one that barely presses sends far fewer.
  const double window = secondsSince(measured);
  const double idleSeconds = idle.seconds();
  const std::array sentNow{sent.logins.load(), sent.searches.load(), sent.results.load(), sent.checks.load()};
  for (std::size_t kind = 0; kind < sentNow.size(); ++kind) {
    state.counters[fmt::format("rogue_{}_a_s", std::array{"logins", "searches", "results", "checks"}[kind])] =
        (sentNow[kind] - sentBefore[kind]) / window;
  }
  const int checksSent = sentNow[3] - sentBefore[3];
  state.counters["rogues_idle_share"] = rogues > 0 ? idleSeconds / (rogues * window) : 0;
  const double checksPaced = idleSeconds / std::chrono::duration<double>(kEachSecond).count();
  // Where the rogues were never idle, all of them waiting for the server, they pressed with all that it let them.
  if (checksPaced > 0) state.counters["rogue_checks_of_pace"] = checksSent / checksPaced;
  state.counters["server_cores"] = (cpuSecondsOf(serverId) - cpuBefore) / secondsSince(measured);
  // What else held the machine's cores: the crowd's own process, and all that ran on the machine.
  state.counters["crowd_cores"] =
      crowd.id() > 0 ? (cpuSecondsOf(crowd.id()) - crowdCpuBefore) / secondsSince(measured) : 0;
  state.counters["machine_busy_cores"] = (busySecondsOfMachine() - machineBefore) / secondsSince(measured);
  // The server's threads together, ready to run and waiting for a core, in milliseconds a second.
  state.counters["server_run_queue_ms_a_s"] =
      (runQueueSecondsOf(serverId) - waitedForCoresBefore) / secondsSince(measured) * 1000;
  const bool counted = steps.report(state, secondsSince(measured));
  if (failure.empty() && !counted) failure = "the server counted no turn of its loop";
  // Each honest raid is fought, so the raider's own figures tell nothing where its fights were not counted as its.
  if (failure.empty() && steps.countOf(server::Step::kMarkedFight) < took.size()) {
    failure = fmt::format("the server counted {} of the honest raider's {} fights as its own",
                          steps.countOf(server::Step::kMarkedFight), took.size());
  }
  if (failure.empty() && rogues > 0 && logs == 0) failure = "no rogue's log was answered meanwhile";
  if (failure.empty() && rogues > 0 && checksSent < kLeastPace * checksPaced) {
    failure = fmt::format(
        "the rogues sent {} checks while idle for {:.0f} s, fewer than {:.0f}% of a check for each idle second",
        checksSent, idleSeconds, kLeastPace * 100);
  }
  if (failure.empty() && !letThrough) failure = fmt::format("a rogue wrote more than the {} checks kept", kChecksKept);
  if (failure.empty() && rogues > 0 && letThrough &&
      (roguesFought <= 0 || roguesFought < letThrough->withinWindow || roguesFoughtInAll < letThrough->answered)) {
    failure = fmt::format(
        "the server fought {} of the rogues' checks meanwhile and {} since they began, where their allowance let "
        "through and the server answered {} written meanwhile and {} in all; a fight took {:.0f} ms, a hash beside "
        "it {:.1f} ms; they sent {} after {} logins, {:.0f}% of the time idle; a check waited up to {:.1f} s for a "
        "fight thread, a login {:.1f} s for its hash; the slowest honest verdict {:.0f} ms",
        roguesFought, roguesFoughtInAll, letThrough->withinWindow, letThrough->answered, meanFight * 1000,
        meanHash * 1000, checksSent, sentNow[0] - sentBefore[0], rogues > 0 ? idleSeconds / (rogues * window) * 100 : 0,
        state.counters["fight_wait_most_ms"] / 1000, state.counters["hash_wait_most_ms"] / 1000,
        took.empty() ? 0 : std::ranges::max(took) * 1000);
  }
  // Each chatter says a line each tenth of a second: a crowd that says fewer than half of the lines meant is not the
  // dose measured, as a server that ended the chatters' connections would leave it.
  const double chatsMeant = chatters * window / std::chrono::duration<double>(kChatEvery).count();
  state.counters["chats_of_meant"] = chatsMeant > 0 ? chats / chatsMeant : 0;
  if (failure.empty() && chatters > 0 && chats < kLeastPace * chatsMeant) {
    failure = fmt::format("the chatters said {} lines meanwhile, fewer than {:.0f}% of the {:.0f} meant", chats,
                          kLeastPace * 100, chatsMeant);
  }
  // Every fresh account's claim is false, and its short log is fought in good standing, as the honest raider's are.
  const auto freshAnswered = static_cast<std::int64_t>(state.counters["fresh_answered"]);
  state.counters["fresh_checks_fought"] = fresh > 0 ? static_cast<double>(standingFought) : 0;
  // Of the vouched rogues' claims, those fought where their vouching put them: in good standing where it covers them,
  // and else out of it.
  state.counters["vouched_checks_fought"] =
      vouched > 0 ? static_cast<double>(isAtVouching ? standingFought : restFought) : 0;
  // Half the claims sent answered at least: a server that dropped the crowd's claims unfought would pass the rest.
  const auto freshClaimed = static_cast<std::int64_t>(state.counters["fresh_claims"]);
  if (failure.empty() && fresh > 0 && (freshAnswered == 0 || freshAnswered < kLeastPace * freshClaimed)) {
    failure = fmt::format("{} of the fresh accounts' {} claims were answered meanwhile, fewer than {:.0f}% of them",
                          freshAnswered, freshClaimed, kLeastPace * 100);
  }
  // A burst is the crowd's claims at once, every account's, or not the shape measured; so too the vouched crowd's at
  // its vouching's size, which claims all at once as the window opens.
  const int burst = isFreshBurst ? fresh : isAtVouching ? vouched : 0;
  const int burstClaims = isFreshBurst ? freshNow[0] - freshBefore[0] : vouchedNow[0] - vouchedBefore[0];
  if (failure.empty() && burst > 0 && burstClaims < kLeastPace * burst) {
    failure = fmt::format("the crowd sent {} claims at once of its {} accounts, fewer than {:.0f}% of them",
                          burstClaims, burst, kLeastPace * 100);
  }
  state.counters["burst_fought_at_first_check"] = static_cast<double>(burstFoughtAtFirstCheck);
  state.counters["burst_in_flight_at_first_check"] = burstInFlightAtFirstCheck;
  if (failure.empty() && isBurstShape && !took.empty() &&
      (burstFoughtAtFirstCheck == 0 || burstInFlightAtFirstCheck <= 0)) {
    failure = fmt::format(
        "no fight of the crowd's burst was at work as the raider's first check went: the server had fought {} and {} "
        "of its claims were unanswered",
        burstFoughtAtFirstCheck, burstInFlightAtFirstCheck);
  }
  // Where the crowd claims after the raider, the threads had taken two fights as its first claim went, which hold
  // them while the crowd's claims come, and half of those that claim after it at least were sent while it waited for
  // its verdict, or the shape is not the one measured.
  state.counters["taken_at_first_check"] = static_cast<double>(takenAtFirstCheck);
  if (failure.empty() && isSentAfter && !took.empty() && takenAtFirstCheck < 2) {
    failure = fmt::format("the fight threads had taken {} fights as the raider's first claim went, not both",
                          takenAtFirstCheck);
  }
  // And its fight waited for a thread at least until the first of the claims after it went, or none of them was
  // sent while it waited, and the order among them was never tried; unless a holder's fight lent it its thread in a
  // pause, which is what the holders' fights under way now do for a lighter one, whatever comes after it. Where the
  // crowd claims on both sides, the order was tried by the claims before it, which wait as it goes (below), and a
  // fight taken before those is what the order is for.
  state.counters["first_fight_wait_ms"] = firstFightWaitMs;
  state.counters["first_verdict_lent_most_ms"] = firstLentMs;
  if (failure.empty() && isSentAfter && !isBothSides && !took.empty() && firstFightWaitMs < kSentAfterFromMs &&
      firstLentMs <= 0) {
    failure = fmt::format(
        "the raider's first fight waited {:.1f} ms for a thread, less than the {} ms after which the crowd's claims "
        "after it begin",
        firstFightWaitMs, kSentAfterFromMs);
  }
  // Where it claims on both sides, half of those meant before the raider's first at least were sent and still
  // unanswered as it went.
  const int others = fresh - kHoldersOfTheThreads - 1;
  const int claimsAtOpening = isBothSides ? others / 2 : 0;
  const int claimsAfter = others - claimsAtOpening;
  state.counters["sent_after_at_first_verdict"] = sentAfterAtFirstVerdict;
  if (failure.empty() && isSentAfter && sentAfterAtFirstVerdict < kLeastPace * claimsAfter) {
    failure = fmt::format(
        "{} of the crowd's {} claims meant after the raider's first were sent before its verdict, fewer than {:.0f}%",
        sentAfterAtFirstVerdict, claimsAfter, kLeastPace * 100);
  }
  state.counters["opening_waiting_at_first_claim"] = openingWaitingAtFirstClaim;
  if (failure.empty() && isBothSides && openingWaitingAtFirstClaim < kLeastPace * claimsAtOpening) {
    failure = fmt::format(
        "{} of the crowd's {} claims meant before the raider's first were sent and unanswered as it went, fewer than "
        "{:.0f}%",
        openingWaitingAtFirstClaim, claimsAtOpening, kLeastPace * 100);
  }
  // Spread claims take many weights by the server's own weighing, or the shape is not the one measured.
  int spreadDoublings = 0;
  for (const auto& claims : crowd.counts().spreadOfDoubling) spreadDoublings += claims > 0 ? 1 : 0;
  state.counters["spread_doublings"] = spreadDoublings;
  if (failure.empty() && isSpread && spreadDoublings < kLeastSpreadDoublings) {
    failure = fmt::format("the crowd's spread claims weighed {} doublings by the server's weighing, fewer than {}",
                          spreadDoublings, kLeastSpreadDoublings);
  }
  // A light crowd weighs, claim by claim, under half of what the raider's raid does by the server's own weighing, or
  // the shape is not the one measured.
  const std::uint64_t heaviestLight = crowd.counts().heaviestLightClaim;
  state.counters["heaviest_light_claim_of_raid"] =
      lightestRaid && *lightestRaid > 0 ? static_cast<double>(heaviestLight) / static_cast<double>(*lightestRaid) : 0;
  if (failure.empty() && isLight && (heaviestLight == 0 || !lightestRaid || 2 * heaviestLight >= *lightestRaid)) {
    failure = fmt::format(
        "the crowd's light claims weighed up to {} by the server's weighing, not under half of the raider's lightest "
        "raid, {}",
        heaviestLight, lightestRaid.value_or(0));
  }
  if (failure.empty() && state.counters["fresh_upheld"] > 0) {
    failure = fmt::format("{} of the fresh accounts' {} false claims answered were upheld",
                          static_cast<std::int64_t>(state.counters["fresh_upheld"]), freshAnswered);
  }
  // Every vouched rogue had its raid upheld before the window, and each of its false claims within it is fought and
  // refused.
  const int vouchingRaids = vouched * (isAtVouching ? kRaidsBeforeClaimAtVouching : 1);
  if (failure.empty() && vouchingUpheld < vouchingRaids) {
    failure = fmt::format("{} of the vouched rogues' {} honest raids were upheld before the window", vouchingUpheld,
                          vouchingRaids);
  }
  const auto vouchedClaimed = vouchedNow[0] - vouchedBefore[0];
  if (failure.empty() && vouched > 0 && (vouchedAnswered == 0 || vouchedAnswered < kLeastPace * vouchedClaimed)) {
    failure = fmt::format("{} of the vouched rogues' {} claims were answered meanwhile, fewer than {:.0f}% of them",
                          vouchedAnswered, vouchedClaimed, kLeastPace * 100);
  }
  if (failure.empty() && state.counters["vouched_upheld"] > 0) {
    failure = fmt::format("{} of the vouched rogues' {} false claims answered were upheld",
                          static_cast<std::int64_t>(state.counters["vouched_upheld"]), vouchedAnswered);
  }
  if (failure.empty() && fresh > 0 && standingFought < freshAnswered) {
    failure = fmt::format(
        "the server fought {} checks in good standing besides the honest raider's, where {} of the "
        "fresh accounts' were answered",
        standingFought, freshAnswered);
  }
  // Nothing but the raider's fights is in good standing beside a vouched crowd alone: a false claim that took the
  // thread kept for it was one that the crowd's vouching stood for.
  if (failure.empty() && vouched > 0 && !isAtVouching && fresh == 0 && standingFought > 0) {
    failure = fmt::format(
        "{} of the vouched rogues' fights were in good standing, where {} of their false claims were "
        "answered",
        standingFought, vouchedAnswered);
  }
  // Claims at their vouching's size are covered by it, and fought in good standing, on the threads that the raider's
  // fights share with them.
  if (failure.empty() && isAtVouching && fresh == 0 && standingFought < vouchedAnswered) {
    failure = fmt::format(
        "the server fought {} checks in good standing besides the honest raider's, where {} of the vouched rogues' "
        "claims at their vouching's size were answered",
        standingFought, vouchedAnswered);
  }
  if (failure.empty() && vouched > 0 && !isAtVouching && restFought < vouchedAnswered) {
    failure = fmt::format(
        "the server fought {} checks out of good standing, where {} of the vouched rogues' were "
        "answered",
        restFought, vouchedAnswered);
  }
  // The promise itself, told apart from the figures' own failures above and named beside them.
  std::vector<std::string> goalsMissed;
  if (!verdicts.empty() && verdicts.front().took > std::chrono::duration<double>(kWorstVerdict).count()) {
    goalsMissed.push_back(slowVerdictTold(verdicts.front(), state.counters["server_run_queue_ms_a_s"]));
  }
  if (const double cores = state.counters["server_cores"]; cores > kMostServerCores) {
    goalsMissed.push_back(
        fmt::format("the server took {:.2f} cores, past the {:g} that it may", cores, kMostServerCores));
  }
  state.counters["peak_resident_MiB"] = resident.mostMiB();
  state.counters["high_water_MiB"] = resident.highWaterMiB();
  if (kResidentTells && resident.readings() == 0 && failure.empty()) failure = "the server's memory was never read";
  if (const double most = kResidentTells ? std::max(resident.mostMiB(), resident.highWaterMiB())
                                         : state.counters["allocated_most_MiB"].value;
      most > kMostMemoryMiB) {
    goalsMissed.push_back(fmt::format("the server held {:.1f} MiB at its most ({}), past {:.1f}", most,
                                      kResidentTells ? fmt::format("resident: read {:.1f}, high-water {:.1f}",
                                                                   resident.mostMiB(), resident.highWaterMiB())
                                                     : std::string("allocated by its own count"),
                                      kMostMemoryMiB));
  }
  // What the honest veteran held, offline beside the crowd, is as it was.
  server.process().stop();
  if (failure.empty()) failure = veteran.changesIn(server.home());
  // And what the raids reached is as the battles that the server settled left it.
  const RaidLedger::Weighed weighed = reached.weigh(server.home());
  state.counters["settled_battles_weighed"] = weighed.settled;
  if (failure.empty() && !weighed.wrong.empty()) failure = weighed.wrong;
  if (failure.empty() && weighed.settled == 0) failure = "no battle of the raiders was settled to weigh";
  for (const std::string& missed : goalsMissed) failure += (failure.empty() ? "" : "; ") + missed;
  if (!failure.empty()) {
    // A failed run shows no counters, and its memory is wanted whatever failed.
    fmt::print(stderr, "the server held {:.1f} MiB resident at most (high-water {:.1f}), {:.1f} MiB allocated\n",
               resident.mostMiB(), state.counters["high_water_MiB"].value, state.counters["allocated_most_MiB"].value);
    // And its verdicts, as what failed may be beside them.
    if (!took.empty()) {
      std::vector<double> sorted = took;
      std::ranges::sort(sorted);
      fmt::print(stderr,
                 "the honest verdicts took {:.1f} ms at the median and {:.1f} ms at worst, the server {:.2f} cores\n",
                 sorted[sorted.size() / 2] * 1000, sorted.back() * 1000, state.counters["server_cores"].value);
    }
    state.SkipWithError(failure.c_str());
  }
  std::ranges::sort(took);
  state.counters["median_verdict_ms"] = took.empty() ? 0 : took[took.size() / 2] * 1000;
  state.counters["worst_verdict_ms"] = took.empty() ? 0 : took.back() * 1000;
  for (auto* steps : {&searches, &settlements, &ownRaids, &fights, &fightsOffCpu, &added}) std::ranges::sort(*steps);
  state.counters["median_own_raid_ms"] = ownRaids.empty() ? 0 : ownRaids[ownRaids.size() / 2] * 1000;
  state.counters["worst_own_raid_ms"] = ownRaids.empty() ? 0 : ownRaids.back() * 1000;
  state.counters["median_fight_alone_ms"] = fights.empty() ? 0 : fights[fights.size() / 2] * 1000;
  state.counters["worst_fight_alone_ms"] = fights.empty() ? 0 : fights.back() * 1000;
  state.counters["worst_fight_alone_off_cpu_ms"] = fightsOffCpu.empty() ? 0 : fightsOffCpu.back() * 1000;
  state.counters["median_server_adds_ms"] = added.empty() ? 0 : added[added.size() / 2] * 1000;
  state.counters["worst_server_adds_ms"] = added.empty() ? 0 : added.back() * 1000;
  state.counters["median_search_ms"] = searches.empty() ? 0 : searches[searches.size() / 2] * 1000;
  state.counters["worst_search_ms"] = searches.empty() ? 0 : searches.back() * 1000;
  state.counters["median_settlement_ms"] = settlements.empty() ? 0 : settlements[settlements.size() / 2] * 1000;
  state.counters["worst_settlement_ms"] = settlements.empty() ? 0 : settlements.back() * 1000;
  state.counters["rogue_logs_answered"] = logs;
  state.counters["chats_sent"] = chats;
}
void BM_HonestVerdictBesideClaimingRogues(benchmark::State& state) { measureVerdictBesideClaimingRogues(state, 0); }
// The same where every member of the crowd connects from an address of its own in a network apart from the raider's,
// as a crowd of one network would: the fights take turns by source within each rank.
void BM_HonestVerdictBesideClaimingRoguesOfANetwork(benchmark::State& state) {
  constexpr std::uint32_t kCrowdsNetwork = 0x7F000900;  // 127.0.9.0/24
  measureVerdictBesideClaimingRogues(state, kCrowdsNetwork);
}

// The same where the crowd is spread over so many networks, each member and chatter on a /24 of its own where there
// are as many: each a source apart, as a crowd of many homes would come.
void BM_HonestVerdictBesideClaimingRoguesOfManyNetworks(benchmark::State& state) {
  constexpr std::uint32_t kCrowdsNetworks = 0x7F0A0000;  // 127.10.0.0/24 and on
  measureVerdictBesideClaimingRogues(state, kCrowdsNetworks, static_cast<int>(state.range(8)), state.range(9) != 0);
}
// The same where each claim is of the next weight in turn, spread over every weight that a raid's claim can take.
void BM_HonestVerdictBesideSpreadClaimsOfManyNetworks(benchmark::State& state) {
  constexpr std::uint32_t kCrowdsNetworks = 0x7F0A0000;
  measureVerdictBesideClaimingRogues(state, kCrowdsNetworks, static_cast<int>(state.range(8)), false, true);
}
// The same where the crowd claims raids of the raider's size just after its first claim, each from a /24 of its own,
// or half of them before it and half after.
void BM_HonestVerdictBesideClaimsSentAfterItsOfManyNetworks(benchmark::State& state) {
  constexpr std::uint32_t kCrowdsNetworks = 0x7F0A0000;
  measureVerdictBesideClaimingRogues(state, kCrowdsNetworks, static_cast<int>(state.range(8)), false, false, true,
                                     state.range(9) != 0);
}
// The same on both sides of the raider's first claim, where the crowd's networks are each a block of its own, a /16
// from 127.10.0.0 on, or /24s of the raider's own block from 127.0.16.0 on: the blocks' turns alone would give each
// block, or within the raider's block each network, a turn before the raider's.
void BM_HonestVerdictBesideClaimsOfManyBlocks(benchmark::State& state) {
  const bool isOfTheRaidersBlock = state.range(10) != 0;
  measureVerdictBesideClaimingRogues(state, isOfTheRaidersBlock ? 0x7F001000 : 0x7F0A0000,
                                     static_cast<int>(state.range(8)), false, false, true, state.range(9) != 0,
                                     isOfTheRaidersBlock ? kNetworkBits : kBlockBits);
}

BENCHMARK(BM_HonestVerdictBesideClaimingRogues)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching"})
    ->Args({0, 0, 2, 0, 0, 0, 0, 0})
    ->Args({100, 0, 2, 0, 0, 0, 0, 0})
    ->Args({0, 100, 2, 0, 0, 0, 0, 0})
    ->Args({100, 100, 2, 0, 0, 0, 0, 0})
    ->Args({100, 100, 15, 0, 0, 0, 0, 0})
    ->Args({400, 100, 15, 0, 0, 0, 0, 0})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Rogues that each have one honest raid of the raider's size upheld as the crowd gathers, and then claim a short but
// costly battle falsely all at once as the window opens, beside the raider whose raids of that size held again and
// again, alone and beside the chatters; the same with each rogue's honest raid padded to 0.4 to 0.6 MB; and beside a
// raider whose first raid is the window's first, its claims all sent as the rogues' are.
BENCHMARK(BM_HonestVerdictBesideClaimingRogues)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching"})
    ->Args({0, 0, 2, 0, 100, 0, 0, 0})
    ->Args({0, 100, 2, 0, 100, 0, 0, 0})
    ->Args({0, 0, 2, 0, 100, 1, 0, 0})
    ->Args({0, 100, 2, 0, 100, 1, 0, 0})
    ->Args({0, 0, 2, 0, 100, 0, 1, 0})
    ->Args({0, 100, 2, 0, 100, 0, 1, 0})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Rogues that each have two honest raids of the raider's size upheld as the crowd gathers, and then all at once claim
// falsely a raid of that size, half of them of one troop fewer, which their vouching covers, beside a raider whose
// first raid is the window's first, alone and beside the chatters.
BENCHMARK(BM_HonestVerdictBesideClaimingRogues)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching"})
    ->Args({0, 0, 2, 0, 100, 0, 1, 1})
    ->Args({0, 100, 2, 0, 100, 0, 1, 1})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Fresh accounts each claiming once a minute, two claims a second in all: a window of half a minute stands beside
// some sixty of their fights.
BENCHMARK(BM_HonestVerdictBesideClaimingRogues)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching"})
    ->Args({0, 0, 2, 120, 0, 0, 0, 0})
    ->Args({0, 100, 2, 120, 0, 0, 0, 0})
    ->Args({100, 100, 2, 120, 0, 0, 0, 0})
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A crowd of one network apart from the raider's: each of its vouched rogues has two honest raids of the raider's
// size upheld and then claims falsely at that size all at once, beside a veteran whose raids of that size held just
// before, both covered twice over, and beside a raider whose first raid is the window's first; and fresh accounts
// that each claim a first raid falsely all at once as the window opens, beside a raider whose first raid is the
// window's first, as theirs are. Alone and beside the chatters, who are of that network too.
BENCHMARK(BM_HonestVerdictBesideClaimingRoguesOfANetwork)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching"})
    ->Args({0, 0, 2, 0, 100, 0, 0, 1})
    ->Args({0, 100, 2, 0, 100, 0, 0, 1})
    ->Args({0, 100, 2, 0, 100, 0, 1, 1})
    ->Args({0, 0, 2, 100, 0, 0, 1, 0})
    ->Args({0, 100, 2, 100, 0, 0, 1, 0})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The crowds of one network's shapes spread over a hundred networks, each member and chatter on one of its own: the
// vouched rogues that claim at their vouching's size beside a veteran, alone and with the chatters, and beside a first
// raid with the chatters; and the burst of fresh accounts' first claims beside a first raid, alone and with the
// chatters. The sources' turns alone would give each network a turn before the raider's, served each second. And the
// same crowds claiming light battles, each under half of what the raider's weighs as one fight, and costlier to
// refute than that: the burst of first claims beside a first raid, and the vouched rogues, covered twice over, beside
// the veteran, alone and with the chatters.
BENCHMARK(BM_HonestVerdictBesideClaimingRoguesOfManyNetworks)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching", "crowd_networks", "light"})
    ->Args({0, 0, 2, 0, 100, 0, 0, 1, 100, 0})
    ->Args({0, 100, 2, 0, 100, 0, 0, 1, 200, 0})
    ->Args({0, 100, 2, 0, 100, 0, 1, 1, 200, 0})
    ->Args({0, 0, 2, 100, 0, 0, 1, 0, 100, 0})
    ->Args({0, 100, 2, 100, 0, 0, 1, 0, 200, 0})
    ->Args({0, 0, 2, 100, 0, 0, 1, 0, 100, 1})
    ->Args({0, 100, 2, 100, 0, 0, 1, 0, 200, 1})
    ->Args({0, 0, 2, 0, 100, 0, 0, 1, 100, 1})
    ->Args({0, 100, 2, 0, 100, 0, 0, 1, 200, 1})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The burst of fresh accounts' first claims over many networks, beside a first raid, alone and with the chatters,
// where the claims are spread over every weight that a raid's claim can take, from a troop given up at once to a
// battle of many: the newest's takes of every weight, and not the round of the weights alone, bound what goes before
// the raider's, and a heavy fight under way lends its thread to the raider's lighter one.
BENCHMARK(BM_HonestVerdictBesideSpreadClaimsOfManyNetworks)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching", "crowd_networks"})
    ->Args({0, 0, 2, 100, 0, 0, 1, 0, 100})
    ->Args({0, 100, 2, 100, 0, 0, 1, 0, 200})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Fresh accounts over many networks, each new to the fights, claiming falsely a raid of the raider's own size between 5
// and 20 ms after the raider's first claim, while it waits behind the few claims of its own network that hold the
// fight threads as the window opens; alone and with the chatters. Where every network new to the turns went before
// the raider's, served just now, on the sources' takes, and the newest on the others, the raider's would wait for a
// fight of each.
// And crowds of 10, 100 and 300 /24s where half of them claim as the window opens, before the raider's first claim,
// and half after it (`both_sides`): claims alike in rank and weight, which differ from the raider's only by their
// source and when they came, so that its fight waits for one of each network's and for one beside each.
BENCHMARK(BM_HonestVerdictBesideClaimsSentAfterItsOfManyNetworks)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching", "crowd_networks", "both_sides"})
    ->Args({0, 0, 2, 200, 0, 0, 1, 0, 200, 0})
    ->Args({0, 100, 2, 200, 0, 0, 1, 0, 300, 0})
    ->Args({0, 0, 2, 17, 0, 0, 1, 0, 17, 1})
    ->Args({0, 0, 2, 107, 0, 0, 1, 0, 107, 1})
    ->Args({0, 0, 2, 307, 0, 0, 1, 0, 307, 1})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Both sides from 233 blocks, a /16 each, and from 101 /24s of the raider's own block, the holders', the raider's
// neighbour's and the raider's own among its networks.
BENCHMARK(BM_HonestVerdictBesideClaimsOfManyBlocks)
    ->ArgNames({"rogues", "chatters", "password_cost", "fresh", "vouched", "vouched_padded", "first_raid",
                "at_vouching", "crowd_networks", "both_sides", "of_raiders_block"})
    ->Args({0, 0, 2, 240, 0, 0, 1, 0, 240, 1, 0})
    ->Args({0, 0, 2, 108, 0, 0, 1, 0, 108, 1, 1})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
