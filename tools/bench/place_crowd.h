// A crowd that holds the game's places: so many accounts in the game that beat their hearts and come back as soon as
// they are ended, and as soon as a server listens again where none did, after making all the new accounts that its
// addresses may, from one address of the honest player's own network, from many of it or of another, or from
// addresses spread over many networks. It runs in a process of its own, apart from the measure, and so does a flood of
// connections that close as soon as they are made.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "tools/bench/forked_crowd.h"
#include "tools/harness/raw_client.h"

namespace stockade::bench {

// A connection that no server took, as none listened: the system refused it at once. Not one that a server took and
// ended, however soon.
inline bool isRefusedByNoServer(int descriptor) {
  int error = 0;
  socklen_t length = sizeof error;
  return descriptor >= 0 && ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
         error == ECONNREFUSED;
}

// How soon a member tries again where no server listened, as after a kill: the crowd rushes back once one listens.
constexpr auto kTriesForAServerEvery = std::chrono::milliseconds(10);

// Its members' accounts are "<prefix>000" onwards, each with this password.
constexpr std::string_view kPlaceCrowdPassword = "secret12";
constexpr std::uint32_t kPlaceCrowdsOwnAddress = 0x7F000002;  // 127.0.0.2, of the honest player's network.
constexpr std::uint32_t kPlaceCrowdsNetwork = 0x7F000100;     // 127.0.1.0/24, whose hosts count from 1.
// Where a crowd spreads its addresses over many networks, the first of them: 127.1.0.0/24, 127.1.1.0/24 and on, up to
// 2,048 of them, four times a full server's places (past 256, on into 127.2.0.0/16, where the flood of empty
// connections stands in the shapes that have one, and on to 127.8.255.0/24).
constexpr std::uint32_t kPlaceCrowdsSpread = 0x7F010000;
constexpr int kMostSpreadNetworks = 2048;
constexpr int kMostSpreadBlocks = 254;
// A crowd asked for no networks stands in the honest player's own, from 127.0.0.2 on.
constexpr int kInTheHonestNetwork = 0;

// What the crowd's process has done, in memory that it shares with the measure.
struct PlaceCrowdCounts {
  std::atomic<bool> isRegistering = true;
  std::atomic<int> registered = 0;
  std::atomic<int> registrationsRefused = 0;     // By the server's answer.
  std::atomic<int> registrationsUnanswered = 0;  // Connections turned away or ended before the answer.
  std::atomic<int> inGame = 0;                   // Members in the game now.
  std::atomic<int> mostInGame = 0;               // At any one time.
  std::atomic<int> entries = 0;                  // Since the start.
  std::atomic<int> loggedIn = 0;                 // Logins let in, each of which the server checked, since the start.
  std::atomic<int> connections = 0;              // Taken by a server, since the start.
  std::atomic<int> endings = 0;                  // Of members' connections, by the server.
  std::atomic<int> endedInGame = 0;              // Of those, of members in the game.
  std::atomic<int> turnedAway = 0;               // Of those, ended before any answer: the server was full.
  std::atomic<int> renewals = 0;                 // Connections of members in the game closed for a fresh one.
  std::atomic<int> givenUp = 0;                  // Handshakes left unanswered so long that the member made a fresh one.
};

class PlaceCrowd {
 public:
  using Clock = std::chrono::steady_clock;

