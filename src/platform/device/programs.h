// Addresses that the desktop opens with applications of its own.
#pragma once

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

namespace stockade {

// Hands `address` to the application that the desktop opens its scheme with, such as the browser for http, and does
// not wait for it. False where the desktop names no such application, or it cannot be started.
bool openWithDesktop(const std::string& address);
// Whether the desktop names an application for the scheme of `address`, which is not started.
bool desktopOpens(const std::string& address);

// Starts the program at `path` with `arguments` (its own name first) and gives its process id, or -1 with errno set
// where it cannot be started. It gets `streams` as its standard input, output and error (-1 keeps ours). It is killed
// when the thread that started it ends, however that ends, so that a program killed midway leaves no child running.
pid_t startChildEndingWithUs(const std::string& path, const std::vector<std::string>& arguments,
                             std::array<int, 3> streams = {-1, -1, -1});

}  // namespace stockade
