#include "server/http/upload_owners.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include "server/http/guarded_server.h"
#include "server/net/step_times.h"
#include "server/net/whole_looks.h"

namespace stockade::server {

class UploadOwners::Looks {
  struct Places;
  struct Presence;
  struct WaitingForALook;

 public:
  explicit Looks(GuardedServer& http) : http_(http) {}

  void notePresence(int playerId, const LoopbackEnds& ends, bool isOnline) {
    {
      const std::scoped_lock lock(mutex_);
      const auto found = presences_.find(playerId);
      // Told again of the connection that it holds, it lets go of nothing.
      if (found != presences_.end() && (found->second.ends == ends) != isOnline) letGoOf(found->second);
      if (isOnline) {
        presences_[playerId] = {ends, std::chrono::steady_clock::now()};
        if (std::ranges::find(toLookFor_, playerId) == toLookFor_.end()) toLookFor_.push_back(playerId);
      } else if (found != presences_.end() && found->second.ends == ends) {
        presences_.erase(found);
      }
    }
    if (isOnline) {
      toLook_.notify_one();
    } else {
      looked_.notify_all();
    }
  }

  // Where the upload is served where it was read, what waits for nothing is settled there, a look of the process whole
  // too (at most `kMostReadWhole` reads, as what is in hand allows): one that would wait for the look at the entry, ask
  // the system's tables or take the upload for the owner's is passed on to a worker, which checks it again from the
  // start, and one that waits for a look whole is put off there, and settled at once when that look has been made.
  bool isFromOwner(const std::optional<LoopbackEnds>& ends, int owner, int putOff) {
    const bool mayWait = !GuardedServer::isServedWhereRead();
    const auto passOn = [] {
      GuardedServer::passOn();
      return false;
    };
    std::optional<ClientProcess> process;
    {
      std::unique_lock lock(mutex_);
      const auto isSettled = [&] {
        const auto found = presences_.find(owner);
        return found == presences_.end() || found->second.isLookedFor;
      };
      if (!mayWait && !isSettled()) return passOn();
      looked_.wait_for(lock, kLongestLook, isSettled);
      const auto found = presences_.find(owner);
      if (found == presences_.end()) return false;
      process = found->second.client;
      if (const auto read = process ? places_.find(process->process) : places_.end(); read != places_.end()) {
        process->places = read->second.places;
      }
      // One put off for a look of its owner's process whole is settled by that look, which it waits for here.
      if (putOff > 0 && process && ends) {
        if (const auto waiting = std::ranges::find(waitingForLooks_, *ends, &WaitingForALook::ends);
            waiting != waitingForLooks_.end() && waiting->process == process->process) {
          const unsigned long upload = waiting->upload;
          switch (waitForALookWhereRead(*process, *waiting)) {
            case Settled::kRefused:
              return false;
            case Settled::kPassedOn:
              return passOn();
            case Settled::kPutOff:
              return false;
            case Settled::kLookHere:
              break;
          }
          lock.unlock();
          return lookWhollyWhereRead(*process, upload);
        }
      }
    }
    if (!process || !ends) return false;
    std::optional<unsigned long> upload;
    if (mayWait) {
      upload = clientSocketOf(*ends);
    } else if (const SocketAnswer answer = clientSocketAtOnce(*ends); answer.isAnswered) {
      upload = answer.socket;
    } else {
      return passOn();
    }
    if (!upload) return false;
    // Where a look whole may be made now, it is made at once, as it reads the places too. Where it would wait for one
    // in any case, as neither the places nor the sockets that the last look kept may take it now and only its own
    // process's looks stand before it, it is put off at once: a look begun since settles it whether or not it lies at
    // a place, and the places' reads would only add to what a flood of foreign uploads costs.
    if (!mayWait) {
      switch (settleUnread(*process, *ends, *upload)) {
        case Unread::kLookNow:
          return lookWhollyWhereRead(*process, *upload);
        case Unread::kPutOff:
          return false;
        case Unread::kReadPlaces:
          break;
      }
    }
    const AtPlaces atPlaces = lookAtPlaces(*process, *upload);
    if (atPlaces == AtPlaces::kHeld && !mayWait) return passOn();
    if (atPlaces != AtPlaces::kElsewhere) return atPlaces == AtPlaces::kHeld;
    std::unique_lock lock(mutex_);
    auto kept = places_.find(process->process);
    if (kept != places_.end() && kept->second.sockets.contains(*upload)) {
      lock.unlock();
      return mayWait ? stillHolds(*process) : passOn();
    }
    // A process that holds more than a client does is looked into at its places alone.
    if (process->places.held > kMostReadWhole) return false;
    const auto now = std::chrono::steady_clock::now();
    if (kept == places_.end()) {
      if (!mayWait) return passOn();
      lock.unlock();
      return lookWhollyFor(*process, *upload);
    }
    // A process that keeps opening and letting go of descriptors never holds as many twice, so its looks whole that
    // refuse are paid for: each upload that asks for one brings a few reads towards it, and a look's worth is in hand
    // again once `kWholeLooksApart` has passed since the last that refused. One that finds too little in hand, or a
    // look already under way, waits for the next look, which settles every upload that waits for it.
    Places& paying = kept->second;
    const std::uint64_t waitsFor = paying.looksBegun + 1;
    const std::int64_t inHand = readsInHandOf(now) + kReadsBroughtByAnUpload;
    if (!mayWait) {
      if (mayLookNow(process->process, paying, inHand, process->places.held, now)) {
        readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
        lock.unlock();
        return lookWhollyWhereRead(*process, *upload);
      }
      // Put off where it was read, holding no thread, however other processes' looks take what is in hand: its own
      // process's look comes for it within its while (`isOwnTime`). It brings its reads once.
      putOffForALook(paying, inHand, *process, *ends, *upload, now);
      return false;
    }
    readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
    // A worker waits for the look that it may make or that settles it: for a tenth of a second, unless the machine is
    // too busy to make the look that was under way.
    const auto until = now + kLongestPutOff;
    for (;;) {
      kept = places_.find(process->process);
      if (kept == places_.end()) {
        lock.unlock();
        return lookWhollyFor(*process, *upload);
      }
      Places& waiting = kept->second;
      const auto at = std::chrono::steady_clock::now();
      if (waiting.lookKept >= waitsFor) {
        if (!waiting.sockets.contains(*upload)) return false;
        lock.unlock();
        return stillHolds(*process);
      }
      if (const std::int64_t inHand = readsInHandOf(at);
          !waiting.isLooking &&
          ((inHand >= static_cast<std::int64_t>(process->places.held) && isTurnOf(process->process, inHand, at)) ||
           isOwnTime(waiting, at))) {
        break;
      }
      if (at >= until) return false;
      const auto next = std::min(refusedAt_ + kWholeLooksApart, waiting.lookBegunAt + kOwnLooksApart);
      looked_.wait_until(lock, std::min(until, waiting.isLooking ? until : next));
    }
    lock.unlock();
    return lookWhollyFor(*process, *upload);
  }

