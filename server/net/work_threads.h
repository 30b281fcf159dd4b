// Threads that do slow work away from the connections' loop, which the work would hold up for every player, and that
// wake the loop when a piece of it is done.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/net/sockets.h"
#include "server/net/sources.h"
#include "server/net/step_times.h"
#include "server/net/turns.h"

namespace stockade::server {

// An event that any thread sets and that the loop's poll sees, until the loop clears it.
class Wakeup {
 public:
  Wakeup();
  void set();
  void clear();
  int descriptor() const { return event_.number(); }

 private:
  Descriptor event_;
};

// The work threads of several pools that may be busy at once, whatever each pool's own count of threads and however
// much work waits, so that beside the loop the server takes no more cores than these however many players bring it
// work. Each pool keeps some of them for its kept work (urgent work, and work in good standing), which nothing of
// another pool's holds; the others are shared, and go in turns between the pools that wait for one, the one that had
// one longest ago first, so that a crowd's work in one pool neither takes the other's kept threads nor shuts out
// its work. The pools wait and take under one lock, this one's.
class BusyThreads {
 public:
  explicit BusyThreads(int most) : most_(most) {}
  BusyThreads(const BusyThreads&) = delete;

  // A pool that shares them, keeping so many for its kept work: its number. Before any of its threads starts.
  int join(int kept) {
    const std::scoped_lock lock(mutex_);
    keptOfAll_ += kept;
    pools_.push_back({kept});
    return static_cast<int>(pools_.size()) - 1;
  }
  std::mutex& mutex() { return mutex_; }
  // Told of whatever may let a waiting thread take work: work posted, a thread let go.
  std::condition_variable& changed() { return changed_; }

  // All of what follows under the mutex.
  bool hasKeptRoom(int pool) const { return pools_[pool].keptHeld < pools_[pool].kept; }
  // A shared thread is free, and no other pool that waits for one has had one since this had.
  bool hasSharedRoom(int pool) const {
    if (sharedHeld_ >= most_ - keptOfAll_) return false;
    for (int other = 0; other < static_cast<int>(pools_.size()); ++other) {
      if (other == pool || !pools_[other].waitsForShared) continue;
      const auto& theirs = pools_[other];
      const auto& ours = pools_[pool];
      if (theirs.sharedAt < ours.sharedAt || (theirs.sharedAt == ours.sharedAt && other < pool)) return false;
    }
    return true;
  }
  // Whether the pool has work that only a shared thread may take, and no thread of its own free to take it.
  void waitsForShared(int pool, bool waits) { pools_[pool].waitsForShared = waits; }
  void take(int pool, bool isShared) {
    Pool& taking = pools_[pool];
    if (isShared) {
      ++sharedHeld_;
      taking.sharedAt = ++sharedTaken_;
    } else {
      ++taking.keptHeld;
    }
    taking.waitsForShared = false;
    mostBusy_ = std::max(mostBusy_, ++busy_);
  }
  void giveBack(int pool, bool isShared) {
    (isShared ? sharedHeld_ : pools_[pool].keptHeld) -= 1;
    --busy_;
  }
  // A pool whose threads end waits for nothing any more.
  void leave(int pool) { pools_[pool].waitsForShared = false; }

  int busy() const { return busy_; }
  // The most that have been busy at once.
  int mostBusy() const { return mostBusy_; }

 private:
  struct Pool {
    int kept = 0;
    int keptHeld = 0;
    std::uint64_t sharedAt = 0;  // When it last took a shared thread, counted in shared threads taken.
    bool waitsForShared = false;
  };

