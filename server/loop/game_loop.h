// The game's connections and the loop that serves them. A turn reads only what the system says is ready, one request
// of each connection in turn; slow work (hashes, fights) goes to threads of its own and comes back to the request that
// asked for it, while the loop serves everybody else. Every way that a connection ends goes through `depart`. A turn's
// reading, each request and packet, the fights' hand-back and the world's tick go through its line, which what tests
// turn on the line can wrap.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/game.h"
#include "server/loop/client.h"
#include "server/loop/fights.h"
#include "server/loop/line.h"
#include "server/net/allowance.h"
#include "server/net/held_for_others.h"
#include "server/net/last_reads.h"
#include "server/net/readiness.h"
#include "server/net/reading_share.h"
#include "server/net/refight_workers.h"
#include "server/net/refuted_claims.h"
#include "server/net/secret_workers.h"
#include "server/net/sockets.h"
#include "server/net/sources.h"
#include "server/net/step_times.h"
#include "server/net/turns.h"

namespace stockade::server {

class GameLoop final : private Line {
 public:
  using Refusals = std::vector<std::pair<RefusalKind, std::string>>;

  // What all connections together may hold of frames half read, answers unsent and fights kept aside; what the work
  // of the fights that wait for a thread may hold beside them; and what the connections and the hashes and fights at
  // work may hold together (`HeldForOthers`).
  GameLoop(const ServerOptions& options, std::size_t mostHeld, std::size_t mostWaitingForFights,
           std::size_t mostForOthers);
  GameLoop(const GameLoop&) = delete;
  ~GameLoop();

  // The loop's own line, which serves everything as it comes.
  Line& line() { return *this; }
  // From now on a turn goes through this line, which wraps the loop's own.
  void serveThrough(Line& line) { line_ = &line; }

  // Serves what has arrived. With nothing to do it first waits, for up to so much real time.
  void turn(int waitMilliseconds);

  // Takes connections from now on. Until then its port is held, but a connection that comes is refused at once rather
  // than held unanswered while the server is not yet serving.
  void listen();
  int port() const { return port_; }
  Game& game() { return game_; }
  // Hashes and fights posted, fights kept aside, and long interim reports held, not yet served.
  int pending() const {
    return workers_.pending() + refights_.pending() +
           static_cast<int>(heldLogs_.size() + asides_.size() + unposted_.size());
  }
  // Hashes alone.
  int secretsPending() const { return workers_.pending(); }
  // Fights set to work since the start; each battle once however many wait for it.
  int fightsPosted() const { return fightsPosted_; }
  const std::list<Client>& clients() const { return clients_; }
  // Connections taken that have not ended.
  std::size_t live() const { return live_; }
  // Reads and writes of a connection asked of the system since the start; a turn asks only those that it was told are
  // ready, and writes those that have something new to write too.
  std::uint64_t readsAsked() const { return readsAsked_; }
  std::uint64_t writesAsked() const { return writesAsked_; }
  const HeldBytes& held() const { return held_; }
  // What the work of the fights that wait for a thread or are being fought holds, now and at its most.
  const HeldBytes& waitingForFights() const { return waitingForFights_; }
  // What serving the account's requests has taken the loop within the last minute, in microseconds, as its reading
  // orders it.
  std::size_t loopCostOf(const std::string& account) { return loopCostAt(account, std::chrono::steady_clock::now()); }
  // The accounts whose claims were found false within the minute, as the loop holds them.
  const RefutedClaims& refuted() const { return refuted_; }

  // For tests; what they do to connections, they do to all of them.
  void kickAll(int flag);
  void dropAll();
  void pushToAll(const Packet& packet);
  void refuseConnections(bool refuses);
  Refusals& refusals() { return refusals_; }

 private:
  // Waiting and readiness.
  void watch(Client& client);
  void markReady(Client& client);
  void hungUp(Client& client);
  void noteEnding(Client& client);
  // Counts the connection among its source's players in the game while it is in it, and not once it has ended.
  void countInGame(Client& client);
  void endConnection(Client& client);
  Client* find(std::uint64_t id);
  void watchListener();
  void forgetListener();
  int waitFor(int milliseconds) const;

