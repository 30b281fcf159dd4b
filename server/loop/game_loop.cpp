#include "server/loop/game_loop.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>
#include <tuple>

#include "foundation/diagnostics/log.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "server/loop/log_allowance.h"
#include "server/net/freed_memory.h"

namespace stockade::server {
namespace {

// The hashing and fighting threads that may be busy at once, beside the loop, so that the server holds four cores at
// most however many accounts a crowd brings (`BusyThreads`). Each pool keeps one of them, for urgent checks and for the
// fights of accounts in good standing, and the third goes in turns between the two; so each pool has as many threads
// as it may keep busy. Of the fighting threads one is kept for the fights in good standing (`RefightWorkers`), however
// many cores there are.
constexpr int kMostBusyWorkers = 3;
constexpr int kKeptOfEachPool = 1;
constexpr int kMostHashingThreads = kMostBusyWorkers - kKeptOfEachPool;
constexpr int kFightingThreads = kMostBusyWorkers - kKeptOfEachPool;
constexpr std::size_t kLongestRecord = 1000;
// The connections take at most half of the descriptors that the system allows, and the services' waiting room a
// quarter, so that a crowd at either port leaves the other, the database, the uploads and the look-up of a login's
// client some to work with.
constexpr std::size_t kDescriptorsPerConnection = 2;
// The windows of silence are seconds long; looking this often is close enough.
constexpr std::chrono::milliseconds kSilenceCheckEvery{10};

// The tokens under which the loop's own descriptors are watched. Connections count on from them.
enum Token : std::uint64_t { kListenerToken = 1, kHashesDone, kFightsDone, kRoomWanted, kSynced, kFirstClient };

// The allocator's count of what it has handed out is read so often: it walks its free lists.
constexpr std::chrono::milliseconds kCountAllocatedEvery{100};
// And the free pages that it keeps go back to the system so often: a walk of its lists too.
constexpr std::chrono::seconds kGiveBackEvery{1};

// What a stranger may send to begin a visit: a newcomer that sends none of them first has asked for nothing yet.
// Each by its id, whole where its body reads as its record.
template <class... Request>
ListeningSocket::Opening openersOf() {
  return {.ids = {Request::kId...}, .isWhole = [](std::uint16_t id, std::span<const std::uint8_t> body) {
            return ((id == Request::kId && decode<Request>(body).has_value()) || ...);
          }};
}

ListeningSocket::Opening visitOpeners() {
  return openersOf<LoginRequest, RegisterRequest, AutoRegisterRequest, GetPwdRequest, ModifyPwdRequest, SendAskRequest,
                   SetAccInfoRequest>();
}

int hashingThreads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, kMostHashingThreads);
}

// The server's own hashes, told first to what the options name, if anything.
SecretWorkers::Hashing hashingOf(const ServerOptions& options, HashScratch* scratch) {
  if (!options.onCheckTaken) return {};
  return [taken = options.onCheckTaken, scratch](SecretWork& work) {
    taken(work);
    return SecretWorkers::prepareOrLog(work, scratch);
  };
}

}  // namespace