  // One member for each player, of the accounts named by `prefix`, from one address or from so many of the network,
  // or, where more than one network is asked for, from so many addresses spread evenly over them; where none, from so
  // many of the honest player's own network. Where `renewEvery` is given, each member in the game opens a fresh
  // connection from its address once its own has been in the game so long, closing the old one as it does, and enters
  // again on it, as a client that logs in again would.
  // Where `joinEvery` is given, the members come one after another, so long apart, rather than all at once, each from
  // a network of its own past the first `networksBefore` of the spread, which another crowd may hold.
  // Where it `paces` its handshakes, as a crowd that means to keep its places past the server's gate of floods does,
  // its members begin them no faster than kPacedEvery apart, all of them together, and one whose handshake the server
  // has not answered within kGivesUpAfter, as where its source was gated, makes a fresh one in its turn rather than
  // wait for the system's retries, which come seconds apart and further apart each time.
  // Where `blocks` is given, the spread's networks go round so many /16s, 127.1.0.0/16 to 127.254.0.0/16 at the most,
  // the first network of each, then the second, rather than filling each /16 in turn: a crowd spread thinly over many
  // providers' blocks.
  PlaceCrowd(int port, int addresses, std::string_view prefix, const std::vector<int>& playerIds,
             PlaceCrowdCounts& counts, int networks = 1, Clock::duration renewEvery = {},
             Clock::duration joinEvery = {}, int networksBefore = 0, bool paces = false, int blocks = 0)
      : port_(port),
        addresses_(addresses),
        networks_(std::clamp(networks, 1, kMostSpreadNetworks)),
        isInTheHonestNetwork_(networks == kInTheHonestNetwork),
        renewEvery_(renewEvery),
        joinEvery_(joinEvery),
        networksBefore_(networksBefore),
        paces_(paces),
        blocks_(std::clamp(blocks, 0, kMostSpreadBlocks)),
        counts_(counts) {
    const auto count = static_cast<int>(playerIds.size());
    for (int index = 0; index < count; ++index) {
      members_.push_back({.account = fmt::format("{}{:03}", prefix, index),
                          .playerId = playerIds[index],
                          .host = host(index),
                          .renewsLater = renewEvery * index / std::max(1, count)});
    }
  }

  // New accounts from every address of the crowd, three a connection, until each of its addresses has been refused.
  // A crowd of many networks may make far more than its hashes could be worked out for in a run, and makes instead so
  // many at once from each network, one connection after another, a thread of each network.
  void registerAll() {
    if (networks_ > 1) return registerFromEachNetwork();
    std::atomic<int> next = 0;
    std::atomic<int> refusedInARow = 0;
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kRegisteringThreads; ++thread) {
      threads.emplace_back([&] {
        while (refusedInARow < addresses_ + kRegisteringThreads) {
          const int connection = next++;
          server::RawClient client(port_, {}, host(connection));
          for (int made = 0; made < 3; ++made) {
            const auto reply = client.ask<RegisterReply>(
                RegisterRequest{fmt::format("flood{}x{}", connection, made), std::string(kPlaceCrowdPassword)},
                Clock::now() + kLongestWait);
            if (reply && reply->result == FLAG_ACC_CREATE_SUCC) {
              ++counts_.registered;
              refusedInARow = 0;
            } else {
              ++(reply ? counts_.registrationsRefused : counts_.registrationsUnanswered);
              ++refusedInARow;
            }
          }
        }
      });
    }
    threads.clear();
    counts_.isRegistering = false;
  }