  void acceptClients();
  // On credit, or on credit for the close of its own address's player in the game, which a login again may make only
  // after its new connection.
  enum class Room { kMade, kNone, kOnCredit, kAwaitingOwnClose };
  // `hasAsked` where the newcomer's request has come, as one on credit's has: only such a one ends a player in the
  // game.
  Room makeRoom(const Source& newcomer, std::uint64_t takenBefore, std::vector<Address>& allHadNoChance,
                bool mayTakeOnCredit, bool hasAsked);
  std::vector<Address> networksTakenAfter(std::uint64_t takenBefore) const;
  // A connection taken on credit has asked: it takes its place now, or goes where none can be made.
  void settleCredit(Client& client);
  // Tells the log what was ended for newcomers and who was turned away since it last did, once in a while or now.
  void tellMadeWay(bool now);
  // Who of the address makes way for a newcomer, if any may; of its players in the game too where `evenInGame`, and
  // where the place goes by `swap`, only one that has had its chance.
  Client* wayMakerFrom(const Address& address, bool evenInGame, std::uint64_t takenBefore,
                       SharedPlaces::Swap swap = SharedPlaces::Swap::kNone);
  Client* closedOf(const Source& newcomer, std::uint64_t takenBefore);
  Client* emptyOfMost(std::uint64_t takenBefore);
  Client* quietOfMost(const Client& asking);
  void dropSilent();
  std::size_t roomLeft() const;
  // Tells the bound on what the frames and the hashes hold together what the connections hold now.
  void noteHeld();
  // Before the answers of a turn are made, reading that has left less than a read's piece of room counts as kept
  // waiting for it: the answers come on top of what it brought, and would take it past the bound.
  void boundWhatIsHeld(bool isBeforeAnswers = false);
  // Ends the connection that holds most, where one holds anything.
  bool endHoldingMost();

  // Where the loop's own hashes take their memory: a request whose hashes were not worked out ahead, as what it
  // checks changed while they were, or their thread failed, works them out on the loop, in room of the same bound,
  // which the frames make at once as the loop cannot wait for them.
  class LoopScratch final : public HashScratch {
   public:
    explicit LoopScratch(GameLoop& loop) : loop_(loop) {}
    void take(std::size_t bytes) override;
    void giveBack(std::size_t bytes) override;

   private:
    GameLoop& loop_;
  };

  // The loop's own line.
  void readAll() override;
  void take(ClientId client, const Packet& request) override;
  void answer(ClientId client, const Packet& packet) override;
  void sent(ClientId /*client*/) override {}
  void cut(ClientId client) override;
  void takeFights() override;
  void tick() override;

  bool read(Client& client);
  // Whose each request has come after the one before it had been read, as the owner's side still to enter counts
  // whatever it has sent; never of an account that has cost the loop its whole minute, as a refuted claim does.
  bool keepsUp(const Client& client, std::size_t cost) const;
  // As an account charged for a refuted claim has, in microseconds of the loop.
  static bool hasCostTheWholeWindow(std::size_t cost);
  void notePassedOverInPlace(Client& client, std::chrono::steady_clock::time_point now, bool isPassedOver);
  void notePassedOverPastPlaces(Client& client, std::chrono::steady_clock::time_point now, bool isPast);
  // The most that the next frame of the connection may hold, by the request that it opens with.
  std::size_t mostFrameOf(const Client& client, PacketId id);
  void serve(Client& client, const Packet& request);
  // A log, as its frame carried it: read here only where it is small, and else refused unread or read on the workers.
  void serveLog(Client& client, const Packet& carried);
  void serveRead(Client& client, const Packet& carried, const Packet& request);
  // One long interim report, of the accounts in turns, unless the loop rests from them.
  void readHeldLog();
  Allowance& allowanceOf(PacketId log) { return log == C2S_BATTLE_CHECK ? checkBytes_ : interimBytes_; }
  void fightFor(Client& client, const Packet& request, RefightWork work);
  // By the account's standing in the loop's books, as the fight threads judge it: no claim refuted within the minute,
  // and a short log or a claim upheld within it.
  bool isInGoodStanding(const Client& client, const RefightWork& work, std::uint64_t weighs);
  // Whether the fights that wait leave room for one more that holds so much.
  bool hasRoomToFight(std::size_t bytes, bool isInGoodStanding) const;
  // Begins the fights kept aside while there is room for them, those in good standing first, then those of the
  // accounts whose claims held, then those that have cost the loop least, then those kept aside longest.
  void fightAside();
  // Fights the battle for the client, or has it wait for the fight already under way. Its fight goes to the threads
  // once the loop has read, or done what else begins fights (`postFights`), with the others begun meanwhile: under one
  // hold of the threads' lock and one wakeup of every thread that waits on it, which a post of each fight took again
  // and again on the loop's core, so that a crowd's burst of claims held the reading of everyone else's requests.
  void fightOrJoin(const Client& client, RefightWork work);
  void postFights();
  void waitForFight(Client& client, const Packet& request, const BattleKey& battle);
  bool serveWithSecrets(Client& client, const Packet& request, const std::optional<Refought>& fought);
  bool serveAtOnce(Client& client, const Packet& request, const WorkedOut& worked = {});
  bool serveNow(Client& client, const Packet& request, const WorkedOut& worked);
  void serveBehind(Client& client);
  void resume(Client& client);
  void takeSecrets();
  // The request that carried the fight is answered by `fought`, the others are served as they came.
  void backFromFight(Client& client, const BattleKey& battle, const std::optional<Refought>& fought);
  // Whether the account's claims upheld within the minute vouch for a fight that weighs so much, as on the fight
  // threads.
  bool isVouchedFor(const std::string& account, std::uint64_t weighs, std::chrono::steady_clock::time_point now);
  // A claim that its fight did not uphold, of a connection from that network.
  void chargeRefuted(const std::string& account, const Address& network);
  // What serving the account has taken the loop within the minute, and the whole of it where a claim of its own was
  // refuted within it, as the reading orders it.
  std::size_t loopCostAt(const std::string& account, std::chrono::steady_clock::time_point now);