GameLoop::GameLoop(const ServerOptions& options, std::size_t mostHeld, std::size_t mostWaitingForFights,
                   std::size_t mostForOthers)
    : compression_(options.shared.g_noSnappy ? Compression::kNone : Compression::kListedIds),
      mostHeld_(mostHeld),
      loginWithin_(options.loginWithin),
      silenceAllowed_(options.silenceAllowed),
      enterWithin_(options.enterWithin),
      mostConnections_(std::min(options.mostConnections, openFilesAllowed() / kDescriptorsPerConnection)),
      netClock_(options.netClock),
      readingClock_(options.readingClock),
      readingOnCore_(options.readingOnCore ? options.readingOnCore : [] { return threadCpuTime(); }),
      listener_(ListeningSocket::holding(options.port)),
      port_(listener_->port()),
      game_(options),
      heldForOthers_(mostForOthers, mostHeld),
      busyWorkers_(kMostBusyWorkers),
      workers_(hashingThreads(), {&busyWorkers_, kKeptOfEachPool}, &heldForOthers_,
               hashingOf(options, &heldForOthers_)),
      loopCost_(0, kLoopCostWindow, Allowance::Forgotten::kAsTheMostForgotten, kLoopCostBytes),
      upheld_(0, kLoopCostWindow, Allowance::Forgotten::kAsNothing),
      refights_(kFightingThreads, {&busyWorkers_, kKeptOfEachPool}, &heldForOthers_),
      checkBytes_(logs::kCheckBytesPerMinute, logs::kAllowanceWindow, Allowance::Forgotten::kAsTheMostForgotten,
                  kLogBytesBytes),
      interimBytes_(logs::kInterimBytesPerMinute, logs::kAllowanceWindow, Allowance::Forgotten::kAsTheMostForgotten,
                    kLogBytesBytes),
      mostWaitingForFights_(mostWaitingForFights),
      lastClientId_(kFirstClient) {
  readiness_.watch(workers_.wakeDescriptor(), kHashesDone, true, false);
  heldLogs_.holdBooksWithin(kHeldLogsBooksBytes, kHeldLogsBooksBytes);
  if (options.onWorkTaken) {
    workers_.observeTaking([told = options.onWorkTaken](const SecretWork& work, const std::string&, auto at) {
      const std::string whose = !work.account.empty() ? work.account : work.hashes.empty() ? "" : work.hashes.front();
      told({TakenWork::Pool::kChecks, whose, at.posted, at.postsBefore});
    });
    refights_.observeTaking([told = options.onWorkTaken](const RefightWork&, const std::string& account, auto at) {
      told({TakenWork::Pool::kFights, account, at.posted, at.postsBefore});
    });
  }
  readiness_.watch(refights_.wakeDescriptor(), kFightsDone, true, false);
  readiness_.watch(heldForOthers_.wakeDescriptor(), kRoomWanted, true, false);
  if (const int synced = game_.syncedDescriptor(); synced >= 0) readiness_.watch(synced, kSynced, true, false);
  game_.timeSyncs([told = options.onDiskWaited](auto took) {
    addStep(Step::kDiskSync, took);
    if (told) told();
  });
  game_.timeCheckpoints(
      [](auto took, bool isOnLoop) { addStep(isOnLoop ? Step::kCheckpointOnLoop : Step::kCheckpoint, took); });
  game_.hashWith(&loopScratch_);
}

// A hash that waits for the frames to make room is let in before its thread is waited for; the log is told what was
// ended for newcomers since it last was.
GameLoop::~GameLoop() {
  heldForOthers_.end();
  tellMadeWay(true);
}

