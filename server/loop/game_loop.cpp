#include "server/loop/game_loop.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "foundation/diagnostics/log.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "server/net/loopback_peers.h"

namespace stockade::server {
namespace {

constexpr int kMostHashingThreads = 4;
constexpr int kMostFightingThreads = 2;
constexpr std::size_t kLongestRecord = 1000;
// A turn goes round the connections again while it has read fewer than so many requests.
constexpr int kRequestsPerTurn = 16;
// A turn reads no more of the players' requests once its reading has taken so long, and those left wait for the next,
// in which the accounts that the loop has served for less time within the last minute go first: so a request waits
// for about so long of others' requests a turn, those of accounts that have cost the loop less.
constexpr std::chrono::milliseconds kMostReadingPerTurn{8};
constexpr std::chrono::minutes kLoopCostWindow{1};
// Accounts whose serving has cost the loop as many milliseconds within the last minute have cost as much, and among
// them the owner's side of an account goes first.
constexpr std::size_t kCostsAlike = 1'000;
// A connection left unread so long goes first, those left longest first, whatever its account has cost: where the
// loop has more to do than it can, an account that cost it much a while ago would otherwise wait until that had passed
// out of the minute, and be ended as silent meanwhile.
constexpr std::chrono::seconds kLongestPassedOver{1};
constexpr int kAcceptsPerTurn = 64;
// The connections take at most half of the descriptors that the system allows, and the services' waiting room a
// quarter, so that a crowd at either port leaves the other, the database, the uploads and the look-up of a login's
// client some to work with.
constexpr std::size_t kDescriptorsPerConnection = 2;
// No request but a log needs a frame longer than this, and only a connection in the game sends a log: a longer one from
// any other is ended once its length and id have come, before the rest is read.
constexpr std::size_t kMostPlainFrame = 128 * 1024;
// A log that unpacks to no more than this is read on the loop, as other requests are; a longer one is read only where
// the connection's state lets it be read at all, and a check's on the fight workers.
constexpr std::size_t kMostReadOnTheLoop = 64 * 1024;
// What the logs of one account may cost in a minute, in bytes read or unpacked, whichever is more: a check longer than
// what the loop reads counts at least so much, as its fight costs the workers whatever its size, and the interim
// reports are read on the loop. An honest client sends one check a battle and ten or so interim reports, each at most
// half of a frame; its checks are short, and many battles a minute spend little of it.
constexpr std::size_t kCheckBytesPerMinute = 16 * 1024 * 1024;
constexpr std::size_t kLeastCheckCost = 512 * 1024;
constexpr std::size_t kInterimBytesPerMinute = 8 * 1024 * 1024;
constexpr std::chrono::minutes kLogAllowanceWindow{1};
// After a long interim report the loop reads none for so many times as long as that one took, so that such reports
// take at most a quarter of its time however many accounts send them; those that wait hold at most a quarter of what
// all connections may hold, and past it one is read as it comes.
constexpr int kRestAfterHeldLog = 3;

bool isLog(PacketId id) { return id == C2S_BATTLE_CHECK || id == C2S_BATTLE_TEMP_DATA; }

// Whose login named a device that the account knew.
bool isOwnersSide(const Client& client) {
  return client.isLoggedIn() && client.login.tries->ownersAccount == client.login.account;
}

// What a log's request is served with where its log has been read elsewhere, or is not read.
Packet withoutLog(PacketId id) {
  return id == C2S_BATTLE_CHECK ? encode(BattleCheckRequest{}) : encode(BattleTempDataRequest{});
}

// The windows of silence are seconds long; looking this often is close enough.
constexpr std::chrono::milliseconds kSilenceCheckEvery{10};

// The tokens under which the loop's own descriptors are watched. Connections count on from them.
enum Token : std::uint64_t { kListenerToken = 1, kHashesDone, kFightsDone, kFirstClient };

int hashingThreads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, kMostHashingThreads);
}

int fightingThreads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, kMostFightingThreads);
}

}  // namespace

