// Failed assertions, and the guard that keeps one from ending the process.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace stockade {

// A broken rule of the game's own code, or input that it cannot go on with.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void throwScriptError(fmt::string_view format, fmt::format_args args);

template <typename... Args>
[[noreturn]] void fail(fmt::format_string<const Args&...> format, const Args&... args) {
  throwScriptError(format, fmt::make_format_args(args...));
}

// Throws a ScriptError unless `condition` (a flag, a pointer, an optional) holds.
template <typename Condition, typename... Args>
void require(const Condition& condition, fmt::format_string<const Args&...> format, const Args&... args) {
  if (!condition) [[unlikely]] {
    throwScriptError(format, fmt::make_format_args(args...));
  }
}

using ErrorHandler = std::function<void(const std::string& message)>;

// Installs the global error handler and returns the one before it. Without a handler errors are only logged.
ErrorHandler setErrorHandler(ErrorHandler handler);
void reportError(const std::string& message);

// Runs a frame, timer, touch or packet callback, handing what it throws to the global error handler.
// Returns whether it ran to its end.
template <typename Callback>
bool guarded(Callback&& callback) {
  try {
    std::forward<Callback>(callback)();
    return true;
  } catch (const std::exception& error) {
    reportError(error.what());
    return false;
  }
}

}  // namespace stockade