  const int most_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Pool> pools_;
  int keptOfAll_ = 0;
  int sharedHeld_ = 0;
  std::uint64_t sharedTaken_ = 0;
  int busy_ = 0;
  int mostBusy_ = 0;
};

// Where work waits from, by which it goes in turns: of the networks that have work waiting, the one served longest ago
// first, and within it the address served longest ago, so that a crowd of any number of owners from one source, or
// from every address of one network, takes that source's turn and no more, and work from another source waits for
// at most one job of each other source that waits. Work that names no source is all of one.
// Where each job joins the turns as it comes (`roundFrom`), the networks go in turns first by the block that holds
// them, an IPv4 network's /16 and an IPv6 one's /48, as one provider or site hands out networks of one such block and
// a client that holds many networks mostly holds them there: a crowd of hundreds of /24s of a few blocks then takes
// those blocks' turns, and work from another block waits for one job of each of them, not of each of its networks.
// And there the blocks none of whose work was upheld within the last minute take one turn between them, as strangers
// to the turns, and so within a block its networks none of whose was: a block or network earns a turn of its own by
// work of it that held (`upheld`), such as a raid whose fight bore out its claim, never by work that was only served,
// so a crowd of however many blocks or networks takes one turn beside each source whose work held lately, such as a
// player who raids again and again, and not one for each of them; among the strangers, the first to come goes first.
// Work of a network whose work was found false within the minute (`refuted`) goes after all of that of every other,
// and that of a block found false so, from its networks that hold no turn of their own, after that of every other
// block, on every take, the newest's too: a block's work found false takes the block's own turn from it for the
// minute, whatever of it held before, until work of it that covers the job's weight holds after it. So a crowd that
// keeps its blocks known by cheap claims that hold, each beside claims that are found false, has the turn of a block
// for the claims taken before its first false one came back and no more, unless it has a battle of the size of what
// it claims upheld after each false one; and among the strangers, the first claims of a crowd's blocks stand before a
// player only until one claim of each block is found false, a stranger's line holding the claims of blocks none of
// whose claims has been found false within the minute, one a block before each is.
class SourceTurns {
 public:
  using Clock = std::chrono::steady_clock;
  // So many sources with nothing waiting are remembered, as served when they were; past it they are forgotten.
  static constexpr std::size_t kRemembered = 1024;
  // A source whose work was served within so long takes a turn of its own where jobs join the turns as they come.
  static constexpr std::chrono::minutes kKnownFor{1};
  // Work that held covers work of up to so many times its weight.
  static constexpr std::uint64_t kHeldCovers = 2;
  bool isBefore(const Source& one, const Source& other) const { return roundOf(one) < roundOf(other); }
  void waits(const Source& source) {
    ++blocks_[blockOf(source.network)].waiting;
    ++networks_[source.network].waiting;
    ++addresses_[source.address].waiting;
  }
  // Of a job that weighed so much (`roundFrom`).
  void served(const Source& source, Clock::time_point now = Clock::now(), std::uint64_t weighs = 0) {
    ++turns_;
    const Address block = blockOf(source.network);
    // A stranger's job served takes the strangers' turn, as its block's or network's own would be; one of work found
    // false, which went behind theirs, takes none of it.
    if (standingOf(source.network, block, now, weighs) == 0) {
      if (!isKnown(blocks_, block, now, weighs)) {
        strangerBlocks_.servedWhen = std::max(strangerBlocks_.servedWhen, now);
      }
      if (!isKnown(networks_, source.network, now, weighs)) markStrangerNetworkOf(block, now);
    }
    serve(blocks_, block, now);
    serve(networks_, source.network, now);
    serve(addresses_, source.address, now);
    for (Book* book : {&blocks_[block], &networks_[source.network]}) {
      if (book->underWay++ == 0) book->underWaySince = now;
    }
  }
  // The job served of that source is done, whatever came of it.
  void done(const Source& source) {
    for (auto [books, key] : {std::pair{&blocks_, blockOf(source.network)}, std::pair{&networks_, source.network}}) {
      if (const auto found = books->find(key); found != books->end() && found->second.underWay > 0) {
        --found->second.underWay;
      }
    }
  }
  // Work of that network held, such as a claim that its fight bore out, that weighed so much: for the minute the
  // network and its block hold turns of their own for work of up to twice that weight, as an owner's vouching does
  // (`TakingTurns::vouchFor`), unless work of them is found false within it. So what a crowd's cheap claims that hold
  // buy its blocks is a turn for claims as cheap, not for the costliest that any of them may send.
  void upheld(const Address& network, std::uint64_t weighed = 1, Clock::time_point now = Clock::now()) {
    if (network == Address{}) return;
    noteUpheld(blocks_, blockOf(network), weighed, now);
    noteUpheld(networks_, network, weighed, now);
  }
  // Work of that network was found false, such as a claim that its fight refuted: for the minute the network's work
  // goes after every other's, and its block's turn is a stranger's (see the class's comment).
  void refuted(const Address& network, Clock::time_point now = Clock::now()) {
    if (network == Address{}) return;
    noteRefuted(blocks_, blockOf(network), now);
    noteRefuted(networks_, network, now);
  }
  // Its work is dropped before it was served.
  void gone(const Source& source) {
    --blocks_[blockOf(source.network)].waiting;
    --networks_[source.network].waiting;
    --addresses_[source.address].waiting;
  }
  std::size_t remembered() const { return addresses_.size(); }
  // Where the source stands in the turns, the lower the sooner: when its network was served, then its address.
  std::pair<std::uint64_t, std::uint64_t> roundOf(const Source& source) const {
    return {servedAt(networks_, source.network), servedAt(addresses_, source.address)};
  }
  // Where a job that came then stands in the turns, the lower the sooner: it joins them as it comes, behind every job
  // that came before it, unless its block was served since, and then behind that; and so within its block by its
  // network, and within that by its address. So a source that a job brings to the turns, however new to them or long
  // forgotten, goes behind every source that had work waiting as it came, and never before a job that came before its
  // own, whatever was served last: what a crowd of ever more networks sends after a player's job stands behind it, and
  // each other block's work that waited as it came goes before it once at most, as once served, that block's next job
  // joins the turns anew, however many networks of the block had work waiting. Within one block its networks take
  // turns so, as the blocks do.
  // A block or network none of whose work held within the minute before the job came stands so by the strangers' turn,
  // where what is served of any such stranger moves it on; one whose work was found false within it, after the rest.
  // A block or network stands so by its own turn only for a job that what of it held covers (`upheld`).
  std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> roundFrom(const Source& source, Clock::time_point came,
                                                                    std::uint64_t weighs = 0) const {
    const auto servedWhen = [](const Books& books, const Address& key) {
      const auto found = books.find(key);
      return found == books.end() ? Clock::time_point{} : found->second.servedWhen;
    };
    const auto ticks = [&](Clock::time_point served) {
      return static_cast<std::uint64_t>(std::max(served, came).time_since_epoch().count());
    };
    const Address block = blockOf(source.network);
    const Clock::time_point blockServed =
        isKnown(blocks_, block, came, weighs) ? servedWhen(blocks_, block) : strangerBlocks_.servedWhen;
    const Clock::time_point networkServed = isKnown(networks_, source.network, came, weighs)
                                                ? servedWhen(networks_, source.network)
                                                : servedWhen(strangerNetworks_, block);
    return {standingOf(source.network, block, came, weighs) | ticks(blockServed), ticks(networkServed),
            ticks(servedWhen(addresses_, source.address))};
  }