 private:
  // Takes the lock: what becomes of an upload that no socket of the last look holds, in a process that holds no more
  // than a client, before its places are read. A look whole is made at once where one may be made now, taking what
  // is in hand; it is put off for the next look of its process, as `putOffForALook`, where it would wait for one after
  // its places were read and only that process's own looks stand before it; else its places are read.
  enum class Unread { kReadPlaces, kPutOff, kLookNow };
  Unread settleUnread(const ClientProcess& process, const LoopbackEnds& ends, unsigned long upload) {
    const std::scoped_lock lock(mutex_);
    const auto kept = places_.find(process.process);
    if (kept == places_.end() || process.places.held > kMostReadWhole || kept->second.sockets.contains(upload)) {
      return Unread::kReadPlaces;
    }
    Places& paying = kept->second;
    const auto now = std::chrono::steady_clock::now();
    const std::int64_t inHand = readsInHandOf(now) + kReadsBroughtByAnUpload;
    if (mayLookNow(process.process, paying, inHand, process.places.held, now)) {
      readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
      return Unread::kLookNow;
    }
    // Where other processes' looks take what is in hand, its own process's look may be a while in coming: an owner's
    // upload at its places is taken there at once.
    if (isOthersTurn(process.process, now)) return Unread::kReadPlaces;
    putOffForALook(paying, inHand, process, ends, upload, now);
    return Unread::kPutOff;
  }

