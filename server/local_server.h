// The game server and the HTTP services in one object: what `stockade-server` runs, and what tests run beside a client.
//
//   LocalServer server(ServerOptions::quick(folder));
//   Platform platform(loadSettings({"services=" + server.servicesUrl()}));
//   server.settleWith(platform, clientSock::getGsInstance());  // Before each frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/client_socket.h"
#include "protocol/wire.h"
#include "server/options.h"
#include "server/refusal.h"

namespace stockade {
class Platform;
}

namespace stockade::server {

struct Player;
class Exchange;

// The game runs only inside `poll`, on the caller's thread and by gameClock().
class LocalServer {
 public:
  // What all connections together may hold of frames half read and answers unsent. Once it is reached, reading stops,
  // and the one that holds most is ended.
  static constexpr std::size_t kMostHeldByAll = 64 * 1024 * 1024;
  // Of that, what the work of the fights that wait for a thread may hold, the packed and the read logs that they
  // fight: a connection whose request would begin a fight past it keeps its fight aside, counted among the frames,
  // which hold the rest.
  static constexpr std::size_t kMostWaitingForFights = kMostHeldByAll / 4;
  static constexpr std::size_t kMostHeldByFrames = kMostHeldByAll - kMostWaitingForFights;
  // What those connections' frames, the hashes at work and the fights being fought may hold together, the fights that
  // wait for a thread beside it: all that the connections may hold beside one hash at the default cost, a table of
  // 32 MiB and a few blocks, or a fight of the longest log. So the frames keep all of their bound beside one such piece
  // of work and the waiting fights' share, and give way, down to no less than a quarter of it, to a second at once, to
  // hashes of a higher cost kept from earlier, or to more than the threads work at once; where more come they wait in
  // turn, so that however many log in, make accounts, claim battles and send long frames at once, the whole stays
  // within this and the waiting fights' share. With the game's own records and the program itself beside it, the
  // server holds less than 200 MB.
  static constexpr std::size_t kWorkBesideTheFrames = 32 * 1024 * 1024;
  static constexpr std::size_t kMostHeldForOthers = kMostHeldByAll + kWorkBesideTheFrames + kMostHeldByAll / 64;

  // A port or a folder that cannot be had is a ScriptError that says so.
  explicit LocalServer(const ServerOptions& options);
  ~LocalServer();

  int port() const;
  std::string servicesUrl() const;

  // Serves what has arrived. With nothing to do it first waits, for up to so much real time.
  void poll(int waitMilliseconds = 0);

  // Whether every packet that a client has sent has been read here, and every one sent to it has been read there.
  bool isLevelWith(ClientSocket::Traffic client) const;
  // Polls both sides until nothing is in flight, HTTP included. Twenty seconds without that are a ScriptError.
  void settleWith(Platform& platform, const ClientSocket& socket);

  // The rest is for tests. What it does to connections, it does to all of them.

  // Logins are told to wait behind so many players, until `openQueue` sends them word.
  void queueLogins(int playersAhead);
  void openQueue();
  void kick(int flag);
  // Closes without a word.
  void drop();
  // Counts the packets that pass from now on, both ways, and closes without a word the connection of the last of so
  // many. A request that is read is served, and the answers that follow it are lost, as when a line goes down.
  void cutAfter(int packets);
  // Both ways, since the server started.
  int packetsPassed() const;
  void push(const Packet& packet);
  void push(const PacketRecord auto& record) { push(encode(record)); }

  // Refuses every such request, with its answer for a failure if it has one.
  void refuse(PacketId request, bool refuses = true);
  void refuseConnections(bool refuses = true);
  // Holds the first such request, and all that follow it, until `resume`. Without an id, the very next.
  void stall(std::optional<PacketId> from = {});
  void resume();
  // Holds every request that arrives once so many more packets have passed, both ways, until `resume`.
  void stallAfter(int packets);
  // Keeps the battles that are being fought again in flight until called with false: what waits for them waits.
  void holdFights(bool holds = true);
  // Each request read takes the loop so much longer, as on a loop whose every request costs it that much: a crowd that
  // sends faster than it is read fills every turn.
  void slowRequests(std::chrono::microseconds each);
  // The battles that have been set to be fought again since the start.
  int fightsFought() const;
  // Answers an HTTP path ("/servers") with this in place of the truth. Status 0 takes that back.
  void answerHttp(const std::string& path, int status, std::string body = "");

  // Makes an account with its role, as if it had registered and been named. An empty name is still to be chosen.
  int addAccount(const std::string& account, const std::string& password, Preset preset, const std::string& name);
  // The same, with the name that the server gives a role of that preset.
  int addAccount(const std::string& account, const std::string& password, Preset preset);
  // The account's player as it is now. A client learns of an edit with its next village.
  Player player(const std::string& account);
  void edit(const std::string& account, const std::function<void(Player&)>& change);
  // Works on what belongs to no one player (clans, chat, ladders), in an exchange with no player: what the world holds
  // that no client could have asked for.
  void editWorld(const std::function<void(Exchange&)>& change);
  // The developer's stand-in for a store's payment: credits so many hundredths to the account and tells its client, as
  // the store would.
  void topUp(const std::string& account, int hundredths);

  // Since the last call, up to a thousand of each. A refusal of the real client that is not told shows a fault: the
  // books differ, or the client asked what it should not have.
  std::vector<PacketId> takeRequests();
  std::vector<std::string> takeRefusals();
  // Leaves those of the other kind.
  std::vector<std::string> takeRefusals(RefusalKind kind);
  // By all connections, as kMostHeldByAll counts it: now, and the most at any time while they were read.
  std::size_t bytesHeld() const;
  std::size_t mostBytesHeld() const;
  // What the work of the fights that wait for a thread or are being fought holds: now, and the most at any time.
  std::size_t bytesWaitingForFights() const;
  std::size_t mostBytesWaitingForFights() const;
  // What serving the account's requests has taken the game's loop within the last minute, in microseconds.
  std::size_t loopCostOf(const std::string& account);
  // Game connections taken that have not ended.
  std::size_t connections() const;
  // The players whose records the game holds read.
  std::size_t playersHeld();
  // Of the named players whose records are not held, and of the devices known to accounts, those held in memory.
  std::size_t summariesHeld();
  std::size_t knownDevicesHeld();
  // Checks of passwords and answers, and hashes of new ones, that have been set to work and not yet served.
  int secretsPending() const;
  // Work of every kind set going and not yet served: hashes, fights and the logs held for them.
  int workPending() const;
  // Reads and writes of a game connection since the start: only of those that the system says are ready, and writes of
  // those that have something new to write.
  std::uint64_t connectionReads() const;
  std::uint64_t connectionWrites() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace stockade::server