 private:
  struct Upheld {
    std::uint64_t weighs = 0;
    Clock::time_point when{};
  };
  struct Book {
    std::uint64_t servedAt = 0;
    Clock::time_point servedWhen{};
    // What of it held within the minute, its heaviest work that held and its latest, and when work of it was last
    // found false.
    Upheld heaviestUpheld;
    Upheld latestUpheld;
    Clock::time_point refutedWhen{};
    int waiting = 0;
    int underWay = 0;  // Served and not yet done, since then.
    Clock::time_point underWaySince{};
  };
  using Books = std::map<Address, Book>;
  // Where a source stands (`kSourceStandingShift`): work of a network found false goes after all the rest, and that of
  // a block found false, from a network holding no turn of its own, after all but that.
  static constexpr std::uint64_t kOfANetworkFoundFalse = std::uint64_t{2} << kSourceStandingShift;
  static constexpr std::uint64_t kOfABlockFoundFalse = std::uint64_t{1} << kSourceStandingShift;
  static bool isWithinTheMinute(Clock::time_point when, Clock::time_point at) {
    return when != Clock::time_point{} && at - when < kKnownFor;
  }
  // Whether what held of it covers a job of that weight then, where it held after the other time.
  static bool covers(const Book& book, Clock::time_point at, std::uint64_t weighs, Clock::time_point after = {}) {
    return std::ranges::any_of(std::array{book.heaviestUpheld, book.latestUpheld}, [&](const Upheld& held) {
      return isWithinTheMinute(held.when, at) && held.when > after && weighs <= kHeldCovers * held.weighs;
    });
  }
  // Whether work of it was found false within the minute before then, and none that covers a job of that weight held
  // after it: so what held before buys nothing after a false claim, and what a crowd's cheap claims hold buys a
  // false claim of more nothing either.
  static bool isFoundFalse(const Books& books, const Address& key, Clock::time_point at, std::uint64_t weighs) {
    const auto found = books.find(key);
    return found != books.end() && isWithinTheMinute(found->second.refutedWhen, at) &&
           !covers(found->second, at, weighs, found->second.refutedWhen);
  }
  std::uint64_t standingOf(const Address& network, const Address& block, Clock::time_point at,
                           std::uint64_t weighs) const {
    if (isFoundFalse(networks_, network, at, weighs)) return kOfANetworkFoundFalse;
    return !isKnown(networks_, network, at, weighs) && isFoundFalse(blocks_, block, at, weighs) ? kOfABlockFoundFalse
                                                                                                : 0;
  }
  static void noteUpheld(Books& books, const Address& key, std::uint64_t weighed, Clock::time_point now) {
    Book& book = books[key];
    const Upheld held{std::max<std::uint64_t>(weighed, 1), now};
    book.latestUpheld = held;
    if (!isWithinTheMinute(book.heaviestUpheld.when, now) || held.weighs >= book.heaviestUpheld.weighs) {
      book.heaviestUpheld = held;
    }
    forgetPastRemembered(books, now);
  }
  static void noteRefuted(Books& books, const Address& key, Clock::time_point now) {
    Book& book = books[key];
    book.refutedWhen = std::max(book.refutedWhen, now);
    forgetPastRemembered(books, now);
  }
  static std::uint64_t servedAt(const Books& books, const Address& key) {
    const auto found = books.find(key);
    return found == books.end() ? 0 : found->second.servedAt;
  }
  // Whether work of the source that covers a job of that weight held within the minute before then, or work of it was
  // under way then, and it stands found false for none (`isFoundFalse`). Work under way holds a turn of its own for
  // what comes while it is, until what came of it is told, as a player's raid does beside the raids of others of its
  // network: so a crowd has a turn of its own for a block only for what it sends while work of it holds a thread, as
  // many blocks at most as there are threads, and none for what it sent before.
  static bool isKnown(const Books& books, const Address& key, Clock::time_point at, std::uint64_t weighs) {
    const auto found = books.find(key);
    if (found == books.end() || isFoundFalse(books, key, at, weighs)) return false;
    return (found->second.underWay > 0 && at >= found->second.underWaySince) || covers(found->second, at, weighs);
  }
  // Past what is remembered, those with nothing waiting whose minute has passed are forgotten first, and only where
  // that is not room enough all with nothing waiting, so a crowd of many sources makes a player's a stranger again
  // only where it brings more than so many within the minute.
  void serve(Books& books, const Address& key, Clock::time_point now) {
    Book& book = books[key];
    book.servedAt = turns_;
    book.servedWhen = std::max(book.servedWhen, now);
    --book.waiting;
    forgetPastRemembered(books, now);
  }
  void markStrangerNetworkOf(const Address& block, Clock::time_point now) {
    Book& book = strangerNetworks_[block];
    book.servedWhen = std::max(book.servedWhen, now);
    forgetPastRemembered(strangerNetworks_, now);
  }
  static void forgetPastRemembered(Books& books, Clock::time_point now) {
    if (books.size() <= kRemembered) return;
    std::erase_if(books, [&](const auto& kept) {
      const Book& book = kept.second;
      return book.waiting <= 0 && book.underWay <= 0 && !isWithinTheMinute(book.servedWhen, now) &&
             !isWithinTheMinute(book.latestUpheld.when, now) && !isWithinTheMinute(book.refutedWhen, now);
    });
    if (books.size() > kRemembered) {
      std::erase_if(books, [](const auto& kept) { return kept.second.waiting <= 0 && kept.second.underWay <= 0; });
    }
  }