  // Under the lock: the upload waits in the room, holding no thread, for the next look of its owner's process whole,
  // having brought its reads once.
  void putOffForALook(Places& paying, std::int64_t inHand, const ClientProcess& process, const LoopbackEnds& ends,
                      unsigned long upload, std::chrono::steady_clock::time_point now) {
    readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
    std::erase_if(waitingForLooks_, [&](const WaitingForALook& waiting) {
      return waiting.ends == ends || now - waiting.since > kLongestPutOff;
    });
    waitingForLooks_.push_back({ends, process.process, upload, paying.looksBegun + 1, now});
    GuardedServer::putOff(untilALookMayCome(process.process, paying, process.places.held, now), awaitedOf(process));
  }

  // What an upload put off for a look of its owner's process waits for, as the room knows it: that process's look, so
  // that a look settles again only the uploads that wait for it, not every other that a flood has put off.
  static std::uint64_t awaitedOf(const ClientProcess& process) { return static_cast<std::uint64_t>(process.process); }

  // The look made where the upload was read, on the room's own thread: a refusal is answered there, and the upload
  // that it finds beside the game connection goes to a worker, which takes it among the sockets that the look kept.
  bool lookWhollyWhereRead(const ClientProcess& process, unsigned long upload) {
    if (lookWhollyFor(process, upload)) GuardedServer::passOn();
    return false;
  }

  // Under the lock: what uploads may still read of processes whole, all of them together: a look's worth once
  // `kWholeLooksApart` has passed since the last look that refused, whichever process it read.
  std::int64_t readsInHandOf(std::chrono::steady_clock::time_point now) const {
    if (now - refusedAt_ >= kWholeLooksApart) return std::max(readsInHand_, kReadsOfAWholeLook);
    return readsInHand_;
  }

  // One look of a process whole at a time, and looks of one process far enough apart; a look that an upload put off
  // has been handed over for is waited for, for a tenth of a second at most, as the worker may find it without one.
  static bool isFreeToLook(const Places& places, std::chrono::steady_clock::time_point now) {
    const bool isHandedOver = places.handedOverAt && now - *places.handedOverAt < kWholeLooksApart;
    return !places.isLooking && !isHandedOver && now - places.lookBegunAt >= kLooksApartAtLeast;
  }

  // Under the lock: whether a look of this process whole may take what is in hand before the processes whose uploads
  // wait for theirs. The upload that has waited longest goes first, of those whose processes could be looked at now,
  // so that a flood naming the players of many processes keeps none of them waiting for long behind the rest.
  bool isTurnOf(pid_t process, std::int64_t inHand, std::chrono::steady_clock::time_point now) const {
    for (const WaitingForALook& waiting : waitingForLooks_) {
      if (now - waiting.since > kLongestPutOff) continue;
      if (waiting.process == process) return true;
      const auto kept = places_.find(waiting.process);
      if (kept == places_.end() || kept->second.lookKept >= waiting.waitsFor) continue;  // Settled already.
      if (isFreeToLook(kept->second, now) &&
          std::min(inHand, kReadsOfAWholeLook) >= static_cast<std::int64_t>(kept->second.places.held)) {
        return false;
      }
    }
    return true;
  }

  // Under the lock: a look of the process whole may begin now, as it is free to be looked at, and either it is the
  // process's own (`isOwnTime`), or what is in hand pays for it and no upload of another that waits longer may take it
  // first.
  bool mayLookNow(pid_t process, const Places& places, std::int64_t inHand, std::size_t held,
                  std::chrono::steady_clock::time_point now) const {
    return isFreeToLook(places, now) &&
           (isOwnTime(places, now) || (std::min(inHand, kReadsOfAWholeLook) >= static_cast<std::int64_t>(held) &&
                                       isTurnOf(process, inHand, now)));
  }

