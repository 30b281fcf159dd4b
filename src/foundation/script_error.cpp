/*
 * Throws formatted script errors, and passes reported ones to a single replaceable handler, or to
 * the log while none is set.
 */
#include "foundation/script_error.h"

#include "foundation/log.h"

namespace stockade {
namespace {

ErrorHandler errorHandler;

}  // namespace

void throwScriptError(fmt::string_view format, fmt::format_args args) { throw ScriptError(fmt::vformat(format, args)); }

ErrorHandler setErrorHandler(ErrorHandler handler) { return std::exchange(errorHandler, std::move(handler)); }

void reportError(const std::string& message) {
  if (!errorHandler) {
    cclog("script error: {}", message);
    return;
  }
  // A standard exception from the handler ends in the log, so that reporting an error does not
  // raise another.
  try {
    ErrorHandler{errorHandler}(message);  // A copy, as a handler may install another.
  } catch (const std::exception& error) {
    cclog("the error handler failed on \"{}\": {}", message, error.what());
  }
}

}  // namespace stockade