  // Each member logs in and enters at once, beats its heart, and comes back on a new connection when it is ended: at
  // once where it was in the game, as after a kill, and else after a wait that doubles with each ending in a row
  // before its entry. A source at its share whose members all came back at once would end its own: each newcomer of a
  // full server takes the place of the connection of its address outside the game that has waited longest, which is the
  // member nearest to its entry, so the members on their way in would end one another faster than a turn of the
  // server's loop lets any of them in.
  [[noreturn]] void holdThePlaces() {
    const auto start = Clock::now();
    for (std::size_t index = 0; index < members_.size(); ++index) {
      if (joinEvery_ == Clock::duration{} && !paces_) {
        connect(members_[index]);
        continue;
      }
      members_[index].isAway = true;
      members_[index].comesBackAt = start + joinEvery_ * static_cast<int>(index);
    }
    std::vector<pollfd> waiting;
    for (;;) {
      waiting.clear();
      for (const Member& member : members_) {
        const short events = member.isConnected ? POLLIN : POLLOUT;
        waiting.push_back({member.isAway ? -1 : member.client.descriptor(), events, 0});
      }
      ::poll(waiting.data(), waiting.size(), paces_ && hasTurnsWaiting_ ? 1 : 10);
      const auto now = Clock::now();
      accrueTurns(now);
      hasTurnsWaiting_ = false;
      for (std::size_t index = 0; index < members_.size(); ++index) {
        Member& member = members_[index];
        if (member.isAway) {
          if (now >= member.comesBackAt) connectInTurn(member, now);
          continue;
        }
        const short happened = waiting[index].revents;
        bool holds = true;
        if (paces_ && !member.isConnected && happened == 0 && now - member.connectedAt >= kGivesUpAfter) {
          if (member.client.descriptor() >= 0) ++counts_.givenUp;
          member.client = {};
          member.isAway = true;
          member.comesBackAt = now;
          continue;
        }
        if (happened & (POLLERR | POLLHUP)) {
          if (!member.isConnected && isRefusedByNoServer(member.client.descriptor())) {
            // Not the server's doing, and no ending of it: the member tries again shortly, with no wait grown.
            member.client = {};
            member.isAway = true;
            member.comesBackAt = now + kTriesForAServerEvery;
            continue;
          }
          holds = false;
        } else if (!member.isConnected && (happened & POLLOUT)) {
          ++counts_.connections;
          member.isConnected = true;
          member.nextBeat = now + kBeat;
          holds = say(member, encode(LoginRequest{member.account, std::string(kPlaceCrowdPassword)})) &&
                  say(member, encode(EnterRequest{member.playerId}));
        } else if (member.isConnected) {
          if (happened & POLLIN) holds = hear(member);
          if (holds && member.isInGame && renewEvery_ > Clock::duration{} && now >= member.renewsAt) {
            member.isInGame = false;
            --counts_.inGame;
            ++counts_.renewals;
            connectInTurn(member, now);
            continue;
          }
          if (holds && now >= member.nextBeat) {
            member.nextBeat = now + kBeat;
            holds = say(member, encode(HeartRequest{}));
          }
        }
        if (!holds) {
          const bool wasInGame = std::exchange(member.isInGame, false);
          if (wasInGame) {
            --counts_.inGame;
            ++counts_.endedInGame;
          }
          ++counts_.endings;
          if (!std::exchange(member.isAnswered, false)) ++counts_.turnedAway;
          if (wasInGame) {
            member.endedInARow = 0;
            connectInTurn(member, now);
          } else {
            comeBackLater(member, now);
          }
        }
      }
    }
  }

 private:
  static constexpr int kRegisteringThreads = 16;
  // What a crowd of many networks makes of new accounts: so many connections of three in all, at least one of each
  // network.
  static constexpr int kSpreadRegisteringConnections = 64;
  static constexpr auto kBeat = std::chrono::seconds(20);
  static constexpr auto kLongestWait = std::chrono::seconds(60);
  // After the first ending before an entry, and after so many in a row and more.
  static constexpr auto kFirstComeBack = std::chrono::milliseconds(50);
  static constexpr auto kLongestComeBack = std::chrono::seconds(4);
  // A crowd that paces its handshakes begins one so long after the last at the least, with a few saved up at most:
  // some 400 a second, so that however the server's windows of 10 ms fall, none sees 8 of them, the most that it lets
  // a source bring in one while its queue fills. So 600 members come back in a second and a half.
  static constexpr auto kPacedEvery = std::chrono::microseconds(2500);
  static constexpr double kMostTurnsSaved = 2;
  // On loopback a handshake that the server's system took is answered at once.
  static constexpr auto kGivesUpAfter = std::chrono::milliseconds(200);

