#include "server/game/attempts.h"

namespace stockade::server {
namespace {

// Keys that an attacker makes up must not grow the table without end.
constexpr std::size_t kKeysBeforeSweep = 4096;

}  // namespace

bool AttemptLimit::allows(const std::string& key, double now) {
  const auto underWay = underWay_.find(key);
  std::size_t count = underWay == underWay_.end() ? 0 : static_cast<std::size_t>(underWay->second);
  if (const auto found = times_.find(key); found != times_.end()) {
    std::deque<double>& times = found->second;
    while (!times.empty() && times.front() <= now - window_) times.pop_front();
    if (times.empty()) {
      times_.erase(found);
    } else {
      count += times.size();
    }
  }
  return count < static_cast<std::size_t>(most_);
}

void AttemptLimit::end(const std::string& key) {
  if (const auto found = underWay_.find(key); found != underWay_.end() && --found->second <= 0) underWay_.erase(found);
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