  Books blocks_;
  Books networks_;
  Books addresses_;
  // The strangers' turns: that of the blocks, and within each block that of its networks.
  Book strangerBlocks_;
  Books strangerNetworks_;
  std::uint64_t turns_ = 0;
};

template <class Work, class Done>
class WorkThreads {
 public:
  // The steps under which a job's wait for a thread, and its work, are counted.
  struct Timed {
    Step waiting;
    Step working;
    std::optional<Step> vouchedWaiting;       // The wait of the work of those vouched for, again.
    std::optional<Step> goodStandingWaiting;  // The wait and the work of what is in good standing, again.
    std::optional<Step> goodStandingWorking;
    // The time of the work in which its thread did not run, all of it and of what is in good standing: what the work
    // waited for the machine's cores, which the rest of the machine shares, and not for anything of the work's own.
    std::optional<Step> offCpu;
    std::optional<Step> goodStandingOffCpu;
    std::optional<Step> sharedWorking;  // The work that held a thread shared with other pools, again.
    // The wait and the work of the account that a measure marks, again (see `isMarked`).
    std::optional<Step> markedWaiting;
    std::optional<Step> markedWorking;
    std::optional<Step> markedOffCpu;
    std::optional<Step> lent;        // The work that was lent a thread (see `lendTo`), again.
    std::optional<Step> markedLent;  // What the marked account's work lent its thread for, which its own leaves out.
  };
  // Threads that the pool shares with others, and how many of them it keeps for its urgent work and work in good
  // standing.
  struct Sharing {
    BusyThreads* threads = nullptr;
    int kept = 1;
  };

  // `doWork` runs on the threads, and must tell what goes wrong in what it returns rather than throw. Where some are
  // kept for urgent work and work in good standing (see `TakingTurns`), the rest of the work holds the others at most,
  // one at least, however much of it waits: work in good standing then waits for a thread only behind urgent work and
  // work in good standing, never behind the rest's, each of which holds its thread to its end. Where the threads are
  // shared with other pools, only so many are busy at once as they let (see `BusyThreads`).
  WorkThreads(int threads, std::function<Done(Work&)> doWork, std::optional<Timed> timed = {},
              int keptForGoodStanding = 0, Sharing sharing = {})
      : doWork_(std::move(doWork)),
        timed_(timed),
        mostForTheRest_(std::max(threads - std::max(keptForGoodStanding, 0), 1)),
        busy_(sharing.threads ? *sharing.threads : own_.emplace(threads)),
        pool_(busy_.join(sharing.threads ? sharing.kept : 0)) {
    for (int thread = 0; thread < threads; ++thread) threads_.emplace_back([this] { work(); });
  }
  WorkThreads(const WorkThreads&) = delete;
  ~WorkThreads() {
    {
      const std::scoped_lock lock(busy_.mutex());
      isEnding_ = true;
      busy_.leave(pool_);
    }
    busy_.changed().notify_all();
    threads_.clear();
  }

