// Addresses that the desktop opens with applications of its own.
#pragma once

#include <string>

namespace stockade {

// Hands `address` to the application that the desktop opens its scheme with, such as the browser for http, and does
// not wait for it. False where the desktop names no such application, or it cannot be started.
bool openWithDesktop(const std::string& address);
// Whether the desktop names an application for the scheme of `address`, which is not started.
bool desktopOpens(const std::string& address);

}  // namespace stockade