  // A process has a look of its own, once so long at most, where an upload that names its player lies at none of its
  // places nor among the sockets of its last look, whatever other processes' looks take of what is in hand: so an
  // owner's own upload whose connection lies past its places, where it opened more since, or at a number that a file
  // held, where it let go of an older one, waits that long at most for the look that finds it however many processes a
  // flood names. A foreign upload buys a process at most one such look, whose reads it takes from what is in hand
  // (`lookWhollyFor`), and a process is read so ten times a second at most, however it grows or churns.
  static bool isOwnTime(const Places& places, std::chrono::steady_clock::time_point now) {
    return places.looksBegun == 0 || now - places.lookBegunAt >= kOwnLooksApart;
  }

  // Under the lock: whether what is in hand goes to other processes' looks, as a look of another refused lately or
  // uploads of another wait for one.
  bool isOthersTurn(pid_t process, std::chrono::steady_clock::time_point now) const {
    const bool isAnothersLately = refusedLastFor_ != 0 && refusedLastFor_ != process && now - refusedAt_ < kLongestTurn;
    return isAnothersLately || std::ranges::any_of(waitingForLooks_, [&](const WaitingForALook& waiting) {
             return waiting.process != process;
           });
  }

  // Under the lock, for an upload put off where it was read: refused where a look of its owner's process whole, begun
  // since it was put off, did not find it; handed over where that look found it; to make the look there where it may
  // now; else put off again; handed over, to wait on a worker, past `kLongestPutOff`.
  enum class Settled { kRefused, kPassedOn, kLookHere, kPutOff };
  Settled waitForALookWhereRead(const ClientProcess& process, const WaitingForALook& waiting) {
    const auto now = std::chrono::steady_clock::now();
    const auto settle = [&, ends = waiting.ends](Settled settled) {
      std::erase_if(waitingForLooks_, [&](const WaitingForALook& other) { return other.ends == ends; });
      return settled;
    };
    const auto kept = places_.find(process.process);
    if (kept == places_.end()) return settle(Settled::kPassedOn);
    Places& places = kept->second;
    if (places.lookKept >= waiting.waitsFor) {
      return settle(places.sockets.contains(waiting.upload) ? Settled::kPassedOn : Settled::kRefused);
    }
    if (now - waiting.since > kLongestPutOff) return settle(Settled::kPassedOn);
    if (const std::int64_t inHand = readsInHandOf(now);
        mayLookNow(process.process, places, inHand, process.places.held, now)) {
      // What the time has brought is taken into what the look spends.
      readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
      return settle(Settled::kLookHere);
    }
    GuardedServer::putOff(untilALookMayCome(process.process, places, process.places.held, now), awaitedOf(process));
    return Settled::kPutOff;
  }

  // How long an upload put off where it was read waits before it is settled again: until a look may begin, where what
  // is in hand pays for one, and else until it does or its process's own look comes, whichever is sooner.
  std::chrono::milliseconds untilALookMayCome(pid_t process, const Places& places, std::size_t held,
                                              std::chrono::steady_clock::time_point now) const {
    const std::int64_t inHand = readsInHandOf(now);
    const bool isPaidFor = inHand >= static_cast<std::int64_t>(held) && isTurnOf(process, inHand, now);
    const auto until = std::min(isPaidFor ? places.lookBegunAt + kLooksApartAtLeast : refusedAt_ + kWholeLooksApart,
                                places.lookBegunAt + kOwnLooksApart);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    return std::clamp(wait, kPutOffAtLeastForALook, kWholeLooksApart);
  }

