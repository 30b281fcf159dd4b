// One game connection through its life, as the states that it goes through, each with what it holds:
//
//   connected ─login─▶ logged in ─enter─▶ in the game
//        │                 │                   │
//        └─ checking a secret, waiting for a fight (a request is away; reading waits with it, then back)
//   any of them ─▶ leaving (the connection has ended; it leaves the game once the fight of what it left is back)
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "server/game/exchange.h"
#include "server/net/sockets.h"
#include "server/net/sources.h"

namespace stockade::server {

using NetClock = std::chrono::steady_clock;

// No login yet, or none that held.
struct Connected {};
// Logged in, and to enter the game soon after.
struct LoggedIn {
  NetClock::time_point at;
  int requestsRead = 0;  // Since the login: the few that an entry takes, and any after them.
};
// In the game. The client gives up a connection whose log was refused, so a rogue that sends logs again on it gets
// none of them fought.
struct InGame {
  bool hasLogRefused = false;
};
// Where a connection rests between requests; what the login alone cannot tell.
using Standing = std::variant<Connected, LoggedIn, InGame>;

// A request waits for its hashes. What it holds meanwhile, the request and the secrets given to the hashing threads,
// is kept aside in its connection (`heldWhileChecking`), so that the bound of what all connections hold counts it:
// a crowd whose logins and registrations are padded to the longest frame holds no more than that bound while they
// wait, and past it the one that holds most is ended, as one whose frame is under way would be.
struct CheckingSecret {
  Packet request;
  SecretWork posted;  // What is worked out for it, less the secrets: its guess is under way until it is back.
  Standing from;
  std::optional<Refought> fought;  // Of the battle that it leaves, fought before.
  // When it was posted, and whether its source then held less than its even share of the places.
  std::chrono::steady_clock::time_point postedAt{};
  bool isWithinShare = false;
};
// A request waits for the fight of a battle: of the log that it brings, of the battle that it leaves, or of one that
// a connection of the same account has in flight, after which it is served as if it had just come.
struct WaitingForFight {
  Packet request;
  BattleKey battle;
  Standing from;
};
// The fight that a request begins, kept aside with the request, which waits as it would for the fight, until the
// fights that wait for a thread leave room for its work: what it holds, and whether it is in good standing, for
// which some of that room is kept.
struct FightAside {
  Packet request;
  RefightWork work;
  std::size_t bytes = 0;
  bool isInGoodStanding = false;
  std::chrono::steady_clock::time_point since;
  std::uint64_t weighs = 0;  // What its fight may cost (`workOf`).
};
// The connection has ended and takes nothing more. What it sent still goes out.
struct Leaving {
  std::optional<BattleKey> fight;  // Of the battle that it left, which it leaves the game with.
};

// The bytes that a check holds until its hashes are back: its request whole, trailing bytes and all, and each secret
// and hash that the hashing threads hold a copy of.
inline std::size_t heldWhileChecking(const Packet& request, const SecretWork& work) {
  std::size_t bytes = request.body.size();
  for (const auto& [secret, hash] : work.checks) bytes += secret.size() + hash.size();
  for (const std::string& secret : work.hashes) bytes += secret.size();
  return bytes;
}

using Phase = std::variant<Connected, LoggedIn, InGame, CheckingSecret, WaitingForFight, Leaving>;

struct Client {
  Client(Connection connection, std::uint64_t id, NetClock::time_point now)
      : connection(std::move(connection)), id(id), takenAt(now), heardAt(now) {
    // What it is sent goes out once what was committed before it is on the disk (`GameLoop::writeAndSweep`).
    this->connection.holdUntilLetGo();
  }