GameLoop::GameLoop(const ServerOptions& options, std::size_t mostHeld)
    : compression_(options.shared.g_noSnappy ? Compression::kNone : Compression::kListedIds),
      mostHeld_(mostHeld),
      loginWithin_(options.loginWithin),
      silenceAllowed_(options.silenceAllowed),
      enterWithin_(options.enterWithin),
      mostConnections_(std::min(options.mostConnections, openFilesAllowed() / kDescriptorsPerConnection)),
      netClock_(options.netClock),
      listener_(std::in_place, options.port),
      port_(listener_->port()),
      game_(options),
      workers_(hashingThreads()),
      loopCost_(0, kLoopCostWindow),
      refights_(fightingThreads()),
      checkBytes_(kCheckBytesPerMinute, kLogAllowanceWindow),
      interimBytes_(kInterimBytesPerMinute, kLogAllowanceWindow),
      lastClientId_(kFirstClient) {
  readiness_.watch(workers_.wakeDescriptor(), kHashesDone, true, false);
  readiness_.watch(refights_.wakeDescriptor(), kFightsDone, true, false);
  watchListener();
}

void GameLoop::turn(int waitMilliseconds) {
  watchListener();
  const int wait = waitMilliseconds > 0 && !hasBacklog_ ? waitFor(waitMilliseconds) : 0;
  hasBacklog_ = false;
  isListenerReady_ = false;
  for (const Readiness::Ready& ready : readiness_.wait(wait)) {
    if (ready.token == kListenerToken) {
      isListenerReady_ = true;
    } else if (Client* client = ready.token >= kFirstClient ? find(ready.token) : nullptr) {
      if (ready.readable && std::holds_alternative<CheckingSecret>(client->phase)) {
        hungUp(*client);
      } else if (ready.readable) {
        markReady(*client);
      }
      // What is written is written at the end of the turn: what was sent this turn, and what the system now takes of
      // what it would not take before, or tells of a peer that has gone.
      if ((ready.writable || ready.readable) && client->isFlushing) flushing_.push_back(client->id);
    }
  }
  const TimedStep whole(Step::kTurn);
  turnStart_ = std::chrono::steady_clock::now();
  acceptClients();
  timed(Step::kReading, [&] { line_->readAll(); });
  // Before the answers of the hashes and fights come on top of what reading has brought to the bound.
  boundWhatIsHeld();
  timed(Step::kHashesBack, [&] { takeSecrets(); });
  timed(Step::kFightsBack, [&] { line_->takeFights(); });
  readHeldLog();
  dropSilent();
  boundWhatIsHeld();
  timed(Step::kTick, [&] { line_->tick(); });
  writeAndSweep();
}

// Reads while it can and is not ending or waiting; writes while it has something to write. One whose secret is being
// checked is told of when its peer goes, so that the check is dropped.
void GameLoop::watch(Client& client) {
  const bool reads = !client.connection.isEnding() && !client.isWaiting();
  const bool writes = client.connection.hasUnsent();
  const bool hangUps = !client.connection.isEnding() && std::holds_alternative<CheckingSecret>(client.phase);
  if (reads == client.watchesReads && writes == client.watchesWrites && hangUps == client.watchesHangUps) return;
  client.watchesReads = reads;
  client.watchesWrites = writes;
  client.watchesHangUps = hangUps;
  // One watched for nothing is not watched at all: a socket that the peer has reset would still be told of.
  if (reads || writes || hangUps) {
    readiness_.watch(client.connection.descriptor(), client.id, reads, writes, hangUps);
  } else {
    readiness_.forget(client.connection.descriptor());
  }
}

// Its peer has gone while its check waits, which is then never worked out, as nobody is left for the answer.
void GameLoop::hungUp(Client& client) {
  cclog("server: a connection has gone while its secret waits to be checked");
  endConnection(client);
}

void GameLoop::markReady(Client& client) {
  if (client.isReady || client.connection.isEnding() || client.isWaiting()) return;
  client.isReady = true;
  ready_.push_back(client.id);
}

// Whatever ended it: a read, a write, the line, or the loop itself.
void GameLoop::noteEnding(Client& client) {
  if (!client.connection.isEnding() || client.isNotedEnding) return;
  client.isNotedEnding = true;
  --live_;
  places_.letGo(client.source);
  ending_.push_back(client.id);
  watch(client);
}

void GameLoop::endConnection(Client& client) {
  client.connection.end();
  noteEnding(client);
}