void GameLoop::turn(int waitMilliseconds) {
  watchListener();
  const int wait = waitMilliseconds > 0 && !hasBacklog_ ? waitFor(waitMilliseconds) : 0;
  hasBacklog_ = false;
  isListenerReady_ = false;
  bool isSynced = false;
  for (const Readiness::Ready& ready : readiness_.wait(wait)) {
    if (ready.token == kListenerToken) {
      isListenerReady_ = true;
    } else if (ready.token == kSynced) {
      isSynced = true;
    } else if (ready.token == kRoomWanted) {
      heldForOthers_.clearWakeup();  // The bound below makes the room.
    } else if (Client* client = ready.token >= kFirstClient ? find(ready.token) : nullptr) {
      client->hasHungUp = client->hasHungUp || ready.hungUp;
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
  if (listener_ && !isListenerReady_ && listener_->isListening()) isListenerReady_ = listener_->mayHaveNewcomers();
  // Answers that waited for the disk go out as soon as they may, before the turn reads anything.
  if (isSynced) {
    game_.drainSynced();
    letGoSynced(true);
  }
  const TimedStep whole(Step::kTurn);
  const TimedOnCpu wholeOnCpu(Step::kTurnOnCpu);
  turnStart_ = std::chrono::steady_clock::now();
  acceptClients();
  letGoIfSynced();
  timed(Step::kReading, [&] { line_->readAll(); });
  letGoIfSynced();
  postFights();
  // Before the answers of the hashes and fights come on top of what reading has brought to the bound.
  boundWhatIsHeld(true);
  timed(Step::kHashesBack, [&] { takeSecrets(); });
  letGoIfSynced();
  timed(Step::kFightsBack, [&] { line_->takeFights(); });
  letGoIfSynced();
  fightAside();
  readHeldLog();
  postFights();
  dropSilent();
  boundWhatIsHeld();
  timed(Step::kTick, [&] { line_->tick(); });
  letGoIfSynced();
  writeAndSweep();
  postFights();  // Such as those of the battles that connections ended meanwhile left.
  noteHeld();
  lastTurnTook_ = std::chrono::steady_clock::now() - turnStart_;
  if (turnStart_ - lastAllocatedCount_ >= kCountAllocatedEvery) {
    lastAllocatedCount_ = turnStart_;
    noteAllocated();
    noteRememberedSources(places_.remembered());
  }
  if (turnStart_ - lastGivenBack_ >= kGiveBackEvery) {
    lastGivenBack_ = turnStart_;
    places_.forget(netClock_());
    giveFreedMemoryBack();
  }
}

// Reads while it can and is not ending or waiting; writes while it has something to write. One whose secret is being
// checked is told of when its peer goes, so that the check is dropped.
void GameLoop::watch(Client& client) {
  const bool reads = !client.connection.isEnding() && !client.isWaiting();
  const bool writes = client.connection.hasWritable();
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
  if (!client.readySince) {
    client.readySince = readingClock_();
    client.readySinceOnCore = readingOnCore_();
  }
  client.connection.noteWaiting(std::chrono::steady_clock::now());
  ready_.push_back(client.id);
}

// Whatever ended it: a read, a write, the line, or the loop itself.
void GameLoop::noteEnding(Client& client) {
  if (!client.connection.isEnding() || client.isNotedEnding) return;
  client.isNotedEnding = true;
  client.aside.reset();  // Its connection has let go of it.
  if (std::exchange(client.isOnCredit, false)) --onCredit_;
  --live_;
  countInGame(client);
  places_.letGo(client.source, netClock_());
  ending_.push_back(client.id);
  watch(client);
}

void GameLoop::countInGame(Client& client) {
  const bool isIn = client.isInGame() && !client.connection.isEnding();
  if (isIn == client.isCountedInGame) return;
  client.isCountedInGame = isIn;
  isIn ? places_.enter(client.source) : places_.leave(client.source);
}

void GameLoop::endConnection(Client& client) {
  client.connection.end();
  noteEnding(client);
}

Client* GameLoop::find(std::uint64_t id) {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &*found->second;
}

void GameLoop::listen() {
  if (!listener_) return;
  listener_->listen(visitOpeners());
  watchListener();
}

void GameLoop::watchListener() {
  if (!listener_ || !listener_->isListening()) return;
  if (listenerRestsUntil_) {
    if (std::chrono::steady_clock::now() < *listenerRestsUntil_) return;
    listenerRestsUntil_.reset();
  }
  // The listener's own thread takes newcomers from the system's queue as they come and keeps them for the loop; one
  // that it has not come to yet is in that queue still.
  readiness_.watch(listener_->descriptor(), kListenerToken, true, false);
  readiness_.watch(listener_->wakeDescriptor(), kListenerToken, true, false);
}

void GameLoop::forgetListener() {
  readiness_.forget(listener_->descriptor());
  readiness_.forget(listener_->wakeDescriptor());
}

int GameLoop::waitFor(int milliseconds) const {
  const auto until = [&](std::chrono::steady_clock::time_point end) {
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return std::clamp(static_cast<int>(rest.count()), 0, milliseconds);
  };
  if (!heldLogs_.empty()) milliseconds = until(heldLogsRestUntil_);
  return listenerRestsUntil_ ? until(*listenerRestsUntil_) : milliseconds;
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
  const std::size_t holds = heldWhileChecking(request, work);
  client.phase = CheckingSecret{request,
                                {.account = work.account, .guess = work.guess, .guessKey = work.guessKey},
                                client.standing(),
                                fought,
                                std::chrono::steady_clock::now(),
                                places_.isWithinItsShare(client.source, mostConnections_)};
  client.connection.keepAside(holds);
  watch(client);
  workers_.post(
      client.id, std::move(work), client.source,
      {places_.hasPlayerInGame(client.source), places_.heldByNetworkAtFew(client.source, SecretWorkers::kAPlayersFew),
       places_.heldByAddress(client.source)});
  return true;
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
  const int playerBefore = client.login.playerId;
  const Outcome outcome = game_.serve(client.login, request, worked);
  if (client.login.playerId != playerBefore) {
    noteInGameChanged();
    countInGame(client);
  }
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
  if (request.id == C2S_LOGIN && client.isLoggedIn()) {
    kickOthersOf(client);
    // The listener's addresses are of IPv4, as the last four bytes of an address mapped so.
    if (const auto& from = client.login.ends.client.address; listener_ && from[10] == 0xFF && from[11] == 0xFF) {
      listener_->noteVisitOpened(std::uint32_t{from[12]} << 24 | std::uint32_t{from[13]} << 16 |
                                 std::uint32_t{from[14]} << 8 | from[15]);
    }
  }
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
    if (was.isWithinShare) addStep(Step::kCheckWithinShare, std::chrono::steady_clock::now() - was.postedAt);
    game_.endWork(was.posted);
    client->connection.keepAside(0);
    client->rest(was.from);
    serveAtOnce(*client, was.request, {.secrets = std::move(prepared), .fought = was.fought});
    resume(*client);
  }
}

void GameLoop::send(Client& client, const Packet& packet) {
  if (!client.connection.isEnding()) sendPayload(client, toPayload(packet, compression_));
}

void GameLoop::sendPayload(Client& client, std::span<const std::uint8_t> payload) {
  if (client.connection.isEnding()) return;
  client.connection.send(payload);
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

// To every connection of the player, which may be the asking one. A packet told to many is put on the wire once, and
// its bytes written to each.
void GameLoop::deliverTold() {
  const std::vector<Told> tolds = game_.takeTold();
  if (tolds.empty()) return;
  const TimedStep telling(Step::kTold);
  // A chat is told to every player in the game, so the connections are looked up, not searched.
  if (std::exchange(isInGameStale_, false)) {
    inGame_.clear();
    for (const Client& client : clients_) {
      if (client.isInGame()) inGame_.emplace_back(client.login.playerId, client.id);
    }
    std::ranges::sort(inGame_);
  }
  const Packet* madeFrom = nullptr;
  WireBytes payload;
  for (const Told& told : tolds) {
    const auto first = std::ranges::lower_bound(inGame_, told.playerId, {}, &std::pair<int, std::uint64_t>::first);
    for (auto found = first; found != inGame_.end() && found->first == told.playerId; ++found) {
      Client* client = find(found->second);
      if (!client || client->login.playerId != told.playerId) continue;
      if (std::exchange(madeFrom, told.packet.get()) != told.packet.get()) {
        payload = toPayload(*told.packet, compression_);
      }
      sendPayload(*client, payload);
    }
  }
}

// The one way out of the game, whatever ended the connection: a kick, a new login, silence, the bound of what all
// hold, or the peer. A request that waits for a fight is served when the fight is back, and leaves then; a battle
// that the player leaves is fought first, and the player leaves with its result.
void GameLoop::depart(Client& client) {
  if (!client.connection.isEnding()) client.connection.end();
  noteEnding(client);
  game_.connectionEnded(client.login);
  if (client.hasLeft() || std::holds_alternative<WaitingForFight>(client.phase)) return;
  if (auto* checking = std::get_if<CheckingSecret>(&client.phase)) {
    // Nobody is left to answer: a check that no thread has taken yet is not worked out at all.
    workers_.drop(client.id);
    game_.endWork(checking->posted);
    // The battle that the request leaves has been fought already: it is not fought again.
    if (checking->fought) {
      const std::optional<Refought> fought = std::move(checking->fought);
      game_.leave(client.login, fought);
      noteInGameChanged();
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
  noteInGameChanged();
  client.phase = Leaving{};
}

void GameLoop::tick() {
  game_.tick();
  deliverTold();
  // What each account spent goes with its window, whether or not anything is spent after it.
  const auto now = std::chrono::steady_clock::now();
  loopCost_.forgetPast(now);
  upheld_.forgetPast(now);
  refuted_.forgetPast(now);
  checkBytes_.forgetPast(netClock_());
  interimBytes_.forgetPast(netClock_());
  lastReads_.forgetPast(readingClock_());
}

void GameLoop::writeAndSweep() {
  for (std::size_t index = 0; index < ending_.size(); ++index) {
    if (Client* client = find(ending_[index]); client && !client->hasLeft()) depart(*client);
  }
  deliverTold();
  // The turn's answers go out once all that its requests committed is on the disk, and so does all that was sent
  // while any of that was not, as it may tell of it: the store's own thread waits for the disk while the loop reads on,
  // and those answers wait for it, each connection's in the order sent, what it sends later behind them. So a turn's
  // wait for the disk holds up its own answers, and no turn's reading.
  std::uint64_t synced = 0;
  timed(Step::kDisk, [&] {
    synced = game_.syncLater();
    game_.giveBackFreePages();
  });
  const bool waits = synced > game_.synced();
  // Timed only where the turn has answers to hold.
  if (waits && !flushing_.empty() && (turnsHeldForDisk_.empty() || turnsHeldForDisk_.back().first < synced)) {
    turnsHeldForDisk_.emplace_back(synced, std::chrono::steady_clock::now());
  }
  letGoSynced(false);
  const TimedStep writing(Step::kWriting);
  // One that the system takes no more of is watched for writing, and written again once it is ready for it.
  for (const std::uint64_t id : std::exchange(flushing_, {})) {
    Client* client = find(id);
    if (!client) continue;
    if (waits) {
      heldForDisk_.push_back({synced, id, client->connection.sentSoFar()});
    } else {
      client->connection.letGo(client->connection.sentSoFar());
    }
    ++writesAsked_;
    client->connection.flush();
    client->isFlushing = client->connection.hasWritable();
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

void GameLoop::letGoSynced(bool writes) {
  if (turnsHeldForDisk_.empty() && heldForDisk_.empty()) return;
  const std::uint64_t synced = game_.synced();
  const auto now = std::chrono::steady_clock::now();
  for (; !turnsHeldForDisk_.empty() && turnsHeldForDisk_.front().first <= synced; turnsHeldForDisk_.pop_front()) {
    addStep(Step::kHeldForDisk, now - turnsHeldForDisk_.front().second);
  }
  for (; !heldForDisk_.empty() && heldForDisk_.front().synced <= synced; heldForDisk_.pop_front()) {
    Client* client = find(heldForDisk_.front().client);
    if (!client) continue;
    client->connection.letGo(heldForDisk_.front().upTo);
    if (writes) {
      ++writesAsked_;
      client->connection.flush();
      client->isFlushing = client->connection.hasWritable();
      watch(*client);
    } else if (!client->isFlushing) {
      client->isFlushing = true;
      flushing_.push_back(client->id);
    }
  }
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
  if (listener_) forgetListener();
  listener_.reset();
  listenerRestsUntil_.reset();
  if (!refuses) {
    listener_.emplace(port_, visitOpeners());
    watchListener();
  }
}

}  // namespace stockade::server
