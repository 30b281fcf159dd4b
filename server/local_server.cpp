/*
 * Joins the game loop, the faults that tests inject and the HTTP services into one server, and
 * passes calls on to whichever of them does the work. Construction prepares the world first and
 * starts listening last; after that the game advances by the turns that `poll` takes. Calls that
 * touch accounts, players or the world go through the game's `transact`, and those for one
 * existing account first put its login into the exchange. The counters at the end read the loop's,
 * the game's and the faults' own books and keep none here.
 */
#include "server/local_server.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "foundation/diagnostics/script_error.h"
#include "protocol/account/login_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/game.h"
#include "server/http/services.h"
#include "server/loop/faults.h"
#include "server/loop/game_loop.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

// An account that is unknown and one whose player id is still 0 fail alike, so callers never go on
// with a login that has no player behind it. The dereference after the check relies on `require`
// not returning when its condition is false.
Login loginOf(Exchange& exchange, const std::string& account) {
  const std::optional<Account> found = exchange.store().account(account);
  require(found && found->playerId != 0, "the account {} has no player", account);
  return {account, found->playerId};
}

}  // namespace

// Members are built in the order of their declaration, and that order matters: the faults take the
// loop's line and the HTTP services its port, so the loop has to come first. Destruction runs the
// other way, with the loop last.
struct LocalServer::Parts {
  // The three bounds share one type, so swapping them would still compile. By the header's sums
  // they are 48 MiB for frames, 16 MiB for waiting fights and 64 + 32 + 1 = 97 MiB for the others.
  explicit Parts(const ServerOptions& options)
      : loop(options, LocalServer::kMostHeldByFrames, LocalServer::kMostWaitingForFights,
             LocalServer::kMostHeldForOthers),
        faults(loop.line(), options.readingClockPasses),
        http(options, loop.port()) {
    loop.serveThrough(faults);
    // The callback keeps `this`, so the parts must stay at one address; they are allocated once
    // and never moved.
    loop.game().watchPresence(
        [this](int player, const LoopbackEnds& ends, bool isOnline) { http.notePresence(player, ends, isOnline); });
  }

  GameLoop loop;
  Faults faults;
  HttpServices http;
};

LocalServer::LocalServer(const ServerOptions& options) {
  // The made-up villages are laid out once a run. Done before it serves, that holds up no client that shares this
  // thread at the first turn, while its requests wait half sent; and on a thread of their own while the store is
  // opened and read, which needs none of them, it adds nothing to the start.
  std::future<void> robots = std::async(std::launch::async, [] {
    for (const int id : clanRobots()) robotResident(id);
  });
  // If this throws, the future's destructor still waits for the thread to end before the exception
  // leaves the constructor.
  parts_ = std::make_unique<Parts>(options);
  // Waits for the villages, and throws here whatever their thread threw, so a failed layout stops
  // the start before any client is taken.
  robots.get();
  // Only now that it serves: a player who comes while the world, the store and the threads are made is refused and
  // comes again, rather than waiting unanswered for as long as the start takes.
  parts_->loop.listen();
}

// Defaulted here, where `Parts` is complete; in the header the `unique_ptr` could not delete it.
LocalServer::~LocalServer() = default;

int LocalServer::port() const { return parts_->loop.port(); }

std::string LocalServer::servicesUrl() const { return parts_->http.url(); }

void LocalServer::poll(int waitMilliseconds) { parts_->loop.turn(waitMilliseconds); }

// Pending work must be zero first, since a hash or a fight still out may yet bring an answer that
// no count shows. The match is by the two counts alone, so any connection with equal numbers that
// is not ending will do.
bool LocalServer::isLevelWith(ClientSocket::Traffic traffic) const {
  const auto isIts = [traffic](const Client& client) {
    const auto [sent, received] = client.connection.traffic();
    return sent == traffic.sent && received == traffic.received && !client.connection.isEnding();
  };
  // Without a connection a client counts nothing.
  return parts_->loop.pending() == 0 &&
         ((traffic.sent == 0 && traffic.received == 0) || std::ranges::any_of(parts_->loop.clients(), isIts));
}

void LocalServer::queueLogins(int playersAhead) { parts_->faults.queueLogins(playersAhead); }

// An empty optional, rather than a number of players, ends the queue.
void LocalServer::openQueue() { parts_->faults.queueLogins(std::nullopt); }

void LocalServer::kick(int flag) { parts_->loop.kickAll(flag); }

void LocalServer::drop() { parts_->loop.dropAll(); }

void LocalServer::cutAfter(int packets) {
  require(packets > 0, "a cut comes after at least one packet");
  parts_->faults.cutAfter(packets);
}

int LocalServer::packetsPassed() const { return parts_->faults.passed(); }

void LocalServer::push(const Packet& packet) { parts_->loop.pushToAll(packet); }

void LocalServer::refuse(PacketId request, bool refuses) {
  if (refuses) {
    parts_->loop.game().refusedRequests.insert(request);
  } else {
    parts_->loop.game().refusedRequests.erase(request);
  }
}