Client* GameLoop::find(std::uint64_t id) {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &*found->second;
}

void GameLoop::watchListener() {
  if (!listener_) return;
  if (listenerRestsUntil_) {
    if (std::chrono::steady_clock::now() < *listenerRestsUntil_) return;
    listenerRestsUntil_.reset();
  }
  readiness_.watch(listener_->descriptor(), kListenerToken, true, false);
}

int GameLoop::waitFor(int milliseconds) const {
  const auto until = [&](std::chrono::steady_clock::time_point end) {
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return std::clamp(static_cast<int>(rest.count()), 0, milliseconds);
  };
  if (!heldLogs_.empty()) milliseconds = until(heldLogsRestUntil_);
  return listenerRestsUntil_ ? until(*listenerRestsUntil_) : milliseconds;
}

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

// A connection must log in soon after it last asked for something, and then must send at least its heartbeat; and
// it must enter the game soon after its login.
void GameLoop::dropSilent() {
  const NetClock::time_point now = netClock_();
  if (now - lastSilenceCheck_ < kSilenceCheckEvery && now >= lastSilenceCheck_) return;
  lastSilenceCheck_ = now;
  for (Client& client : clients_) {
    if (client.connection.isEnding() || client.isWaiting()) continue;
    if (const auto* loggedIn = std::get_if<LoggedIn>(&client.phase); loggedIn && now - loggedIn->at > enterWithin_) {
      cclog("server: a connection that logged in has not entered the game in time");
      endConnection(client);
      continue;
    }
    const auto allowed = client.isLoggedIn() ? silenceAllowed_ : loginWithin_;
    if (now - client.heardAt <= allowed) continue;
    cclog("server: player {} has been silent too long", client.login.playerId);
    endConnection(client);
  }
}

// What may still be read before all connections together hold their bound.
std::size_t GameLoop::roomLeft() const { return held_.now < mostHeld_ ? mostHeld_ - held_.now : 0; }

// Past the bound, or at it with a connection kept waiting for room, the one that holds most lets go of it all, and
// the next, until there is room for some turns of reading again. Each lets go once, and holds nothing after it.
void GameLoop::boundWhatIsHeld() {
  const std::size_t afterLettingGo = mostHeld_ / 8 * 7;
  bool isOver =
      std::exchange(isShortOfRoom_, false) ? held_.now + Connection::kReadPiece > mostHeld_ : held_.now > mostHeld_;
  for (std::size_t ended = 0; isOver && ended < clients_.size(); ++ended) {
    Client* most = nullptr;
    for (Client& client : clients_) {
      if (client.connection.held() > 0 && (!most || client.connection.held() > most->connection.held())) {
        most = &client;
      }
    }
    if (!most) return;
    cclog("server: player {} holds {} bytes of {} that all connections hold", most->login.playerId,
          most->connection.held(), held_.now);
    // Its account wins no long frame again for a while: none but a log is long, and it has spent what its logs may.
    if (most->isLoggedIn()) {
      checkBytes_.spendAll(most->login.account, netClock_());
      interimBytes_.spendAll(most->login.account, netClock_());
    }
    endConnection(*most);
    most->connection.dropUnsent();
    isOver = held_.now > afterLettingGo;
  }
}