  // Reads the process whole for an upload, where it was read or on a worker, and keeps what it found: the upload is the
  // owner's where the process holds it beside the game connection. Every upload that waits for this look is settled by
  // it.
  bool lookWhollyFor(const ClientProcess& process, unsigned long upload) {
    std::uint64_t look = 0;
    bool isAnyWaiting = false;
    {
      const std::scoped_lock lock(mutex_);
      Places& places = places_[process.process];
      places.isLooking = true;
      places.handedOverAt.reset();
      const auto now = std::chrono::steady_clock::now();
      places.lookBegunAt = now;
      look = ++places.looksBegun;
    }
    const auto lookFrom = std::chrono::steady_clock::now();
    const std::optional<WholeLook> found = lookWholly(process.process);
    if (found) addStep(Step::kUploadLookWhole, std::chrono::steady_clock::now() - lookFrom);
    const bool isOwners = found && found->sockets.contains(process.socket) && found->sockets.contains(upload);
    {
      const std::scoped_lock lock(mutex_);
      if (found) keepPlaces(process.process, found->places, found->sockets);
      Places& read = places_[process.process];
      read.isLooking = false;
      if (found) read.lookKept = std::max(read.lookKept, look);
      // The owner's own uploads, which its quota bounds, are not charged: only the looks that refused are, to what
      // all processes' looks may read together, a process's own look as much as one paid for, so that looks paid for
      // come beside the processes' own only as far as what is in hand goes beyond them.
      if (found && !isOwners) {
        refusedAt_ = std::chrono::steady_clock::now();
        refusedLastFor_ = process.process;
        readsInHand_ -= static_cast<std::int64_t>(found->places.held);
      }
      isAnyWaiting = std::ranges::any_of(waitingForLooks_, [&](const WaitingForALook& waiting) {
        return waiting.process == process.process && waiting.waitsFor <= look;
      });
    }
    looked_.notify_all();
    // Those put off where they were read are settled by it at once, rather than at their own time.
    if (isAnyWaiting) http_.settlePutOffSoon(awaitedOf(process));
    return isOwners;
  }

  // The newest places and sockets of each process found, from its last whole look. Those of processes looked at long
  // ago, whose players have likely gone, are let go. A process found at a place alone keeps the sockets of its last
  // look whole, and that one more.
  void keepPlaces(pid_t process, const DescriptorPlaces& places, const std::set<unsigned long>& sockets,
                  bool isReadWhole = true) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(places_, [&](const auto& entry) { return now - entry.second.readAt > kPlacesForgotten; });
    Places& kept = places_[process];
    kept.places = places;
    if (isReadWhole) {
      kept.sockets = sockets;
    } else {
      kept.sockets.insert(sockets.begin(), sockets.end());
    }
    kept.readAt = now;
  }

  // Every entry that waits is looked for in one look, first among the processes that the last entries came from, as a
  // player comes back from the same one, and then in one walk of every process for all of those still to be found;
  // an entry that comes while a look is under way waits for the next, which it shares with every entry that came
  // meanwhile, however many entries a rogue makes and from however many processes, and a client that holds many
  // accounts' connections makes one walk. The places of each process found are read in the same look, as the entry is
  // the one step of a login that costs what the process's descriptors cost to read. A walk reads afresh so many
  // processes at most, and the entries that it left unfound while some were still to be read wait for the next, in
  // which they look again with those that came meanwhile: so an owner's entry waits for the look under way and its
  // own, and for more only while its client is not among the processes that each walk reads first, those that could
  // have made its connection, the oldest and the newest of them in turn (`clientProcessesAmongClients`), however many
  // new processes a rogue makes. No process of more than a client holds is read
  // whole here: a likely one is read at its places, and the entries that none of a client's size holds are handed to
  // the larger looker, which reads those processes whole, so that a rogue's processes of thousands of descriptors,
  // however many and however their entries take turns, hold no client's entry waiting behind their reads.
  void lookForClients(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (toLook_.wait(lock, stop, [this] { return !toLookFor_.empty(); }) && !stop.stop_requested()) {
      std::vector<int> players;
      std::vector<LoopbackEnds> ends;
      for (const int player : toLookFor_) {
        const auto found = presences_.find(player);
        if (found == presences_.end() || found->second.isLookedFor) continue;
        players.push_back(player);
        ends.push_back(found->second.ends);
      }
      toLookFor_.clear();
      std::vector<LikelyClient> likely;
      for (const pid_t process : lastClients_) {
        const auto kept = places_.find(process);
        likely.push_back({process, kept != places_.end() ? kept->second.places : DescriptorPlaces{}});
      }
      lock.unlock();
      const auto lookFrom = std::chrono::steady_clock::now();
      const std::chrono::nanoseconds ranBefore = threadCpuTime();
      std::vector<ClientSearch> searches = clientProcessesAmongClients(ends, likely);
      addStep(Step::kEntryLook, std::chrono::steady_clock::now() - lookFrom);
      addStep(Step::kEntryLookOnCpu, threadCpuTime() - ranBefore);
      lock.lock();
      bool isAnyLarger = false;
      for (std::size_t entry = 0; entry < players.size(); ++entry) {
        ClientSearch& search = searches[entry];
        if (!search.found && search.isLeftForLater) {
          if (std::ranges::find(toLookFor_, players[entry]) == toLookFor_.end()) toLookFor_.push_back(players[entry]);
          // The larger processes that this walk passed by are read whole meanwhile, each once for the entry, as a
          // client of more than a client holds would otherwise wait for a walk that finishes, which a crowd that
          // keeps waking may put off for as long as it likes.
          if (auto presence = presences_.find(players[entry]); search.socket && presence != presences_.end()) {
            std::vector<pid_t> unread;
            for (const pid_t process : search.larger) {
              if (presence->second.handedToLarger.insert(process).second) unread.push_back(process);
            }
            if (!unread.empty()) {
              toLookForAmongLarger_.push_back({players[entry], ends[entry], *search.socket, std::move(unread), true});
              isAnyLarger = true;
            }
          }
          continue;
        }
        if (!search.found && search.socket && !search.larger.empty()) {
          toLookForAmongLarger_.push_back({players[entry], ends[entry], *search.socket, std::move(search.larger)});
          isAnyLarger = true;
          continue;
        }
        settleLookFor(players[entry], ends[entry], std::move(search.found));
      }
      if (isAnyLarger) toLookAmongLarger_.notify_one();
    }
  }

