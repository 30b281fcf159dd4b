/*
 * Keeps running counts, sums and highest values in one table of atomics, which the serving code
 * adds to through the free functions here. All of them go through a single pointer, which starts
 * at a table in the process's own memory and may be moved to a shared file mapping by
 * `keepStepTimesIn`. Another process opens the same file through `MappedStepTimes`, reads the
 * numbers as they change, and may write the marked account back through it. Nearly every access is
 * relaxed, so each number is right by itself, while two read together may be a moment apart; only
 * the marked account's length orders other data.
 */
#include "server/net/step_times.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "platform/net/frames.h"
#include "server/net/request_bytes.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' runtime counts what its allocator has handed out, tells the size of a block that it handed out, and
// calls back as each block goes out and comes back.
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
int __sanitizer_install_malloc_and_free_hooks(void (*handedOut)(const volatile void*, std::size_t),
                                              void (*takenBack)(const volatile void*));
}
#endif

namespace stockade::server {
namespace {

StepTable ownTable;
// A plain pointer that is read without synchronization, so it may only change while no other
// thread counts.
StepTable* table = &ownTable;

// A failed exchange reloads `was`, so the loop ends once the value is stored or another thread has
// stored one at least as great. With 5 kept and 9 and 7 arriving together, if 9 lands first, the 7
// fails its exchange, sees 9 and gives up.
void raise(std::atomic<std::uint64_t>& most, std::uint64_t value) {
  for (std::uint64_t was = most.load(std::memory_order_relaxed);
       value > was && !most.compare_exchange_weak(was, value, std::memory_order_relaxed);) {
  }
}

// The sanitizers' allocator keeps what is freed a while before it hands it out again, and counts it freed at once. The
// blocks of the frames' buffers and of the services' long requests are the system's, which no allocator counts.
std::uint64_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  const std::uint64_t allocator = __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 counts = ::mallinfo2();
  // Large blocks that malloc maps one by one are in `hblkhd` and not in `uordblks`, so both are
  // needed.
  const std::uint64_t allocator = counts.uordblks + counts.hblkhd;
#endif
  return allocator + PageBuffer::fromTheSystem() + RequestBytes::fromTheSystem();
}

#if defined(__SANITIZE_ADDRESS__)
// What the allocator has handed out by the blocks that it told of, from its own count when they began to be told.
std::atomic<std::int64_t> inUse = 0;

// Neither allocates, nor takes a lock: they run within the allocator.
void handedOut(const volatile void*, std::size_t size) {
  // `fetch_add` gives the count from before the addition, so the size is added once more.
  const std::int64_t now =
      inUse.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed) + static_cast<std::int64_t>(size);
  // Clamped at 0, since a negative count made unsigned would be enormous and would stay as the
  // most.
  raise(table->held.mostAllocated, static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)) +
                                       PageBuffer::fromTheSystem() + RequestBytes::fromTheSystem());
}

void takenBack(const volatile void* block) {
  inUse.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
}
#endif

}  // namespace

bool countEveryAllocation() {
#if defined(__SANITIZE_ADDRESS__)
  // The starting count is stored before the hooks go in; stored after, it would overwrite what
  // they had already added.
  inUse.store(static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes()), std::memory_order_relaxed);
  return __sanitizer_install_malloc_and_free_hooks(handedOut, takenBack) != 0;
#else
  return false;
#endif
}

// A tally of 2 steps, 500 in all and 250 at most becomes 3, 800 and 300 after a step of 300.
void StepTally::add(std::uint64_t took) {
  count.fetch_add(1, std::memory_order_relaxed);
  micros.fetch_add(took, std::memory_order_relaxed);
  raise(mostMicros, took);
}

StepTable& stepTimes() { return *table; }

bool keepStepTimesIn(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  // The file was just emptied and must be given its length first: touching a mapped page beyond a
  // file's end kills the process with SIGBUS. A failed `ftruncate` takes the same way out as a
  // failed mapping, so the descriptor is closed in either case.
  void* mapped = ::ftruncate(descriptor, sizeof(StepTable)) == 0
                     ? ::mmap(nullptr, sizeof(StepTable), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0)
                     : MAP_FAILED;
  ::close(descriptor);
  if (mapped == MAP_FAILED) return false;
  auto* kept = new (mapped) StepTable;  // For the life of the process.
  // What was allocated before, as the tables were loaded, counts among the most.
  kept->held.mostAllocated.store(ownTable.held.mostAllocated.load(std::memory_order_relaxed));
  // Switched only once the new table is constructed. Steps counted earlier stay behind in
  // `ownTable`.
  table = kept;
  return true;
}

// Rounds down, so 1999 ns gives 1 and 999 ns gives 0, though such a step still raises its count.
// The duration must not be negative, or it would wrap to a huge number.
std::uint64_t microsOf(std::chrono::steady_clock::duration took) {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
}

