// Threads that work out the hashes of passwords away from the connections' loop, which a slow hash would hold up for
// every player, and that wake the loop when one is done.
#pragma once

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/net/allowance.h"
#include "server/net/work_threads.h"
#include "server/store/secrets.h"

namespace stockade::server {

// Where a check of an account's secret waits: urgent, going ahead of others who have cost as much, or with the rest.
struct CheckPlace {
  bool isUrgent = false;
  bool goesAhead = false;
  bool operator==(const CheckPlace&) const = default;
};

// What one account's urgent checks may take of the threads: so many a minute go where their work says, as an owner's
// come first; past them, each waits with the rest of its source's checks, which hold one thread at most, so that a
// crowd of accounts that log in again and again, from devices that their accounts know or not, takes that one thread
// however often they come, and so many checks a minute of each account besides, and nobody else's first login of the
// minute waits behind them.
// An owner logs in a few times a minute at the most, when the line drops again and again. Strangers' first guesses at
// the account count apart, as what each tries next is no longer urgent: guessers cannot spend the owner's minute, and
// so cannot make the owner's own login wait with the rest.
class ChecksByAccount {
 public:
  using Clock = Allowance::Clock;
  static constexpr std::size_t kAMinute = 6;

  CheckPlace placeOf(const SecretWork& work, Clock::time_point now) {
    const CheckPlace asPosted{work.isUrgent, work.isOwners};
    if (work.account.empty() || work.checks.empty() || !work.isUrgent) return asPosted;
    // Strangers at the account's homes count apart from the rest, as their guesses are paced apart.
    const std::string whose = (work.isOwners ? "owner of " : "strangers of ") + work.guessedAs();
    if (checked_.room(whose, now) == 0) return {};
    checked_.spend(whose, 1, now);
    return asPosted;
  }

 private:
  // A minute's checks at the server's cost, one record of each account's.
  static constexpr std::size_t kCheckedBytes = 512 * 1024;
  Allowance checked_{kAMinute, std::chrono::minutes(1), Allowance::Forgotten::kAsTheMostForgotten, kCheckedBytes};
};

// What the loop knows of a check's source as it posts it: whether its network has a player in the game, how many
// places the network holds at its addresses of a player's few (`SecretWorkers::kAPlayersFew`), and how many its own
// address holds.
struct SourceStanding {
  bool hasPlayerInGame = false;
  int networkHolds = 0;
  int addressHolds = 0;
};

class SecretWorkers : public WorkThreads<SecretWork, PreparedSecrets> {
 public:
  using Hashing = std::function<PreparedSecrets(SecretWork&)>;
  // Each hash takes its memory from `scratch`, where there is one; `hash`, where given, works out what is asked in
  // place of the hashes, as a test may hold it.
  explicit SecretWorkers(int threads, Sharing sharing = {}, HashScratch* scratch = nullptr, Hashing hash = {});

