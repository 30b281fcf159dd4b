// The loop's side of the fights: the logs read or carried to the fight workers, the fights that wait for room, and
// what comes back from them.
#include <algorithm>

#include "foundation/diagnostics/log.h"
#include "protocol/battle/battle_result_packets.h"
#include "server/loop/game_loop.h"
#include "server/loop/log_allowance.h"

namespace stockade::server {
namespace {

// After a long interim report the loop reads none for so many times as long as that one took, so that such reports
// take at most a quarter of its time however many accounts send them; those that wait hold at most a quarter of what
// all connections may hold, and past it one is read as it comes.
constexpr int kRestAfterHeldLog = 3;
// A fight not in good standing may take no more of what the waiting fights may hold than leaves this part of it to
// the fights in good standing.
constexpr std::size_t kKeptForGoodStanding = 4;

// What a log's request is served with where its log has been read elsewhere, or is not read.
Packet withoutLog(PacketId id) {
  return id == C2S_BATTLE_CHECK ? encode(BattleCheckRequest{}) : encode(BattleTempDataRequest{});
}

}  // namespace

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
  const bool isLong = logs::isLong(*size);
  const std::size_t cost = logs::costOf(isCheck, carried.body.size(), *size);
  std::optional<std::string> unread;
  if (isCheck && inGame->hasLogRefused) {
    unread = "the log has not been fought: the connection's log was refused before";
  } else if (cost > allowance.room(client.login.account, now)) {
    unread = "the account's logs have cost all that they may this minute";
    // No honest client sends so many checks in a minute: what it claims is charged as a claim that its fight refuted
    // would be, so that sending checks past the allowance is no cheaper than sending false ones within it. Only where
    // its own checks spent the allowance: one that the allowance takes to share what a crowd forgotten into its cells
    // spent is refused the check, but never taken for a rogue.
    if (isCheck && cost > allowance.roomOfItsOwn(client.login.account, now)) {
      chargeRefuted(client.login.account, client.source.network);
    }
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
    } else if (!isCheck && heldLogBytes_ + carried.body.size() <= (mostHeld_ + mostWaitingForFights_) / 4) {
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

// Of a connection that has ended meanwhile, the report is let go of unread, as nobody is left to send it again. None is
// read while the last one read waits for its fight, whose room the fights take only once they begin.
void GameLoop::readHeldLog() {
  const auto start = std::chrono::steady_clock::now();
  if (start < heldLogsRestUntil_ || readLogBytes_ > 0) return;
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

// The connection that begins the fight is answered by its result, never by serving what it sent again, so it keeps
// the request less its log: a log still packed is held once, by the fight, and not again beside it.
// One that begins a fight for which the fights that wait leave no room, or that is not in good standing where others
// are kept aside already, is kept aside itself, its request waiting as it would for the fight.
void GameLoop::fightFor(Client& client, const Packet& request, RefightWork work) {
  const BattleKey battle = work.key;
  const bool begins = !fights_.has(battle);
  Packet waiting = begins && isLog(request.id) ? withoutLog(request.id) : request;
  if (begins) {
    const std::size_t bytes = heldWhileWaiting(work);
    const std::uint64_t weighs = workOf(work);
    const bool isInGoodStanding = this->isInGoodStanding(client, work, weighs);
    if ((!isInGoodStanding && !asides_.empty()) || !hasRoomToFight(bytes, isInGoodStanding)) {
      client.aside = FightAside{
          std::move(waiting), std::move(work), bytes, isInGoodStanding, std::chrono::steady_clock::now(), weighs};
      client.connection.keepAside(bytes);
      asides_.push_back(client.id);
      watch(client);
      return;
    }
  }
  fightOrJoin(client, std::move(work));
  client.phase = WaitingForFight{std::move(waiting), battle, client.standing()};
  watch(client);
}

bool GameLoop::isInGoodStanding(const Client& client, const RefightWork& work, std::uint64_t weighs) {
  const auto now = std::chrono::steady_clock::now();
  if (hasCostTheWholeWindow(loopCostAt(client.login.account, now))) return false;
  // As on the fight threads: an account vouched for by its vouching, and else a short log.
  const std::size_t upheld = upheld_.spent(client.login.account, now);
  return upheld > 0 ? TakingTurns<RefightWork>::vouches(upheld, weighs) : work.carried.empty();
}

bool GameLoop::isVouchedFor(const std::string& account, std::uint64_t weighs,
                            std::chrono::steady_clock::time_point now) {
  return TakingTurns<RefightWork>::vouches(upheld_.spent(account, now), weighs);
}

// One fight at least waits, whatever it holds: none holds more than a frame, and the share holds several.
bool GameLoop::hasRoomToFight(std::size_t bytes, bool isInGoodStanding) const {
  if (waitingForFights_.now == 0) return true;
  if (waitingForFights_.now + bytes > mostWaitingForFights_) return false;
  return isInGoodStanding ||
         waitingNotInGoodStanding_ + bytes <= mostWaitingForFights_ - mostWaitingForFights_ / kKeptForGoodStanding;
}

void GameLoop::fightAside() {
  std::erase_if(asides_, [this](std::uint64_t id) {
    const Client* client = find(id);
    return !client || !client->aside;
  });
  while (!asides_.empty()) {
    const auto now = std::chrono::steady_clock::now();
    const auto next = std::ranges::min_element(asides_, {}, [&](std::uint64_t id) {
      const Client& client = *find(id);
      return std::tuple(!client.aside->isInGoodStanding, !isVouchedFor(client.login.account, client.aside->weighs, now),
                        loopCostAt(client.login.account, now), client.aside->since);
    });
    Client& client = *find(*next);
    if (!hasRoomToFight(client.aside->bytes, client.aside->isInGoodStanding)) return;
    asides_.erase(next);
    FightAside aside = std::move(*client.aside);
    client.aside.reset();
    client.connection.keepAside(0);
    addStep(Step::kFightAside, now - aside.since);
    const BattleKey battle = aside.work.key;
    fightOrJoin(client, std::move(aside.work));
    client.phase = WaitingForFight{std::move(aside.request), battle, client.standing()};
    watch(client);
  }
}

void GameLoop::fightOrJoin(const Client& client, RefightWork work) {
  const BattleKey battle = work.key;
  if (fights_.has(battle)) return fights_.join(battle, client.id);
  const TimedStep handing(Step::kFightHandedOver);
  const TimedOnCpu handingOnCpu(Step::kFightHandedOverOnCpu);
  const std::uint64_t weighs = workOf(work);
  fights_.begin(battle, client.login.account, client.id, client.source.network);
  ++fightsPosted_;
  const std::uint64_t token = FightsInFlight::tokenOf(battle);
  const WaitingFight waiting{heldWhileWaiting(work), isInGoodStanding(client, work, weighs)};
  waitingFights_[token] = waiting;
  waitingForFights_.now += waiting.bytes;
  waitingForFights_.most = std::max(waitingForFights_.most, waitingForFights_.now);
  if (!waiting.isInGoodStanding) waitingNotInGoodStanding_ += waiting.bytes;
  noteWaitingForFights(waitingForFights_.now);
  if (work.carried.empty()) {
    const std::size_t read = heldWhileFought(work);
    readLogs_[token] = read;
    readLogBytes_ += read;
  }
  unposted_.push_back({RefightWorkers::postingOf(token, std::move(work), client.login.account, weighs, client.source,
                                                 client.readCameAt),
                       std::chrono::steady_clock::now()});
}

void GameLoop::postFights() {
  if (unposted_.empty()) return;
  refights_.postAll(unposted_);
  const auto now = std::chrono::steady_clock::now();
  for (const UnpostedFight& fight : unposted_) addStep(Step::kFightPosted, now - fight.handedAt);
  unposted_.clear();
}

void GameLoop::waitForFight(Client& client, const Packet& request, const BattleKey& battle) {
  fights_.join(battle, client.id);
  client.phase = WaitingForFight{request, battle, client.standing()};
  watch(client);
}

// Serves the requests whose battles have been fought, also for a connection that has ended meanwhile, so that the
// battle is settled by its result and not as one that was left.
void GameLoop::takeFights() {
  for (auto& [token, fought] : refights_.takeDone()) {
    if (const auto waiting = waitingFights_.find(token); waiting != waitingFights_.end()) {
      waitingForFights_.now -= waiting->second.bytes;
      if (!waiting->second.isInGoodStanding) waitingNotInGoodStanding_ -= waiting->second.bytes;
      waitingFights_.erase(waiting);
      noteWaitingForFights(waitingForFights_.now);
    }
    if (const auto read = readLogs_.find(token); read != readLogs_.end()) {
      readLogBytes_ -= read->second;
      readLogs_.erase(read);
    }
    const BattleKey battle = FightsInFlight::battleOf(token);
    const FightsInFlight::Fight fight = fights_.end(battle);
    // A check whose log no such battle could have made. An interim report's may be short of what its fight logs, as
    // the battle is still under way.
    if (fought.fault && !fought.interim) chargeRefuted(fight.account, fight.network);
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
      noteInGameChanged();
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
  } else if (const bool honoured =
                 serveWithSecrets(client, isLog(was.request.id) ? withoutLog(was.request.id) : was.request, fought);
             was.request.id == C2S_BATTLE_CHECK) {
    if (honoured) {
      // Vouching for the account's fights of up to twice what this one went through, on the fight threads and kept
      // aside alike: what its log weighed as it came may be padded far past its battle.
      refights_.noteUpheld(client.login.account, fought->weighed, client.source.network);
      upheld_.spend(client.login.account, std::max<std::size_t>(fought->weighed, 1), std::chrono::steady_clock::now());
    } else {
      if (auto* inGame = std::get_if<InGame>(&client.phase)) inGame->hasLogRefused = true;
      // A result that the fight refutes; a log that no such battle could have made was charged as it came back.
      if (!fought->fault) chargeRefuted(client.login.account, client.source.network);
    }
  }
  if (client.connection.isEnding()) {
    depart(client);                  // At once, with the fight, before anyone else of the account is served.
  } else if (!client.isWaiting()) {  // Or now for its hashes.
    resume(client);
  }
}

// On the fight workers and on the loop alike, as if the account had held either for the whole of the time over which
// costs count, which no account whose claims hold does: a crowd of accounts that claim falsely is served after every
// account whose claims held, however many accounts it spreads its claims over. What vouched for the account counts no
// more. Both books hold it by name, so that no other account is taken for it.
void GameLoop::chargeRefuted(const std::string& account, const Address& network) {
  const auto now = std::chrono::steady_clock::now();
  refights_.chargeRefuted(account, network);
  refuted_.find(account, network, now);
  upheld_.forget(account);
}

std::size_t GameLoop::loopCostAt(const std::string& account, std::chrono::steady_clock::time_point now) {
  const std::size_t cost = loopCost_.spent(account, now);
  return refuted_.isRefuted(account, now) ? cost + microsOf(kLoopCostWindow) : cost;
}

}  // namespace stockade::server