  // The key names the work, such as the connection that waits for it, and comes back with what is done. The work goes
  // in turns by the source that it comes from (`SourceTurns`), and within a source urgent work goes before the rest,
  // and each is taken in turns by whose it is, such as an account, charged with the time that its work took the
  // threads: one who posts costly work, or urgent work again and again, keeps nobody whose work has cost less waiting
  // behind it, however many do as it does. Among those who have cost as much, work that goes ahead is taken first.
  // A thread that the pool keeps takes first the work of the lowest `keptRank`, and the sources' turns only among
  // equals; a shared one takes every other job so, and the others in the sources' turns alone, so that no rank waits
  // on another for ever. What the work weighs tells what vouching it stands on (`TakingTurns::push`), and when it came,
  // where that was before it was posted, where it stands among what came before and after it.
  void post(std::uint64_t key, Work work, bool isUrgent = false, const std::string& whose = {}, bool goesAhead = false,
            const Source& source = {}, std::uint64_t keptRank = 0, std::uint64_t weighs = 0,
            std::optional<std::chrono::steady_clock::time_point> came = {}) {
    post(Posting{key, std::move(work), isUrgent, whose, goesAhead, source, keptRank, weighs, came});
  }
  // What `post` is told of a job, to post it now or later.
  struct Posting {
    std::uint64_t key = 0;
    Work work;
    bool isUrgent = false;
    std::string whose;
    bool goesAhead = false;
    Source source;
    std::uint64_t keptRank = 0;
    std::uint64_t weighs = 0;
    std::optional<std::chrono::steady_clock::time_point> came;
  };
  void post(Posting posting) {
    {
      const std::scoped_lock lock(busy_.mutex());
      push(std::move(posting));
    }
    ++pending_;
    busy_.changed().notify_all();
  }
  // Posts them all under one hold of the lock and one wakeup of the threads, which a post of each would take again
  // and again: so a caller that begins many jobs at once, such as the connections' loop, waits for the threads once.
  template <class Postings>
  void postAll(Postings&& postings) {
    if (std::empty(postings)) return;
    {
      const std::scoped_lock lock(busy_.mutex());
      for (auto&& posting : postings) push(std::move(static_cast<Posting&>(posting)));
    }
    pending_ += static_cast<int>(std::size(postings));
    busy_.changed().notify_all();
  }
  // For tests: where a job stands in the pool's order as a thread takes it. Jobs are counted as they are posted, from
  // one; `postsBefore` is how many had been posted when it was taken, so a job taken after another was posted, and
  // thus chosen with it in view, has `postsBefore` at least the other's `posted`.
  struct TakenAt {
    std::uint64_t posted = 0;
    std::uint64_t postsBefore = 0;
  };
  using Observer = std::function<void(const Work&, const std::string& whose, TakenAt)>;
  // Told of each job as a thread takes it, under the pool's lock, so in the order of taking: it must be quick, and
  // must neither post nor wait for the pool. Set before anything is posted.
  void observeTaking(Observer observer) {
    const std::scoped_lock lock(busy_.mutex());
    observer_ = std::move(observer);
  }
  // Charges whose it is beside what its work took the threads, in the same unit, microseconds of a thread.
  void charge(const std::string& whose, std::uint64_t cost) {
    const std::scoped_lock lock(busy_.mutex());
    rest_.charge(whose, cost);
  }
  // Of a source of that network, whose work then holds a turn of its own (`SourceTurns::upheld`).
  void vouchFor(const std::string& whose, std::uint64_t weighed = 1, const Address& network = {}) {
    {
      const std::scoped_lock lock(busy_.mutex());
      const auto now = std::chrono::steady_clock::now();
      rest_.vouchFor(whose, now, weighed);
      sources_.upheld(network, weighed, now);
    }
    busy_.changed().notify_all();  // Its work may now take the thread kept for good standing.
  }
  // Of a source of that network (`TakingTurns::findFalse`), whose work then goes after the rest of its rank's
  // (`SourceTurns::refuted`).
  void findFalse(const std::string& whose, const Address& network = {}) {
    const std::scoped_lock lock(busy_.mutex());
    const auto now = std::chrono::steady_clock::now();
    rest_.findFalse(whose, now, network);
    sources_.refuted(network, now);
  }
  // The books of what each owner cost, of its urgent work and of the rest, and of its refuted work, within so many
  // bytes each (`TakingTurns::holdBooksWithin`). Before anything is posted.
  void holdBooksWithin(std::size_t chargedBytes, std::size_t falsifiedBytes) {
    const std::scoped_lock lock(busy_.mutex());
    urgent_.holdBooksWithin(chargedBytes, falsifiedBytes);
    rest_.holdBooksWithin(chargedBytes, falsifiedBytes);
  }
  // Forgets the work of that key that no thread has taken yet, as that of a connection that has ended: it is never
  // done, and nothing comes back of it. Tells whether there was such work.
  bool drop(std::uint64_t key) {
    std::size_t dropped = 0;
    {
      const std::scoped_lock lock(busy_.mutex());
      const auto isKeys = [&](const Posted& job) {
        if (job.key != key) return false;
        sources_.gone(job.source);
        return true;
      };
      dropped = urgent_.eraseIf(isKeys);
      dropped += rest_.eraseIf([&](const Posted& job) {
        if (!isKeys(job)) return false;
        waitsOfWeight(job.weighs, -1);
        return true;
      });
    }
    pending_ -= static_cast<int>(dropped);
    if (dropped > 0) busy_.changed().notify_all();  // What waits for a shared thread may be gone.
    return dropped > 0;
  }
  // What is done, in the order of finishing.
  std::vector<std::pair<std::uint64_t, Done>> takeDone() {
    wake_.clear();
    const std::scoped_lock lock(busy_.mutex());
    pending_ -= static_cast<int>(done_.size());
    return std::exchange(done_, {});
  }
  // Posted and not yet taken.
  int pending() const { return pending_; }

