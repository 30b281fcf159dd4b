/*
 * Bounds what glibc's malloc keeps of freed memory through its settings and trims; under the
 * address sanitizer both trims do nothing.
 */
#include "server/net/freed_memory.h"

#include <malloc.h>

namespace stockade::server {

namespace {

constexpr int kLeastBytesFromTheSystem = 128 * 1024;
constexpr int kHeaps = 1;

}  // namespace

void shapeTheAllocator() {
  ::mallopt(M_MMAP_THRESHOLD, kLeastBytesFromTheSystem);
  ::mallopt(M_ARENA_MAX, kHeaps);
}

bool giveFreedMemoryBack() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  const struct mallinfo2 counts = ::mallinfo2();
  // The trim is tried only past the limit, and true means that it released something.
  return counts.fordblks > kMostKeptFree && ::malloc_trim(0) != 0;
#endif
}

void giveFreePagesBack() {
#if !defined(__SANITIZE_ADDRESS__)
  ::malloc_trim(0);
#endif
}

}  // namespace stockade::server
