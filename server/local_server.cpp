#include "server/local_server.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <list>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "platform/platform.h"
#include "protocol/account/login_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/game.h"
#include "server/http/services.h"
#include "server/net/loopback_peers.h"
#include "server/net/refight_workers.h"
#include "server/net/secret_workers.h"
#include "server/net/sockets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

// Once the bound is reached, what all connections may hold after those that hold most have let go of it.
constexpr std::size_t kHeldAfterLettingGo = LocalServer::kMostHeldByAll / 8 * 7;
constexpr int kMostHashingThreads = 4;
constexpr int kMostFightingThreads = 2;
constexpr std::size_t kLongestRecord = 1000;
// A turn goes round the connections again while it has read fewer than so many requests.
constexpr int kRequestsPerTurn = 16;
constexpr int kAcceptsPerTurn = 64;
// How long client and server may wait without headway, on a machine so busy that another thread of theirs is seldom
// given a turn, before the wait counts as a hang.
constexpr std::chrono::seconds kPatience{60};

using NetClock = std::chrono::steady_clock;
using Refusals = std::vector<std::pair<RefusalKind, std::string>>;

struct Client {
  Client(Connection connection, std::uint64_t id, NetClock::time_point now)
      : connection(std::move(connection)), id(id), heardAt(now) {
    login.ends = endsOf(this->connection.descriptor());
  }

  bool isLoggedIn() const { return !login.account.empty(); }
  bool isInGame() const { return login.playerId != 0; }

  Connection connection;
  std::uint64_t id;
  Login login;
  std::deque<Packet> held;
  bool isQueued = false;
  // Before the login, only requests count; after it, the heartbeat too.
  NetClock::time_point heardAt;
  // From a login until the game is entered.
  std::optional<NetClock::time_point> loggedInAt;
  // The request whose hashes are being worked out, and those that came after it.
  std::optional<Packet> awaitingSecrets;
  SecretWork posted;  // What is worked out for it, less the secrets.
  std::deque<Packet> behindSecrets;
  // The request whose battle is being fought again; those that came after it wait in `behindSecrets` too. When the
  // connection has ended, the battle that the player left by going, which is settled when it has been fought.
  std::optional<Packet> awaitingRefight;
  bool isLeaving = false;
  // The client gives up a connection whose battle log was refused; a rogue that sends logs again gets none fought.
  bool hasLogRefused = false;

  bool isWaiting() const { return awaitingSecrets || awaitingRefight; }
};

int hashingThreads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, kMostHashingThreads);
}

int fightingThreads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, kMostFightingThreads);
}

template <class Entry>
void note(std::vector<Entry>& record, Entry entry) {
  if (record.size() < kLongestRecord) record.push_back(std::move(entry));
}

Login loginOf(Exchange& exchange, const std::string& account) {
  const std::optional<Account> found = exchange.store().account(account);
  require(found && found->playerId != 0, "the account {} has no player", account);
  return {account, found->playerId};
}

}  // namespace

struct LocalServer::Parts {
  explicit Parts(const ServerOptions& options)
      : compression(options.shared.g_noSnappy ? Compression::kNone : Compression::kListedIds),
        listener(std::in_place, options.port),
        port(listener->port()),
        http(options, port),
        game(options),
        loginWithin(options.loginWithin),
        silenceAllowed(options.silenceAllowed),
        enterWithin(options.enterWithin),
        mostConnections(options.mostConnections),
        netClock(options.netClock),
        workers(hashingThreads()),
        refights(fightingThreads()) {
    game.watchPresence(
        [this](int player, const LoopbackEnds& ends, bool isOnline) { http.notePresence(player, ends, isOnline); });
  }

  void send(Client& client, const Packet& packet) {
    if (client.connection.isEnding()) return;
    client.connection.send(toPayload(packet, compression));
    count(client);
  }

  void count(Client& client) {
    ++packetsPassed;
    if (packetsBeforeCut && --*packetsBeforeCut == 0) {
      packetsBeforeCut.reset();
      client.connection.end();
    }
    if (packetsBeforeStall && --*packetsBeforeStall == 0) {
      packetsBeforeStall.reset();
      isStalled = true;
    }
  }

