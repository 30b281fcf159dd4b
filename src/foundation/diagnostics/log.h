// The console log, and the record of texts, frames and sounds that were asked for but do not exist.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace stockade {

using LogSink = std::function<void(std::string_view line)>;

// Sends log lines to `sink` in place of standard error, and returns the sink before it.
LogSink setLogSink(LogSink sink);
// The other phone's system keeps a log of its own, its console: while the game runs as on that phone
// (`g_is_android`), the lines go to `writer` in place of the sink or standard error. Returns the writer before it.
LogSink setDeviceLog(LogSink writer);
void writeLog(fmt::string_view format, fmt::format_args args);

// Logs one line. Safe on any thread. Never pass it a password or a token.
template <typename... Args>
void cclog(fmt::format_string<const Args&...> format, const Args&... args) {
  writeLog(format, fmt::make_format_args(args...));
}

// Logs, once, that a resource ("text", "frame", "sound") is missing. The game goes on without it; a test fails.
void reportMissing(std::string_view kind, std::string_view name);

// What was reported missing since the last call, each as "kind name".
std::vector<std::string> takeMissing();

}  // namespace stockade
