// Work that waits by whose it is, taken in turns by what each has cost of late: next is the work of whoever, among
// those waiting, has been charged least within the last minute, and among equals what goes ahead, then what came
// first. What a job cost is
// charged to its owner once it is done, so one who posts work that costs much, or work again and again, goes behind
// everyone who has cost less, however many others post as it does. Those whose vouching within the last minute covers
// their job go before all others, those whom it covers twice over first, and in the same order among themselves: a
// crowd of owners who have never been vouched for, each of whom has cost little, keeps none who has waiting behind
// it. A vouching is for so much work, and vouches for a job of at most twice what vouched for its owner within the
// minute: a job that weighs more takes turns as one of an owner never vouched for, and one that weighs more than what
// vouched, but within its twice, takes turns among those too, though in good standing, so that a crowd each of which
// had one small job vouched for cannot put a costlier one before an owner whose work of its own size was vouched for
// again and again, and whose many jobs have cost more than each of theirs, nor before one new to the turns, who has
// cost less. Where the taker says where each job comes from (`takeAmong`), that counts among jobs of one rank before
// what each owner has cost, so that owners of one source, however many and however little each has cost, take that
// source's turn and then wait for those of others of their rank. Where the turns take the newest apart
// (`takeNewestApart`), every other take goes instead, among the jobs of a rank in good standing, to the newest job:
// of every weight on one such take, and on the next of the next weight, by its doubling, after the weight that such a
// take went to last: so what a crowd posted before a player's job, of any weight, spread over however many weights
// and sources, puts three jobs at most before it on those takes, and what it posts while the player's waits goes
// before it there; where the sources' turns are joined as each job comes (`SourceTurns::roundFrom`), nothing posted
// after the player's goes before it on the takes between, so that neither alone puts more than a few jobs before it
// (see `takeNewestApart`). Work in good standing is told
// apart, so that threads may keep one of their number for it: that of an owner whose work has not been found false
// within the last minute, and which its owner's vouching stands for, or, of an owner never vouched for, a job that goes
// ahead.
#pragma once

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "server/net/allowance.h"
#include "server/net/refuted_claims.h"

namespace stockade::server {

// Where a job's source stands before any turn of it counts, held in the top bits of the first place of its round
// (`TakingTurns::Round`), above every clock's reading: the higher, the later on every take, the newest's too.
inline constexpr int kSourceStandingShift = 62;

template <class Job>
class TakingTurns {
 public:
  using Clock = Allowance::Clock;
  // What taking a job charges its owner before its cost is known, so that work whose cost nobody tells still takes
  // turns, by how often each was served.
  static constexpr std::size_t kLeastCost = 1;
  // How far back what each has cost counts.
  static constexpr std::chrono::minutes kMemory{1};
  // A vouching stands for jobs of up to so many times what vouched, as an honest owner's next battle may last longer
  // than its last.
  static constexpr std::uint64_t kVouchedFor = 2;
  // What the books of what each has cost and of its refuted work may hold: a minute's hashes at the server's cost, one
  // record of each account's, and the refuted claims of some 1,800 accounts, by name.
  static constexpr std::size_t kChargedBytes = 384 * 1024;
  static constexpr std::size_t kFalsifiedBytes = 256 * 1024;