  void kick(Client& client, int flag) {
    send(client, encode(KickoutPush{flag}));
    client.connection.end();
  }

  void wait(int milliseconds) const {
    std::vector<pollfd> sockets{{workers.wakeDescriptor(), POLLIN}, {refights.wakeDescriptor(), POLLIN}};
    if (listener) sockets.push_back({listener->watched(), POLLIN});
    for (const Client& client : clients) {
      const Connection& connection = client.connection;
      const bool reads = !connection.isEnding() && !client.isWaiting();
      sockets.push_back(
          {connection.descriptor(), static_cast<short>((reads ? POLLIN : 0) | (connection.hasUnsent() ? POLLOUT : 0))});
    }
    ::poll(sockets.data(), sockets.size(), milliseconds);
  }

  // So many a turn, each of which is read before the next are taken, and none of which makes way for another: a crowd
  // that comes back as soon as it is ended cannot end a newcomer before it has said a word.
  void acceptClients() {
    const std::uint64_t takenBefore = lastClientId;
    std::size_t live =
        std::ranges::count_if(clients, [](const Client& client) { return !client.connection.isEnding(); });
    for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
      std::optional<Connection> connection = listener ? listener->accept() : std::nullopt;
      if (!connection) return;
      if (live < mostConnections) {
        ++live;
      } else if (!makeRoom(takenBefore)) {
        continue;
      }
      clients.emplace_back(std::move(*connection), ++lastClientId, netClock());
    }
    hasBacklog = true;  // More may wait.
  }

  // Ends a connection outside the game; players in the game keep their places. First the one without a login that
  // has been quiet longest, then the one that logged in longest ago, and last one whose login is being checked, which
  // may be a player's who is about to come in.
  bool makeRoom(std::uint64_t takenBefore) {
    const auto order = [](const Client& client) {
      if (client.isLoggedIn()) return std::pair(1, client.loggedInAt.value_or(client.heardAt));
      return std::pair(client.isWaiting() ? 2 : 0, client.heardAt);
    };
    Client* oldest = nullptr;
    for (Client& client : clients) {
      if (client.isInGame() || client.connection.isEnding() || client.id > takenBefore) continue;
      if (!oldest || order(client) < order(*oldest)) oldest = &client;
    }
    if (!oldest) return false;
    cclog("server: a connection outside the game makes way for a new one");
    oldest->connection.end();
    return true;
  }

  // A connection must log in soon after it last asked for something, and then must send at least its heartbeat; and
  // it must enter the game soon after its login.
  void dropSilent() {
    const NetClock::time_point now = netClock();
    for (Client& client : clients) {
      if (client.connection.isEnding() || client.isWaiting()) continue;
      if (client.loggedInAt && now - *client.loggedInAt > enterWithin) {
        cclog("server: a connection that logged in has not entered the game in time");
        client.connection.end();
        continue;
      }
      const auto allowed = client.isLoggedIn() ? silenceAllowed : loginWithin;
      if (now - client.heardAt <= allowed) continue;
      cclog("server: player {} has been silent too long", client.login.playerId);
      client.connection.end();
    }
  }

  std::size_t heldByAll() const {
    std::size_t all = 0;
    for (const Client& client : clients) all += client.connection.held();
    return all;
  }

  // What may still be read before all connections together hold their bound.
  std::size_t roomLeft() const {
    return heldNow < LocalServer::kMostHeldByAll ? LocalServer::kMostHeldByAll - heldNow : 0;
  }

  // Past the bound, or at it with a connection kept waiting for room, the one that holds most lets go of it all, and
  // the next, until there is room for some turns of reading again. Each lets go once, and holds nothing after it.
  void boundWhatIsHeld() {
    bool isOver = std::exchange(isShortOfRoom, false)
                      ? heldByAll() + Connection::kReadPiece > LocalServer::kMostHeldByAll
                      : heldByAll() > LocalServer::kMostHeldByAll;
    for (std::size_t ended = 0; isOver && ended < clients.size(); ++ended) {
      const std::size_t all = heldByAll();
      Client* most = nullptr;
      for (Client& client : clients) {
        if (client.connection.held() > 0 && (!most || client.connection.held() > most->connection.held())) {
          most = &client;
        }
      }
      if (!most) return;
      cclog("server: player {} holds {} bytes of {} that all connections hold", most->login.playerId,
            most->connection.held(), all);
      most->connection.end();
      most->connection.dropUnsent();
      isOver = heldByAll() > kHeldAfterLettingGo;
    }
  }

  void serveHeld(Client& client) {
    while (!isStalled && !client.held.empty()) {
      serve(client, client.held.front());
      client.held.pop_front();
    }
  }

  // Reads one request, and returns whether it did.
  bool read(Client& client) {
    heldNow = heldByAll();
    // What comes after a request that waits for its hashes or its fight stays with the socket until then, so that a
    // client cannot pile up requests here while it waits.
    if (client.isWaiting()) return false;
    const std::size_t before = client.connection.held();
    const auto payload = client.connection.receive(roomLeft());
    heldNow = heldNow + client.connection.held() - before;
    mostHeld = std::max(mostHeld, heldNow);
    if (!payload) {
      isShortOfRoom |= client.connection.isShortOfRoom();
      return false;
    }
    std::optional<Packet> request = fromPayload(*payload, compression);
    if (!request) {
      cclog("server: a frame does not unpack");
      client.connection.end();
      return false;
    }
    note(requests, request->id);
    if (client.isLoggedIn() || request->id != C2S_HEART) client.heardAt = netClock();
    isStalled |= stallsFrom == request->id;
    const bool holds = isStalled;
    count(client);
    if (holds) {
      client.held.push_back(std::move(*request));
    } else {
      serve(client, *request);
    }
    return true;
  }

  // One request of each connection in turn, and round again while the turn has read fewer than so many in all. Each
  // request may wait for the disk, so a crowd that always has more to say keeps a player who seldom speaks waiting for
  // one request of each, not for all that it has sent. Once one is kept waiting for room, those after it wait too, and
  // go first next time.
  void readAll() {
    std::vector<std::list<Client>::iterator> speaking;
    for (auto client = clients.begin(); client != clients.end(); ++client) {
      serveHeld(*client);
      speaking.push_back(client);
    }
    int taken = 0;
    for (int round = 0; !speaking.empty() && round < kRequestsPerTurn && (round == 0 || taken < kRequestsPerTurn);
         ++round) {
      std::vector<std::list<Client>::iterator> more;
      for (const auto client : speaking) {
        if (read(*client)) {
          ++taken;
          more.push_back(client);
        } else if (isShortOfRoom) {
          clients.splice(clients.end(), clients, clients.begin(), client);
          hasBacklog = true;
          return;
        }
      }
      speaking = std::move(more);
    }
    hasBacklog |= !speaking.empty();
  }

  void serve(Client& client, const Packet& request) {
    if (request.id == C2S_LOGIN && playersAhead) {
      client.isQueued = true;
      return send(client, encode(LoginReply{FLAG_ACC_IN_QUEUE, *playersAhead}));
    }
    if (client.isWaiting()) return client.behindSecrets.push_back(request);
    std::optional<RefightWork> battle = game.refightWorkOf(client.login, request);
    if (battle && !(client.hasLogRefused && request.id == C2S_BATTLE_CHECK)) {
      client.awaitingRefight = request;
      return refights.post(client.id, std::move(*battle));
    }
    SecretWork work = game.secretWorkOf(client.login, request);
    if (work.empty()) {
      serveAtOnce(client, request);
      return;
    }
    client.awaitingSecrets = request;
    client.posted = {.account = work.account, .guess = work.guess};
    workers.post(client.id, std::move(work));
  }

  // Serves the requests whose hashes are ready, and those that waited behind them.
  void takeSecrets() {
    for (auto& [id, prepared] : workers.takeDone()) {
      const auto found = std::ranges::find(clients, id, &Client::id);
      if (found == clients.end() || !found->awaitingSecrets) continue;
      Client& client = *found;
      const Packet request = *std::exchange(client.awaitingSecrets, std::nullopt);
      game.endWork(std::exchange(client.posted, {}));
      if (client.connection.isEnding()) continue;
      game.takePrepared(std::move(prepared));
      serveAtOnce(client, request);
      game.takePrepared({});
      serveBehind(client);
    }
  }

  // Serves the requests whose battles have been fought, also for a connection that has ended meanwhile, so that the
  // battle is settled by its result and not as one that was left.
  void takeRefights() {
    for (auto& [id, fought] : refights.takeDone()) {
      const auto found = std::ranges::find(clients, id, &Client::id);
      if (found == clients.end() || !found->awaitingRefight) continue;
      Client& client = *found;
      const Packet request = *std::exchange(client.awaitingRefight, std::nullopt);
      // Its heartbeats waited unread behind the fight.
      client.heardAt = netClock();
      game.takeRefought(std::move(fought));
      if (std::exchange(client.isLeaving, false)) {
        game.leave(client.login);
      } else {
        client.hasLogRefused |= !serveAtOnce(client, request) && request.id == C2S_BATTLE_CHECK;
      }
      game.takeRefought(std::nullopt);
      if (!client.connection.isEnding()) serveBehind(client);
    }
  }

  void serveBehind(Client& client) {
    while (!client.isWaiting() && !client.behindSecrets.empty()) {
      const Packet next = std::move(client.behindSecrets.front());
      client.behindSecrets.pop_front();
      serve(client, next);
    }
  }

  // Answers whether the request was honoured.
  bool serveAtOnce(Client& client, const Packet& request) {
    if (request.id == C2S_ENTER) kickOthersOf(client);

    const Outcome outcome = game.serve(client.login, request);
    if (outcome.refusal) {
      const std::string line = fmt::format("request {:#06x} of player {} is refused: {}", static_cast<int>(request.id),
                                           client.login.playerId, *outcome.refusal);
      const bool told = outcome.refusalKind == RefusalKind::kTold;
      cclog("server: {}{}", line, told ? ", as its answer tells" : "");
      // Each kind up to its own limit, so that a run of told ones hides no fault.
      const auto ofKind = std::ranges::count(refusals, outcome.refusalKind, &Refusals::value_type::first);
      if (static_cast<std::size_t>(ofKind) < kLongestRecord) {
        refusals.emplace_back(outcome.refusalKind, line);
      }
    }
    for (const Packet& answer : outcome.answers) send(client, answer);
    if (client.isInGame()) {
      client.loggedInAt.reset();
    } else if (client.isLoggedIn() && !client.loggedInAt) {
      client.loggedInAt = netClock();
    }
    // An account holds one connection: a new login takes over from an older one, whether or not that has entered.
    if (request.id == C2S_LOGIN && client.isLoggedIn()) kickOthersOf(client);
    // One who keeps guessing must come back on a new connection, and by then the account's own limit holds.
    if (outcome.endsConnection || client.login.tries->wrongSecrets >= Limits::kWrongSecretsPerConnection) {
      client.connection.end();
    }
    deliverTold();
    return !outcome.refusal;
  }

  // To every connection of the player, which may be the asking one.
  void deliverTold() {
    const std::vector<Told> tolds = game.takeTold();
    if (tolds.empty()) return;
    // A chat is told to every player in the game, so the connections are looked up, not searched.
    std::unordered_multimap<int, Client*> byPlayer;
    for (Client& client : clients) {
      if (client.isInGame()) byPlayer.emplace(client.login.playerId, &client);
    }
    for (const Told& told : tolds) {
      const auto [first, last] = byPlayer.equal_range(told.playerId);
      for (auto found = first; found != last; ++found) send(*found->second, told.packet);
    }
  }

  void kickOthersOf(const Client& taking) {
    for (Client& other : clients) {
      if (&other == &taking || !other.isLoggedIn() || other.login.account != taking.login.account) continue;
      if (other.connection.isEnding()) continue;
      game.leave(other.login);
      kick(other, FLAG_RELOGIN);
    }
  }

  void writeAndSweep() {
    for (Client& client : clients) {
      if (!client.connection.isEnding() || client.awaitingRefight) continue;
      if (std::optional<RefightWork> battle = game.leftBattleOf(client.login)) {
        client.awaitingRefight.emplace();
        client.isLeaving = true;
        refights.post(client.id, std::move(*battle));
        continue;
      }
      game.leave(client.login);
    }
    deliverTold();
    for (Client& client : clients) client.connection.flush();
    clients.remove_if([this](const Client& client) {
      if (!client.connection.isOver() || client.awaitingRefight) return false;
      if (client.awaitingSecrets) game.endWork(client.posted);
      return true;
    });
  }

  const Compression compression;
  std::optional<ListeningSocket> listener;
  const int port;
  HttpServices http;
  Game game;
  const NetClock::duration loginWithin;
  const NetClock::duration silenceAllowed;
  const NetClock::duration enterWithin;
  const std::size_t mostConnections;
  const std::function<NetClock::time_point()> netClock;
  SecretWorkers workers;
  RefightWorkers refights;
  std::list<Client> clients;
  std::uint64_t lastClientId = 0;
  bool hasBacklog = false;
  // Reading stopped this turn at a connection for want of room; the next turn begins with it.
  bool isShortOfRoom = false;
  std::size_t heldNow = 0;
  std::size_t mostHeld = 0;

  std::optional<int> playersAhead;
  std::optional<int> packetsBeforeCut;
  std::optional<int> packetsBeforeStall;
  int packetsPassed = 0;
  std::optional<PacketId> stallsFrom;
  bool isStalled = false;
  std::vector<PacketId> requests;
  Refusals refusals;
};

