#include "server/game/attempts.h"

namespace stockade::server {
namespace {

// Keys that an attacker makes up must not grow the table without end.
constexpr std::size_t kKeysBeforeSweep = 4096;

}  // namespace

bool AttemptLimit::allows(const std::string& key, double now) {
  const auto found = times_.find(key);
  if (found == times_.end()) return true;
  std::deque<double>& times = found->second;
  while (!times.empty() && times.front() <= now - window_) times.pop_front();
  if (times.empty()) {
    times_.erase(found);
    return true;
  }
  return static_cast<int>(times.size()) < most_;
}

void AttemptLimit::count(const std::string& key, double now) {
  if (times_.size() >= kKeysBeforeSweep) forgetBefore(now - window_);
  std::deque<double>& times = times_[key];
  times.push_back(now);
  if (static_cast<int>(times.size()) > most_) times.pop_front();
}

void AttemptLimit::forgetBefore(double time) {
  std::erase_if(times_, [time](const auto& entry) { return entry.second.back() <= time; });
}

}  // namespace stockade::server