// One request of each ready connection in turn, and round again while the turn has read fewer than so many in all.
// Each request may wait for the disk, so a crowd that always has more to say keeps a player who seldom speaks waiting
// for one request of each, not for all that it has sent. Once one is kept waiting for room, those after it wait too,
// and go first next time.
void GameLoop::readAll() {
  const auto start = std::chrono::steady_clock::now();
  // Those whose accounts have cost the loop least go first. A connection not logged in yet has cost nothing, and asks
  // for nothing but its login, which the hashing threads check: such connections are read however long the turn has
  // read, as one left unread would look quiet, and make way for a newcomer, before its login had been read.
  // The owner's side of an account that has logged in and is still to enter goes first whatever the account has cost:
  // a veteran's entry costs the loop more than a crowd's requests each, and its next login's few requests would wait
  // behind all of theirs, while the connection may have to make way for a newcomer meanwhile.
  using Order = std::tuple<bool, std::chrono::steady_clock::time_point, bool, std::size_t, bool>;
  std::vector<std::pair<Order, Client*>> byCost;
  for (const std::uint64_t id : std::exchange(ready_, {})) {
    Client* client = find(id);
    if (!client) continue;
    client->isReady = false;
    if (client->connection.isEnding() || client->isWaiting()) continue;
    const std::size_t cost = client->isLoggedIn() ? loopCost_.spent(client->login.account, start) : 0;
    const bool isOwners = isOwnersSide(*client);
    const bool isLongPassedOver = client->passedOverSince && start - *client->passedOverSince >= kLongestPassedOver;
    byCost.push_back({{!isLongPassedOver, isLongPassedOver ? *client->passedOverSince : start,
                       !(isOwners && std::holds_alternative<LoggedIn>(client->phase)), cost / kCostsAlike, !isOwners},
                      client});
  }
  std::ranges::stable_sort(byCost, {}, &std::pair<Order, Client*>::first);
  std::vector<Client*> speaking;
  for (const auto& [order, client] : byCost) speaking.push_back(client);
  int taken = 0;
  std::vector<Client*> later;
  for (int round = 0; !speaking.empty() && round < kRequestsPerTurn && (round == 0 || taken < kRequestsPerTurn);
       ++round) {
    std::vector<Client*> more;
    for (std::size_t index = 0; index < speaking.size(); ++index) {
      Client& client = *speaking[index];
      if (client.isLoggedIn() && std::chrono::steady_clock::now() - start >= kMostReadingPerTurn) {
        if (!client.passedOverSince) client.passedOverSince = start;
        later.push_back(&client);
        continue;
      }
      client.passedOverSince.reset();
      if (read(client)) {
        ++taken;
        more.push_back(&client);
      } else if (isShortOfRoom_) {
        for (std::size_t next = index; next < speaking.size(); ++next) markReady(*speaking[next]);
        for (Client* spoke : more) markReady(*spoke);
        for (Client* waiting : later) markReady(*waiting);
        hasBacklog_ = true;
        return;
      }
    }
    speaking = std::move(more);
  }
  for (Client* client : speaking) markReady(*client);
  for (Client* waiting : later) markReady(*waiting);
  hasBacklog_ |= !ready_.empty();
}

// Reads one request, and returns whether it did.
bool GameLoop::read(Client& client) {
  // What comes after a request that waits for its hashes or its fight stays with the socket until then, so that a
  // client cannot pile up requests here while it waits.
  if (client.isWaiting() || client.connection.isEnding()) return false;
  ++readsAsked_;
  const auto payload = client.connection.receive(
      roomLeft(), [&](std::uint16_t id) { return mostFrameOf(client, static_cast<PacketId>(id)); });
  if (!payload) {
    isShortOfRoom_ |= client.connection.isShortOfRoom();
    noteEnding(client);
    return false;
  }
  // A log stays as it came, id and all, until it is known to be worth reading.
  if (const auto id = static_cast<PacketId>((*payload)[0] << 8 | (*payload)[1]); isLog(id)) {
    client.heardAt = netClock_();
    addStep(Step::kReadiness, std::chrono::steady_clock::now() - turnStart_);
    line_->take(client.id, Packet{id, std::move(*payload)});
    return true;
  }
  std::optional<Packet> request = fromPayload(*payload, compression_);
  if (!request) {
    cclog("server: a frame does not unpack");
    endConnection(client);
    return false;
  }
  if (client.isLoggedIn() || request->id != C2S_HEART) client.heardAt = netClock_();
  addStep(Step::kReadiness, std::chrono::steady_clock::now() - turnStart_);
  line_->take(client.id, *request);
  return true;
}

// A long frame is a log's, from a connection in the game whose log has not been refused, up to what the logs of its
// account may still cost this minute.
std::size_t GameLoop::mostFrameOf(const Client& client, PacketId id) {
  const auto* inGame = std::get_if<InGame>(&client.phase);
  if (!isLog(id) || !inGame || (id == C2S_BATTLE_CHECK && inGame->hasLogRefused)) return kMostPlainFrame;
  return std::max(kMostPlainFrame, allowanceOf(id).room(client.login.account, netClock_()));
}