  bool isLoggedIn() const { return !login.account.empty(); }
  bool isInGame() const { return login.playerId != 0; }
  bool isWaiting() const {
    return isHoldingLog || aside || std::holds_alternative<CheckingSecret>(phase) ||
           std::holds_alternative<WaitingForFight>(phase);
  }
  bool hasLeft() const { return std::holds_alternative<Leaving>(phase); }
  // Where it rests now; only for one that is not waiting and has not left.
  Standing standing() const {
    return std::visit(
        [](const auto& state) -> Standing {
          using State = std::decay_t<decltype(state)>;
          if constexpr (std::is_convertible_v<State, Standing>) {
            return state;
          } else {
            return Connected{};
          }
        },
        phase);
  }
  void rest(const Standing& standing) {
    std::visit([this](const auto& state) { phase = state; }, standing);
  }

  Connection connection;
  std::uint64_t id;
  Source source;                 // Where it comes from, by which the places are shared out.
  bool isCountedInGame = false;  // Among its source's players in the game (`SharedPlaces::enter`).
  Login login;
  Phase phase;
  NetClock::time_point takenAt;
  // When the system took it, by the last that came of it as the loop took it, and whether its source held less than
  // its even share of the places then.
  std::chrono::steady_clock::time_point cameAt;
  bool cameWithinShare = false;
  bool hasAsked = false;           // A request of it has been read.
  NetClock::time_point askedAt{};  // When its first request was read, from which its fair chance counts.
  // Taken past the places, as its place would have come from a player in the game: it makes room once it asks.
  bool isOnCredit = false;
  bool awaitsOwnClose = false;  // So, for the close of its own address's player (see `GameLoop::makeRoom`).
  bool hasHungUp = false;       // Its peer has closed, as the system told before the loop has read to its end.
  // Before the login, only requests count; after it, the heartbeat too.
  NetClock::time_point heardAt;
  std::deque<Packet> behind;        // Read while a request waited, and served after it.
  bool isHoldingLog = false;        // A long interim report of its waits for its turn to be read on the loop.
  std::optional<FightAside> aside;  // Counted in what its connection holds.

  // The loop's own books of it.
  bool isReady = false;  // Among those to read from this turn.
  // Since when it has been left unread by turns that had read for long enough, in a row.
  std::optional<std::chrono::steady_clock::time_point> passedOverSince;
  // The place that the reading order gave it in this turn; and while it is passed over, the place that it held when
  // last passed over, and since when it has been passed over in that place.
  int readingPlace = 0;
  int passedOverPlace = 0;
  std::chrono::steady_clock::time_point passedOverInPlaceSince;
  // Since when the marked account's source has been past its share of the places while passed over, where it is.
  std::optional<std::chrono::steady_clock::time_point> passedOverPastPlacesSince;
  // Since when it has had a request waiting to be read, for the wait of those that keep up.
  std::optional<std::chrono::steady_clock::time_point> readySince;
  std::chrono::nanoseconds readySinceOnCore{};  // The loop's time on a core then.
  // By the machine's clock, when the request read last came (`Connection::lastCameAt`).
  std::chrono::steady_clock::time_point readCameAt;
  // Requests read since a read of it last found none waiting: a connection that keeps up, whose each request came
  // after the one before had been read, reads none of a backlog.
  int readSinceCaughtUp = 0;
  bool isNotedEnding = false;  // Among those ended, to be swept.
  bool isFlushing = false;     // Has answers to write, now or once the system takes them.
  bool watchesReads = false;
  bool watchesWrites = false;
  bool watchesHangUps = false;
};

// After a request has been served: the login tells where the connection rests, and what its standing held before
// stays as long as the login does not change it.
inline Standing standingAfter(const Standing& before, const Login& login, NetClock::time_point now) {
  if (login.playerId != 0) {
    if (const auto* inGame = std::get_if<InGame>(&before)) return *inGame;
    return InGame{};
  }
  if (!login.account.empty()) {
    if (const auto* loggedIn = std::get_if<LoggedIn>(&before)) return *loggedIn;
    return LoggedIn{now};
  }
  return Connected{};
}

// Whose login named a device that the account knew.
inline bool isOwnersSide(const Client& client) {
  return client.isLoggedIn() && client.login.tries->ownersAccount == client.login.account;
}

inline bool isLog(PacketId id) { return id == C2S_BATTLE_CHECK || id == C2S_BATTLE_TEMP_DATA; }

}  // namespace stockade::server