  // Called from within a job's work on one of the pool's threads, in a pause of it: of the jobs in good standing that
  // `lends` lets through, given the waiting work and what it weighs, the lightest (`TakingTurns::takeLightestBeside`)
  // is done here and now, as if a thread had come free and taken it, and the work that lent its thread goes on after
  // it, its own time counted without it. So a costly job under way keeps no lighter job waiting for it to end, and the
  // turns' own takes stay as they were. Where the work goes by rank before its sources (`rankBeforeSources`), of the
  // lightest the one whose place in the sources' turns comes first, as it joined them (`SourceTurns::roundFrom`), and
  // among those the first to come. Work that was lent a thread lends it to none. What the lent work took.
  template <class Lends>
  std::chrono::steady_clock::duration lendTo(const Lends& lends) {
    if (lent_.isLent) return {};
    std::optional<Taken> taken;
    {
      const std::scoped_lock lock(busy_.mutex());
      if (isEnding_) return {};
      const auto now = std::chrono::steady_clock::now();
      const auto roundOf = [&](const Posted& job) {
        return ranksBeforeSources_ ? sources_.roundFrom(job.source, job.came, job.weighs)
                                   : typename TakingTurns<Posted>::Round{};
      };
      auto rest = rest_.takeLightestBeside(
          now, [&](const Posted& job) { return lends(job.work, job.weighs); }, roundOf);
      if (!rest) return {};
      sources_.served(rest->job.source, now, rest->job.weighs);
      waitsOfWeight(rest->job.weighs, -1);
      const bool isVouched = rest_.isVouchedFor(rest->whose, now);
      taken = Taken{std::move(rest->whose), std::move(rest->job), false, isVouched, false};
      if (observer_) observer_(taken->job.work, taken->whose, {taken->job.posted, posted_});
    }
    const auto start = std::chrono::steady_clock::now();
    const auto ranBefore = threadCpuTime();
    lent_.isLent = true;
    finish(*taken, doTimed(*taken));
    lent_.isLent = false;
    const auto took = std::chrono::steady_clock::now() - start;
    if (timed_ && timed_->lent) addStep(*timed_->lent, took);
    lent_.took += took;
    lent_.ran += threadCpuTime() - ranBefore;
    return took;
  }
  // The doubling of the lightest job that waits, not urgent, whatever its standing; past every weight where none
  // waits. Read without the lock, so that work under way may look often whether it could lend its thread.
  int lightestWaiting() const { return lightestWaiting_.load(std::memory_order_relaxed); }
  // Readable while something is done and not taken.
  int wakeDescriptor() const { return wake_.descriptor(); }

 protected:
  // Whether the work under way on this thread was lent it.
  static bool isLentNow() { return lent_.isLent; }
  // For work whose owners are vouched for: a first raid ranks apart from the rest (`TakingTurns::rankFirstWorkApart`).
  void rankFirstWorkApart() {
    const std::scoped_lock lock(busy_.mutex());
    rest_.rankFirstWorkApart();
  }
  // For work in good standing that a crowd may send at once from many sources: every other take of a rank in good
  // standing goes to the job that came last (`TakingTurns::takeNewestApart`), the others by the sources' turns.
  void takeNewestApart() {
    const std::scoped_lock lock(busy_.mutex());
    rest_.takeNewestApart();
  }
  // For work whose owners' standing says more than where it comes from: the work that is not urgent goes by its
  // owner's rank first (`TakingTurns`), and only within a rank by the sources' turns, before what each owner has cost.
  // So a crowd of any number of owners from one source, or from every address of one network, takes that source's
  // turn among those of its rank and no more, while an owner whose work was vouched for still goes before every
  // source's work that nothing vouched for.
  void rankBeforeSources() {
    const std::scoped_lock lock(busy_.mutex());
    ranksBeforeSources_ = true;
  }

 private:
  struct Posted {
    std::uint64_t key;
    Work work;
    std::chrono::steady_clock::time_point postedAt;
    Source source;
    std::uint64_t keptRank = 0;
    std::uint64_t posted = 0;                      // Its count among the pool's posts.
    std::chrono::steady_clock::time_point came{};  // When what asked for it came, or else when it was posted.
    std::uint64_t weighs = 0;
  };
  // A job that a thread has taken, and what it holds.
  struct Taken {
    std::string whose;
    Posted job;
    bool isUrgent = false;
    bool isVouched = false;
    bool isOfTheRest = false;  // Neither urgent nor in good standing.
    bool isShared = false;     // It holds a shared thread, not one that the pool keeps.
  };

