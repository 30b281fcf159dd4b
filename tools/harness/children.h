// Programs that a test, a benchmark or the driver starts beside itself, and that must not outlive it.
#pragma once

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

namespace stockade {

// Starts the program at `path` with `arguments` (its own name first) and gives its process id, or -1 with errno set
// where it cannot be started. It gets `streams` as its standard input, output and error (-1 keeps ours). It is killed
// when this process ends, however that ends, so that a program killed midway leaves no child running; the thread
// that asked may end first.
pid_t startChildEndingWithUs(const std::string& path, const std::vector<std::string>& arguments,
                             std::array<int, 3> streams = {-1, -1, -1});

}  // namespace stockade
