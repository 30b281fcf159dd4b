/*
 * Raises script errors together with the call stack of the throw, and passes error messages to a
 * replaceable handler. throwScriptError saves the stack's frames before the exception unwinds it,
 * and takeErrorTrace, called on the same thread, turns them into text once. Without a handler the
 * message goes to the log.
 */
#include "foundation/diagnostics/script_error.h"

#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/diagnostics/error_reports.h"
#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

ErrorHandler errorHandler;
thread_local std::vector<void*> lastFrames;

}  // namespace

void throwScriptError(fmt::string_view format, fmt::format_args args) {
  constexpr int kMaxFrames = 32;
  lastFrames.resize(kMaxFrames);
  lastFrames.resize(backtrace(lastFrames.data(), kMaxFrames));
  throw ScriptError(fmt::vformat(format, args));
}

std::string takeErrorTrace() {
  const auto frames = std::exchange(lastFrames, {});
  // backtrace_symbols allocates the array and its strings as one block, so a single free releases
  // them.
  const std::unique_ptr<char*, decltype(&std::free)> names(
      backtrace_symbols(frames.data(), static_cast<int>(frames.size())), std::free);
  return names ? fmt::to_string(fmt::join(names.get(), names.get() + frames.size(), "\n")) : "";
}

ErrorHandler setErrorHandler(ErrorHandler handler) { return std::exchange(errorHandler, std::move(handler)); }

void reportError(const std::string& message) {
  if (!errorHandler) {
    cclog("script error: {}", message);
    return;
  }
  try {
    ErrorHandler{errorHandler}(message);  // A copy, as a handler may install another.
  } catch (const std::exception& error) {
    // Logged and not reported again, which would call the failing handler once more.
    cclog("the error handler failed on \"{}\": {}", message, error.what());
  }
}

}  // namespace stockade