  // The entries that no process of a client's size holds, all that wait in one look among the processes of more, each
  // of which is read once for all of them, the likely ones first.
  void lookForClientsAmongLarger(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (toLookAmongLarger_.wait(lock, stop, [this] { return !toLookForAmongLarger_.empty(); }) &&
           !stop.stop_requested()) {
      std::vector<LargerLook> looks;
      std::vector<unsigned long> sockets;
      std::vector<pid_t> larger;
      std::set<pid_t> listed;  // Of `larger`, which many entries' lists of thousands may name alike.
      for (LargerLook& look : toLookForAmongLarger_) {
        const auto found = presences_.find(look.player);
        if (found == presences_.end() || found->second.isLookedFor || found->second.ends != look.ends) continue;
        sockets.push_back(look.socket);
        for (const pid_t process : look.larger) {
          if (listed.insert(process).second) larger.push_back(process);
        }
        looks.push_back(std::move(look));
      }
      toLookForAmongLarger_.clear();
      lock.unlock();
      const auto readFrom = std::chrono::steady_clock::now();
      std::vector<std::optional<ClientProcess>> clients = clientProcessesAmongLarger(sockets, larger);
      addStep(Step::kLargerLook, std::chrono::steady_clock::now() - readFrom);
      lock.lock();
      for (std::size_t entry = 0; entry < looks.size(); ++entry) {
        if (!clients[entry] && looks[entry].isWalkedStill) continue;
        settleLookFor(looks[entry].player, looks[entry].ends, std::move(clients[entry]), readFrom);
      }
    }
  }

  // Under the lock: a player's game connection has ended, or given way to another, so its client lets go of its end,
  // whose number is then the lowest free in its process where none lay below it: a connection that the process makes
  // next lies there, and the process, which is looked into at its places alone where it holds more than a client
  // does, would have its own upload refused.
  void letGoOf(const Presence& presence) {
    if (!presence.client) return;
    if (const auto kept = places_.find(presence.client->process); kept != places_.end()) {
      kept->second.places = placesFreed(kept->second.places, presence.client->descriptor);
    }
  }

