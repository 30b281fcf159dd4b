// The loop's taking of new connections, and the making of room for them by where they come from.
#include <limits>
#include <tuple>

#include "foundation/diagnostics/log.h"
#include "server/loop/game_loop.h"
#include "server/net/loopback_peers.h"

namespace stockade::server {
namespace {

constexpr int kAcceptsPerTurn = 64;

}  // namespace

// So many a turn, each of which is read before the next are taken, and none of which makes way for another: a crowd
// that comes back as soon as it is ended cannot end a newcomer before it has said a word.
void GameLoop::acceptClients() {
  if (!listener_ || !isListenerReady_) return;
  const std::uint64_t takenBefore = lastClientId_;
  for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
    std::optional<Connection> connection = listener_->accept();
    if (!connection) {
      if (listener_->watched() < 0) {
        readiness_.forget(listener_->descriptor());
        listenerRestsUntil_ = std::chrono::steady_clock::now() + ListeningSocket::kRestWithoutDescriptors;
      }
      return;
    }
    const LoopbackEnds ends = endsOf(connection->descriptor());
    const Source source = sourceOf(ends.client);
    if (live_ >= mostConnections_ && !makeRoom(source, takenBefore)) continue;
    Client& client = clients_.emplace_back(std::move(*connection), ++lastClientId_, netClock_());
    byId_.emplace(client.id, std::prev(clients_.end()));
    client.connection.countIn(held_);
    client.login.ends = ends;
    client.source = source;
    places_.take(source);
    ++live_;
    watch(client);
    markReady(client);
  }
  hasBacklog_ = true;  // More may wait.
}

// Ends a connection, taken before this turn's, to make way for a newcomer. Where a source holds more than its share
// beside the newcomer's, one of its connections makes way, and else only one of the newcomer's own source does, whose
// players in the game keep their places.
bool GameLoop::makeRoom(const Source& newcomer, std::uint64_t takenBefore) {
  const SharedPlaces::Yielder yielder = places_.yielderTo(newcomer);
  if (!yielder.isOwn && makeWayFrom(yielder.address, true, takenBefore)) {
    cclog("server: a connection from {} makes way for one from {}", Source{yielder.address}.addressName(),
          newcomer.addressName());
    return true;
  }
  if (!makeWayFrom(newcomer.address, false, takenBefore)) return false;
  cclog("server: a connection outside the game makes way for a new one");
  return true;
}

// First the one without a login that has been quiet longest, then the one that logged in longest ago, then one whose
// login is being checked, which may be a player's who is about to come in, a stranger's before one from a device that
// the account knows, which goes with one logged in from such a device, and last, where players in the game make way
// too, the newest of them. The newest: of the players behind one address, those who have played longest are the
// likeliest to be the ones who were there before a crowd came from it, and a member of the crowd that is ended and
// comes back is the newest again and the first to go the next time. The idlest would keep the client that sends its
// heartbeat most often and end the player who reads.
bool GameLoop::makeWayFrom(const Address& address, bool evenInGame, std::uint64_t takenBefore) {
  using Order = std::tuple<int, NetClock::time_point, std::uint64_t>;
  const auto order = [](const Client& client) -> Order {
    if (client.isInGame()) return {4, {}, std::numeric_limits<std::uint64_t>::max() - client.id};
    // The owner's side, on a device that its account knows, goes with the owners' logins being checked: right after a
    // start it logs in first, and its next requests may wait behind a crowd's first entries.
    if (const auto* loggedIn = std::get_if<LoggedIn>(&client.phase)) {
      return {isOwnersSide(client) ? 3 : 1, loggedIn->at, 0};
    }
    if (client.isLoggedIn()) return {1, client.heardAt, 0};
    if (const auto* checking = std::get_if<CheckingSecret>(&client.phase)) {
      const bool isOwners = !checking->posted.account.empty() && checking->posted.guess == SecretWork::Guess::kNone;
      return {isOwners ? 3 : 2, client.heardAt, 0};
    }
    return {client.isWaiting() ? 2 : 0, client.heardAt, 0};
  };
  Client* first = nullptr;
  for (Client& client : clients_) {
    if (client.source.address != address || (client.isInGame() && !evenInGame) || client.connection.isEnding() ||
        client.id > takenBefore) {
      continue;
    }
    if (!first || order(client) < order(*first)) first = &client;
  }
  if (!first) return false;
  endConnection(*first);
  return true;
}

}  // namespace stockade::server
