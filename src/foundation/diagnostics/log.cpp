/*
 * Formats each log line and hands it to one destination: the device writer, the sink or standard
 * error. The handlers and the record of missing resources share one lock, which is held while a
 * handler runs, so lines from several threads reach it one at a time.
 */
#include "foundation/diagnostics/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include "foundation/platform_facts.h"

namespace stockade {
namespace {

// Recursive because reportMissing holds it while cclog leads into writeLog, which locks it again
// on the same thread.
std::recursive_mutex logMutex;
LogSink logSink;
LogSink deviceLogWriter;
std::vector<std::string> missing;

}  // namespace

LogSink setLogSink(LogSink sink) {
  const std::scoped_lock lock(logMutex);
  return std::exchange(logSink, std::move(sink));
}

LogSink setDeviceLog(LogSink writer) {
  const std::scoped_lock lock(logMutex);
  return std::exchange(deviceLogWriter, std::move(writer));
}

void writeLog(fmt::string_view format, fmt::format_args args) {
  const std::string line = fmt::vformat(format, args);
  const std::scoped_lock lock(logMutex);
  if (g_is_android && deviceLogWriter) {
    deviceLogWriter(line);
  } else if (logSink) {
    logSink(line);
  } else {
    // Not standard output, which the drive answers on and the server says it is ready on.
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void reportMissing(std::string_view kind, std::string_view name) {
  std::string entry = fmt::format("{} {}", kind, name);
  const std::scoped_lock lock(logMutex);
  if (std::ranges::find(missing, entry) != missing.end()) return;
  cclog("missing {}", entry);
  missing.push_back(std::move(entry));
}

std::vector<std::string> takeMissing() {
  const std::scoped_lock lock(logMutex);
  // Emptying the record also means that a resource found missing again later is logged again.
  return std::exchange(missing, {});
}

}  // namespace stockade