  struct Member {
    std::string account;
    int playerId = 0;
    std::uint32_t host = 0;
    server::RawClient client;
    bool isConnected = false;
    bool isInGame = false;
    bool isAnswered = false;  // On this connection.
    Clock::time_point nextBeat;
    Clock::time_point renewsAt;
    // Beyond half the renewal's time, so that the members, who enter at about the same time, renew one after another
    // rather than all at once, every renewal's time on the average.
    Clock::duration renewsLater{};
    bool isAway = false;  // Waiting to come back, with no connection.
    Clock::time_point comesBackAt;
    int endedInARow = 0;            // Before its entry.
    Clock::time_point connectedAt;  // When its handshake began.
  };

  std::uint32_t host(int index) const {
    if (networks_ > 1) {
      const auto address = static_cast<std::uint32_t>(index % addresses_);
      const auto network =
          address % static_cast<std::uint32_t>(networks_) + static_cast<std::uint32_t>(networksBefore_);
      const auto host = 1 + address / static_cast<std::uint32_t>(networks_);
      if (blocks_ > 0) {
        const auto blocks = static_cast<std::uint32_t>(blocks_);
        return kPlaceCrowdsSpread + ((network % blocks) << 16) + ((network / blocks) << 8) + host;
      }
      return kPlaceCrowdsSpread + (network << 8) + host;
    }
    if (isInTheHonestNetwork_) return kPlaceCrowdsOwnAddress + static_cast<std::uint32_t>(index % addresses_);
    return addresses_ == 1 ? kPlaceCrowdsOwnAddress
                           : kPlaceCrowdsNetwork + 1 + static_cast<std::uint32_t>(index % addresses_);
  }

  // Each network's thread makes its connections one after another from the network's own addresses, so that as many
  // registrations as there are networks wait for their hashes at once.
  void registerFromEachNetwork() {
    const int connections = std::max(1, kSpreadRegisteringConnections / networks_);
    std::vector<std::jthread> threads;
    for (int network = 0; network < networks_; ++network) {
      threads.emplace_back([this, network, connections] {
        for (int connection = 0; connection < connections; ++connection) {
          const int index = network + connection * networks_;
          server::RawClient client(port_, {}, host(index));
          for (int made = 0; made < 3; ++made) {
            const auto reply = client.ask<RegisterReply>(
                RegisterRequest{fmt::format("spread{}x{}", index, made), std::string(kPlaceCrowdPassword)},
                Clock::now() + kLongestWait);
            ++(reply && reply->result == FLAG_ACC_CREATE_SUCC ? counts_.registered
               : reply                                        ? counts_.registrationsRefused
                                                              : counts_.registrationsUnanswered);
          }
        }
      });
    }
    threads.clear();
    counts_.isRegistering = false;
  }

  void connect(Member& member) {
    member.client = server::RawClient::connecting(port_, member.host);
    member.isConnected = false;
    member.isAway = false;
    member.isAnswered = false;
    member.connectedAt = Clock::now();
  }

  void accrueTurns(Clock::time_point now) {
    if (!paces_) return;
    turns_ = std::min(kMostTurnsSaved, turns_ + std::chrono::duration<double>(now - turnsAt_) / kPacedEvery);
    turnsAt_ = now;
  }
  // At once, or where the crowd paces its handshakes and has begun its share of them lately, once its turn comes.
  void connectInTurn(Member& member, Clock::time_point now) {
    if (!paces_) return connect(member);
    if (turns_ < 1) {
      member.client = {};
      member.isConnected = false;
      member.isAway = true;
      member.comesBackAt = now;
      hasTurnsWaiting_ = true;
      return;
    }
    turns_ -= 1;
    connect(member);
  }

  void comeBackLater(Member& member, Clock::time_point now) {
    member.client = {};
    member.isAway = true;
    const int doublings = std::min(member.endedInARow++, 16);
    member.comesBackAt = now + std::min<Clock::duration>(kFirstComeBack * (1 << doublings), kLongestComeBack);
  }

