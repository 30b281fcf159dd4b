// The loop's taking of new connections, and the making of room for them by where they come from.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <limits>
#include <list>
#include <map>
#include <tuple>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "server/loop/game_loop.h"
#include "server/net/loopback_peers.h"

namespace stockade::server {
namespace {

// The listening queue is one for every source, so a connection of a player within its share waits there behind
// whatever a flood has brought before it, and a count a turn would keep it there for as many turns as the flood is
// counts deep, each as long as the crowd's reading makes it. A turn takes so many at least, and more while its taking
// has lasted less than a quarter of the turn before, within a floor and a ceiling of time: so the loop spends about a
// quarter of its time at most on newcomers while the queue stays full, its players' reading and its fights keeping
// the rest, and a newcomer waits in the queue for about as long as taking what came before it takes, four times over,
// however long the turns. Each connection costs an accept, a look at its source and, for a flood's, a close. Where a
// flood comes faster than that share takes, the queue fills and the system drops newcomers' handshakes, each a
// second's wait for its retry: a turn that finds the queue past a quarter of its bound as its time runs out takes on
// until the ceiling, asking again as each floor's time more runs out. Of those, so many at most become connections of
// the turn, as before: each holds a descriptor until the turn's reading, and where the system has few to give, more
// would leave none for the work that their requests bring in the same turn. The time goes to the flood's, closed
// before they were taken or turned away, which hold none.
constexpr int kLeastAcceptsPerTurn = 64;
constexpr int kTakingShareOfATurn = 4;  // A quarter of the turn before.
constexpr std::chrono::milliseconds kLeastTakingEachTurn{2};
constexpr std::chrono::milliseconds kMostTakingEachTurn{50};

// Newcomers whose places would come from players in the game, where no empty connection could make way, are taken past
// the places, so many at most: a player is ended only for one that has asked for something, and one that closes or
// says nothing ends nobody. Each holds a descriptor that the places leave spare.
std::size_t mostOnCredit(std::size_t places) { return std::max<std::size_t>(1, std::min<std::size_t>(64, places / 8)); }

// Whether the peer of the descriptor has closed its end, as the system tells at once.
bool hasClosed(int descriptor) {
  pollfd peer{.fd = descriptor, .events = POLLRDHUP};
  return ::poll(&peer, 1, 0) == 1 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// A connection makes way for a newcomer of its own address only once it has had a fair chance: it has sent nothing
// yet (and nothing waits to be read of it), or its first request was read so long ago, or, where no whole request of
// it has come, it was taken so long ago. A player's login and entry are read and
// answered well within it, so a crowd of one address that comes back as soon as it is ended, at its share of the
// places, costs the server an accept and a close for each comeback, not the end of a member whose login is under way;
// and as each connection holds its place for so long at least, the crowd's places change hands a few hundred times a
// second at most, where each comeback ended one before. One that is quiet, or that logged in long ago and never
// entered, has had its chance, and an honest newcomer behind the same address takes its place.
constexpr std::chrono::seconds kFairChance{2};

// How often the log tells of the connections ended for newcomers and of the newcomers turned away: a line each would
// be thousands a second while a crowd comes back at once, and writing them would hold up the loop.
constexpr std::chrono::seconds kTellMadeWayEvery{10};

// How many sources that hold more than their share but have no connection that may make way yet a newcomer passes
// over for the next, before it waits on credit or is turned away as before.
constexpr std::size_t kMostPassedOver = 4;

// Of the connections that are so, one of the network that holds most of them, and within it of the address that does,
// the one that came first: a crowd's own, rather than a lone player's. Each is asked once.
template <class IsSo>
Client* firstOfMost(std::list<Client>& clients, const IsSo& isSo) {
  std::map<Address, int> byNetwork;
  std::map<Address, int> byAddress;
  std::vector<Client*> those;
  for (Client& client : clients) {
    if (!isSo(client)) continue;
    those.push_back(&client);
    ++byNetwork[client.source.network];
    ++byAddress[client.source.address];
  }
  using Rank = std::tuple<int, int, std::uint64_t>;
  const auto rank = [&](const Client& client) -> Rank {
    return {byNetwork[client.source.network], byAddress[client.source.address],
            std::numeric_limits<std::uint64_t>::max() - client.id};
  };
  Client* most = nullptr;
  for (Client* client : those) {
    if (!most || rank(*most) < rank(*client)) most = client;
  }
  return most;
}

}  // namespace

// As many as the turn's time for them lets (see `kTakingShareOfATurn`), each of which is read before the next turn's
// are taken, and none of which makes way for another: a crowd that comes back as soon as it is ended cannot end a
// newcomer before it has said a word.
void GameLoop::acceptClients() {
  tellMadeWay(false);
  if (listener_) listener_->noteFull(live_ >= mostConnections_);
  if (!listener_ || !isListenerReady_) return;
  const std::uint64_t takenBefore = lastClientId_;
  auto until = std::chrono::steady_clock::now() +
               std::clamp<std::chrono::steady_clock::duration>(lastTurnTook_ / kTakingShareOfATurn,
                                                               kLeastTakingEachTurn, kMostTakingEachTurn);
  // Addresses of which no connection may make way for a newcomer of its own this turn, which are not looked over again.
  std::vector<Address> allHadNoChance;
  const auto ceiling = std::chrono::steady_clock::now() + kMostTakingEachTurn;
  int made = 0;  // Newcomers given a connection of their own this turn, each holding a descriptor until it is read.
  for (int taken = 0; made < kLeastAcceptsPerTurn; ++taken) {
    if (const auto now = std::chrono::steady_clock::now(); taken >= kLeastAcceptsPerTurn && now >= until) {
      if (now >= ceiling || !listener_->isQueueFillingUp()) break;
      until = std::min<std::chrono::steady_clock::time_point>(now + kLeastTakingEachTurn, ceiling);
    }
    std::optional<Connection> connection = listener_->accept();
    if (!connection) {
      if (listener_->watched() < 0) {
        forgetListener();
        listenerRestsUntil_ = std::chrono::steady_clock::now() + ListeningSocket::kRestWithoutDescriptors;
      }
      return;
    }
    const LoopbackEnds ends = endsOf(connection->descriptor());
    const Source source = sourceOf(ends.client);
    const auto queued = connection->sinceLastCame();
    const bool isWithinShare = places_.isWithinItsShare(source, mostConnections_);
    addStep(Step::kQueued, queued);
    if (isWithinShare) addStep(Step::kQueuedWithinShare, queued);
    // One that its peer has closed already, as a flood of connections that close as soon as they are made does, is
    // gone: it takes no place of anyone's. Where the server has room, only one that closed leaving no whole request,
    // which nothing could answer: taken, it would hold a place until the next turn's reading, and the newcomers behind
    // it in the queue would find none this turn.
    Room room = Room::kMade;
    if (live_ < mostConnections_ && hasLeftNothingToServe(connection->descriptor())) continue;
    // One whose first request came whole with it, as a client's login does, has asked already: where the credit is
    // full it takes a place as one on credit would once its request is read, and is not closed unanswered as a silent
    // one is.
    if (live_ >= mostConnections_) {
      room = hasClosed(connection->descriptor())
                 ? Room::kNone
                 : makeRoom(source, takenBefore, allHadNoChance, onCredit_ < mostOnCredit(mostConnections_),
                            connection->holdsARequest());
    }
    if (room == Room::kNone) {
      ++madeWay_.turnedAway;
      continue;
    }
    ++made;
    Client& client = clients_.emplace_back(std::move(*connection), ++lastClientId_, netClock_());
    byId_.emplace(client.id, std::prev(clients_.end()));
    client.connection.countIn(held_);
    client.login.ends = ends;
    client.source = source;
    client.cameAt = std::chrono::steady_clock::now() - queued;
    client.cameWithinShare = isWithinShare;
    client.isOnCredit = room == Room::kOnCredit || room == Room::kAwaitingOwnClose;
    client.awaitsOwnClose = room == Room::kAwaitingOwnClose;
    onCredit_ += client.isOnCredit ? 1 : 0;
    places_.take(source, netClock_());
    ++live_;
    watch(client);
    markReady(client);
  }
  hasBacklog_ = true;  // More may wait.
}

// Ends a connection, taken before this turn's, to make way for a newcomer. First one of its own address whose peer has
// closed: the client that comes back at once has closed its last visit's connections, whose ends the loop has not read
// yet, and those neither hold a place against it nor need their chance. Then, where a source holds more than its share
// beside the newcomer's, one of its connections makes way, and else only one of the newcomer's own source does, whose
// players in the game keep their places, and which has had its fair chance. A player in the game is never ended while
// a connection that has sent nothing holds a place: those make way among themselves; and where none does, the newcomer
// is taken on credit, and the player makes way only once it asks, so that connections opened and closed at once from
// many networks end nobody who plays.
GameLoop::Room GameLoop::makeRoom(const Source& newcomer, std::uint64_t takenBefore,
                                  std::vector<Address>& allHadNoChance, bool mayTakeOnCredit, bool hasAsked) {
  const bool hadNoChance = std::ranges::find(allHadNoChance, newcomer.address) != allHadNoChance.end();
  if (Client* gone = hadNoChance ? nullptr : closedOf(newcomer, takenBefore)) {
    endConnection(*gone);
    ++madeWay_.forItsOwnSource;
    return Room::kMade;
  }
  const auto now = netClock_();
  // A source whose connections were all taken this turn, as the latest that came back often is, or are being ended,
  // makes way for nobody yet: the next that would is asked, so many at most. Where the place goes by a swap, a login
  // or a registration under way is spared as long as another may make way; where none may and the newcomer's own
  // request has come, it is not spared: a crowd's registrations that hold every place would else keep out a player's
  // login. A newcomer that has said nothing ends none under way, even where the credit is full: a burst of silent
  // connections would else end a player's login or registration for each of them past the credit.
  SharedPlaces::Yielder yielder;
  Client* yielding = nullptr;
  // A newcomer whose request has come, as one on credit's has, may have waited while a crowd's comebacks took the
  // places of every source that would make way first: the networks none of whose connections came before it are passed
  // over from the start, so that it is answered whatever the crowd took meanwhile.
  const std::vector<Address> newerOnly = hasAsked ? networksTakenAfter(takenBefore) : std::vector<Address>{};
  const auto askInTurn = [&](bool sparesUnderWay) {
    std::vector<Address> passedOver = newerOnly;
    std::size_t passes = 0;
    const auto wayMaker = [&] {
      const SharedPlaces::Swap swap = sparesUnderWay ? yielder.swap : SharedPlaces::Swap::kNone;
      return yielder.isOwn ? nullptr : wayMakerFrom(yielder.address, true, takenBefore, swap);
    };
    yielder = places_.yielderTo(newcomer, now, passedOver);
    yielding = wayMaker();
    while (!yielder.isOwn && !yielding && passes++ < kMostPassedOver) {
      passedOver.push_back(yielder.passOver);
      const SharedPlaces::Yielder next = places_.yielderTo(newcomer, now, passedOver);
      if (next.isOwn) break;
      yielder = next;
      yielding = wayMaker();
    }
  };
  askInTurn(true);
  if (!yielder.isOwn && !yielding && yielder.swap != SharedPlaces::Swap::kNone && !mayTakeOnCredit && hasAsked) {
    askInTurn(false);
  }
  if (!yielder.isOwn) {
    // Where the one that holds more has no connection that may make way yet, as when the one that holds its place has
    // closed and is being ended, the newcomer waits on credit for it, rather than for its own source.
    if (!yielding && yielder.swap != SharedPlaces::Swap::kNone && mayTakeOnCredit) return Room::kOnCredit;
    if (yielding && yielding->isInGame()) {
      // Where the place goes by a swap of one more, only the source that holds more makes way: an empty connection of
      // another, a player's own just made among them, holds no more than its share.
      if (Client* empty = yielder.swap == SharedPlaces::Swap::kNone ? emptyOfMost(takenBefore) : nullptr) {
        yielding = empty;
      } else if (mayTakeOnCredit) {
        return Room::kOnCredit;
      } else if (!hasAsked) {
        // The credit is full, as a burst of silent connections fills it within a turn: the newcomer, which has said
        // nothing, is closed rather than end the player. The search passes over the sources of this turn's newcomers
        // on credit, which make way for nobody yet, and where the credit is as small as a few it reaches a player.
        return Room::kNone;
      }
    }
    if (yielding) {
      places_.madeWay(yielding->source, yielder.swap, now);
      endConnection(*yielding);
      ++madeWay_.forOtherSources;
      return Room::kMade;
    }
  }
  // Where a source holds more than the newcomer's but none of its connections may make way yet, as a flood's taken in
  // this turn may not, and none of the newcomer's own may either, it waits on credit rather than being closed before
  // it has said a word.
  // And a newcomer of an address that holds a player's few, one of them in the game, waits on credit for that one's
  // close: a player who logs in again may make its new connection before it closes the old one, whose close its
  // request then finds (see `closedOf`); it ends nobody else, and goes where the old one is still there. One at a time
  // of an address, so that an address's silent newcomers hold no more of the credit than that.
  const auto ownHasNone = [&] {
    if (!yielder.isOwn && mayTakeOnCredit) return Room::kOnCredit;
    if (!mayTakeOnCredit || places_.heldByAddress(newcomer) > SecretWorkers::kAPlayersFew) return Room::kNone;
    bool playerInGame = false;
    for (const Client& client : clients_) {
      if (client.source.address != newcomer.address || client.connection.isEnding()) continue;
      if (client.awaitsOwnClose && client.isOnCredit) return Room::kNone;
      playerInGame = playerInGame || (client.isInGame() && client.id <= takenBefore);
    }
    return playerInGame ? Room::kAwaitingOwnClose : Room::kNone;
  };
  if (hadNoChance) return ownHasNone();
  Client* own = wayMakerFrom(newcomer.address, false, takenBefore);
  if (!own) {
    allHadNoChance.push_back(newcomer.address);
    return ownHasNone();
  }
  endConnection(*own);
  ++madeWay_.forItsOwnSource;
  return Room::kMade;
}

// The networks whose connections, other than those being ended, were all taken after `takenBefore`.
std::vector<Address> GameLoop::networksTakenAfter(std::uint64_t takenBefore) const {
  std::map<Address, bool> hasOlder;
  for (const Client& client : clients_) {
    if (client.connection.isEnding()) continue;
    bool& older = hasOlder[client.source.network];
    older = older || client.id <= takenBefore;
  }
  std::vector<Address> newer;
  for (const auto& [network, older] : hasOlder) {
    if (!older) newer.push_back(network);
  }
  return newer;
}

// As for a newcomer, among those taken before it; where the server has room again, as another has gone meanwhile, it
// keeps what it has.
void GameLoop::settleCredit(Client& client) {
  client.isOnCredit = false;
  --onCredit_;
  if (live_ <= mostConnections_) return;
  // Whose place it takes is told by what its source holds without it, as for a newcomer.
  places_.letGo(client.source, netClock_(), false);
  std::vector<Address> allHadNoChance;
  Room room = makeRoom(client.source, client.id - 1, allHadNoChance, false, true);
  // One that waited for its own player's close goes where that player is still there, as a second device's login
  // does, ending nobody else; where that player has gone already and another has taken its place meanwhile, as a
  // crowd's comeback does, it settles as any newcomer on credit: else its request would be ended unanswered.
  const auto ownPlayerStays = [&] {
    return std::ranges::any_of(clients_, [&](const Client& other) {
      return other.source.address == client.source.address && other.id < client.id && other.isInGame() &&
             !other.connection.isEnding();
    });
  };
  if (room == Room::kNone && (!client.awaitsOwnClose || !ownPlayerStays())) {
    if (Client* quiet = quietOfMost(client)) {
      places_.madeWay(quiet->source, SharedPlaces::Swap::kNone, netClock_());
      endConnection(*quiet);
      ++madeWay_.forOtherSources;
      room = Room::kMade;
    }
  }
  places_.take(client.source, netClock_());
  if (room == Room::kNone) {
    ++madeWay_.turnedAway;
    endConnection(client);
  }
}

// Where none taken before it may make way for one on credit that has asked, as when a flood's next wave has taken the
// places of every connection that came before it, a connection that has asked for nothing makes way however late it
// came, of the network that holds most such and within it of the address that does, the first of them: that one has
// said nothing and the one on credit has, whose request would otherwise be ended unanswered.
Client* GameLoop::quietOfMost(const Client& asking) {
  return firstOfMost(clients_, [&](const Client& client) {
    return &client != &asking && !client.hasAsked && !client.isInGame() && !client.connection.isEnding() &&
           !client.connection.holdsARequest();
  });
}

// A connection of the newcomer's address whose peer has closed. The system tells of a close at the turn's wait; where
// the address holds a player's few places, each is asked too, as a client that closes and comes back at once may be
// taken in the same turn as its close comes.
Client* GameLoop::closedOf(const Source& newcomer, std::uint64_t takenBefore) {
  const int holds = places_.heldByAddress(newcomer);
  if (holds == 0) return nullptr;
  const bool asks = holds <= SecretWorkers::kAPlayersFew;
  for (Client& client : clients_) {
    if (client.source.address != newcomer.address || client.connection.isEnding() || client.id > takenBefore) continue;
    if (!client.hasHungUp && asks) client.hasHungUp = hasClosed(client.connection.descriptor());
    if (client.hasHungUp) return &client;
  }
  return nullptr;
}

// Of the connections that have sent nothing (or only closed), one of the network that holds most of them, and within it
// of the address that does, the one that came first: a crowd's own, rather than a player's whose login is on its way.
// Where none is, one taken this turn that its peer has closed since, as those of a flood that close as soon as they are
// made do: a newcomer of this turn is not read yet, and only one that is gone makes way.
Client* GameLoop::emptyOfMost(std::uint64_t takenBefore) {
  const auto isEmpty = [&](const Client& client) {
    return !client.hasAsked && !client.isInGame() && !client.connection.isEnding() &&
           (client.id <= takenBefore ? !client.readySince || client.hasHungUp : client.hasHungUp);
  };
  if (Client* most = firstOfMost(clients_, isEmpty)) return most;
  for (auto newest = clients_.rbegin(); newest != clients_.rend() && newest->id > takenBefore; ++newest) {
    if (newest->hasAsked || newest->connection.isEnding() || newest->hasHungUp) continue;
    newest->hasHungUp = hasClosed(newest->connection.descriptor());
    if (newest->hasHungUp) return &*newest;
  }
  return nullptr;
}

void GameLoop::tellMadeWay(bool now) {
  const auto at = std::chrono::steady_clock::now();
  if (!now && at - madeWay_.since < kTellMadeWayEvery) return;
  if (madeWay_.forOtherSources + madeWay_.forItsOwnSource + madeWay_.turnedAway > 0) {
    cclog(
        "server: in {} s, {} connections made way for newcomers of other sources and {} for ones of their own, and "
        "{} newcomers found no place",
        std::chrono::duration_cast<std::chrono::seconds>(at - madeWay_.since).count(), madeWay_.forOtherSources,
        madeWay_.forItsOwnSource, madeWay_.turnedAway);
  }
  madeWay_ = {.since = at};
}

// First the one without a login that has been quiet longest, then the one that logged in longest ago, then one whose
// login is being checked, which may be a player's who is about to come in, a stranger's before one from a device that
// the account knows, which goes with one logged in from such a device, and last, where players in the game make way
// too, the newest of them. The newest: of the players behind one address, those who have played longest are the
// likeliest to be the ones who were there before a crowd came from it, and a member of the crowd that is ended and
// comes back is the newest again and the first to go the next time. The idlest would keep the client that sends its
// heartbeat most often and end the player who reads. For a newcomer of its own address, only one that has had its
// fair chance makes way (see `kFairChance`), and so, of those not in the game, for one of another source where the
// place goes by a swap of one more: the swap only changes which of two sources holds it, and is no cause to end a
// login or a registration under way, as that of the one that came last, which makes way first of those that hold
// their places alike, often is.
Client* GameLoop::wayMakerFrom(const Address& address, bool evenInGame, std::uint64_t takenBefore,
                               SharedPlaces::Swap swap) {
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
  const NetClock::time_point now = netClock_();
  const auto hadItsChance = [&](const Client& client) {
    // One whose first request has come and waits to be read this turn, as newcomers are taken before the reading, is
    // still within its chance.
    if (evenInGame && (swap == SharedPlaces::Swap::kNone || client.isInGame())) return true;
    // The chance counts from the reading of its first request, as the loop may leave a newcomer's login or
    // registration unread for seconds while a crowd's requests come before it; and one whose whole request waits to
    // be read has had none yet, however long ago it was taken.
    if (client.hasAsked) return now - client.askedAt >= kFairChance;
    if (!client.readySince) return true;
    return !client.connection.holdsARequest() && now - client.takenAt >= kFairChance;
  };
  Client* first = nullptr;
  for (Client& client : clients_) {
    if (client.source.address != address || (client.isInGame() && !evenInGame) || client.connection.isEnding() ||
        client.id > takenBefore || !hadItsChance(client)) {
      continue;
    }
    if (!first || order(client) < order(*first)) first = &client;
  }
  return first;
}

}  // namespace stockade::server