  // In turns by the source that a check comes from, its network and its address (`SourceTurns`), and within it urgent
  // checks go before the rest, and each takes turns by the account whose secret it checks: a crowd of any number of
  // accounts from one source takes that source's turn, and a storm of logins to one account, even its owner's, keeps
  // every other account's of its source waiting for one check of it at most. Among accounts that have cost as much,
  // the owner's side goes ahead: it is known by what the store keeps, the devices that logged in to each account, so
  // it keeps its place when the server starts again and nobody has been charged yet, and a crowd of accounts that all
  // log in at once from devices that their accounts do not know keeps no owner waiting behind it. An account checked
  // more often than `ChecksByAccount` lets waits with the rest of its source's checks. The owner's side takes its turns
  // apart from the strangers' guesses at its account, which come from other sources: behind one, it would wait for that
  // source's turn, and a guesser beside a crowd would keep the owner waiting behind the crowd. Only the loop posts.
  // Work that checks no account's secret, such as a newcomer's registration, takes its turns as its address's, kept
  // apart from every account's whatever its name: were it all of one, a newcomer would wait behind every other
  // source's that came before it, as only the first job of each takes a turn.
  // The thread that the pool keeps takes first the checks of the owner's side and those of a network that players play
  // from, and among them those of the addresses that hold no more than a player's few places, then of the networks
  // that hold fewest: a crowd on one address beside a player in the player's own network, or spread over many
  // networks, each of which holds more places than a player's home, or none in the game, keeps no such player's check
  // waiting behind one of each of its addresses or networks, however many they are. A shared thread takes every other
  // check so too, and the others in the sources' turns alone, so that a newcomer's network, or an office's, waits for
  // nobody's for ever (`keptRankOf`).
  void post(std::uint64_t key, SecretWork work, const Source& source = {}, const SourceStanding& standing = {}) {
    const CheckPlace place = checks_.placeOf(work, Clock::now());
    // A stranger's check takes its turns by what the guard checks it as: the account's other networks, its homes or
    // the owner's own address. Each has a check of its own under way at a time, and behind one another a guess from
    // a crowd's network, waiting for that source's turn, would keep the owner's new device at home waiting with it.
    const std::string whose = work.account.empty() ? "address " + source.addressName()
                              : work.isOwners      ? "owner of " + work.account
                                                   : "account " + work.guessedAs();
    const std::uint64_t rank = keptRankOf(work, standing, arrivals_++);
    WorkThreads::post(key, std::move(work), place.isUrgent, whose, place.goesAhead, source, rank);
  }

  // A player's devices behind one address: up to so many places there rank alike, by their network's alone.
  static constexpr int kAPlayersFew = 4;
  // A home's connections, a player's device or two: networks that hold up to so many at such addresses rank alike.
  static constexpr int kAHomesFew = 2;

  // Lower goes first on the kept thread: the owner's side or a network with a player in the game, then by the places
  // that the address holds past a player's few, then by those that the network holds at such addresses past a home's,
  // then by how long ago the account last logged in, the longest ago first, up to two minutes, and of those away two
  // minutes or longer, the one that came first. So a player of one address in a network that a crowd of another fills
  // goes before the crowd's and ranks as the home it is, a crowd of one-place addresses ranks by its network's places
  // as a whole, never as so many homes, and among homes alike, a crowd of accounts that log in again and again, each
  // from a network of its own, waits behind a player who comes back after a while or logs in on another device,
  // however many networks it spans and after a start too, as the store keeps when each device last logged in. Past two
  // minutes, being away longer counts for nothing, so that a crowd of dormant accounts goes before a player who logged
  // in an hour ago only where it came first, as anybody's would: else each of its checks that came while the player's
  // waited would go before it, as long as such accounts lasted. A login that names no login of its account ranks as
  // one whose account logged in a minute ago. The network's places count one by one up to an office's, and by
  // doublings past them: they are counted as a check is posted and rise while a crowd gathers, and a network that a
  // crowd fills so keeps one rank, in which a player's login there does not go behind every check that the crowd posted
  // a moment before the player's connection came.
  // Work that makes an account goes by `newcomersTurnOf` in place of the time away. `arrival` counts up as checks come.
  static std::uint64_t keptRankOf(const SecretWork& work, const SourceStanding& standing, std::uint64_t arrival) {
    constexpr int kMostPlaces = 0x3FF;
    constexpr std::uint64_t kArrivals = std::uint64_t{1} << 35;
    const bool makesAnAccount = work.madeByNetwork.has_value();
    const bool isKnown = work.isOwners || standing.hasPlayerInGame;
    const auto ofAddress = static_cast<std::uint64_t>(std::clamp(standing.addressHolds, kAPlayersFew, kMostPlaces));
    const auto ofNetwork = static_cast<std::uint64_t>(networkStepOf(standing.networkHolds));
    const std::uint32_t turn =
        makesAnAccount ? newcomersTurnOf(*work.madeByNetwork, standing.hasPlayerInGame) : recencyOf(work.sinceLogin);
    const std::uint64_t cameAt = !makesAnAccount && turn == recencyOf(kLongestAway) ? arrival % kArrivals : 0;
    return (isKnown ? 0 : std::uint64_t{1} << 63) | (ofAddress << 53) | (ofNetwork << 43) |
           (std::uint64_t{turn} << 35) | cameAt;
  }