  // Written whole or not at all: one whose packet the system took only a part of has cut its stream short.
  static bool say(Member& member, const Packet& packet) {
    return member.client.sendAtOnce(packet) || member.client.tookNone();
  }

  bool hear(Member& member) {
    if (!member.client.readArrived()) return false;
    while (const std::optional<Packet> packet = member.client.nextArrived()) {
      member.isAnswered = true;
      if (packet->id == LoginReply::kId &&
          decode<LoginReply>(packet->body).value_or(LoginReply{-1}).result == FLAG_LOGIN_SUCC) {
        ++counts_.loggedIn;
      }
      if (packet->id != EnterReply::kId ||
          decode<EnterReply>(packet->body).value_or(EnterReply{-1}).result != FLAG_ENTER_SUCC) {
        continue;
      }
      member.isInGame = true;
      member.renewsAt = Clock::now() + renewEvery_ / 2 + member.renewsLater;
      const int inGame = ++counts_.inGame;
      if (inGame > counts_.mostInGame) counts_.mostInGame = inGame;
      ++counts_.entries;
    }
    return true;
  }

  int port_;
  int addresses_;
  int networks_;
  bool isInTheHonestNetwork_;
  Clock::duration renewEvery_;
  Clock::duration joinEvery_;
  int networksBefore_;
  bool paces_;
  int blocks_;
  double turns_ = 0;
  Clock::time_point turnsAt_ = Clock::now();
  bool hasTurnsWaiting_ = false;
  PlaceCrowdCounts& counts_;
  std::vector<Member> members_;
};

// The crowd in a process of its own, which registers first and then holds the places; killed when this goes. With no
// addresses there is no crowd.
class PlaceCrowdProcess : public ForkedCrowd<PlaceCrowdCounts> {
 public:
  PlaceCrowdProcess(int port, int addresses, std::string_view prefix, const std::vector<int>& playerIds,
                    int networks = 1, std::chrono::steady_clock::duration renewEvery = {},
                    std::chrono::steady_clock::duration joinEvery = {}, int networksBefore = 0, bool paces = false,
                    int blocks = 0)
      : ForkedCrowd(addresses > 0, [&](PlaceCrowdCounts& counts) {
          PlaceCrowd crowd(port, addresses, prefix, playerIds, counts, networks, renewEvery, joinEvery, networksBefore,
                           paces, blocks);
          // One that comes a member at a time makes no accounts first.
          if (joinEvery == std::chrono::steady_clock::duration{}) {
            crowd.registerAll();
          } else {
            counts.isRegistering = false;
          }
          crowd.holdThePlaces();
        }) {
    if (addresses == 0) counts().isRegistering = false;
  }
};

// Connections that say nothing and close as soon as they are made, so many in flight at once, from 16 addresses of each
// of 64 networks of 127.2.0.0/16, or from so many addresses of each of more of its networks: what a client that only
// knocks costs the players in the game.
struct EmptyFloodCounts {
  std::atomic<int> made = 0;  // Connected and closed.
  std::atomic<int> failed = 0;
  std::atomic<int> givenUp = 0;  // Handshakes left unanswered for so long that the flood moved on from them.
};

class EmptyFloodProcess : public ForkedCrowd<EmptyFloodCounts> {
 public:
  static constexpr int kNetworks = 64;
  static constexpr int kAddressesEach = 16;
  static constexpr int kMostNetworks = 256;

