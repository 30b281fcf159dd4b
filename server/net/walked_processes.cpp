#include "server/net/walked_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <string_view>

#include "server/net/process_texts.h"

namespace stockade::server {
namespace {

// "123456 789 12\n": the time on a processor, the time waited for one, and the turns on one.
std::optional<ThreadRuns> runsIn(int folder, const char* path, pid_t thread) {
  const int file = ::openat(folder, path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::array<char, 96> text{};
  const ssize_t length = ::read(file, text.data(), text.size() - 1);
  ::close(file);
  if (length <= 0) return std::nullopt;
  ThreadRuns runs{.thread = thread};
  unsigned long long waited = 0;
  const char* at = text.data();
  const char* const end = text.data() + length;
  for (unsigned long long* number : {&runs.onProcessor, &waited, &runs.turns}) {
    while (at < end && *at == ' ') ++at;
    const auto read = std::from_chars(at, end, *number);
    if (read.ec != std::errc()) return std::nullopt;
    at = read.ptr;
  }
  return runs;
}

// That time in the system's ticks since it started, as the processes' beginnings are told.
std::optional<unsigned long long> ticksSinceBootAt(std::chrono::steady_clock::time_point at) {
  timespec boot{};
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  if (at == std::chrono::steady_clock::time_point{} || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0) {
    return std::nullopt;
  }
  const auto sinceBoot = std::chrono::seconds(boot.tv_sec) + std::chrono::nanoseconds(boot.tv_nsec) -
                         (std::chrono::steady_clock::now() - at);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceBoot).count();
  if (nanoseconds < 0) return std::nullopt;
  return static_cast<unsigned long long>(nanoseconds) / (1'000'000'000ULL / static_cast<unsigned long long>(perSecond));
}

using StatText = std::array<char, 1024>;

// A process's own line of figures past its name, read into the caller's text. The name in brackets may hold any byte,
// so the fields are counted from its last closing one.
std::optional<std::string_view> statFieldsOf(pid_t process, StatText& text) {
  const int file = ::open(fileOfProcess(process, "stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  const ssize_t length = ::read(file, text.data(), text.size());
  ::close(file);
  if (length <= 0) return std::nullopt;
  std::string_view fields(text.data(), static_cast<std::size_t>(length));
  const std::size_t named = fields.rfind(')');
  if (named == std::string_view::npos) return std::nullopt;
  fields.remove_prefix(named + 1);
  return fields;
}

}  // namespace

std::optional<Begun> begunOf(pid_t process) {
  constexpr int kFieldsBeforeThreads = 17;  // From its state on.
  StatText text;
  const std::optional<std::string_view> read = statFieldsOf(process, text);
  if (!read) return std::nullopt;
  std::string_view fields = *read;
  for (int field = 0; field < kFieldsBeforeThreads; ++field) nextWord(fields);
  Begun begun;
  const std::string_view threads = nextWord(fields);
  nextWord(fields);  // A field no longer kept.
  const std::string_view start = nextWord(fields);
  if (std::from_chars(threads.data(), threads.data() + threads.size(), begun.threads).ec != std::errc() ||
      std::from_chars(start.data(), start.data() + start.size(), begun.start).ec != std::errc()) {
    return std::nullopt;
  }
  return begun;
}

std::optional<pid_t> parentOf(pid_t process) {
  StatText text;
  const std::optional<std::string_view> read = statFieldsOf(process, text);
  if (!read) return std::nullopt;
  std::string_view fields = *read;
  nextWord(fields);  // Its state.
  return processNamed(nextWord(fields));
}

std::vector<ThreadRuns> runsOf(pid_t process, bool wasAlone, std::optional<Begun>& begun) {
  std::vector<ThreadRuns> runs;
  const std::optional<ThreadRuns> first = runsIn(AT_FDCWD, fileOfProcess(process, "schedstat").c_str(), process);
  if (!first) return runs;
  runs.push_back(*first);
  if (wasAlone) return runs;
  begun = begunOf(process);
  if (begun && begun->threads == 1) return runs;
  const std::unique_ptr<DIR, int (*)(DIR*)> threads(::opendir(fileOfProcess(process, "task").c_str()), ::closedir);
  if (!threads) return {};
  while (const dirent* entry = ::readdir(threads.get())) {
    const std::optional<pid_t> thread = processNamed(entry->d_name);
    if (!thread || *thread == process) continue;
    if (runs.size() >= kMostThreadsCounted) {
      runs.push_back({});
      break;
    }
    const std::optional<ThreadRuns> other =
        runsIn(::dirfd(threads.get()), (ShortText() << entry->d_name << "/schedstat").c_str(), *thread);
    if (other) runs.push_back(*other);
  }
  std::sort(runs.begin() + 1, runs.end(),
            [](const ThreadRuns& one, const ThreadRuns& other) { return one.thread < other.thread; });
  return runs;
}

WalkedProcesses::Standing WalkedProcesses::standingOf(pid_t process, std::uint64_t walk, const IsWanted& isWanted) {
  const auto now = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  const auto known = seen_.find(process);
  const bool wasAlone = known != seen_.end() && known->second.runs.size() == 1;
  lock.unlock();
  std::optional<Begun> begun;
  std::vector<ThreadRuns> runs = runsOf(process, wasAlone, begun);
  lock.lock();
  Seen& kept = seen_[process];
  kept.walk = walk;
  Standing standing;
  if (kept.isRead && !kept.reading.isLarger) standing.likeliest = kept.reading.likeliest;
  standing.wasLarger = kept.isRead && kept.reading.isLarger;
  // Where the system does not count a thread's turns, as where it keeps no such counts, the process is read afresh.
  const bool isCounted =
      !runs.empty() && std::ranges::all_of(runs, [](const ThreadRuns& thread) { return thread.turns > 0; });
  if (isCounted && kept.runs == runs) {
    if (kept.isRead && kept.isReadSince && now - kept.since >= kStandsAfter) {
      const ProcessReading& reading = kept.reading;
      const bool isHolding = reading.isLarger || std::ranges::any_of(reading.sockets, [&](const auto& held) {
                               return isWanted(held.first);
                             });
      return {.isStill = true, .holding = isHolding ? std::optional(reading) : std::nullopt};
    }
    return standing;
  }
  // What was read before these runs is no longer what the process holds, even where this walk has no time to read it
  // afresh: a walk that found them unchanged would otherwise trust a reading older than its last run.
  kept.hasMoved = !kept.runs.empty();
  kept.runs = std::move(runs);
  kept.since = now;
  kept.isReadSince = false;
  // When a process began does not change, so one that keeps waking is not asked again at each walk.
  if (kept.start != 0 && !begun) return standing;
  lock.unlock();
  if (!begun) begun = begunOf(process);
  const unsigned long long start = begun ? begun->start : 0;
  lock.lock();
  if (const auto again = seen_.find(process); again != seen_.end()) again->second.start = start;
  return standing;
}

std::vector<pid_t> WalkedProcesses::inTurns(std::span<const pid_t> processes, const Taken& taken) {
  const auto now = std::chrono::steady_clock::now();
  const std::optional<unsigned long long> lastTakenTicks = ticksSinceBootAt(taken.last);
  std::array<Turns, 2> turns;  // Of those that could have made a connection, and of those that could not have.
  {
    const std::scoped_lock lock(mutex_);
    for (const pid_t process : processes) {
      const auto kept = seen_.find(process);
      Turns& its = turns[kept != seen_.end() && couldNotHaveMade(kept->second, taken, lastTakenTicks, now) ? 1 : 0];
      if (kept == seen_.end()) {
        its.never[Turns::kFirstSeen].emplace_back(0, process);
      } else if (!kept->second.isRead) {
        const Seen& seen = kept->second;
        const bool hasRunSince =
            seen.hasMoved && taken.first != std::chrono::steady_clock::time_point{} && seen.since >= taken.first;
        its.never[hasRunSince     ? Turns::kRanSince
                  : seen.hasMoved ? Turns::kRanBefore
                                  : Turns::kFirstSeen]
            .emplace_back(seen.start, process);
      } else {
        its.ran.emplace_back(kept->second.readAt.time_since_epoch().count(), process);
      }
    }
  }
  std::vector<pid_t> order;
  for (Turns& each : turns) each.appendTo(order);

  return order;
}

std::optional<ProcessReading> WalkedProcesses::readAfresh(pid_t process, const Read& read, std::size_t& reads) {
  const std::size_t readBefore = reads;
  std::optional<ProcessReading> reading = read(reads);
  const std::scoped_lock lock(mutex_);
  const auto kept = seen_.find(process);
  if (kept == seen_.end()) return std::nullopt;
  kept->second.walked += reads - readBefore;
  if (!reading) {  // It has ended.
    seen_.erase(kept);
    return std::nullopt;
  }
  kept->second.isRead = true;
  kept->second.isReadSince = true;  // Its runs were read before its descriptors, in this walk's first half.
  kept->second.readAt = std::chrono::steady_clock::now();
  kept->second.reading = *reading;
  return reading;
}

std::uint64_t WalkedProcesses::walkedIn(std::span<const pid_t> processes) {
  const std::scoped_lock lock(mutex_);
  std::uint64_t read = 0;
  for (const pid_t process : processes) {
    if (const auto kept = seen_.find(process); kept != seen_.end()) read += kept->second.walked;
  }
  return read;
}

void WalkedProcesses::addWalked(pid_t process, std::size_t reads) {
  const std::scoped_lock lock(mutex_);
  if (const auto kept = seen_.find(process); kept != seen_.end()) kept->second.walked += reads;
}

void WalkedProcesses::forgetAllBut(std::uint64_t walk) {
  const std::scoped_lock lock(mutex_);
  std::erase_if(seen_, [&](const auto& entry) { return entry.second.walk != walk; });
}

void WalkedProcesses::Turns::appendTo(std::vector<pid_t>& order) {
  std::vector<pid_t> neverInTurns;
  for (auto& each : never) {
    std::ranges::sort(each);
    std::size_t newest = each.size(), oldest = 0;
    for (bool isNewestNext = true; oldest < newest; isNewestNext = !isNewestNext) {
      neverInTurns.push_back(isNewestNext ? each[--newest].second : each[oldest++].second);
    }
  }
  std::ranges::sort(ran);
  for (std::size_t neverAt = 0, ranAt = 0; neverAt < neverInTurns.size() || ranAt < ran.size();) {
    if (neverAt < neverInTurns.size()) order.push_back(neverInTurns[neverAt++]);
    if (ranAt < ran.size()) order.push_back(ran[ranAt++].second);
  }
}

// Whether the process could not have made any of the connections, unless given one by another: it has stood still
// since before the first was taken, as its runs tell once they have stood for a while, or it began after the last, as
// the system's ticks tell, one tick either way. Never where the times are not told.
bool WalkedProcesses::couldNotHaveMade(const Seen& seen, const Taken& taken,
                                       std::optional<unsigned long long> lastTakenTicks,
                                       std::chrono::steady_clock::time_point now) {
  if (taken.first == std::chrono::steady_clock::time_point{}) return false;
  const bool hasStoodStill = !seen.runs.empty() && seen.since < taken.first && now - seen.since >= kStandsAfter;
  const bool isBegunAfter = lastTakenTicks && seen.start > *lastTakenTicks + 1;
  return hasStoodStill || isBegunAfter;
}

WalkedProcesses& walkedProcesses() {
  static WalkedProcesses walked;
  return walked;
}

}  // namespace stockade::server