  // A job that goes ahead goes before those of others who have cost as much, whenever they came. What it weighs, in
  // the unit of `vouchFor`, tells what vouching it stands on; nothing is vouched for by any.
  // It came when it is pushed, or, where that is told, when what asked for it came: among jobs, the one that came last
  // is the newest, whichever was pushed last.
  void push(const std::string& whose, Job job, bool goesAhead = false, std::uint64_t weighs = 0,
            std::optional<Clock::time_point> came = {}) {
    const auto now = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
    const std::uint64_t arrival =
        came ? static_cast<std::uint64_t>(came->time_since_epoch().count()) : std::max(now, lastArrival_ + 1);
    lastArrival_ = std::max(lastArrival_, arrival);
    turns_[whose].push_back({{!goesAhead, arrival, weighs}, std::move(job)});
    ++waiting_;
  }
  // What a job taken from the owner cost, in any unit, as long as every owner is charged in the same one.
  void charge(const std::string& whose, std::size_t cost, Clock::time_point now = Clock::now()) {
    charged_.spend(whose, cost, now);
  }
  // Such as one whose work has shown itself honest, for a job that weighed so much; it counts for the last minute.
  void vouchFor(const std::string& whose, Clock::time_point now = Clock::now(), std::uint64_t weighed = 1) {
    vouched_.spend(whose, static_cast<std::size_t>(std::max<std::uint64_t>(weighed, 1)), now);
  }
  // Whether what vouched for an owner within the minute, so much, vouches for a job that weighs this.
  static bool vouches(std::size_t vouched, std::uint64_t weighs) {
    return vouched > 0 && weighs <= kVouchedFor * static_cast<std::uint64_t>(vouched);
  }
  bool isVouchedFor(const std::string& whose, Clock::time_point now = Clock::now()) {
    return vouched_.spent(whose, now) > 0;
  }
  // Such as one whose claim its work refuted, of a source of that network; it counts for the last minute, and what
  // vouched for the owner before counts no more: should the book let go of it early (`RefutedClaims`), it stands as
  // one never vouched for. Only an owner found false so is taken as found false.
  void findFalse(const std::string& whose, Clock::time_point now = Clock::now(),
                 const RefutedClaims::Network& network = {}) {
    falsified_.find(whose, network, now);
    vouched_.forget(whose);
  }
  // The owners found false within the minute that its book holds, and those let go of before their minute.
  std::size_t foundFalse() const { return falsified_.accounts(); }
  std::size_t foundFalseForgottenEarly() const { return falsified_.forgottenEarly(); }
  // Whether any job that waits is in good standing.
  bool hasGoodStanding(Clock::time_point now = Clock::now()) {
    return std::ranges::any_of(turns_, [&](const auto& turn) {
      return !turn.second.empty() && isInGoodStanding(turn.first, turn.second.front().first, now);
    });
  }
  // For work whose owners are vouched for: a first raid then ranks apart (see `rankOf`).
  void rankFirstWorkApart() { ranksFirstWorkApart_ = true; }
  // Every other take, among the jobs of a rank in good standing (work that a vouching covers, and first raids), goes
  // to the job that came last, whatever its source's turn or what its owner has cost: on one such take of every
  // weight, and on the next of the weights that wait in turn, by their doublings, the next heavier after the one that
  // such a take went to last and from the heaviest round to the lightest; the takes between go by the sources' turns
  // as before. The newest of every weight is the player's own job until something is sent after it, so a crowd that
  // spreads what it sent before over every doubling stands before it on one newest's take at most, where on the
  // weights' round it would have one for each doubling. The sources' turns give
  // each source an equal share of the takes of its rank, so a crowd spread over many networks takes a share for each of
  // them, and a player waits there for a job of each of its networks that had work waiting as the player's came. On the
  // newest's takes a job waits for none of what came before it, and of what came after it while it waited, from any
  // source, for one job at most of each other weight of its rank, lighter or heavier, on each round of the weights, and
  // for those of its own weight: however many networks, accounts or claims a crowd has sent before it, and whatever
  // they weigh, they wait for the sources' takes. What a job weighs counts what its work may cost at its most (such as
  // every start that a refuted claim's fight may try), so weights of one doubling cost alike, and the doublings that
  // jobs of one kind can take are few. To stand before it on those takes a crowd must send its claims after it, as long
  // as it waits, each in good standing; and where the sources' turns are joined as each job comes
  // (`SourceTurns::roundFrom`), a job sent after it, from however many networks new to the turns, stands behind it on
  // the takes between, which go to it once every source that had work waiting as it came has had one job taken. So what
  // a crowd sends only before it, or only after it, puts a few jobs before it: the newest's takes pass over what came
  // before, the sources' turns what came after. Where a crowd sends both, the player waits for one job of each network
  // that had work waiting as it came, and for what came after it on the newest's takes meanwhile; jobs alike in rank
  // and weight are told apart by nothing else, so no order keeps the worst of that wait to a few jobs. Neither kind of
  // take waits on the other for ever: the jobs that the newest's takes pass over go by the sources' turns on the
  // others.
  void takeNewestApart() { takesNewestApart_ = true; }
  bool empty() const { return waiting_ == 0; }
  std::size_t size() const { return waiting_; }