void GameLoop::take(ClientId client, const Packet& request) {
  if (Client* taking = find(client)) serve(*taking, request);
}

void GameLoop::answer(ClientId client, const Packet& packet) {
  if (Client* answering = find(client)) send(*answering, packet);
}

void GameLoop::cut(ClientId client) {
  if (Client* cutting = find(client)) endConnection(*cutting);
}

void GameLoop::serve(Client& client, const Packet& request) {
  if (client.hasLeft()) return;
  if (client.isWaiting()) return client.behind.push_back(request);
  // What the account does waits for the fight of its battle, whichever of its connections that is for, so that the
  // battle is settled by its result before anything else can end it.
  if (client.isLoggedIn()) {
    if (const std::optional<BattleKey> battle = fights_.ofAccount(client.login.account)) {
      return waitForFight(client, request, *battle);
    }
  }
  if (isLog(request.id)) return serveLog(client, request);
  serveRead(client, request, request);
}

// What the connection's state refuses is refused before the log is unpacked: one of no battle, one from a connection
// whose log was refused, and one past what the account's logs may cost this minute. A check whose battle waits for it
// is unpacked and read on the fight workers, in turns by account; an interim report on the loop, within its allowance.
void GameLoop::serveLog(Client& client, const Packet& carried) {
  const std::optional<std::size_t> size = unpackedSizeOf(carried.body, compression_);
  if (!size) {
    cclog("server: a frame does not unpack");
    return endConnection(client);
  }
  const auto* inGame = std::get_if<InGame>(&client.phase);
  if (!inGame) {
    serveAtOnce(client, withoutLog(carried.id));  // Which is not for a connection outside the game.
    return;
  }
  const NetClock::time_point now = netClock_();
  Allowance& allowance = allowanceOf(carried.id);
  const bool isCheck = carried.id == C2S_BATTLE_CHECK;
  const bool isLong = *size > kMostReadOnTheLoop;
  const std::size_t cost = std::max({carried.body.size(), *size, isCheck && isLong ? kLeastCheckCost : 0});
  std::optional<std::string> unread;
  if (isCheck && inGame->hasLogRefused) {
    unread = "the log has not been fought: the connection's log was refused before";
  } else if (cost > allowance.room(client.login.account, now)) {
    unread = "the account's logs have cost all that they may this minute";
  }
  allowance.spend(client.login.account, unread ? carried.body.size() : cost, now);
  if (!unread && !isLong) {
    std::optional<Packet> request = fromPayload(carried.body, compression_);
    if (!request) {
      cclog("server: a frame does not unpack");
      return endConnection(client);
    }
    return serveRead(client, carried, *request);
  }
  if (!unread) {
    LogStanding standing = game_.logStandingOf(client.login, carried.id);
    if (!standing.isInBattle) {
      unread = "the player is in no battle";
    } else if (standing.fight) {
      standing.fight->carried = carried.body;
      standing.fight->compression = compression_;
      return fightFor(client, carried, std::move(*standing.fight));
    } else if (!isCheck && heldLogBytes_ + carried.body.size() <= mostHeld_ / 4) {
      // Its connection waits, and the loop reads such reports one at a time, resting after each, so that another's
      // request waits for one at most.
      client.isHoldingLog = true;
      heldLogBytes_ += carried.body.size();
      heldLogs_.push(client.login.account, {client.id, carried});
      watch(client);
      return;
    } else if (!isCheck) {
      if (std::optional<Packet> request = fromPayload(carried.body, compression_)) {
        serveWithSecrets(client, *request, std::nullopt);
        return;
      }
      cclog("server: a frame does not unpack");
      return endConnection(client);
    }
    // Else a check of a battle that waits for no log: it is answered as the battle stands, unread.
  }
  serveAtOnce(client, withoutLog(carried.id), {.unreadLog = unread});
}

