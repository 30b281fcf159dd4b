/*
 * Turns counted frames into logic ticks. TickWithTime serves the requests for an extra Tick, then
 * for each whole time step runs the due calls, the Tick pass and the SubTick pass, in that order.
 */
#include "foundation/time/ticker.h"

#include <algorithm>
#include <utility>

namespace stockade {

namespace {

// By position, because `visit` may add and remove tickers.
void walk(const std::vector<CTicker*>& tickers, auto visit) {
  for (std::size_t i = 0; i < tickers.size(); ++i) visit(*tickers[i]);
}

}  // namespace

void CTickerManager::RemoveTicker(const CTicker& ticker) {
  if (auto found = std::ranges::find(tickers_, &ticker); found != tickers_.end()) {
    tickers_.erase(found);
  }
}

bool CTickerManager::HasTicker(const CTicker& ticker) const {
  return std::ranges::find(tickers_, &ticker) != tickers_.end();
}

void CTickerManager::AddNextFun(double ticks, std::function<void()> call) {
  // The due tick is absolute and may be a fraction: 2.5 asked at tick 10 gives 12.5, which runs at
  // tick 13.
  deferred_.push_back({ticks + ticksRun_, std::move(call)});
}

void CTickerManager::TickWithTime() {
  walk(tickers_, [](CTicker& ticker) {
    if (!ticker.IsTickNext()) return;
    ticker.Tick();
    ticker.SetTickNext(false);
  });

  ++frames_;
  double carried = carriedFrames_ + 1;
  // The step must be above 0, or this never ends. With 2.5 frames, ticks run on frames 3, 5, 8 and
  // 10, as the remainder is carried.
  for (; carried >= timeStep_; carried -= timeStep_) {
    ++ticksRun_;
    runDueCalls();
    Tick();
    walk(tickers_, [](CTicker& ticker) { ticker.SubTick(); });
  }
  carriedFrames_ = carried;
}

void CTickerManager::Tick() {
  walk(tickers_, [](CTicker& ticker) { ticker.Tick(); });
}

void CTickerManager::runDueCalls() {
  for (std::size_t i = 0; i < deferred_.size();) {
    if (deferred_[i].dueTick > ticksRun_) {
      ++i;
      continue;
    }
    // Taken out first: the call may add others, and must not run again if it throws.
    const auto call = std::move(deferred_[i].call);
    // The next entry moves into this position, so `i` stays.
    deferred_.erase(deferred_.begin() + static_cast<std::ptrdiff_t>(i));
    call();
  }
}

}  // namespace stockade