  // Those whose places in the turns are kept: one whose work is all done, or dropped, is forgotten at once, as what it
  // has cost, its vouching and its refuted work are kept by their own books, over their minute.
  std::size_t remembered() const { return turns_.size(); }
  // What those books take of the heap, by their own count, and the most that they may.
  std::size_t booksBytes() const { return charged_.heldBytes() + vouched_.heldBytes() + falsified_.heldBytes(); }
  static constexpr std::size_t kMostBooksBytes = kChargedBytes + Allowance::kMostBytes + kFalsifiedBytes;
  // Where few owners can have work taken within the minute, as of fights, the books of what each cost and of refuted
  // work may be given less. Before any work is pushed.
  void holdBooksWithin(std::size_t chargedBytes, std::size_t falsifiedBytes) {
    charged_ = Allowance{0, kMemory, Allowance::Forgotten::kAsTheMostForgotten, chargedBytes};
    falsified_ = RefutedClaims{falsifiedBytes};
  }

  // Forgets the jobs that wait and match, and tells how many it forgot.
  template <class Matches>
  std::size_t eraseIf(Matches matches) {
    std::size_t erased = 0;
    for (auto turn = turns_.begin(); turn != turns_.end();) {
      erased += std::erase_if(turn->second, [&](const auto& job) { return matches(job.second); });
      turn = turn->second.empty() ? turns_.erase(turn) : std::next(turn);
    }
    waiting_ -= erased;
    return erased;
  }

  // Only when not empty.
  Job pop(Clock::time_point now = Clock::now()) { return take(now).job; }
  // The job, and whose it is, to be charged.
  std::pair<std::string, Job> popWithOwner(Clock::time_point now = Clock::now()) {
    Taken taken = take(now);
    return {std::move(taken.whose), std::move(taken.job)};
  }