  // An office's places, which count one by one; past them, a network's count by doublings.
  static constexpr int kAnOfficesFew = 16;
  static int networkStepOf(int networkHolds) {
    constexpr int kMostPlaces = 0x3FF;
    const int holds = std::clamp(networkHolds, kAHomesFew, kMostPlaces);
    if (holds <= kAnOfficesFew) return holds;
    constexpr int kOfficesDoublings = std::bit_width(static_cast<unsigned>(kAnOfficesFew - 1));
    return kAnOfficesFew + std::bit_width(static_cast<unsigned>(holds - 1)) - kOfficesDoublings;
  }

  // Of the seconds since an account's last login, lower for longer ago, alike within an eighth of a doubling and for
  // two minutes or longer: kLoggedInNow for a login under a tenth of a second ago.
  static constexpr int kStepsADoubling = 8;
  static constexpr int kDoublings = 20;
  static constexpr std::uint32_t kLoggedInNow = kStepsADoubling * kDoublings;
  static constexpr double kLongestAway = 120;
  static constexpr double kUnknownLoginAgo = 60;
  static std::uint32_t recencyOf(std::optional<double> sinceLogin) {
    const double seconds = std::clamp(sinceLogin.value_or(kUnknownLoginAgo), 0.0, kLongestAway);
    const double steps = std::floor(kStepsADoubling * std::log2(1 + seconds));
    return kLoggedInNow - static_cast<std::uint32_t>(std::min(steps, double{kLoggedInNow}));
  }

  // More new accounts than a home makes in an hour, a player's devices and family, and its tries at a name: a network
  // that has made so many this hour is a crowd that makes them.
  static constexpr int kAHomesMost = 32;
  // Where work that makes an account goes among the checks of its standing and places: that of a network that has made
  // fewer than a home's most this hour goes ahead of a login that names no login of its account, as that of an account
  // away a minute or more; that of a network that has made more, after every login, as it makes an account that nobody
  // has played, and a crowd that makes them again and again would else keep a player's login waiting behind all of
  // them. Within each, by the doublings of the accounts that the network has made this hour, fewest first, and among
  // those alike, a network with a player in the game first. So a newcomer of a home that has made none goes before the
  // networks that have made many, a player's login before a crowd's registrations of its own network, and a crowd of
  // logins to fresh accounts never before a home's registration.
  static std::uint32_t newcomersTurnOf(int madeByNetwork, bool hasPlayerInGame) {
    // At most 32 doublings, so that the turn stays within its eight bits of the rank.
    const auto doublings =
        static_cast<std::uint32_t>(std::bit_width(static_cast<unsigned>(std::max(madeByNetwork, 0))));
    constexpr auto kHomesDoublings = static_cast<std::uint32_t>(std::bit_width(static_cast<unsigned>(kAHomesMost - 1)));
    const std::uint32_t within = 2 * doublings + (hasPlayerInGame ? 0 : 1);
    if (madeByNetwork < kAHomesMost) return recencyOf(kUnknownLoginAgo) - 2 * kHomesDoublings - 2 + within;
    return kLoggedInNow + 1 + within;
  }

  // The hashes of the work, in memory taken from `scratch`; tells what goes wrong in the answer.
  static PreparedSecrets prepareOrLog(SecretWork& work, HashScratch* scratch);

 private:
  using Clock = ChecksByAccount::Clock;
  ChecksByAccount checks_;
  std::uint64_t arrivals_ = 0;  // Checks posted so far.
};

}  // namespace stockade::server