std::chrono::nanoseconds threadCpuTime() {
  // Zeroed so that a failed clock call reads as no time.
  timespec ran{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ran);
  return std::chrono::seconds(ran.tv_sec) + std::chrono::nanoseconds(ran.tv_nsec);
}

void addStep(Step step, std::chrono::steady_clock::duration took) { table->of(step).add(microsOf(took)); }

bool isMarked(std::string_view account) {
  const MarkedAccount& marked = table->marked;
  // Pairs with the release store in `markAccount`: whoever sees the new length also sees the
  // characters written before it.
  const std::uint32_t length = marked.length.load(std::memory_order_acquire);
  if (length == 0 || length != account.size()) return false;
  for (std::size_t at = 0; at < length; ++at) {
    if (marked.name[at].load(std::memory_order_relaxed) != account[at]) return false;
  }
  return true;
}

void markAccount(StepTable& table, std::string_view account) {
  MarkedAccount& marked = table.marked;
  // Taking the old mark away first means that a name over 48 characters, which returns just below,
  // leaves nothing marked.
  marked.length.store(0, std::memory_order_release);
  if (account.size() > MarkedAccount::kLongest) return;
  for (std::size_t at = 0; at < account.size(); ++at) marked.name[at].store(account[at], std::memory_order_relaxed);
  marked.length.store(static_cast<std::uint32_t>(account.size()), std::memory_order_release);
}

// Slots fill from the front, so the first free one proves that the id has none yet. Ids 7, 9 and 7
// again take slot 0, slot 1, then slot 0 with a count of 2. The load and store are separate steps,
// which is enough with a single calling thread.
void addRequest(std::uint16_t id, std::chrono::steady_clock::duration took) {
  for (RequestTally& kind : table->requests) {
    const std::uint32_t taken = kind.id.load(std::memory_order_relaxed);
    if (taken == 0) kind.id.store(id, std::memory_order_relaxed);
    if (taken == 0 || taken == id) return kind.served.add(microsOf(took));
  }
}

void noteHeld(std::size_t frames, std::size_t scratch) {
  HeldTally& held = table->held;
  held.frames.store(frames, std::memory_order_relaxed);
  held.scratch.store(scratch, std::memory_order_relaxed);
  // Summed from this call's own arguments, so the most is of two values that belong together.
  raise(held.most, frames + scratch);
}

void noteWaitingForFights(std::size_t bytes) {
  table->held.waitingFights.store(bytes, std::memory_order_relaxed);
  raise(table->held.mostWaitingFights, bytes);
}

void noteEndedAtBound(int playerId, std::size_t itsOwn, std::size_t all) {
  HeldTally& held = table->held;
  held.endedAtBound.fetch_add(1, std::memory_order_relaxed);
  // Ids 1 to 511 have a slot of their own; 0 and those from 512 on enter only the totals.
  if (playerId > 0 && static_cast<std::size_t>(playerId) < HeldTally::kPlayersCounted)
    held.endedAtBoundOf[playerId].fetch_add(1, std::memory_order_relaxed);
  held.endedHeld.fetch_add(itsOwn, std::memory_order_relaxed);
  held.heldAtEndings.fetch_add(all, std::memory_order_relaxed);
  raise(held.endedMostHeld, itsOwn);
}

// Leaves `endedAtBound` alone, so an ending of this sort needs `noteEndedAtBound` called as well.
void noteCheckEndedAtBound(std::size_t keptAside, bool isLogin) {
  HeldTally& held = table->held;
  held.endedChecking.fetch_add(1, std::memory_order_relaxed);
  held.endedCheckingAside.fetch_add(keptAside, std::memory_order_relaxed);
  if (isLogin) held.endedCheckingLogins.fetch_add(1, std::memory_order_relaxed);
}

void noteLogsSpentAtBound(int playerId) {
  if (playerId > 0 && static_cast<std::size_t>(playerId) < HeldTally::kPlayersCounted)
    table->held.logsSpentAtBoundOf[playerId].fetch_add(1, std::memory_order_relaxed);
}

void noteRememberedSources(std::size_t sources) {
  table->held.rememberedSources.store(sources, std::memory_order_relaxed);
  raise(table->held.mostRememberedSources, sources);
}

void noteAllocated() {
  const std::uint64_t bytes = allocatedBytes();
  table->held.allocated.store(bytes, std::memory_order_relaxed);
  raise(table->held.mostAllocated, bytes);
}

MappedStepTimes::MappedStepTimes(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return;
  // Nothing is constructed or resized here: it relies on a file that `keepStepTimesIn` has already
  // sized and filled, with the same `StepTable` layout.
  void* mapped = ::mmap(nullptr, sizeof(StepTable), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  ::close(descriptor);
  if (mapped != MAP_FAILED) table_ = static_cast<StepTable*>(mapped);
}

MappedStepTimes::~MappedStepTimes() {
  // Removes only this process's view; references got from `table()` end with it, while the file
  // and the server's mapping stay.
  if (table_) ::munmap(table_, sizeof(StepTable));
}

}  // namespace stockade::server