  void work() {
    for (;;) {
      std::optional<Taken> taken;
      {
        std::unique_lock lock(busy_.mutex());
        // A standing lapses with its minute, which nothing tells of.
        while (!isEnding_ && !(taken = take())) busy_.changed().wait_for(lock, kLookAgainEvery);
        if (isEnding_) return;
      }
      busy_.changed().notify_all();  // Another pool may wait for a shared thread now, or no longer.
      finish(*taken, doTimed(*taken));
    }
  }

  // Does the job and counts its wait and its work, less what the work lent its thread for.
  std::pair<Done, std::chrono::steady_clock::duration> doTimed(Taken& job) {
    const Lent outer = std::exchange(lent_, Lent{.isLent = lent_.isLent});
    const auto start = std::chrono::steady_clock::now();
    const auto ranBefore = timed_ ? threadCpuTime() : std::chrono::nanoseconds{};
    Done done = doWork_(job.job.work);
    const auto took = std::chrono::steady_clock::now() - start - lent_.took;
    if (timed_) {
      const auto ran =
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(threadCpuTime() - ranBefore - lent_.ran);
      const auto offCpu = std::max(took - ran, std::chrono::steady_clock::duration::zero());
      const bool isInGoodStanding = !job.isUrgent && !job.isOfTheRest;
      const auto waited = start - job.job.postedAt;
      if (timed_->offCpu) addStep(*timed_->offCpu, offCpu);
      if (isInGoodStanding && timed_->goodStandingOffCpu) addStep(*timed_->goodStandingOffCpu, offCpu);
      addStep(timed_->waiting, waited);
      addStep(timed_->working, took);
      if (job.isVouched && timed_->vouchedWaiting) addStep(*timed_->vouchedWaiting, waited);
      if (isInGoodStanding && timed_->goodStandingWaiting) addStep(*timed_->goodStandingWaiting, waited);
      if (isInGoodStanding && timed_->goodStandingWorking) addStep(*timed_->goodStandingWorking, took);
      if (job.isShared && timed_->sharedWorking) addStep(*timed_->sharedWorking, took);
      if (timed_->markedWaiting && isMarked(job.whose)) {
        addStep(*timed_->markedWaiting, waited);
        if (timed_->markedWorking) addStep(*timed_->markedWorking, took);
        if (timed_->markedOffCpu) addStep(*timed_->markedOffCpu, offCpu);
        if (timed_->markedLent) addStep(*timed_->markedLent, lent_.took);
      }
    }
    lent_ = outer;
    return {std::move(done), took};
  }

  // Charges the job's owner with what its work took the threads, hands what is done to the loop, and gives its
  // thread back, unless it was lent one.
  void finish(Taken& job, std::pair<Done, std::chrono::steady_clock::duration> done) {
    {
      const std::scoped_lock lock(busy_.mutex());
      (job.isUrgent ? urgent_ : rest_)
          .charge(job.whose, static_cast<std::uint64_t>(
                                 std::chrono::duration_cast<std::chrono::microseconds>(done.second).count()));
      done_.emplace_back(job.job.key, std::move(done.first));
      sources_.done(job.job.source);
      if (!lent_.isLent) {
        restHeld_ -= job.isOfTheRest ? 1 : 0;
        busy_.giveBack(pool_, job.isShared);
      }
    }
    if (!lent_.isLent) busy_.changed().notify_all();  // Another may take work now, of this pool or another.
    wake_.set();
  }

  // Under the lock: so many more, or fewer, jobs of that weight wait.
  void waitsOfWeight(std::uint64_t weighs, int more) {
    const int weight = static_cast<int>(std::bit_width(weighs));
    if ((waitingWeights_[weight] += more) <= 0) waitingWeights_.erase(weight);
    lightestWaiting_.store(waitingWeights_.empty() ? kNoWeight : waitingWeights_.begin()->first,
                           std::memory_order_relaxed);
  }

  static constexpr std::chrono::seconds kLookAgainEvery{1};
  static constexpr int kNoWeight = std::numeric_limits<std::uint64_t>::digits + 1;

  // What the work under way on this thread has lent its thread for, and whether it was lent the thread itself.
  struct Lent {
    bool isLent = false;
    std::chrono::steady_clock::duration took{};
    std::chrono::nanoseconds ran{};
  };
  static inline thread_local Lent lent_;

  // Under the lock.
  void push(Posting&& posting) {
    const auto now = std::chrono::steady_clock::now();
    (posting.isUrgent ? urgent_ : rest_)
        .push(posting.whose,
              {posting.key, std::move(posting.work), now, posting.source, posting.keptRank, ++posted_,
               posting.came.value_or(now), posting.weighs},
              posting.goesAhead, posting.weighs, posting.came);
    sources_.waits(posting.source);
    if (!posting.isUrgent) waitsOfWeight(posting.weighs, 1);
  }