// Of a connection that has ended meanwhile, the report is let go of unread, as nobody is left to send it again.
void GameLoop::readHeldLog() {
  const auto start = std::chrono::steady_clock::now();
  if (start < heldLogsRestUntil_) return;
  while (!heldLogs_.empty()) {
    const auto [id, carried] = heldLogs_.pop();
    heldLogBytes_ -= carried.body.size();
    Client* client = find(id);
    if (!client || !std::exchange(client->isHoldingLog, false) || client->hasLeft() || client->connection.isEnding()) {
      continue;
    }
    if (std::optional<Packet> request = fromPayload(carried.body, compression_)) {
      serveWithSecrets(*client, *request, std::nullopt);
      if (!client->isWaiting()) resume(*client);
    } else {
      cclog("server: a frame does not unpack");
      endConnection(*client);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    addStep(Step::kHeldLog, took);
    heldLogsRestUntil_ = start + took * kRestAfterHeldLog;
    break;
  }
}

// The request as read, with what it came as: a request that waits for a fight waits as it came.
void GameLoop::serveRead(Client& client, const Packet& carried, const Packet& request) {
  if (std::optional<RefightWork> battle = game_.refightWorkOf(client.login, request)) {
    return fightFor(client, carried, std::move(*battle));
  }
  serveWithSecrets(client, request, std::nullopt);
}

// Answers whether the request was honoured, or is to be once its hashes are worked out.
bool GameLoop::serveWithSecrets(Client& client, const Packet& request, const std::optional<Refought>& fought) {
  SecretWork work = game_.secretWorkOf(client.login, request);
  if (work.empty()) return serveAtOnce(client, request, {.fought = fought});
  client.phase = CheckingSecret{request, {.account = work.account, .guess = work.guess}, client.standing(), fought};
  watch(client);
  workers_.post(client.id, std::move(work));
  return true;
}

void GameLoop::fightFor(Client& client, const Packet& request, RefightWork work) {
  const BattleKey battle = work.key;
  fightOrJoin(client, std::move(work));
  client.phase = WaitingForFight{request, battle, client.standing()};
  watch(client);
}

void GameLoop::fightOrJoin(const Client& client, RefightWork work) {
  const BattleKey battle = work.key;
  if (fights_.has(battle)) return fights_.join(battle, client.id);
  fights_.begin(battle, client.login.account, client.id);
  ++fightsPosted_;
  refights_.post(FightsInFlight::tokenOf(battle), std::move(work), client.login.account);
}

void GameLoop::waitForFight(Client& client, const Packet& request, const BattleKey& battle) {
  fights_.join(battle, client.id);
  client.phase = WaitingForFight{request, battle, client.standing()};
  watch(client);
}

// Answers whether the request was honoured. What it takes the loop, what it tells others included, is charged to its
// account.
bool GameLoop::serveAtOnce(Client& client, const Packet& request, const WorkedOut& worked) {
  const auto start = std::chrono::steady_clock::now();
  const bool honoured = serveNow(client, request, worked);
  const auto took = std::chrono::steady_clock::now() - start;
  addRequest(static_cast<std::uint16_t>(request.id), took);
  if (client.isLoggedIn()) loopCost_.spend(client.login.account, microsOf(took), start);
  return honoured;
}

bool GameLoop::serveNow(Client& client, const Packet& request, const WorkedOut& worked) {
  if (request.id == C2S_ENTER) kickOthersOf(client);

  const Standing before = client.standing();
  const Outcome outcome = game_.serve(client.login, request, worked);
  if (outcome.refusal) {
    const std::string line = fmt::format("request {:#06x} of player {} is refused: {}", static_cast<int>(request.id),
                                         client.login.playerId, *outcome.refusal);
    const bool told = outcome.refusalKind == RefusalKind::kTold;
    cclog("server: {}{}", line, told ? ", as its answer tells" : "");
    // Each kind up to its own limit, so that a run of told ones hides no fault.
    const auto ofKind = std::ranges::count(refusals_, outcome.refusalKind, &Refusals::value_type::first);
    if (static_cast<std::size_t>(ofKind) < kLongestRecord) refusals_.emplace_back(outcome.refusalKind, line);
  }
  for (const Packet& answer : outcome.answers) send(client, answer);
  client.rest(standingAfter(before, client.login, netClock_()));
  // An account holds one connection: a new login takes over from an older one, whether or not that has entered.
  if (request.id == C2S_LOGIN && client.isLoggedIn()) kickOthersOf(client);
  // One who keeps guessing must come back on a new connection, and by then the account's own limit holds.
  if (outcome.endsConnection || client.login.tries->wrongSecrets >= Limits::kWrongSecretsPerConnection) {
    endConnection(client);
  }
  deliverTold();
  return !outcome.refusal;
}

void GameLoop::serveBehind(Client& client) {
  while (!client.isWaiting() && !client.hasLeft() && !client.behind.empty()) {
    const Packet next = std::move(client.behind.front());
    client.behind.pop_front();
    serve(client, next);
  }
}

// Back from a wait: what waited behind it is served, and reading goes on with what the socket and the frames already
// read hold.
void GameLoop::resume(Client& client) {
  serveBehind(client);
  watch(client);
  markReady(client);
  hasBacklog_ = true;
}

// Serves the requests whose hashes are ready, and those that waited behind them.
void GameLoop::takeSecrets() {
  for (auto& [id, prepared] : workers_.takeDone()) {
    Client* client = find(id);
    auto* checking = client ? std::get_if<CheckingSecret>(&client->phase) : nullptr;
    if (!checking) continue;  // It has left, and let go of its guess then.
    if (client->connection.isEnding()) {
      depart(*client);
      continue;
    }
    const CheckingSecret was = std::move(*checking);
    game_.endWork(was.posted);
    client->rest(was.from);
    serveAtOnce(*client, was.request, {.secrets = std::move(prepared), .fought = was.fought});
    resume(*client);
  }
}

// Serves the requests whose battles have been fought, also for a connection that has ended meanwhile, so that the
// battle is settled by its result and not as one that was left.
void GameLoop::takeFights() {
  for (auto& [token, fought] : refights_.takeDone()) {
    const BattleKey battle = FightsInFlight::battleOf(token);
    const FightsInFlight::Fight fight = fights_.end(battle);
    for (std::size_t index = 0; index < fight.waiting.size(); ++index) {
      Client* client = find(fight.waiting[index]);
      if (!client) continue;
      // The result is for the request that asked for it; the others are served as if they had just come.
      backFromFight(*client, battle, index == 0 ? std::optional(fought) : std::nullopt);
    }
  }
}

void GameLoop::backFromFight(Client& client, const BattleKey& battle, const std::optional<Refought>& fought) {
  if (auto* leaving = std::get_if<Leaving>(&client.phase); leaving && leaving->fight == battle) {
    leaving->fight.reset();
    if (fought) {
      game_.leave(client.login, fought);
    } else {
      leaveGame(client);  // Now that the battle is settled, or has a log of its own to be fought.
    }
    return;
  }
  auto* waiting = std::get_if<WaitingForFight>(&client.phase);
  if (!waiting || waiting->battle != battle) return;
  const WaitingForFight was = std::move(*waiting);
  client.rest(was.from);
  // Its heartbeats waited unread behind the fight.
  client.heardAt = netClock_();
  if (!fought && client.connection.isEnding()) {
    // Taken over meanwhile: what it asked, such as an entry that would take the game from the login that took over,
    // is not served. Only the request that carries the fight is, for its battle's sake.
    depart(client);
    return;
  }
  if (!fought) {
    serve(client, was.request);
  } else if (fought->isUnreadable) {
    cclog("server: a frame does not unpack");
    endConnection(client);
  } else if (!serveWithSecrets(client, isLog(was.request.id) ? withoutLog(was.request.id) : was.request, fought) &&
             was.request.id == C2S_BATTLE_CHECK) {
    if (auto* inGame = std::get_if<InGame>(&client.phase)) inGame->hasLogRefused = true;
  }
  if (client.connection.isEnding()) {
    depart(client);                  // At once, with the fight, before anyone else of the account is served.
  } else if (!client.isWaiting()) {  // Or now for its hashes.
    resume(client);
  }
}

void GameLoop::send(Client& client, const Packet& packet) {
  if (client.connection.isEnding()) return;
  client.connection.send(toPayload(packet, compression_));
  line_->sent(client.id);
  if (!client.isFlushing) {
    client.isFlushing = true;
    flushing_.push_back(client.id);
  }
  noteEnding(client);
}

void GameLoop::kick(Client& client, int flag) {
  send(client, encode(KickoutPush{flag}));
  endConnection(client);
}

void GameLoop::kickOthersOf(const Client& taking) {
  for (Client& other : clients_) {
    if (&other == &taking || !other.isLoggedIn() || other.login.account != taking.login.account) continue;
    if (other.connection.isEnding()) continue;
    kick(other, FLAG_RELOGIN);
    depart(other);
  }
}

// To every connection of the player, which may be the asking one.
void GameLoop::deliverTold() {
  const std::vector<Told> tolds = game_.takeTold();
  if (tolds.empty()) return;
  const TimedStep telling(Step::kTold);
  // A chat is told to every player in the game, so the connections are looked up, not searched.
  std::unordered_multimap<int, Client*> byPlayer;
  for (Client& client : clients_) {
    if (client.isInGame()) byPlayer.emplace(client.login.playerId, &client);
  }
  for (const Told& told : tolds) {
    const auto [first, last] = byPlayer.equal_range(told.playerId);
    for (auto found = first; found != last; ++found) send(*found->second, told.packet);
  }
}

// The one way out of the game, whatever ended the connection: a kick, a new login, silence, the bound of what all
// hold, or the peer. A request that waits for a fight is served when the fight is back, and leaves then; a battle
// that the player leaves is fought first, and the player leaves with its result.
void GameLoop::depart(Client& client) {
  if (!client.connection.isEnding()) client.connection.end();
  noteEnding(client);
  if (client.hasLeft() || std::holds_alternative<WaitingForFight>(client.phase)) return;
  if (auto* checking = std::get_if<CheckingSecret>(&client.phase)) {
    // Nobody is left to answer: a check that no thread has taken yet is not worked out at all.
    workers_.drop(client.id);
    game_.endWork(checking->posted);
    // The battle that the request leaves has been fought already: it is not fought again.
    if (checking->fought) {
      const std::optional<Refought> fought = std::move(checking->fought);
      game_.leave(client.login, fought);
      client.phase = Leaving{};
      return;
    }
  }
  leaveGame(client);
}

void GameLoop::leaveGame(Client& client) {
  if (std::optional<RefightWork> battle = game_.leftBattleOf(client.login)) {
    const BattleKey key = battle->key;
    fightOrJoin(client, std::move(*battle));
    client.phase = Leaving{key};
    return;
  }
  game_.leave(client.login);
  client.phase = Leaving{};
}

void GameLoop::tick() {
  game_.tick();
  deliverTold();
}

void GameLoop::writeAndSweep() {
  for (std::size_t index = 0; index < ending_.size(); ++index) {
    if (Client* client = find(ending_[index]); client && !client->hasLeft()) depart(*client);
  }
  deliverTold();
  // The turn's answers go out once all that its requests committed is on the disk.
  timed(Step::kDisk, [&] {
    game_.waitForDisk();
    game_.giveBackFreePages();
  });
  const TimedStep writing(Step::kWriting);
  // One that the system takes no more of is watched for writing, and written again once it is ready for it.
  for (const std::uint64_t id : std::exchange(flushing_, {})) {
    Client* client = find(id);
    if (!client) continue;
    ++writesAsked_;
    client->connection.flush();
    client->isFlushing = client->connection.hasUnsent();
    watch(*client);
  }
  std::erase_if(ending_, [this](std::uint64_t id) {
    const auto found = byId_.find(id);
    if (found == byId_.end()) return true;
    Client& client = *found->second;
    const auto* leaving = std::get_if<Leaving>(&client.phase);
    if (!client.connection.isOver() || !leaving || leaving->fight) return false;
    readiness_.forget(client.connection.descriptor());
    clients_.erase(found->second);
    byId_.erase(found);
    return true;
  });
}

void GameLoop::kickAll(int flag) {
  for (Client& client : clients_) kick(client, flag);
}

void GameLoop::dropAll() {
  for (Client& client : clients_) endConnection(client);
}

void GameLoop::pushToAll(const Packet& packet) {
  for (Client& client : clients_) send(client, packet);
}

void GameLoop::refuseConnections(bool refuses) {
  if (listener_) readiness_.forget(listener_->descriptor());
  listener_.reset();
  listenerRestsUntil_.reset();
  if (!refuses) {
    listener_.emplace(port_);
    watchListener();
  }
}

}  // namespace stockade::server