void LocalServer::refuseConnections(bool refuses) { parts_->loop.refuseConnections(refuses); }

void LocalServer::stall(std::optional<PacketId> from) { parts_->faults.stall(from); }

void LocalServer::stallAfter(int packets) {
  require(packets > 0, "a stall comes after at least one packet");
  parts_->faults.stallAfter(packets);
}

void LocalServer::resume() { parts_->faults.resume(); }

void LocalServer::holdFights(bool holds) { parts_->faults.holdFights(holds); }

void LocalServer::slowRequests(std::chrono::microseconds each) { parts_->faults.slowRequests(each); }

int LocalServer::fightsFought() const { return parts_->loop.fightsPosted(); }

void LocalServer::answerHttp(const std::string& path, int status, std::string body) {
  parts_->http.answer(path, status, std::move(body));
}

namespace {

// Without a name the role keeps the one that `createRole` gave it, while an empty string
// overwrites it. Both steps run in one exchange, and the id is carried out through the captured
// variable.
int makeAccount(Game& game, const std::string& account, const std::string& password, Preset preset,
                const std::optional<std::string>& name) {
  int playerId = 0;
  game.transact({account}, [&](Exchange& exchange) {
    registerAccount(exchange, account, password, "");
    Player& player = createRole(exchange, preset);
    if (name) player.profile.name = *name;
    playerId = player.id;
  });
  return playerId;
}

}  // namespace

int LocalServer::addAccount(const std::string& account, const std::string& password, Preset preset,
                            const std::string& name) {
  return makeAccount(parts_->loop.game(), account, password, preset, name);
}

int LocalServer::addAccount(const std::string& account, const std::string& password, Preset preset) {
  return makeAccount(parts_->loop.game(), account, password, preset, std::nullopt);
}

// Reads through `edit`, so an unknown account fails in the same way, and later changes in the game
// do not reach the copy.
Player LocalServer::player(const std::string& account) {
  Player copy;
  edit(account, [&copy](const Player& player) { copy = player; });
  return copy;
}

void LocalServer::edit(const std::string& account, const std::function<void(Player&)>& change) {
  parts_->loop.game().transact({}, [&](Exchange& exchange) {
    // Set before `player()` is asked for, as the exchange starts here with no account named.
    exchange.login() = loginOf(exchange, account);
    change(exchange.player());
  });
}

void LocalServer::editWorld(const std::function<void(Exchange&)>& change) { parts_->loop.game().transact({}, change); }

void LocalServer::topUp(const std::string& account, int hundredths) {
  parts_->loop.game().transact({}, [&](Exchange& exchange) {
    exchange.login() = loginOf(exchange, account);
    // Qualified because the member of the same name hides the free function.
    server::topUp(exchange, hundredths);
  });
}

std::vector<PacketId> LocalServer::takeRequests() { return parts_->faults.takeRequests(); }

std::vector<std::string> LocalServer::takeRefusals() {
  std::vector<std::string> taken;
  // The exchange leaves the loop's list empty, and the kinds are dropped.
  for (auto& [kind, line] : std::exchange(parts_->loop.refusals(), {})) taken.push_back(std::move(line));
  return taken;
}

std::vector<std::string> LocalServer::takeRefusals(RefusalKind kind) {
  std::vector<std::string> taken;
  // A line is moved out only when its entry is then erased, so those that stay keep their text.
  // From kinds A, B, A, taking A returns the first and third lines in order and leaves the second.
  std::erase_if(parts_->loop.refusals(), [&](auto& refusal) {
    if (refusal.first != kind) return false;
    taken.push_back(std::move(refusal.second));
    return true;
  });
  return taken;
}

std::size_t LocalServer::bytesHeld() const { return parts_->loop.held().now; }

std::size_t LocalServer::mostBytesHeld() const { return parts_->loop.held().most; }
std::size_t LocalServer::bytesWaitingForFights() const { return parts_->loop.waitingForFights().now; }
std::size_t LocalServer::mostBytesWaitingForFights() const { return parts_->loop.waitingForFights().most; }
std::size_t LocalServer::loopCostOf(const std::string& account) { return parts_->loop.loopCostOf(account); }

std::size_t LocalServer::connections() const { return parts_->loop.live(); }

std::size_t LocalServer::playersHeld() { return parts_->loop.game().playersHeld(); }
std::size_t LocalServer::summariesHeld() { return parts_->loop.game().summariesHeld(); }
std::size_t LocalServer::knownDevicesHeld() { return parts_->loop.game().knownDevicesHeld(); }

int LocalServer::secretsPending() const { return parts_->loop.secretsPending(); }

// The same number that `isLevelWith` needs at zero.
int LocalServer::workPending() const { return parts_->loop.pending(); }

std::uint64_t LocalServer::connectionReads() const { return parts_->loop.readsAsked(); }

std::uint64_t LocalServer::connectionWrites() const { return parts_->loop.writesAsked(); }

}  // namespace stockade::server