  // Each says `says` bytes, less than a frame's length, before it closes, where asked. Where `givesUpAfter` is given,
  // a handshake that the server has not answered within it is closed and made again from the next address, as a flood
  // that means to land does rather than wait for the system's retries of a handshake that was dropped. Where
  // `mostEachSecond` is given, it begins no more handshakes than that in a second, and else as many as it can. Its
  // addresses begin at `first`, 127.2.0.1 unless another is given.
  EmptyFloodProcess(int port, int inFlight, int says = 0, int networks = kNetworks,
                    std::chrono::milliseconds givesUpAfter = std::chrono::milliseconds(0), int mostEachSecond = 0,
                    std::uint32_t first = kFirst)
      : ForkedCrowd(inFlight > 0, [=](EmptyFloodCounts& counts) {
          flood(port, inFlight, says, Sources{std::clamp(networks, 1, kMostNetworks), first}, givesUpAfter,
                mostEachSecond, counts);
        }) {}

  static constexpr std::uint32_t kFirst = 0x7F020001;  // 127.2.0.1

 private:
  using Clock = std::chrono::steady_clock;

  // As many addresses in all however many networks they are spread over, each connection from the next network.
  struct Sources {
    int networks;
    std::uint32_t first;
    std::uint32_t hostOf(int index) const {
      const auto count = static_cast<std::uint32_t>(networks);
      const auto address = static_cast<std::uint32_t>(index % (kNetworks * kAddressesEach));
      return first + ((address % count) << 8) + address / count;
    }
  };

  struct Knock {
    server::RawClient client;
    Clock::time_point began;
    bool waitsItsTurn = false;  // With no handshake, where the flood has begun all that its pace lets it lately.
  };

  [[noreturn]] static void flood(int port, int inFlight, int says, Sources sources,
                                 std::chrono::milliseconds givesUpAfter, int mostEachSecond, EmptyFloodCounts& counts) {
    static constexpr std::array<char, 3> kSaid{};
    // Of a paced flood, the handshakes that it may begin, saved up for a few milliseconds at most.
    const double mostSaved = std::max(1.0, mostEachSecond / 200.0);
    double turns = mostSaved;
    auto turnsAt = Clock::now();
    std::vector<Knock> knocking;
    std::vector<pollfd> waiting;
    int next = 0;
    const auto knock = [&](Clock::time_point now) {
      if (mostEachSecond > 0) {
        if (turns < 1) return Knock{.waitsItsTurn = true};
        turns -= 1;
      }
      return Knock{server::RawClient::connecting(port, sources.hostOf(next++)), now};
    };
    for (int index = 0; index < inFlight; ++index) knocking.push_back(knock(Clock::now()));
    for (;;) {
      waiting.clear();
      bool isAnyWaiting = false;
      for (const Knock& each : knocking) {
        waiting.push_back({each.client.descriptor(), POLLOUT, 0});
        isAnyWaiting = isAnyWaiting || each.waitsItsTurn;
      }
      ::poll(waiting.data(), waiting.size(), isAnyWaiting ? 1 : 10);
      const auto now = Clock::now();
      if (mostEachSecond > 0) {
        turns = std::min(mostSaved, turns + std::chrono::duration<double>(now - turnsAt).count() * mostEachSecond);
        turnsAt = now;
      }
      for (std::size_t index = 0; index < knocking.size(); ++index) {
        Knock& each = knocking[index];
        if (each.waitsItsTurn) {
          each = knock(now);
          continue;
        }
        const short happened = waiting[index].revents;
        if (happened == 0 && each.client.descriptor() >= 0) {
          if (givesUpAfter.count() > 0 && now - each.began >= givesUpAfter) {
            ++counts.givenUp;
            each = knock(now);
          }
          continue;
        }
        const bool failed = (happened & (POLLERR | POLLHUP)) || each.client.descriptor() < 0;
        if (!failed && says > 0) {
          [[maybe_unused]] const ssize_t said =
              ::send(each.client.descriptor(), kSaid.data(), std::min<std::size_t>(says, kSaid.size()), MSG_NOSIGNAL);
        }
        ++(failed ? counts.failed : counts.made);
        each = knock(now);
      }
    }
  }
};

