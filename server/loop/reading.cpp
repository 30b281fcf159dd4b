// The loop's reading of its connections: those that keep up first, then the accounts that have cost it least, within
// a bound on what all of them hold and on how long a turn reads.
#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

#include <sys/ioctl.h>

#include "foundation/diagnostics/log.h"
#include "server/loop/game_loop.h"
#include "server/loop/log_allowance.h"

namespace stockade::server {
namespace {

// A turn goes round the connections again while it has read fewer than so many requests.
constexpr int kRequestsPerTurn = 16;
// A turn reads no more of the players' requests once its reading has taken so long of the loop's time on a core, and
// those left wait for the next,
// in which the accounts that the loop has served for less time within the last minute go first: so a request waits
// for about so long of others' requests a turn, those of accounts that have cost the loop less.
constexpr std::chrono::milliseconds kMostReadingPerTurn{8};
// A connection keeps up while it has been read fewer than so many requests since a read of it last found none
// waiting: a request and those that a client sends straight behind it, such as a battle's result and its log. One
// read more than that, or one that a read finds holding more than that, with those that wait behind the request read,
// sends faster than it is read.
constexpr int kKeptUpBurst = 4;
// Accounts whose serving has cost the loop as many milliseconds within the last minute have cost as much, and among
// them the owner's side of an account goes first.
constexpr std::size_t kCostsAlike = 1'000;
// A connection left unread so long goes first, those left longest first, whatever its account has cost: where the
// loop has more to do than it can, an account that cost it much a while ago would otherwise wait until that had passed
// out of the minute, and be ended as silent meanwhile.
constexpr std::chrono::seconds kLongestPassedOver{1};
using logs::kMostPlainFrame;

// What the connection holds unread, here and still with the system.
std::size_t unreadOf(const Connection& connection) {
  int withSystem = 0;
  if (::ioctl(connection.descriptor(), FIONREAD, &withSystem) != 0) withSystem = 0;
  return connection.underWay() + static_cast<std::size_t>(std::max(withSystem, 0));
}

}  // namespace

// What may still be read before all connections together hold their bound, which the hashes at work and the next to
// come take their room from first.
std::size_t GameLoop::roomLeft() const {
  const std::size_t bound = heldForOthers_.framesBound();
  return held_.now < bound ? bound - held_.now : 0;
}

void GameLoop::noteHeld() { heldForOthers_.noteFrames(held_.now); }

// Past the bound, or at it with a connection kept waiting for room or with the turn's answers still to come, the one
// that holds most lets go of it all, and the next, until there is room for some turns of reading again. Each lets go
// once, and holds nothing after it.
void GameLoop::boundWhatIsHeld(bool isBeforeAnswers) {
  const std::size_t bound = heldForOthers_.framesBound();
  const std::size_t afterLettingGo = bound / 8 * 7;
  bool isOver = std::exchange(isShortOfRoom_, false) || isBeforeAnswers ? held_.now + Connection::kReadPiece > bound
                                                                        : held_.now > bound;
  for (std::size_t ended = 0; isOver && ended < clients_.size(); ++ended) {
    if (!endHoldingMost()) return;
    isOver = held_.now > afterLettingGo;
  }
  noteHeld();
}

// Each lets go once, and holds nothing after it. What each holds counts whole, what its peer sent and what is still to
// be sent to it alike, less only the room that an idle connection keeps for its next read. The connections of a
// source past its share of the places that hold anything beyond that room go first, the most first, as a crowd's
// would: a crowd whose members are ended and come back each holds little, and would else leave a player's claim kept
// aside the most of all. Then those with more of their own under way than a read takes, a long frame or a request
// kept aside, the most first: a crowd's long frames and claims would else end a player who holds more of what is still
// to be sent to it, such as the world chat that it has not read yet. Then the rest, the most first: a frame that a read
// takes whole is caught under way only as it comes, and a raider in the middle of its short check is not ended for a
// crowd that does not read and holds far more of others' lines. Of those that hold only the room, those of a source
// past its share go first too, so that a hash or a fight taking its room does not end a player's connection, idle
// between its login and its next request, for a crowd's that holds as much.
bool GameLoop::endHoldingMost() {
  const auto order = [this](const Client& client) {
    const Connection& connection = client.connection;
    const std::size_t holds = connection.holdsOfPeers() ? connection.held() : connection.heldForPeer();
    const bool isPastItsShare = !places_.isWithinItsShare(client.source, mostConnections_);
    return std::tuple(isPastItsShare && holds > 0, connection.underWay() > Connection::kReadPiece, holds,
                      isPastItsShare, connection.held());
  };
  Client* most = nullptr;
  std::tuple<bool, bool, std::size_t, bool, std::size_t> mostOrder{};
  for (Client& client : clients_) {
    if (client.connection.held() == 0) continue;
    if (const auto ordered = order(client); !most || ordered > mostOrder) {
      most = &client;
      mostOrder = ordered;
    }
  }
  if (!most) return false;
  cclog("server: player {} holds {} bytes of {} that all connections hold", most->login.playerId,
        most->connection.held(), held_.now);
  noteEndedAtBound(most->login.playerId, most->connection.held(), held_.now);
  if (const auto* checking = std::get_if<CheckingSecret>(&most->phase)) {
    noteCheckEndedAtBound(heldWhileChecking(checking->request, checking->posted), checking->request.id == C2S_LOGIN);
  }
  // Where it held more of its own under way than a read takes, a long frame or a request kept aside, its account wins
  // no long frame again for a while: none but a log is long, and it has spent what its logs may. One ended for what
  // was still to be sent to it, such as others' chat that it had not read yet, or with a short frame of its own caught
  // as it came, spent nothing of what its logs may, and its next login's logs are read as they would have been.
  if (most->isLoggedIn() && most->connection.underWay() > Connection::kReadPiece) {
    checkBytes_.spendAll(most->login.account, netClock_());
    interimBytes_.spendAll(most->login.account, netClock_());
    noteLogsSpentAtBound(most->login.playerId);
  }
  endConnection(*most);
  most->connection.dropUnsent();
  return true;
}

// The frames cannot grow while the loop hashes, so the room that their letting go makes stays the hash's.
void GameLoop::LoopScratch::take(std::size_t bytes) {
  HeldForOthers& held = loop_.heldForOthers_;
  while (held.takeOnLoop(bytes, loop_.held_.now, true) > 0) {
    if (!loop_.endHoldingMost()) {
      held.takeOnLoop(bytes, loop_.held_.now, false);
      return;
    }
  }
}

void GameLoop::LoopScratch::giveBack(std::size_t bytes) { loop_.heldForOthers_.giveBack(bytes); }

// One request of each ready connection in turn, and round again while the turn has read fewer than so many in all.
// Each request may wait for the disk, so a crowd that always has more to say keeps a player who seldom speaks waiting
// for one request of each, not for all that it has sent. Once one is kept waiting for room, those after it wait too,
// and go first next time.
void GameLoop::readAll() {
  // The reading is weighed by its own clock, which a test may turn by hand; what serving has cost each account, and
  // what the fights upheld, by the machine's.
  const auto start = readingClock_();
  // What a turn reads, and how its reading is shared, by the loop's own time on a core (see `kMostReadingPerTurn`).
  const auto startOnCore = readingOnCore_();
  const auto costsAt = std::chrono::steady_clock::now();
  // The connections that keep up go first, those of the accounts read fewest times within the last second first, then
  // those read longest ago: a crowd whose backlogs fill every turn, however cheap each of its accounts, keeps one who
  // asks no faster than it is answered waiting for the turn under way at most, and spreading a backlog over more
  // accounts only makes more of them send faster than they are read; a crowd each of whose connections keeps a request
  // in flight, however many of them, keeps one who asks more seldom than each of them waiting for none of its
  // requests, as each of theirs was read more often, and none of its accounts gains a place by a new connection. Of
  // them, the accounts whose claims a fight upheld within the minute go first, as their fights do, so that a crowd that
  // keeps up too, each of its accounts costing the loop less, keeps no raider waiting, unless each of its accounts wins
  // a battle that the server fights. The others that keep up go first while they have had no more of the last second's
  // reading than those that do not, and else after them, in the same order among themselves, until the share turns or
  // they have been left unread for a second: a crowd that keeps up leaves the rest half of it, however cheap each of
  // its accounts, and one that does not keeps none that keeps up waiting behind the backlogs of accounts cheaper than
  // its own. An account charged the whole minute for a refuted claim keeps up with nothing, claims no share, and goes
  // after every other, unless it has been left unread for a second.
  // Then those left unread for a second, the longest first (see `kLongestPassedOver`), then the accounts that have cost
  // the loop least. A connection not logged in yet has cost nothing, and asks for nothing but its login, which the
  // hashing threads check: such connections are read however long the turn has read, as one left unread would look
  // quiet, and make way for a newcomer, before its login had been read. The owner's side of an account that has logged
  // in and is still to enter keeps up, and while it has sent no backlog goes first among those left unread as long,
  // whatever the account has cost: a veteran's entry costs the loop more than a crowd's requests each, and its next
  // login's few requests would wait behind all of theirs, while the connection may have to make way for a newcomer
  // meanwhile. Those few go ahead of the backlogs even past the share of those that keep up.
  // Past those vouched for, the connections of sources within their share of the places go before all of those past
  // it, in the same order among themselves: a crowd holds more than its share of the places, and however it spends
  // the reading, the share turning from its keeping up to its backlogs or its connections left unread for a second
  // queueing before a player's, a player who keeps up waits behind no request of a crowd's, only those of sources
  // within their share, which together hold fewer connections than the places. Where every source is within its
  // share, or every one past it, the order is as above.
  enum Place { kVouchedFor, kKeepingUp, kLongPassedOver, kOthers, kKeepingUpPastItsShare, kRefuted };
  using Order =
      std::tuple<bool, Place, std::size_t, std::size_t, std::chrono::steady_clock::time_point, bool, std::size_t, bool>;
  struct Ready {
    Client* client;
    std::size_t cost;
    bool keepsUp;
  };
  std::vector<Ready> ready;
  bool othersWait = false;
  for (const std::uint64_t id : std::exchange(ready_, {})) {
    Client* client = find(id);
    if (!client) continue;
    client->isReady = false;
    if (client->connection.isEnding() || client->isWaiting()) continue;
    const std::size_t cost = client->isLoggedIn() ? loopCostAt(client->login.account, costsAt) : 0;
    const bool keeps = client->isLoggedIn() && keepsUp(*client, cost);
    othersWait |= client->isLoggedIn() && !keeps && !hasCostTheWholeWindow(cost);
    ready.push_back({client, cost, keeps});
  }
  const bool keepingUpFirst = !othersWait || readingShare_.keepingUpGoesFirst(start);
  // Past the share, one that keeps up still goes before the backlogs where its account was read longer ago than that
  // of each of them, or, in the game, fewer times within the last second than each of theirs: the share keeps a crowd
  // that keeps up from taking the backlogs' half, and a crowd that kept up and then sent backlogs would else keep a
  // player who keeps up, and asks seldom, behind backlogs each read since, for as long as the share takes to turn back;
  // and where the loop reads fewer requests than a crowd sends, its members turn between keeping up and sending
  // backlogs, and a player read as often as they are only once it had asked as often. A crowd that keeps up gains no
  // more so than a round of the reading in turn, or as many reads of each of its accounts as each backlog has had.
  // So too, in the game, one whose account's reading took no more of the last second than an equal share of all of it
  // among the accounts that wait now, or no more than each backlog's did on the whole: a crowd whose many accounts each
  // had one costly request read, such as a claim that the loop reads itself, turns the share to the backlogs by their
  // sum, and a player who keeps up, though it asks no more often than they and was read as lately, would else wait
  // behind every backlog until the share turned back, as long as all of the crowd's reading took. An account of a crowd
  // that keeps up goes so only while it has cost the reading no more than such a share, and what it reads so is still
  // reading of those that keep up.
  std::optional<std::chrono::steady_clock::time_point> backlogsReadSince;
  std::optional<std::size_t> backlogsCountedLeast;
  std::size_t backlogs = 0;
  std::size_t backlogsReading = 0;
  for (const auto& [client, cost, keeps] : ready) {
    if (!client->isLoggedIn() || keeps || hasCostTheWholeWindow(cost)) continue;
    const auto readAt = lastReads_.of(client->login.account);
    backlogsReadSince = backlogsReadSince ? std::min(*backlogsReadSince, readAt) : readAt;
    const std::size_t counted = lastReads_.countWithin(client->login.account, start);
    backlogsCountedLeast = backlogsCountedLeast ? std::min(*backlogsCountedLeast, counted) : counted;
    ++backlogs;
    backlogsReading += lastReads_.readingWithin(client->login.account, start);
  }
  // The accounts that wait hold something unread: a connection read in the last round of a turn is ready again only
  // to be looked at, and a crowd whose many accounts had one request read each would else count among those that
  // wait, each of them, and cut the equal share of a player who waits beside the backlogs.
  std::optional<std::size_t> waitingAccounts;
  const auto waiting = [&] {
    if (!waitingAccounts) {
      waitingAccounts = static_cast<std::size_t>(std::ranges::count_if(
          ready, [](const Ready& one) { return one.client->isLoggedIn() && unreadOf(one.client->connection) > 0; }));
    }
    return *waitingAccounts;
  };
  const std::size_t allReading = readingShare_.spentWithin(start);
  const auto hasCostTheReadingLittle = [&](const std::string& account) {
    const std::size_t reading = lastReads_.readingWithin(account, start);
    return reading * waiting() <= allReading || reading * backlogs <= backlogsReading;
  };
  std::vector<std::pair<Order, Client*>> byOrder;
  for (const auto& [client, cost, keeps] : ready) {
    const bool isOwners = isOwnersSide(*client);
    const std::size_t counted = keeps ? lastReads_.countWithin(client->login.account, start) : 0;
    // Read longer ago than each backlog, or, in the game, fewer times within the second: an owner still to enter has
    // its first few requests ahead of the backlogs (below) and waits for the share after those, so that accounts that
    // log in and never enter take no more of the backlogs' half than that.
    const bool isInGame = std::holds_alternative<InGame>(client->phase);
    const bool isBefore =
        keeps && backlogsReadSince &&
        (lastReads_.of(client->login.account) < *backlogsReadSince ||
         (isInGame && (counted < *backlogsCountedLeast || hasCostTheReadingLittle(client->login.account))));
    // Only while it sends no backlog, and never for an account charged for a refuted claim, which does not keep up.
    const bool isEntering = keeps && isOwners && std::holds_alternative<LoggedIn>(client->phase) &&
                            client->readSinceCaughtUp < kKeptUpBurst;
    // The few requests of its login go ahead of the backlogs even while those that keep up have had more than their
    // share, where they would wait behind every one of them; any after those wait for the share as the rest do.
    const bool isLoginsFirst = isEntering && std::get<LoggedIn>(client->phase).requestsRead < kKeptUpBurst;
    const bool isLongPassedOver = client->passedOverSince && start - *client->passedOverSince >= kLongestPassedOver;
    const Place place = keeps && upheld_.spent(client->login.account, costsAt) > 0 ? kVouchedFor
                        : keeps && (keepingUpFirst || isLoginsFirst || isBefore)   ? kKeepingUp
                        : isLongPassedOver                                         ? kLongPassedOver
                        : keeps                                                    ? kKeepingUpPastItsShare
                        : hasCostTheWholeWindow(cost)                              ? kRefuted
                                                                                   : kOthers;
    // An owner still to enter that sends no backlog counts as read longest ago: its account's last requests were
    // those of the connection that it takes over.
    const auto since = place == kLongPassedOver                ? *client->passedOverSince
                       : place == kOthers || place == kRefuted ? start
                       : isEntering                            ? std::chrono::steady_clock::time_point::min()
                                                               : lastReads_.of(client->login.account);
    // Among those vouched for, the more their upheld battles weighed within the minute, the earlier: a crowd each of
    // which won one small battle and then sends a costly claim keeps waiting no raider whose battles of that size held
    // again and again.
    const std::size_t unvouched =
        place == kVouchedFor ? std::numeric_limits<std::size_t>::max() - upheld_.spent(client->login.account, costsAt)
                             : 0;
    const bool isPastItsShare =
        place == kRefuted || (place != kVouchedFor && !places_.isWithinItsShare(client->source, mostConnections_));
    client->readingPlace = place;
    // Among those that keep up, the accounts read fewest times within the last second first, and of as many, the one
    // read longest ago: a crowd that keeps up, each of its accounts asking more often than a player, keeps the player
    // waiting for none of its requests, however recently the player's last was read, as its result is read just after
    // its search; one read as often goes by when each was last read. An owner still to enter goes first as before.
    const bool isCounted = (place == kKeepingUp || place == kKeepingUpPastItsShare) && !isEntering;
    byOrder.push_back(
        {{isPastItsShare, place, unvouched, isCounted ? counted : 0, since, !isEntering, cost / kCostsAlike, !isOwners},
         client});
  }
  std::ranges::stable_sort(byOrder, {}, &std::pair<Order, Client*>::first);
  // Among those that keep up, the networks take turns: each one's first in the order above, then each one's second,
  // and so on, the order above holding among those of one turn. So a crowd of one network whose short claims, each read
  // on the loop, come all at once keeps a player of another network waiting for one of them at most, not for all of
  // them, however long ago each of the crowd's accounts was read; within one network the order is as it was.
  // A crowd spread over as many networks as it has accounts has a turn for each, and each of its accounts, read less
  // often than a player who asks each second, goes before the player in its turn: so every other place, from the
  // first, among those
  // that take turns goes to the one that has least to be read, by the doubling of what it holds unread past the least
  // (`kReadAlike`), the networks' turns among equals, and the places between to the networks' turns. One waits on
  // those places only for those that hold less than half of what it holds, each of which the loop reads sooner than
  // its own, and what a crowd of any number of networks sends of its size or more waits for the places between.
  // So much unread is read alike: a request or two of any player's, such as a search or a line of chat, and not a
  // claim of a battle, however small: else a crowd of many networks each claiming a light battle at once would hold as
  // little as a player's question, and its accounts, read longer ago, would go before the player on every place.
  constexpr std::size_t kReadAlike = 256;
  std::map<std::pair<Place, Address>, std::size_t> ofNetwork;
  std::vector<std::tuple<bool, Place, std::size_t>> turns;
  const auto takesTurns = [](Place place) {
    return place == kVouchedFor || place == kKeepingUp || place == kKeepingUpPastItsShare;
  };
  // And the networks of one block take one turn (`blockOf`), as the fights' do: within a block its
  // networks go in turns as above, and the blocks take turns with each other, each one's first, then each one's second,
  // so that a crowd of hundreds of networks of a few blocks keeps a player of another block waiting for a few of its
  // requests, not one of each network. Of one block the order is as it was.
  // Which of them were read within the last second, for the places that go to those (below).
  std::vector<bool> wasReadLately(byOrder.size());
  std::vector<std::size_t> ofItsNetwork(byOrder.size());
  std::map<std::pair<Place, Address>, std::vector<std::size_t>> ofBlock;
  for (std::size_t index = 0; index < byOrder.size(); ++index) {
    const auto& [order, client] = byOrder[index];
    const Place place = std::get<Place>(order);
    if (!takesTurns(place)) continue;
    wasReadLately[index] = client->isLoggedIn() && lastReads_.countWithin(client->login.account, start) > 0;
    ofItsNetwork[index] = ofNetwork[{place, client->source.network}]++;
    ofBlock[{place, blockOf(client->source.network)}].push_back(index);
  }
  std::vector<std::size_t> ofItsBlock(byOrder.size());
  for (auto& [block, indices] : ofBlock) {
    std::ranges::stable_sort(indices, {}, [&](std::size_t index) { return ofItsNetwork[index]; });
    for (std::size_t turn = 0; turn < indices.size(); ++turn) ofItsBlock[indices[turn]] = turn;
  }
  for (std::size_t index = 0; index < byOrder.size(); ++index) {
    const auto& order = byOrder[index].first;
    turns.emplace_back(std::get<0>(order), std::get<Place>(order), ofItsBlock[index]);
  }
  std::vector<std::size_t> inTurns(byOrder.size());
  std::iota(inTurns.begin(), inTurns.end(), std::size_t{0});
  std::ranges::stable_sort(inTurns, {}, [&](std::size_t index) { return turns[index]; });
  std::vector<Client*> speaking;
  std::vector<bool> placed(byOrder.size());
  const auto place = [&](std::size_t index) {
    if (placed[index]) return false;
    placed[index] = true;
    speaking.push_back(byOrder[index].second);
    return true;
  };
  for (auto group = inTurns.begin(); group != inTurns.end();) {
    const auto end = std::find_if_not(group, inTurns.end(), [&](std::size_t index) {
      return std::get<0>(turns[index]) == std::get<0>(turns[*group]) &&
             std::get<1>(turns[index]) == std::get<1>(turns[*group]);
    });
    std::vector<std::size_t> least(group, end);
    if (takesTurns(std::get<1>(turns[*group])) && least.size() > 1) {
      std::vector<std::size_t> unread(byOrder.size());
      for (const std::size_t index : least) unread[index] = unreadOf(byOrder[index].second->connection);
      std::ranges::stable_sort(least, {},
                               [&](std::size_t index) { return std::bit_width(unread[index] / kReadAlike); });
    }
    // The least unread first: a turn whose share reads only the first of a place reads it, and a player with a short
    // request beside a crowd's claims that fill the share is not left second, turn after turn, until all are read.
    // Of the places between, every other goes to the accounts read within the last second, from the first, in the
    // turns' order among them, as a raider's claim comes soon after its search: a crowd of one account a network, or a
    // block, each read longer ago, would else have one of each ahead of the claim in the first turn, so many that no
    // share reads them within a second, where it now has one at most, and as each turn begins the order anew, one a
    // turn; a crowd whose accounts are all read as often goes as before.
    std::vector<std::size_t> recent;
    if (takesTurns(std::get<1>(turns[*group]))) {
      std::copy_if(group, end, std::back_inserter(recent), [&](std::size_t index) { return wasReadLately[index]; });
    }
    const auto placeNext = [&](auto& next, auto last) {
      while (next != last && !place(*next)) ++next;
      return next != last;
    };
    bool isRecentsPlace = true;
    for (auto inTurn = group, next = least.begin(), lately = recent.begin(); next != least.end();) {
      placeNext(next, least.end());
      if (!(isRecentsPlace && placeNext(lately, recent.end()))) placeNext(inTurn, end);
      isRecentsPlace = !isRecentsPlace;
    }
    group = end;
  }
  // Those vouched for read within half of the turn while any other logged-in connection is ready, and the rest of
  // them wait for the next as if the turn had read enough, the others having the rest of the turn and half of it at
  // least, however long a vouched account's claim took to read: a crowd each of which won one battle and then sends
  // its claims at once keeps waiting for a turn at most a raider whose first raid no fight has upheld yet, and a
  // raider whose claims held again and again still goes first among them.
  const bool othersReady = std::ranges::any_of(byOrder, [](const auto& ordered) {
    return std::get<Place>(ordered.first) != kVouchedFor && ordered.second->isLoggedIn();
  });
  std::chrono::nanoseconds vouchedReading{};
  // Of the turn's time on a core, what its writing of answers that waited for the disk took between reads.
  std::chrono::nanoseconds notReading{};
  // Whether a request of a logged-in connection not vouched for, or of one vouched for, has been read in this turn.
  bool hasReadOthers = false;
  bool hasReadVouched = false;
  int taken = 0;
  std::vector<Client*> later;
  for (int round = 0; !speaking.empty() && round < kRequestsPerTurn && (round == 0 || taken < kRequestsPerTurn);
       ++round) {
    std::vector<Client*> more;
    for (std::size_t index = 0, next = 0; index < speaking.size(); index = next) {
      next = index + 1;
      Client& client = *speaking[index];
      // One that its last request set waiting for its hashes or its fight is read again once they are back, and has
      // not been passed over meanwhile.
      if (client.isWaiting()) continue;
      const auto before = readingClock_();
      const auto ranBefore = readingOnCore_();
      const auto costsBefore = std::chrono::steady_clock::now();
      const bool wasLoggedIn = client.isLoggedIn();
      const bool keeps = wasLoggedIn && keepsUp(client, loopCostAt(client.login.account, costsBefore));
      const bool isVouched = keeps && upheld_.spent(client.login.account, costsBefore) > 0;
      // The others have the rest of the turn, and half of it at least however long the reads of the vouched took.
      // The shares are counted in the loop's own time on a core, not on the clock: a turn in which the machine held
      // the loop off its cores would else spend them on nothing, and read but the first of each kind, so that a
      // loaded machine put a turn's worth of the crowd's requests that much further ahead of a player's, each of them
      // a turn of its own; the first of them in the order is read in every turn all the same, where their reading has
      // taken nothing of their share before it, and so too the first of those vouched for, which the order puts first
      // where it holds least unread.
      const auto ranInTurn = ranBefore - startOnCore - notReading;
      const auto othersReading = ranInTurn - vouchedReading;
      const auto othersShare =
          kMostReadingPerTurn - std::min<std::chrono::nanoseconds>(vouchedReading, kMostReadingPerTurn / 2);
      const bool isPastShare = isVouched
                                   ? hasReadVouched && (ranInTurn >= kMostReadingPerTurn ||
                                                        (othersReady && vouchedReading >= kMostReadingPerTurn / 2))
                                   : hasReadOthers && othersReading >= othersShare;
      if (wasLoggedIn && isPastShare) {
        if (isMarked(client.login.account)) {
          notePassedOverInPlace(client, start, true);
          notePassedOverPastPlaces(client, start, !places_.isWithinItsShare(client.source, mostConnections_));
        }
        if (!client.passedOverSince) client.passedOverSince = start;
        later.push_back(&client);
        continue;
      }
      const bool isMarkedAccount = wasLoggedIn && isMarked(client.login.account);
      if (client.passedOverSince) {
        addStep(Step::kPassedOver, before - *client.passedOverSince);
        if (isMarkedAccount) {
          addStep(Step::kMarkedPassedOver, before - *client.passedOverSince);
          notePassedOverInPlace(client, before, false);
          notePassedOverPastPlaces(client, before, false);
        }
      }
      client.passedOverSince.reset();
      const std::optional<std::chrono::steady_clock::time_point> readySince = std::exchange(client.readySince, {});
      const bool hasRead = read(client);
      if (client.connection.waiting(1) == 0) client.connection.noteCaughtUp();
      // What the read took of the loop's time on a core, which its account and its kind are charged.
      const auto took = std::chrono::duration_cast<std::chrono::steady_clock::duration>(readingOnCore_() - ranBefore);
      // Answers whose commits have reached the disk meanwhile go out between reads, charged to nobody's reading.
      if (mayLetGo()) {
        const auto letGoFrom = readingOnCore_();
        letGoSynced(true);
        notReading += readingOnCore_() - letGoFrom;
      }
      if (isVouched) vouchedReading += took;
      hasReadVouched |= hasRead && isVouched;
      hasReadOthers |= hasRead && wasLoggedIn && !isVouched;
      // Those vouched for read within a share of their own, half of the turn, and take none of the share between those
      // that keep up and those that do not: else a vouched crowd's claims, which the loop reads itself, would count
      // as reading of those that keep up, turn the share to a crowd's backlogs, and leave a player who keeps up, whose
      // first raid nothing has vouched for yet, behind every backlog until it had been left unread a second.
      if (wasLoggedIn && !isVouched) readingShare_.add(keeps, took, before);
      if (hasRead && wasLoggedIn) lastReads_.charge(client.login.account, took, before);
      if (hasRead && isMarkedAccount && readySince) {
        const auto waited = before - *readySince;
        const auto ran = std::min<std::chrono::steady_clock::duration>(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(ranBefore - client.readySinceOnCore),
            waited);
        addStep(Step::kMarkedReadWait, waited);
        addStep(Step::kMarkedReadWaitOnCpu, ran);
        addStep(Step::kMarkedReadWaitOffCpu, waited - ran);
      }
      if (hasRead && keeps && readySince) {
        addStep(isVouched ? Step::kVouchedWait : Step::kKeptUpWait, before - *readySince);
        if (places_.isWithinItsShare(client.source, mostConnections_)) {
          addStep(Step::kKeptUpWaitWithinShare, before - *readySince);
        }
      }
      if (hasRead) {
        ++taken;
        // What its client sent straight behind it, such as a battle's log behind its result, is read with it while the
        // connection keeps up, within the turn's share as any request: else a round of everyone else's would come
        // between them, and where that round filled the turn's reading, the rest of a player's few requests would wait
        // a whole turn more, however early its place.
        if (keeps && client.readSinceCaughtUp < kKeptUpBurst && client.connection.waiting(1) > 0) {
          next = index;
          continue;
        }
        more.push_back(&client);
      } else if (isShortOfRoom_) {
        for (std::size_t rest = index; rest < speaking.size(); ++rest) markReady(*speaking[rest]);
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

// The marked account's wait in the place that it held while passed over, told once it is read or holds another place:
// each turn that passes it over counts to the place that it held in that turn.
void GameLoop::notePassedOverInPlace(Client& client, std::chrono::steady_clock::time_point now, bool isPassedOver) {
  static constexpr std::array kByPlace{Step::kMarkedPassedOverVouched,   Step::kMarkedPassedOverKeepingUp,
                                       Step::kMarkedPassedOverLong,      Step::kMarkedPassedOverBacklog,
                                       Step::kMarkedPassedOverPastShare, Step::kMarkedPassedOverRefuted};
  const bool wasPassedOver = client.passedOverSince.has_value();
  if (wasPassedOver && (!isPassedOver || client.passedOverPlace != client.readingPlace)) {
    addStep(kByPlace[static_cast<std::size_t>(client.passedOverPlace)], now - client.passedOverInPlaceSince);
  }
  if (isPassedOver && (!wasPassedOver || client.passedOverPlace != client.readingPlace)) {
    client.passedOverPlace = client.readingPlace;
    client.passedOverInPlaceSince = now;
  }
}

// So too the part of its wait in which its source was past its share of the places, told once it is read or within
// the share again.
void GameLoop::notePassedOverPastPlaces(Client& client, std::chrono::steady_clock::time_point now, bool isPast) {
  if (isPast && !client.passedOverPastPlacesSince) client.passedOverPastPlacesSince = now;
  if (isPast || !client.passedOverPastPlacesSince) return;
  addStep(Step::kMarkedPassedOverPastPlaces, now - *client.passedOverPastPlacesSince);
  client.passedOverPastPlacesSince.reset();
}

bool GameLoop::hasCostTheWholeWindow(std::size_t cost) {
  return cost >=
         static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::microseconds>(kLoopCostWindow).count());
}

bool GameLoop::keepsUp(const Client& client, std::size_t cost) const {
  if (hasCostTheWholeWindow(cost)) return false;
  return client.readSinceCaughtUp < kKeptUpBurst ||
         (isOwnersSide(client) && std::holds_alternative<LoggedIn>(client.phase));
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
    if (!client.connection.isShortOfRoom()) client.readSinceCaughtUp = 0;
    noteEnding(client);
    return false;
  }
  // Requests that have come behind this one, more than a burst of them, are a backlog already: the connection sends
  // faster than it is read, and waits after those that keep up from now on rather than once it has been read that
  // many times more.
  if (++client.readSinceCaughtUp + static_cast<int>(client.connection.waiting(kKeptUpBurst)) > kKeptUpBurst) {
    client.readSinceCaughtUp = std::max(client.readSinceCaughtUp, kKeptUpBurst);
  }
  client.readCameAt = client.connection.lastCameAt();
  if (!client.hasAsked && client.cameWithinShare) {
    addStep(Step::kFirstReadWithinShare, std::chrono::steady_clock::now() - client.cameAt);
  }
  if (!client.hasAsked) client.askedAt = netClock_();
  client.hasAsked = true;
  if (client.isOnCredit) {
    settleCredit(client);
    if (client.connection.isEnding()) return false;
  }
  if (client.isLoggedIn()) lastReads_.note(client.login.account, readingClock_());
  if (auto* loggedIn = std::get_if<LoggedIn>(&client.phase)) ++loggedIn->requestsRead;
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

}  // namespace stockade::server