LocalServer::LocalServer(const ServerOptions& options) : parts_(std::make_unique<Parts>(options)) {
  // The made-up villages are laid out once a run. Done now, that holds up no client that shares this thread at the
  // first turn, while its requests wait half sent.
  for (const int id : clanRobots()) robotResident(id);
}

LocalServer::~LocalServer() = default;

int LocalServer::port() const { return parts_->port; }

std::string LocalServer::servicesUrl() const { return parts_->http.url(); }

void LocalServer::poll(int waitMilliseconds) {
  if (waitMilliseconds > 0 && !parts_->hasBacklog) parts_->wait(waitMilliseconds);
  parts_->hasBacklog = false;
  parts_->acceptClients();
  parts_->readAll();
  parts_->takeSecrets();
  parts_->takeRefights();
  parts_->dropSilent();
  parts_->boundWhatIsHeld();
  if (!parts_->isStalled) {
    parts_->game.tick();
    parts_->deliverTold();
  }
  parts_->writeAndSweep();
}

bool LocalServer::isLevelWith(ClientSocket::Traffic traffic) const {
  const auto isIts = [traffic](const Client& client) {
    const auto [sent, received] = client.connection.traffic();
    return sent == traffic.sent && received == traffic.received && !client.connection.isEnding();
  };
  // Without a connection a client counts nothing.
  return parts_->workers.pending() == 0 && parts_->refights.pending() == 0 &&
         ((traffic.sent == 0 && traffic.received == 0) || std::ranges::any_of(parts_->clients, isIts));
}

