#include "server/net/freed_memory.h"

#include <malloc.h>

namespace stockade::server {

bool giveFreedMemoryBack() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  const struct mallinfo2 counts = ::mallinfo2();
  return counts.fordblks > kMostKeptFree && ::malloc_trim(0) != 0;
#endif
}

}  // namespace stockade::server