  struct Taken {
    std::string whose;
    Job job;
    bool inGoodStanding = false;
  };
  // The next job, or the next in good standing only while one waits.
  Taken take(Clock::time_point now = Clock::now(), bool inGoodStandingOnly = false) {
    return *takeAmong(now, inGoodStandingOnly, [](const Job&) { return true; });
  }
  // Where a job stands among others of its rank by where it comes from, the lower the sooner: such as how lately its
  // source was served, so that the owners of one source take turns with those of another before what each has cost
  // counts.
  using Round = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;
  // The next of the jobs that `among` lets through, judged by each owner's next job, as where it comes from; nothing
  // where none waits. Among jobs of one rank, what `roundOf` tells of a job counts before what its owner has cost.
  template <class Among, class RoundOf = Round (*)(const Job&)>
  std::optional<Taken> takeAmong(
      Clock::time_point now, bool inGoodStandingOnly, const Among& among,
      const RoundOf& roundOf = [](const Job&) { return Round{}; }) {
    auto next = turns_.end();
    Order nextOrder;
    const auto keyOf = [&](Rank rank) { return isFirstsTurn_ ? standingOf(rank) : static_cast<std::uint8_t>(rank); };
    // Where first work ranks apart, the first raids' takes are the newest's, so that every standing has them: a raid
    // that its first one vouched for once, beside a crowd covered twice over, goes on them among all that a vouching
    // covers, as it would not on the others' takes, where its rank comes after theirs.
    const bool isNewestsTake = takesNewestApart_ && (ranksFirstWorkApart_ ? isFirstsTurn_ : isNewestsTake_);
    bool isTakenNewest = false;
    for (auto turn = turns_.begin(); turn != turns_.end(); ++turn) {
      if (!isCandidate(*turn, now, inGoodStandingOnly) || !among(turn->second.front().second)) continue;
      const Place& place = turn->second.front().first;
      const Rank rank = rankOf(turn->first, place, now);
      // On the newest's take, of a rank in good standing, the weight next after the last one taken so, and then the
      // later its arrival, the sooner.
      // Where its source stands counts there first, so that what a source found false sends after a job goes after it
      // on those takes too.
      const bool takesNewest = isNewestsTake && rank <= kFirst;
      const Round sourced = roundOf(turn->second.front().second);
      const Round round = takesNewest
                              ? Round{std::get<0>(sourced) >> kSourceStandingShift,
                                      isNewestOfAllsTake_ ? 0 : weightsAfter(std::get<2>(place)), ~std::get<1>(place)}
                              : sourced;
      const Order order{keyOf(rank), round, charged_.spent(turn->first, now), place};
      if (next == turns_.end() || order < nextOrder) {
        next = turn;
        nextOrder = order;
        isTakenNewest = takesNewest;
      }
    }
    if (next == turns_.end()) return std::nullopt;
    Taken taken{next->first, std::move(next->second.front().second),
                isInGoodStanding(next->first, next->second.front().first, now)};
    if (isTakenNewest && !isNewestOfAllsTake_) newestsWeight_ = weightOf(std::get<2>(next->second.front().first));
    if (isTakenNewest) isNewestOfAllsTake_ = !isNewestOfAllsTake_;
    next->second.pop_front();
    charged_.spend(next->first, kLeastCost, now);
    if (ranksFirstWorkApart_) isFirstsTurn_ = !isFirstsTurn_;
    if (takesNewestApart_) isNewestsTake_ = !isNewestsTake_;
    --waiting_;
    if (next->second.empty()) turns_.erase(next);
    return taken;
  }
  // Of the jobs in good standing that `among` lets through, the lightest by its doubling, and among those the one that
  // came first, on a take beside the turns' own, such as where work under way lends its thread: the turns' next takes
  // stay as they were, so that taking beside them again and again takes from nobody the newest's or the first raids'
  // turn. So a light job that waits beside heavier ones, whatever their sources and however many came after it, is
  // the next lent a thread but for those lighter than it by a doubling or of its doubling that came before it; what
  // comes after it of its own weight waits behind it, as what a crowd sends after a player's job costs it nothing here.
  // Where the taker tells where each job comes from (`roundOf`), that counts within a doubling before when it came:
  // where the sources' turns are joined as each job comes (`SourceTurns::roundFrom`), what a crowd sent of its weight
  // before it, from however many networks of a few blocks, puts one job of each such block before it here, not all.
  template <class Among, class RoundOf = Round (*)(const Job&)>
  std::optional<Taken> takeLightestBeside(
      Clock::time_point now, const Among& among, const RoundOf& roundOf = [](const Job&) { return Round{}; }) {
    auto next = turns_.end();
    std::tuple<int, Round, std::uint64_t> nextOrder;
    for (auto turn = turns_.begin(); turn != turns_.end(); ++turn) {
      if (!isCandidate(*turn, now, true) || !among(turn->second.front().second)) continue;
      const Place& place = turn->second.front().first;
      const std::tuple order{weightOf(std::get<2>(place)), roundOf(turn->second.front().second), std::get<1>(place)};
      if (next == turns_.end() || order < nextOrder) {
        next = turn;
        nextOrder = order;
      }
    }
    if (next == turns_.end()) return std::nullopt;
    Taken taken{next->first, std::move(next->second.front().second), true};
    next->second.pop_front();
    charged_.spend(next->first, kLeastCost, now);
    --waiting_;
    if (next->second.empty()) turns_.erase(next);
    return taken;
  }
  // Each owner's next job, of those that `take` would choose among.
  template <class Visit>
  void forEachNext(Clock::time_point now, bool inGoodStandingOnly, const Visit& visit) {
    for (const auto& turn : turns_) {
      if (isCandidate(turn, now, inGoodStandingOnly)) visit(turn.second.front().second);
    }
  }