  // Under the lock: the job that a thread of this pool takes next, if it may take any now. Work that the pool keeps a
  // thread for takes one of those or a shared one; the rest takes only a shared one, and so many of them at most.
  std::optional<Taken> take() {
    const auto now = std::chrono::steady_clock::now();
    const bool hasKeptRoom = busy_.hasKeptRoom(pool_);
    const bool hasSharedRoom = busy_.hasSharedRoom(pool_);
    const bool takesTheRest = hasSharedRoom && restHeld_ < mostForTheRest_;
    std::optional<Taken> taken;
    if (hasKeptRoom || hasSharedRoom) taken = next(now, takesTheRest, hasKeptRoom || isSharedRanked_);
    if (!taken) {
      const bool waitsForKept = !hasKeptRoom && (!urgent_.empty() || rest_.hasGoodStanding(now));
      const bool waitsForRest = restHeld_ < mostForTheRest_ && !rest_.empty();
      busy_.waitsForShared(pool_, !hasSharedRoom && (waitsForKept || waitsForRest));
      return taken;
    }
    taken->isShared = taken->isOfTheRest || !hasKeptRoom;
    if (taken->isShared) isSharedRanked_ = !isSharedRanked_;
    busy_.take(pool_, taken->isShared);
    restHeld_ += taken->isOfTheRest ? 1 : 0;
    if (observer_) observer_(taken->job.work, taken->whose, {taken->job.posted, posted_});
    return taken;
  }

  // Under the lock: of the sources whose work may be taken, the one whose turn it is gives its next job, urgent work
  // first; for a kept thread, of the lowest rank that waits.
  std::optional<Taken> next(std::chrono::steady_clock::time_point now, bool takesTheRest, bool isKept) {
    if (ranksBeforeSources_ && urgent_.empty()) return nextByRank(now, takesTheRest);
    std::optional<Source> turn;
    std::uint64_t rank = 0;
    const auto consider = [&](const Posted& job) {
      const std::uint64_t its = isKept ? job.keptRank : 0;
      if (!turn || its < rank || (its == rank && sources_.isBefore(job.source, *turn))) {
        turn = job.source;
        rank = its;
      }
    };
    urgent_.forEachNext(now, false, consider);
    rest_.forEachNext(now, !takesTheRest, consider);
    if (!turn) return std::nullopt;
    const auto ofTurn = [&](const Posted& job) { return job.source == *turn && (!isKept || job.keptRank == rank); };
    std::optional<Taken> taken;
    if (auto urgent = urgent_.takeAmong(now, false, ofTurn)) {
      taken = Taken{std::move(urgent->whose), std::move(urgent->job), true};
    } else if (auto rest = rest_.takeAmong(now, !takesTheRest, ofTurn)) {
      waitsOfWeight(rest->job.weighs, -1);
      const bool isVouched = rest_.isVouchedFor(rest->whose, now);
      taken = Taken{std::move(rest->whose), std::move(rest->job), false, isVouched, !rest->inGoodStanding};
    }
    sources_.served(*turn);
    return taken;
  }

  // Under the lock: of the work that may be taken, the next by its owner's rank, and within a rank by the sources'
  // turns, which each job joins as it comes (`SourceTurns::roundFrom`): so no crowd of networks new to the turns, or
  // forgotten by them, goes before what waited as it came.
  std::optional<Taken> nextByRank(std::chrono::steady_clock::time_point now, bool takesTheRest) {
    const auto roundOf = [this](const Posted& job) { return sources_.roundFrom(job.source, job.came, job.weighs); };
    auto rest = rest_.takeAmong(
        now, !takesTheRest, [](const Posted&) { return true; }, roundOf);
    if (!rest) return std::nullopt;
    sources_.served(rest->job.source, now, rest->job.weighs);
    waitsOfWeight(rest->job.weighs, -1);
    const bool isVouched = rest_.isVouchedFor(rest->whose, now);
    return Taken{std::move(rest->whose), std::move(rest->job), false, isVouched, !rest->inGoodStanding};
  }

  Wakeup wake_;
  std::function<Done(Work&)> doWork_;
  const std::optional<Timed> timed_;
  const int mostForTheRest_;
  std::optional<BusyThreads> own_;  // Where the pool shares its threads with none.
  BusyThreads& busy_;
  const int pool_;
  // Under the lock of the threads.
  TakingTurns<Posted> urgent_;
  TakingTurns<Posted> rest_;
  SourceTurns sources_;
  std::vector<std::pair<std::uint64_t, Done>> done_;
  std::map<int, int> waitingWeights_;  // How many of the rest wait of each weight, by its doubling.
  std::atomic<int> lightestWaiting_ = kNoWeight;
  bool isEnding_ = false;
  int restHeld_ = 0;          // Threads that hold work not in good standing.
  std::uint64_t posted_ = 0;  // Jobs posted so far.
  Observer observer_;
  bool isSharedRanked_ = false;  // Whether the next job on a shared thread goes by its rank.
  bool ranksBeforeSources_ = false;
  int pending_ = 0;  // Only on the loop's thread.
  std::vector<std::jthread> threads_;
};

}  // namespace stockade::server
