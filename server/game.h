// The game behind the sockets: it takes one request at a time, each in a transaction of its own.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/game/routes.h"
#include "server/refusal.h"

namespace stockade::server {

struct Outcome {
  std::vector<Packet> answers;
  std::optional<std::string> refusal;
  bool endsConnection = false;
  RefusalKind refusalKind = RefusalKind::kFault;
};

class Game {
 public:
  // Settles the raids that the last run left open.
  explicit Game(const ServerOptions& options);

  // With what workers worked out ahead for this request alone.
  Outcome serve(Login& login, const Packet& request, const WorkedOut& worked = {});
  // What serving this request will ask of the hashes, to be worked out ahead on another thread. Its guess is under
  // way from then until `endWork`.
  SecretWork secretWorkOf(const Login& login, const Packet& request);
  void endWork(const SecretWork& work);
  // The battle that serving this request will fight again, to be fought ahead on another thread: the log that it
  // brings, or the battle that it leaves, as a new login on the same connection does.
  std::optional<RefightWork> refightWorkOf(const Login& login, const Packet& request);
  // Where the player's battle stands for a log of that id that has come, before it is read.
  LogStanding logStandingOf(const Login& login, PacketId id);
  // The same for the battle that a player leaves by going, to be fought before `leave`.
  std::optional<RefightWork> leftBattleOf(const Login& login);

  // The connection ends: what it waits in line for goes with it, whatever the battle it leaves.
  void connectionEnded(Login& login) { world_.limits.passwords.ended(*login.tries); }
  // The connection has ended, or another has taken its player over; with the fight of the battle that it left.
  void leave(Login& login, std::optional<Refought> fought = std::nullopt);
  // Told of each player who comes online, with the ends of that connection, and who goes.
  void watchPresence(std::function<void(int playerId, const LoopbackEnds& ends, bool isOnline)> watch) {
    watch_ = std::move(watch);
  }

  // Does something outside any request. What it throws is passed on.
  void transact(const Login& login, const std::function<void(Exchange&)>& work, WorkedOut worked = {});
  // Runs the tickers that are due. One that throws is logged and tried again at its next time.
  void tick();
  // Before the answers of what was committed go out: one wait for the disk for all of them, however many they are,
  // handed to the store's own thread (see `Database::syncLater`).
  std::uint64_t syncLater() { return world_.store.database().syncLater(); }
  std::uint64_t synced() { return world_.store.database().synced(); }
  int syncedDescriptor() { return world_.store.database().syncedDescriptor(); }
  void drainSynced() { world_.store.database().drainSynced(); }
  std::uint64_t syncedSoFar() { return world_.store.database().syncedSoFar(); }
  void timeSyncs(std::function<void(std::chrono::steady_clock::duration)> told) {
    world_.store.database().timeSyncs(std::move(told));
  }
  void timeCheckpoints(std::function<void(std::chrono::steady_clock::duration, bool)> told) {
    world_.store.database().timeCheckpoints(std::move(told));
  }
  // Once a turn, outside any exchange.
  void giveBackFreePages() { world_.store.database().giveBackFreePages(); }
  // What committed exchanges have told other players since the last call, in order.
  std::vector<Told> takeTold() { return std::move(told_); }

  // A request that asks a hash that was not worked out ahead, as when what it checks has changed since, works it out
  // in memory taken from `scratch`.
  void hashWith(HashScratch* scratch) { world_.hashScratch = scratch; }

  std::set<PacketId> refusedRequests;  // For tests.
  std::size_t playersHeld() const { return world_.players.size(); }
  std::size_t summariesHeld() const { return world_.summaries.size(); }
  std::size_t knownDevicesHeld() const { return world_.limits.passwords.devicesHeld(); }

 private:
  Outcome attempt(Login& login, const Route& route, const Packet& request, double now, WorkedOut worked);
  UnderWay* limitOf(const SecretWork& work);
  // Runs the features' work for a player who comes or goes.
  void announce(const Login& login, bool online);
  // One turn of a ticker, whose walk over the online players begins at the one given, or at the first; returns where
  // the next turn's walk goes on, if this one ended short of the last.
  std::optional<int> tickTurn(const std::function<void(Exchange&)>& work, std::optional<int> walkFrom);

  World world_;
  std::vector<Told> told_;
  std::vector<double> nextTicks_;
  // The players that nobody plays are let go so often, in seconds: often enough that those who went within it are
  // few, whose writing back holds the loop no longer than a few milliseconds.
  static constexpr double kLetGoEvery = 0.1;
  double nextLetGo_ = 0;
  std::function<void(int, const LoopbackEnds&, bool)> watch_;
};

}  // namespace stockade::server