 private:
  // Whether the job waits behind those that go ahead, its arrival in the clock's ticks, and what it weighs.
  using Place = std::tuple<bool, std::uint64_t, std::uint64_t>;
  // An owner vouched for is judged by its vouching, one never vouched for by whether its job goes ahead: a crowd each
  // of which had one light job vouched for holds no thread kept for good standing with a job that weighs more.
  bool isInGoodStanding(const std::string& whose, const Place& place, Clock::time_point now) {
    if (falsified_.isRefuted(whose, now)) return false;
    const std::size_t vouched = vouched_.spent(whose, now);
    return vouched > 0 ? vouches(vouched, std::get<2>(place)) : !std::get<0>(place);
  }
  bool isCandidate(const auto& turn, Clock::time_point now, bool inGoodStandingOnly) {
    return !turn.second.empty() &&
           (!inGoodStandingOnly || isInGoodStanding(turn.first, turn.second.front().first, now));
  }
  // Where a job stands before what its owner has cost counts, the lower the earlier: an owner whose vouching covers
  // its job twice over, as that of one whose jobs of its size held again and again, goes first; then one whose
  // vouching covers it once; then, by what each has cost, everyone else, one whose vouching stands for its job only
  // within its twice among them. So a crowd each of which had one job held and then sends one that weighs more keeps
  // waiting neither an owner whose jobs of that size held again and again, nor one new to the turns who has cost less,
  // such as a raider's first raid; to go first at all, the crowd must have had held what it asks for.
  // Where the turns rank first work apart (`rankFirstWorkApart`), a first raid, the job that goes ahead of an owner
  // whom nothing has vouched for and whose work nothing has found false within the minute, goes after the work that a
  // vouching covers and before all the rest, among such jobs by cost; and every other take is the first raids',
  // whatever else waits (see `standingOf`). So a crowd each of which had a raid or two upheld and then claims falsely
  // a battle of the size that held keeps a newcomer's first raid waiting for one of its fights at most, however little
  // each of its accounts has cost and however much the newcomer's reports of the battle under way have cost, while an
  // owner whose work of its size held, once or again and again, still goes before a crowd of newcomers but on their
  // takes.
  // An owner whose work was found false within the minute goes after all the rest, whatever its source's turn and
  // whatever its vouching covers, as it is in good standing no longer: what held before buys a crowd no rank beside an
  // owner whose work has never been found false, so that each of its accounts, having had two raids upheld, cannot
  // claim falsely again and again within the minute level with a veteran whose raids held.
  enum Rank : std::uint8_t { kCoveredTwice, kCovered, kFirst, kOthers, kFoundFalse };
  Rank rankOf(const std::string& whose, const Place& place, Clock::time_point now) {
    if (falsified_.isRefuted(whose, now)) return kFoundFalse;
    const std::uint64_t vouched = vouched_.spent(whose, now);
    const std::uint64_t weighs = std::get<2>(place);
    if (vouched == 0) return ranksFirstWorkApart_ && !std::get<0>(place) ? kFirst : kOthers;
    if (weighs > vouched) return kOthers;
    return weighs * 2 <= vouched ? kCoveredTwice : kCovered;
  }
  // On a take that is the first raids', a first raid goes first, then whatever a vouching covers, by what each has
  // cost however far its vouching covers it, then the rest: so neither a newcomer nor a raider whose first raid held
  // just now waits behind all of a crowd whose vouching covers its claims twice over, each of whose accounts has cost
  // the threads more, but only as long as their turns come round.
  enum FirstsTurn : std::uint8_t { kFirstRaid, kAnyCovered, kNotCovered, kNotCoveredFoundFalse };
  static std::uint8_t standingOf(Rank rank) {
    if (rank == kFirst) return kFirstRaid;
    if (rank == kFoundFalse) return kNotCoveredFoundFalse;
    return rank == kOthers ? kNotCovered : kAnyCovered;
  }
  // A job's weight by its doubling, and how many of them lie after the one that the newest's take went to last, round
  // from the heaviest to the lightest: the next weight's jobs have none.
  static constexpr int kWeights = std::numeric_limits<std::uint64_t>::digits + 1;
  static int weightOf(std::uint64_t weighs) { return std::bit_width(weighs); }
  std::uint64_t weightsAfter(std::uint64_t weighs) const {
    return static_cast<std::uint64_t>((weightOf(weighs) - newestsWeight_ - 1 + 2 * kWeights) % kWeights);
  }
  // Where it stands, by its rank or on the first raids' take, its round, what its owner has cost, and its place.
  using Order = std::tuple<std::uint8_t, Round, std::size_t, Place>;
  std::map<std::string, std::deque<std::pair<Place, Job>>> turns_;  // Each one's jobs by their arrival.
  // Only what each has spent counts, never what is left to it.
  Allowance charged_{0, kMemory, Allowance::Forgotten::kAsTheMostForgotten, kChargedBytes};
  Allowance vouched_{0, kMemory, Allowance::Forgotten::kAsNothing};
  RefutedClaims falsified_{kFalsifiedBytes};
  std::uint64_t lastArrival_ = 0;  // In the clock's ticks.
  std::size_t waiting_ = 0;
  bool ranksFirstWorkApart_ = false;
  bool isFirstsTurn_ = false;  // Whether the next take is the first raids'.
  bool takesNewestApart_ = false;
  bool isNewestsTake_ = true;       // Whether the next take is the newest's.
  int newestsWeight_ = -1;          // The weight, by its doubling, that the newest's take went to last.
  bool isNewestOfAllsTake_ = true;  // Whether the next newest's take goes to the newest of every weight.
};

}  // namespace stockade::server
