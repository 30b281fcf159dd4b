// Threads that fight reported battles again away from the connections' loop, which a fight of some tens of
// milliseconds would hold up for every player, and that wake the loop when one is done.
#pragma once

#include <bit>
#include <chrono>
#include <functional>
#include <optional>

#include "server/battle/refight.h"
#include "server/net/freed_memory.h"
#include "server/net/held_for_others.h"
#include "server/net/work_threads.h"

namespace stockade::server {

// What the fight of a log holds at its most. A log still packed, as a long check comes, is read on the fight's thread:
// its bytes unpacked, and its entries, which hold some five times as much as they unpack from where they are the
// longest log's, each with the path of a change of target. A log read already, as an interim report's is on the loop,
// is held as it was read, and its fight logs as many entries of its own.
inline constexpr std::size_t kHeldPerFoughtEntry = sizeof(replayAction) + 8 * sizeof(Point);
inline std::size_t heldWhileFought(const RefightWork& work) {
  constexpr std::size_t kHeldPerUnpackedByte = 6;
  if (!work.carried.empty()) {
    return unpackedSizeOf(work.carried, work.compression).value_or(work.carried.size()) * kHeldPerUnpackedByte;
  }
  return work.log.size() * kHeldPerFoughtEntry;
}

// What the work of a fight holds while it waits for a thread, counted from what it holds: the log still packed as it
// came, or the entries read already and their paths. The battle that it is fought on holds little beside them.
inline std::size_t heldWhileWaiting(const RefightWork& work) {
  std::size_t held = sizeof(RefightWork) + work.carried.capacity() + work.log.capacity() * sizeof(replayAction);
  for (const replayAction& entry : work.log) held += entry.path.capacity() * sizeof(Point);
  return held;
}

class RefightWorkers : public WorkThreads<RefightWork, Refought> {
 public:
  // A fight tells what went wrong in its fault. Where `room` is given, each fight first takes room there for the log
  // that it reads and fights (`heldWhileFought`), as a hash does for its table, so that the fights of a crowd's longest
  // logs count under the one bound on what the server holds for others' work beside the frames and the hashes. A fight
  // of a long log frees the entries that it read, their paths and the battle's pieces by the thousand, between pieces
  // that live on, such as the entries of its own that it hands back; the allocator would keep them resident beside the
  // bound once the room is given back. So before it gives its room back, the fight lets go of what it read and hands
  // the free pages back to the system.
  explicit RefightWorkers(int threads, Sharing sharing = {}, HashScratch* room = nullptr)
      : WorkThreads(
            threads,
            [this, room](RefightWork& work) {
              const std::size_t held = heldWhileFought(work);
              // A fight lent a thread takes no room (see `kLentRoom`).
              const RoomTaken taken(isLentNow() ? nullptr : room, held);
              if (!isLentNow()) work.pause = lendsToLighter(work);
              const bool isCarried = !work.carried.empty();
              const auto start = std::chrono::steady_clock::now();
              Refought fought = refight(work);
              if (!fought.isUnreadable) {
                const auto took = std::chrono::steady_clock::now() - start;
                addStep(Step::kFought, took);
                if (fought.interim) addStep(Step::kFoughtInterim, took);
                if (isCarried) addStep(fought.interim ? Step::kFoughtCarriedInterim : Step::kFoughtCarriedCheck, took);
              }
              if (held >= kLeastHandedBack) {
                work = RefightWork{};
                giveFreePagesBack();
              }
              return fought;
            },
            Timed{Step::kFightWait, Step::kFight, Step::kVouchedFightWait, Step::kStandingFightWait,
                  Step::kStandingFight, Step::kFightOffCpu, Step::kStandingFightOffCpu, Step::kSharedFight,
                  Step::kMarkedFightWait, Step::kMarkedFight, Step::kMarkedFightOffCpu, Step::kLentFight,
                  Step::kMarkedFightLent},
            1, sharing) {
    rankFirstWorkApart();
    rankBeforeSources();
    takeNewestApart();
    holdBooksWithin(kChargedBytes, kFalsifiedBytes);
  }

  // In turns by account, so that one who reports battle after battle keeps nobody else's waiting behind. Among those
  // who have cost as much, a log that was read on the loop, which is short, goes ahead of a long one that it carries.
  // One thread is kept for the fights of accounts in good standing: those whose claims no fight refuted within the
  // minute, of a short log or of an account whose claim a fight upheld within it. So neither the accounts charged
  // for refuted claims nor a crowd of accounts that nobody has vouched for, each sending the longest logs, hold every
  // thread, however many they are, and an honest raider's fight, its first one too, waits for a thread only behind
  // fights such as its own. What the fight weighs (`workOf`) tells whether the account's upheld claims vouch for it.
  // Among fights of one rank, the sources take turns before the accounts do: a crowd of accounts from one address or
  // one network, however new or well vouched for each, keeps a player of another source waiting for one of its fights
  // at most, whatever that player's own fights, such as those of its interim reports, have cost. And every other take
  // of a rank in good standing goes to the newest fight, of every weight on one such take and of the weights that wait
  // in turn, by their doublings, on the next: a crowd spread over as many networks as it has accounts, which the
  // sources' turns would each serve before the raider's fight where they claimed before it, keeps it waiting for three
  // of its fights at most, however many there are, whatever they claim and however many weights they spread over. On
  // the takes between, each fight joins the sources' turns as it comes, so a crowd that claims after the raider, from
  // however many networks new to the turns, keeps it waiting there for none of its fights: only on the newest's takes,
  // and then for one of them at a time, while the raider's goes on the next. Where the crowd claims both before and
  // after it, the raider waits for one fight of each network that had one waiting as its own came.
  // A fight comes when the request that asked for it came, so that among fights the newest is what was sent last, not
  // what the loop read last: a crowd's claims sent before a player's, and read after it, stand before it no more.
  void post(std::uint64_t key, RefightWork work, const std::string& account, std::uint64_t weighs = 0,
            const Source& source = {}, std::optional<std::chrono::steady_clock::time_point> came = {}) {
    WorkThreads::post(postingOf(key, std::move(work), account, weighs, source, came));
  }
  // What `post` posts, to post it with others by `postAll`.
  static Posting postingOf(std::uint64_t key, RefightWork work, const std::string& account, std::uint64_t weighs,
                           const Source& source, std::optional<std::chrono::steady_clock::time_point> came) {
    const bool isShort = work.carried.empty();
    return Posting{key, std::move(work), false, account, isShort, source, 0, weighs, came};
  }