  static void timed(Step step, const auto& work) {
    const TimedStep timing(step);
    work();
  }

  void send(Client& client, const Packet& packet);
  void sendPayload(Client& client, std::span<const std::uint8_t> payload);
  // A connection has entered the game or left it: the players' connections are looked up afresh.
  void noteInGameChanged() { isInGameStale_ = true; }
  void kick(Client& client, int flag);
  void kickOthersOf(const Client& taking);
  void deliverTold();
  void depart(Client& client);
  void leaveGame(Client& client);
  void writeAndSweep();
  // Lets the connections write what they were sent before what is now on the disk was committed; writes it at once
  // where `writes`, and else leaves it to the turn's writing.
  void letGoSynced(bool writes);
  // The same, where the store has waited for the disk for any of them: between the turn's steps, so that answers whose
  // commits are on the disk go out within the turn that follows theirs, not at its end.
  bool mayLetGo() { return !heldForDisk_.empty() && heldForDisk_.front().synced <= game_.syncedSoFar(); }
  void letGoIfSynced() {
    if (mayLetGo()) letGoSynced(true);
  }

  const Compression compression_;
  Line* line_ = this;
  const std::size_t mostHeld_;
  const NetClock::duration loginWithin_;
  const NetClock::duration silenceAllowed_;
  const NetClock::duration enterWithin_;
  const std::size_t mostConnections_;
  const std::function<NetClock::time_point()> netClock_;
  // What the reading is weighed by (`ServerOptions::readingClock`).
  const std::function<std::chrono::steady_clock::time_point()> readingClock_;
  // What a turn's shares of the reading are weighed by (`ServerOptions::readingOnCore`).
  const std::function<std::chrono::nanoseconds()> readingOnCore_;
  Readiness readiness_;
  std::optional<ListeningSocket> listener_;
  const int port_;
  Game game_;
  HeldForOthers heldForOthers_;
  LoopScratch loopScratch_{*this};
  // What the hashing and fighting threads share: so many busy at once.
  BusyThreads busyWorkers_;
  SecretWorkers workers_;
  // What serving each account has taken the loop, in microseconds, by which a turn reads the cheapest first.
  static constexpr std::chrono::minutes kLoopCostWindow{1};
  // What the books of the accounts served within the minute may hold: a player who is read every second keeps some
  // 1.1 KiB in this one, so it holds a full server's.
  static constexpr std::size_t kLoopCostBytes = 1024 * 1024;
  static constexpr std::size_t kLogBytesBytes = Allowance::kMostBytes;
  Allowance loopCost_;
  // What the reading has given those that keep up and the others, by which those that keep up go first.
  ReadingShare readingShare_;
  // When each account last had a request read, by which those that keep up go in turns.
  LastReads lastReads_;
  // Accounts whose claims a fight upheld within the minute, whose connections that keep up are read first, by what the
  // fights of those claims weighed (`workOf`), which vouches for the fights of up to twice as much.
  Allowance upheld_;
  // The accounts whose claims were refuted within the minute, by name (`RefutedClaims`), which count as having cost
  // the loop the whole of it: kept apart from what each has cost, whose book takes those it forgets as having spent
  // what others of their cells spent, so that another's refutation is never taken for an account's own.
  static constexpr std::size_t kRefutedBytes = 256 * 1024;
  RefutedClaims refuted_{kRefutedBytes};
  RefightWorkers refights_;
  FightsInFlight fights_;
  int fightsPosted_ = 0;
  // What the logs of each account have cost, by account, in bytes read and unpacked.
  Allowance checkBytes_;
  Allowance interimBytes_;
  // Long interim reports that wait to be read, with their connections; the bytes that they hold; and until when the
  // loop rests from them after the last.
  TakingTurns<std::pair<std::uint64_t, Packet>> heldLogs_;
  // Only the reporters' turns are charged there, a take each, so a few hundred of them are held by name.
  static constexpr std::size_t kHeldLogsBooksBytes = 64 * 1024;
  std::size_t heldLogBytes_ = 0;
  std::chrono::steady_clock::time_point heldLogsRestUntil_;
  // The logs that the loop has read and that wait for their fights or are being fought, by fight, and what they hold
  // in all: no held report is read while one that was read waits for its fight, so that the loop holds one read log
  // at a time however many accounts send the longest.
  std::unordered_map<std::uint64_t, std::size_t> readLogs_;
  std::size_t readLogBytes_ = 0;
  // The fights that wait for a thread or are being fought, by fight, with what each holds and whether it is in good
  // standing; what they hold, in all and those not in good standing; and the connections whose fights are kept aside
  // until these leave room. They hold no more than their share of what all connections may hold, of which a part is
  // kept for fights in good standing.
  struct WaitingFight {
    std::size_t bytes = 0;
    bool isInGoodStanding = false;
  };
  std::unordered_map<std::uint64_t, WaitingFight> waitingFights_;
  const std::size_t mostWaitingForFights_;
  HeldBytes waitingForFights_;
  std::size_t waitingNotInGoodStanding_ = 0;
  std::vector<std::uint64_t> asides_;
  struct UnpostedFight : RefightWorkers::Posting {
    std::chrono::steady_clock::time_point handedAt;
  };
  std::vector<UnpostedFight> unposted_;
  HeldBytes held_;

