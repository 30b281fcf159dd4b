// What the process's allocator keeps of the memory that the server has freed.
#pragma once

#include <cstddef>

namespace stockade::server {

// How the process's allocator serves the server, set before its threads start. Buffers from 128 KiB up, such as those
// of large frames, unpacked logs and password hashes, which come and go by the megabyte, are taken from the system and
// go back to it when freed, where the heap would raise its own threshold at the first such free and keep the memory of
// every one after it. And every thread allocates from one heap: a heap of each thread's own keeps the most that its
// fights or hashes ever freed, beside what the others keep, where in one heap what a fight frees serves the next
// fight, a hash or the loop, and the free pages that go back to the system are all of them.
void shapeTheAllocator();

// Past so much freed memory kept by the allocator, its whole pages go back to the system.
inline constexpr std::size_t kMostKeptFree = 8 * 1024 * 1024;

// A fight of a long log, a crowd's logins or the loading of the world free tens of megabytes in small pieces between
// pieces still in use, which the allocator keeps resident for what comes next; where it keeps more than
// `kMostKeptFree`, the free pages among them go back to the system. It walks the allocator's free lists, so the loop
// calls it about once a second. The sanitizers' allocator keeps what is freed in its own quarantine, and is left be.
// Answers whether it gave any back.
bool giveFreedMemoryBack();

// The free pages among what the allocator keeps go back to the system now, however few: for work that has just freed
// megabytes of its own, such as a fight of a long log, before the room that it took for them is given back.
void giveFreePagesBack();

}  // namespace stockade::server