  // Under the lock: the entry's look is done, and what it found kept for the player's uploads.
  // A look of the larger processes, read from `readFrom` on, takes the places that entries found at a place meanwhile
  // took, as its read may have been made before their connections were.
  void settleLookFor(int player, const LoopbackEnds& ends, std::optional<ClientProcess> client,
                     std::optional<std::chrono::steady_clock::time_point> readFrom = {}) {
    const auto now = std::chrono::steady_clock::now();
    // One found at a place takes it from the places as they are now, which a look of the larger processes may have
    // read afresh since this look began.
    if (const auto kept = client ? places_.find(client->process) : places_.end(); kept != places_.end()) {
      std::erase_if(kept->second.takenAtPlaces,
                    [&](const auto& taken) { return now - taken.first > kPlacesTakenKept; });
      if (!client->isReadWhole) {
        client->places = placesTaken(kept->second.places, client->descriptor);
      } else if (readFrom) {
        for (const auto& [at, number] : kept->second.takenAtPlaces) {
          if (at >= *readFrom) client->places = placesTaken(client->places, number);
        }
      }
    }
    if (client && !client->isReadWhole) {
      auto& taken = places_[client->process].takenAtPlaces;
      if (taken.size() >= kMostPlacesTakenKept) taken.erase(taken.begin());
      taken.emplace_back(now, client->descriptor);
    }
    if (client) {
      std::erase(lastClients_, client->process);
      lastClients_.push_front(client->process);
      if (lastClients_.size() > kLastClients) lastClients_.pop_back();
      keepPlaces(client->process, client->places, client->sockets, client->isReadWhole);
      client->sockets.clear();  // Kept with the places, and not copied for each upload.
    }
    if (const auto again = presences_.find(player); again != presences_.end() && again->second.ends == ends) {
      again->second.client = std::move(client);
      again->second.isLookedFor = true;
      addStep(Step::kEntryLooked, now - again->second.notedAt);
    }
    looked_.notify_all();
  }

 private:
  // An online player's game connection, and the process that holds its client's end once it has been looked for.
  struct Presence {
    LoopbackEnds ends;
    std::chrono::steady_clock::time_point notedAt;  // When it came online.
    bool isLookedFor = false;
    std::optional<ClientProcess> client;
    std::set<pid_t> handedToLarger;  // The processes of more than a client holds that its larger looks read.
  };

  // Where a client process would hold a connection made since, as read at that time, and when an upload last had all
  // of its descriptors read.
  struct Places {
    DescriptorPlaces places;
    std::set<unsigned long> sockets;
    std::chrono::steady_clock::time_point readAt;
    std::uint64_t looksBegun = 0;                       // Its looks whole for uploads, counted as they begin,
    std::uint64_t lookKept = 0;                         // the count of the one whose places and sockets are kept,
    std::chrono::steady_clock::time_point lookBegunAt;  // when the last began,
    bool isLooking = false;                             // whether one is under way,
    std::optional<std::chrono::steady_clock::time_point> handedOverAt;  // and when an upload went to a worker for one.
    // The numbers that entries found at a place took, and when, for a look of the larger processes under way.
    std::vector<std::pair<std::chrono::steady_clock::time_point, int>> takenAtPlaces;
  };

  // An entry whose client's socket lies in no process of a client's size, to be looked for among those of more.
  struct LargerLook {
    int player = 0;
    LoopbackEnds ends;
    unsigned long socket = 0;
    std::vector<pid_t> larger;   // The likely ones first.
    bool isWalkedStill = false;  // Whether the walks still look for it, and settle it where this look finds nothing.
  };

  // An upload put off where it was read until a look of its owner's process whole, begun since, settles it.
  struct WaitingForALook {
    LoopbackEnds ends;
    pid_t process;
    unsigned long upload;    // Its socket,
    std::uint64_t waitsFor;  // the look that settles it, as `Places::looksBegun` counts them,
    std::chrono::steady_clock::time_point since;
  };