void LocalServer::settleWith(Platform& platform, const ClientSocket& socket) {
  // Headway is a packet that crossed or a hash that the workers took on or handed in, however long a busy machine
  // took over it.
  const auto headway = [&] {
    return std::tuple{socket.traffic().sent, socket.traffic().received,
                      parts_->workers.pending() + parts_->refights.pending()};
  };
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  auto last = headway();
  for (int round = 0;; ++round) {
    platform.poll();
    poll();
    if (!platform.busy() && isLevelWith(socket.traffic())) return;
    if (const auto now = headway(); now != last) {
      deadline = std::chrono::steady_clock::now() + kPatience;
      last = now;
    }
    require(std::chrono::steady_clock::now() < deadline,
            "client and server do not come to rest: nothing has moved for {} s; the client {}, {} hashes pending, the "
            "client's {} packets sent and {} received",
            kPatience.count(), platform.busy() ? "busy" : "idle", std::get<2>(last), std::get<0>(last),
            std::get<1>(last));
    // Packets cross at once. What takes more rounds than this is waiting for another thread.
    if (round > 10) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void LocalServer::queueLogins(int playersAhead) { parts_->playersAhead = playersAhead; }

void LocalServer::openQueue() {
  parts_->playersAhead.reset();
  for (Client& client : parts_->clients) {
    if (std::exchange(client.isQueued, false)) parts_->send(client, encode(QueueReadyPush{}));
  }
}

void LocalServer::kick(int flag) {
  for (Client& client : parts_->clients) parts_->kick(client, flag);
}

void LocalServer::drop() {
  for (Client& client : parts_->clients) client.connection.end();
}

void LocalServer::cutAfter(int packets) {
  require(packets > 0, "a cut comes after at least one packet");
  parts_->packetsBeforeCut = packets;
}

int LocalServer::packetsPassed() const { return parts_->packetsPassed; }

void LocalServer::push(const Packet& packet) {
  for (Client& client : parts_->clients) parts_->send(client, packet);
}

void LocalServer::refuse(PacketId request, bool refuses) {
  if (refuses) {
    parts_->game.refusedRequests.insert(request);
  } else {
    parts_->game.refusedRequests.erase(request);
  }
}

void LocalServer::refuseConnections(bool refuses) {
  parts_->listener.reset();
  if (!refuses) parts_->listener.emplace(parts_->port);
}

void LocalServer::stall(std::optional<PacketId> from) {
  parts_->stallsFrom = from;
  parts_->isStalled = !from;
}

void LocalServer::stallAfter(int packets) {
  require(packets > 0, "a stall comes after at least one packet");
  parts_->packetsBeforeStall = packets;
}

void LocalServer::resume() {
  parts_->packetsBeforeStall.reset();
  parts_->stallsFrom.reset();
  parts_->isStalled = false;
}

void LocalServer::answerHttp(const std::string& path, int status, std::string body) {
  parts_->http.answer(path, status, std::move(body));
}

int LocalServer::addAccount(const std::string& account, const std::string& password, Preset preset,
                            const std::string& name) {
  int playerId = 0;
  parts_->game.transact({account}, [&](Exchange& exchange) {
    registerAccount(exchange, account, password, "");
    Player& player = createRole(exchange, preset);
    player.profile.name = name;
    playerId = player.id;
  });
  return playerId;
}

Player LocalServer::player(const std::string& account) {
  Player copy;
  edit(account, [&copy](const Player& player) { copy = player; });
  return copy;
}

void LocalServer::edit(const std::string& account, const std::function<void(Player&)>& change) {
  parts_->game.transact({}, [&](Exchange& exchange) {
    exchange.login() = loginOf(exchange, account);
    change(exchange.player());
  });
}

void LocalServer::editWorld(const std::function<void(Exchange&)>& change) { parts_->game.transact({}, change); }

void LocalServer::topUp(const std::string& account, int hundredths) {
  parts_->game.transact({}, [&](Exchange& exchange) {
    exchange.login() = loginOf(exchange, account);
    server::topUp(exchange, hundredths);
  });
}

std::vector<PacketId> LocalServer::takeRequests() { return std::exchange(parts_->requests, {}); }

std::vector<std::string> LocalServer::takeRefusals() {
  std::vector<std::string> taken;
  for (auto& [kind, line] : std::exchange(parts_->refusals, {})) taken.push_back(std::move(line));
  return taken;
}

std::vector<std::string> LocalServer::takeRefusals(RefusalKind kind) {
  std::vector<std::string> taken;
  std::erase_if(parts_->refusals, [&](auto& refusal) {
    if (refusal.first != kind) return false;
    taken.push_back(std::move(refusal.second));
    return true;
  });
  return taken;
}

std::size_t LocalServer::bytesHeld() const { return parts_->heldByAll(); }

std::size_t LocalServer::mostBytesHeld() const { return parts_->mostHeld; }

}  // namespace stockade::server