  std::list<Client> clients_;
  std::unordered_map<std::uint64_t, std::list<Client>::iterator> byId_;
  std::uint64_t lastClientId_;
  std::size_t live_ = 0;  // Connections that have not ended.
  SharedPlaces places_;   // Of those, by where they come from.
  // Connections ended for newcomers, and newcomers turned away for want of a place, since the log last told of them.
  struct MadeWay {
    int forOtherSources = 0;
    int forItsOwnSource = 0;
    int turnedAway = 0;
    std::chrono::steady_clock::time_point since;
  };
  MadeWay madeWay_;
  std::size_t onCredit_ = 0;  // Connections taken past the places, until they ask.
  std::uint64_t readsAsked_ = 0;
  std::uint64_t writesAsked_ = 0;
  // The connections in the game by player, sorted by player, by which what one tells many is delivered; made again
  // only after a connection has entered the game or left it, and one that has gone since is not found by its id.
  std::vector<std::pair<int, std::uint64_t>> inGame_;
  bool isInGameStale_ = true;
  std::deque<std::uint64_t> ready_;
  std::vector<std::uint64_t> ending_;
  std::vector<std::uint64_t> flushing_;
  // What connections were sent, up to `upTo` of their bytes, that waits for the store to reach `synced` of its waits
  // for the disk; in order of that. And the turns that wait so, by when each ended.
  struct HeldForDisk {
    std::uint64_t synced;
    std::uint64_t client;
    std::uint64_t upTo;
  };
  std::deque<HeldForDisk> heldForDisk_;
  std::deque<std::pair<std::uint64_t, std::chrono::steady_clock::time_point>> turnsHeldForDisk_;

  // When the turn under way stopped waiting for the system, from which its requests' wait is counted.
  std::chrono::steady_clock::time_point turnStart_;
  // How long the last turn's work took, its wait for the system left out: newcomers have a share of it.
  std::chrono::steady_clock::duration lastTurnTook_{};
  bool hasBacklog_ = false;
  bool isListenerReady_ = false;
  std::optional<std::chrono::steady_clock::time_point> listenerRestsUntil_;
  // Reading stopped this turn at a connection for want of room; the next turn begins with it.
  bool isShortOfRoom_ = false;
  NetClock::time_point lastSilenceCheck_;
  std::chrono::steady_clock::time_point lastAllocatedCount_;
  std::chrono::steady_clock::time_point lastGivenBack_;

  Refusals refusals_;
};

}  // namespace stockade::server