  // What a client's process holds, with room: one that holds more is looked into at its places alone
  // (`DescriptorPlaces`), so that no upload costs more than so many descriptors' reads however many the owner holds.
  static constexpr std::size_t kMostReadWhole = kMostHeldByAClient;
  // What uploads may have their owners' processes read whole, all of them together (`readsInHand_`): a look's worth
  // once in so long, and so many reads for each upload that asks for one. So a foreign upload costs the reads of its
  // places and so many more on the mean, and the processes are read whole for their uploads a look's worth once in so
  // long beyond that, however many processes the uploads name, however many players each holds and however it churns
  // its descriptors.
  static constexpr std::chrono::milliseconds kWholeLooksApart{100};
  static constexpr auto kReadsOfAWholeLook = static_cast<std::int64_t>(kMostReadWhole);
  static constexpr std::int64_t kReadsBroughtByAnUpload = 4;
  // Looks whole of one process begin so far apart at least, so that the uploads that a look would settle, which come
  // one after another from each of their senders, gather for it rather than each paying for one of their own.
  static constexpr std::chrono::milliseconds kLooksApartAtLeast{10};
  static constexpr std::chrono::minutes kPlacesForgotten{10};
  // An upload put off for a look is settled again no sooner than this.
  static constexpr std::chrono::milliseconds kPutOffAtLeastForALook{1};
  // An upload waits so long at most for a look of its owner's process whole, which a busy machine may slow; a request
  // is given ten seconds to come whole.
  static constexpr std::chrono::seconds kLongestPutOff{4};
  // What is in hand goes to other processes' looks for so long after one of theirs refused: twice the while in which it
  // comes again.
  static constexpr std::chrono::milliseconds kLongestTurn = 2 * kWholeLooksApart;
  // A process is read whole once so long for its uploads whatever is in hand (`isOwnTime`): the most that an owner's
  // own upload waits for its look.
  static constexpr std::chrono::milliseconds kOwnLooksApart = kWholeLooksApart;
  // An upload waits so long at most for the look at its owner's entry, which a crowd of entries may have kept waiting.
  static constexpr std::chrono::seconds kLongestLook{2};
  static constexpr std::size_t kLastClients = 8;
  // Longer than a look of the larger processes takes, and more than its places that one could take.
  static constexpr std::chrono::seconds kPlacesTakenKept{10};
  static constexpr std::size_t kMostPlacesTakenKept = 64;

  GuardedServer& http_;
  std::mutex mutex_;
  std::map<int, Presence> presences_;                // Of each online player.
  std::deque<int> toLookFor_;                        // Players whose entries' processes are to be found.
  std::deque<pid_t> lastClients_;                    // The processes found last, the latest first.
  std::map<pid_t, Places> places_;                   // Of the client processes found.
  std::vector<WaitingForALook> waitingForLooks_;     // The oldest first.
  std::chrono::steady_clock::time_point refusedAt_;  // When a look of a process whole last refused an upload,
  std::int64_t readsInHand_ = kReadsOfAWholeLook;    // and what uploads may still have read of processes whole since,
  pid_t refusedLastFor_ = 0;                         // and of which process that look was.
  std::deque<LargerLook> toLookForAmongLarger_;      // Entries that no process of a client's size holds.
  std::condition_variable_any toLook_;
  std::condition_variable_any toLookAmongLarger_;
  std::condition_variable looked_;
  std::jthread looker_{[this](const std::stop_token& stop) { lookForClients(stop); }};
  std::jthread largerLooker_{[this](const std::stop_token& stop) { lookForClientsAmongLarger(stop); }};
};

UploadOwners::UploadOwners(GuardedServer& http) : looks_(std::make_unique<Looks>(http)) {}

UploadOwners::~UploadOwners() = default;

void UploadOwners::notePresence(int playerId, const LoopbackEnds& ends, bool isOnline) {
  looks_->notePresence(playerId, ends, isOnline);
}

// Each call is timed, and a refusal counted where it is the answer, so that what the check costs and what it refused
// are told apart from the uploads that the key or the quota turned down.
bool UploadOwners::isFromOwner(const std::optional<LoopbackEnds>& ends, int owner, int putOff) {
  const auto from = std::chrono::steady_clock::now();
  const bool isOwners = looks_->isFromOwner(ends, owner, putOff);
  addStep(Step::kUploadCheck, std::chrono::steady_clock::now() - from);
  if (!isOwners && GuardedServer::isAnsweredHere()) addStep(Step::kUploadNotOwners, {});
  return isOwners;
}

}  // namespace stockade::server
