// What every program of the sanitized build starts its sanitizers with; options in the environment come after these.
//
// Blocks of thread-local storage made at run time are not followed by their calls: for each the runtime guesses its
// bounds, and where a block starts 16 bytes into a page it takes them from the two words before it, which this C
// library fills with the allocation's own heading. The leak checker then read a range of nonsense at a test's exit
// and crashed, or not, by where the allocator happened to put one block. These blocks are allocations of the heap
// like any other here, which the leak checker reads as it reads the rest.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
