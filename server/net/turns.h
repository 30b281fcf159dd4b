// Work that waits by whose it is, taken in turns: next is the work of whoever, among those waiting, was served longest
// ago or never, and among equals what came first. One who posts again and again goes behind everyone else who waits.
#pragma once

#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <utility>

namespace stockade::server {

template <class Job>
class TakingTurns {
 public:
  // So many of those who wait no longer keep their place in the turns; past it, one whose work is all done is
  // forgotten.
  static constexpr std::size_t kRemembered = 1024;

  void push(const std::string& whose, Job job) {
    turns_[whose].jobs.push_back({++arrivals_, std::move(job)});
    ++waiting_;
  }
  bool empty() const { return waiting_ == 0; }
  std::size_t size() const { return waiting_; }

  // Those whose places in the turns are kept, whether or not they wait.
  std::size_t remembered() const { return turns_.size(); }

  // Forgets the jobs that wait and match, and tells how many it forgot; their owners keep their places in the turns,
  // as far as so many are remembered.
  template <class Matches>
  std::size_t eraseIf(Matches matches) {
    std::size_t erased = 0;
    for (auto turn = turns_.begin(); turn != turns_.end();) {
      erased += std::erase_if(turn->second.jobs, [&](const auto& job) { return matches(job.second); });
      turn = turn->second.jobs.empty() && turns_.size() > kRemembered ? turns_.erase(turn) : std::next(turn);
    }
    waiting_ -= erased;
    return erased;
  }

  // Only when not empty.
  Job pop() {
    auto next = turns_.end();
    for (auto turn = turns_.begin(); turn != turns_.end(); ++turn) {
      if (!turn->second.jobs.empty() && (next == turns_.end() || orderOf(turn->second) < orderOf(next->second))) {
        next = turn;
      }
    }
    Turn& turn = next->second;
    Job job = std::move(turn.jobs.front().second);
    turn.jobs.pop_front();
    turn.lastServed = ++served_;
    --waiting_;
    if (turn.jobs.empty() && turns_.size() > kRemembered) turns_.erase(next);
    return job;
  }

 private:
  struct Turn {
    std::uint64_t lastServed = 0;                    // 0 for never.
    std::deque<std::pair<std::uint64_t, Job>> jobs;  // By their arrival.
  };
  static std::pair<std::uint64_t, std::uint64_t> orderOf(const Turn& turn) {
    return {turn.lastServed, turn.jobs.front().first};
  }

  std::map<std::string, Turn> turns_;
  std::uint64_t arrivals_ = 0;
  std::uint64_t served_ = 0;
  std::size_t waiting_ = 0;
};

}  // namespace stockade::server
