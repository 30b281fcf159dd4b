#include "server/net/step_times.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <new>

namespace stockade::server {
namespace {

StepTable ownTable;
StepTable* table = &ownTable;

}  // namespace

void StepTally::add(std::uint64_t took) {
  count.fetch_add(1, std::memory_order_relaxed);
  micros.fetch_add(took, std::memory_order_relaxed);
  for (std::uint64_t most = mostMicros.load(std::memory_order_relaxed);
       took > most && !mostMicros.compare_exchange_weak(most, took, std::memory_order_relaxed);) {
  }
}

StepTable& stepTimes() { return *table; }

bool keepStepTimesIn(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  void* mapped = ::ftruncate(descriptor, sizeof(StepTable)) == 0
                     ? ::mmap(nullptr, sizeof(StepTable), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0)
                     : MAP_FAILED;
  ::close(descriptor);
  if (mapped == MAP_FAILED) return false;
  table = new (mapped) StepTable;  // For the life of the process.
  return true;
}

std::uint64_t microsOf(std::chrono::steady_clock::duration took) {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
}

std::chrono::nanoseconds threadCpuTime() {
  timespec ran{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ran);
  return std::chrono::seconds(ran.tv_sec) + std::chrono::nanoseconds(ran.tv_nsec);
}

void addStep(Step step, std::chrono::steady_clock::duration took) { table->of(step).add(microsOf(took)); }

void addRequest(std::uint16_t id, std::chrono::steady_clock::duration took) {
  for (RequestTally& kind : table->requests) {
    const std::uint32_t taken = kind.id.load(std::memory_order_relaxed);
    if (taken == 0) kind.id.store(id, std::memory_order_relaxed);
    if (taken == 0 || taken == id) return kind.served.add(microsOf(took));
  }
}

MappedStepTimes::MappedStepTimes(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return;
  void* mapped = ::mmap(nullptr, sizeof(StepTable), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  ::close(descriptor);
  if (mapped != MAP_FAILED) table_ = static_cast<StepTable*>(mapped);
}

MappedStepTimes::~MappedStepTimes() {
  if (table_) ::munmap(table_, sizeof(StepTable));
}

}  // namespace stockade::server
