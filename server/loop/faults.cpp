#include "server/loop/faults.h"

#include <thread>

#include "protocol/account/login_packets.h"
#include "server/net/step_times.h"

namespace stockade::server {
namespace {

constexpr std::size_t kMostRequestsKept = 1000;

}  // namespace

void Faults::readAll() {
  // A request served may pass the packet that the line stalls after again.
  while (!isStalled_ && !held_.empty()) {
    const auto [client, request] = std::move(held_.front());
    held_.pop_front();
    handOn(client, request);
  }
  loop_.readAll();
}

// The request that the stall begins with is held too; the one whose passing stalls the line is not, as it was read
// before. One read behind requests that are held waits behind them, so that none overtakes another.
void Faults::take(ClientId client, const Packet& request) {
  if (requests_.size() < kMostRequestsKept) requests_.push_back(request.id);
  isStalled_ |= stallsFrom_ == request.id;
  const bool holds = isStalled_ || !held_.empty();
  pass(client);
  if (holds) {
    held_.emplace_back(client, request);
  } else {
    handOn(client, request);
  }
}

void Faults::sent(ClientId client) {
  loop_.sent(client);
  pass(client);
}

void Faults::takeFights() {
  if (!holdsFights_) loop_.takeFights();
}

// Nothing is served while the line is stalled, and the world's own work waits with it.
void Faults::tick() {
  if (!isStalled_) loop_.tick();
}

void Faults::stall(std::optional<PacketId> from) {
  stallsFrom_ = from;
  isStalled_ = !from;
}

void Faults::resume() {
  beforeStall_.reset();
  stallsFrom_.reset();
  isStalled_ = false;
}

void Faults::queueLogins(std::optional<int> playersAhead) {
  playersAhead_ = playersAhead;
  if (playersAhead) return;
  for (const ClientId client : std::exchange(queued_, {})) loop_.answer(client, encode(QueueReadyPush{}));
}

void Faults::handOn(ClientId client, const Packet& request) {
  if (slowEach_.count() > 0 && readingClockPasses_) {
    std::this_thread::sleep_for(slowEach_);
    readingClockPasses_(slowEach_);
  } else if (slowEach_.count() > 0) {
    // A costly request costs the loop's thread its time on a core, by which a turn's reading is weighed.
    for (const auto until = threadCpuTime() + slowEach_; threadCpuTime() < until;) {
    }
  }
  if (request.id != C2S_LOGIN || !playersAhead_) return loop_.take(client, request);
  queued_.insert(client);
  loop_.answer(client, encode(LoginReply{FLAG_ACC_IN_QUEUE, *playersAhead_}));
}

void Faults::pass(ClientId client) {
  ++passed_;
  if (beforeStall_ && --*beforeStall_ == 0) {
    beforeStall_.reset();
    isStalled_ = true;
  }
  if (beforeCut_ && --*beforeCut_ == 0) {
    beforeCut_.reset();
    loop_.cut(client);
  }
}

}  // namespace stockade::server