// Connections that each come from an address that none came from before, send one byte and close, so many in flight at
// once: one of `processes` such floods, each of which takes every `processes`th address of 127.64.0.0/10, hosts 1 to
// 254 of each of its 16,384 networks, so some four million in all. Where they `hold` a while, each holds its place that
// long before it closes, so that the server remembers its source once it has gone, and the addresses go network by
// network, each connection's network another than the last 16,383's, so that the networks are remembered too.
struct NewAddressFloodCounts {
  std::atomic<int> sent = 0;   // Connected and sent its byte; the system may still have dropped it from its queue.
  std::atomic<int> held = 0;   // Of those that hold, found still open by the server when they closed.
  std::atomic<int> ended = 0;  // Of those that hold, closed by the server before they closed.
  std::atomic<int> failed = 0;
};

class NewAddressFloodProcess : public ForkedCrowd<NewAddressFloodCounts> {
 public:
  static constexpr int kNetworks = 16'384;
  static constexpr int kAddresses = kNetworks * 254;

  NewAddressFloodProcess(int port, int inFlight, int process, int processes,
                         std::chrono::milliseconds hold = std::chrono::milliseconds(0))
      : ForkedCrowd(inFlight > 0,
                    [=](NewAddressFloodCounts& counts) { flood(port, inFlight, process, processes, hold, counts); }) {}

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint32_t kFirst = 0x7F400000;  // 127.64.0.0

  static std::uint32_t hostOf(int index, bool networkFirst) {
    const auto address = static_cast<std::uint32_t>(index % kAddresses);
    const std::uint32_t network = networkFirst ? address % kNetworks : address / 254;
    const std::uint32_t host = networkFirst ? address / kNetworks : address % 254;
    return kFirst + (network << 8) + 1 + host;
  }

  struct Knock {
    server::RawClient client;
    std::optional<Clock::time_point> sentAt;  // Once its byte is sent, where it holds.
  };

  [[noreturn]] static void flood(int port, int inFlight, int process, int processes, std::chrono::milliseconds hold,
                                 NewAddressFloodCounts& counts) {
    const bool holds = hold.count() > 0;
    std::vector<Knock> knocking;
    std::vector<pollfd> waiting;
    int next = process;
    const auto knock = [&] {
      Knock made{server::RawClient::connecting(port, hostOf(next, holds)), std::nullopt};
      next += processes;
      return made;
    };
    for (int index = 0; index < inFlight; ++index) knocking.push_back(knock());
    for (;;) {
      waiting.clear();
      for (const Knock& each : knocking) waiting.push_back({each.sentAt ? -1 : each.client.descriptor(), POLLOUT, 0});
      ::poll(waiting.data(), waiting.size(), 10);
      const Clock::time_point now = Clock::now();
      for (std::size_t index = 0; index < knocking.size(); ++index) {
        Knock& each = knocking[index];
        const int descriptor = each.client.descriptor();
        if (each.sentAt) {
          if (now - *each.sentAt < hold) continue;
          char byte = 0;
          const bool ended = ::recv(descriptor, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
          ++(ended ? counts.ended : counts.held);
          each = knock();
          continue;
        }
        const short happened = waiting[index].revents;
        if (happened == 0 && descriptor >= 0) continue;
        const char byte = 0;
        const bool sent =
            !(happened & (POLLERR | POLLHUP)) && descriptor >= 0 && ::send(descriptor, &byte, 1, MSG_NOSIGNAL) == 1;
        ++(sent ? counts.sent : counts.failed);
        if (sent && holds) {
          each.sentAt = now;
        } else {
          each = knock();
        }
      }
    }
  }
};

// Waits until the crowd holds so many places in the game, and where asked has registered too, for so long at most.
inline bool placesHeld(const PlaceCrowdCounts& counts, int places, std::chrono::steady_clock::duration time,
                       bool hasRegistered = true) {
  for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
    if ((!hasRegistered || !counts.isRegistering) && counts.inGame >= places) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace stockade::bench