  // A claim that its fight upheld, whose fight weighed so much: the account's fights of up to twice that go before
  // those of every account whose claims have not held so within the last minute, such as a crowd of new accounts that
  // each claim a first battle falsely, or a crowd each of which had one small raid upheld and claims a costly one.
  // Of a connection from that network, which then takes a turn of its own among the sources (`SourceTurns::upheld`).
  void noteUpheld(const std::string& account, std::uint64_t weighed, const Address& network = {}) {
    vouchFor(account, weighed, network);
  }

  // A claim that its fight did not uphold, of a connection from that network: the account's fights go after those of
  // every account whose claims have not been found false within the minute, however many accounts a crowd spreads
  // its claims over, and out of good standing. It is held by the account's name, never in a cell or a cost that
  // another account could be taken to share, so that however many accounts are refuted, no other is taken for one.
  void chargeRefuted(const std::string& account, const Address& network = {}) { findFalse(account, network); }

 private:
  // What a fight does in its pauses: where a fight in good standing of a short log waits that weighs less than it by a
  // doubling at least, such as an honest raider's beside a crowd's claims of long battles of many troops, a campaign's
  // of half an hour among them, it fights the lightest of those on its own thread, as a thread would that came free
  // (`lendTo`), once a start that it tried did not log what its log does, or once it has held its thread for
  // `kHeldBeforeLending` of its own, and as long as what it has lent its thread for is no more than what it has fought
  // itself since. So a costly fight under way, such as a crowd's false claim each start of which runs to the battle's
  // end, keeps a lighter one waiting for its first start at most, or for so long where its log holds, not for its end,
  // but for what it lent just before, which its own next stretch makes good; and the fight of an honest log, which
  // holds at its first start and takes less than that, lends its thread to none, so that no crowd of light claims, each
  // of whose fights may cost far more than its weight tells, as every start it tries runs to its end, holds up an
  // honest verdict while its fight is under way. One that weighs as much as the fight that waits costs as much as it,
  // as fights of one doubling do.
  std::function<void(int)> lendsToLighter(const RefightWork& work) {
    const int weight = static_cast<int>(std::bit_width(workOf(work)));
    return [this, weight, start = std::chrono::steady_clock::now(),
            lendsFrom = std::optional<std::chrono::steady_clock::time_point>{},
            lent = std::chrono::steady_clock::duration{}](int missed) mutable {
      const auto now = std::chrono::steady_clock::now();
      if (!lendsFrom && (missed > 0 || now - start >= kHeldBeforeLending)) lendsFrom = now;
      if (!lendsFrom || lightestWaiting() >= weight || 2 * lent > now - *lendsFrom) return;
      lent += lendTo([weight](const RefightWork& waiting, std::uint64_t weighs) {
        return static_cast<int>(std::bit_width(weighs)) < weight && waiting.carried.empty() &&
               heldWhileFought(waiting) <= kLentRoom;
      });
    };
  }
  // How long a fight whose starts hold keeps its thread from lighter fights before it lends it: a third of the bound on
  // an honest verdict, far more than an honest raid's fight takes.
  static constexpr std::chrono::milliseconds kHeldBeforeLending{100};

  // What the fight of a log read on the loop holds at its most: so many entries of the fewest bytes each. A lent
  // fight takes no room of the bound on what the server holds for others, as it must not wait for room while the
  // fight that lent it its thread holds its own, and where the bound is full, as with a crowd's fights kept aside, it
  // would never be lent one: each thread is lent to one such fight at a time, so the fights hold so much more at most
  // beside the bound on each thread, a short log's own entries, whose log the loop counts among the fights that wait.
  static constexpr std::size_t kLentRoom = 64 * 1024 / 16 * kHeldPerFoughtEntry;
  // The fights' books, of what each account cost and of its refuted claims: the accounts that have a fight within a
  // minute are those that log in and claim, few beside those that hash, so a few hundred are held by name and the rest
  // by their cells (`Allowance`); the refuted ones, some 1,800 of a minute, by name alone (`RefutedClaims`).
  static constexpr std::size_t kChargedBytes = 128 * 1024;
  static constexpr std::size_t kFalsifiedBytes = 256 * 1024;
  // A fight that held less leaves too little behind to be worth a walk of the allocator's lists.
  static constexpr std::size_t kLeastHandedBack = 1024 * 1024;
};

}  // namespace stockade::server
