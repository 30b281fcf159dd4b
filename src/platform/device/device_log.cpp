/*
 * Keeps the latest 2000 log lines in memory and passes each on to the sink it replaced.
 */
#include "platform/device/device_log.h"

namespace stockade {
namespace {

constexpr std::size_t kKeptLines = 2000;

}  // namespace

DeviceLog::DeviceLog() : before_(setDeviceLog([this](std::string_view line) { write(line); })) {}

DeviceLog::~DeviceLog() { setDeviceLog(std::move(before_)); }

std::vector<std::string> DeviceLog::lines() const {
  const std::scoped_lock lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

void DeviceLog::write(std::string_view line) {
  {
    const std::scoped_lock lock(mutex_);
    if (lines_.size() == kKeptLines) lines_.pop_front();
    lines_.emplace_back(line);
  }
  // Called after the lock is released, so that sink may itself read the lines without a deadlock.
  if (before_) before_(line);
}

}  // namespace stockade
