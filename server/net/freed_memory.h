// What the process's allocator keeps of the memory that the server has freed.
#pragma once

#include <cstddef>

namespace stockade::server {

// Past so much freed memory kept by the allocator, its whole pages go back to the system.
inline constexpr std::size_t kMostKeptFree = 8 * 1024 * 1024;

// A fight of a long log, a crowd's logins or the loading of the world free tens of megabytes in small pieces between
// pieces still in use, which the allocator keeps resident for what comes next; where it keeps more than
// `kMostKeptFree`, the free pages among them go back to the system. It walks the allocator's free lists, so the loop
// calls it about once a second. The sanitizers' allocator keeps what is freed in its own quarantine, and is left be.
// Answers whether it gave any back.
bool giveFreedMemoryBack();

}  // namespace stockade::server
