// The faults that tests turn on the game's line, wrapped around the loop: a cut or a stall once so many packets have
// passed, requests held from one of an id on, fights held in flight, logins told to wait in a queue, and requests that
// each take the loop longer. What is held
// waits here, in the order in which it was read, and goes on to the loop once the line goes on. It keeps the ids of the
// requests read too, for tests that look at what the client sent.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "server/loop/line.h"

namespace stockade::server {

class Faults final : public Line {
 public:
  // Around the loop's own line.
  // `passes` moves the loop's reading clock on where a test turns it by hand.
  explicit Faults(Line& loop, std::function<void(std::chrono::microseconds)> passes = {})
      : loop_(loop), readingClockPasses_(std::move(passes)) {}

  // Serves what was held once the line has gone on, before anything new is read.
  void readAll() override;
  void take(ClientId client, const Packet& request) override;
  void answer(ClientId client, const Packet& packet) override { loop_.answer(client, packet); }
  void sent(ClientId client) override;
  void cut(ClientId client) override { loop_.cut(client); }
  void takeFights() override;
  void tick() override;

  // Both ways, since the server started.
  int passed() const { return passed_; }
  // Of the requests read since the last look, in the order read, up to a bound.
  std::vector<PacketId> takeRequests() { return std::exchange(requests_, {}); }
  void cutAfter(int packets) { beforeCut_ = packets; }
  void stallAfter(int packets) { beforeStall_ = packets; }
  // Without an id, the very next.
  void stall(std::optional<PacketId> from);
  void resume();
  void holdFights(bool holds) { holdsFights_ = holds; }
  // Each request handed on to the loop takes the line so much longer, of the machine's time and of the loop's reading
  // clock alike.
  void slowRequests(std::chrono::microseconds each) { slowEach_ = each; }
  // Logins are told to wait behind so many players; without a number, those told are told that they may log in.
  void queueLogins(std::optional<int> playersAhead);

 private:
  // A packet has passed the connection, either way.
  void pass(ClientId client);
  // On to the loop, or told to wait in the queue.
  void handOn(ClientId client, const Packet& request);

  Line& loop_;
  const std::function<void(std::chrono::microseconds)> readingClockPasses_;
  std::optional<int> beforeCut_;
  std::optional<int> beforeStall_;
  std::optional<PacketId> stallsFrom_;
  bool isStalled_ = false;
  bool holdsFights_ = false;
  std::chrono::microseconds slowEach_{0};
  int passed_ = 0;
  std::deque<std::pair<ClientId, Packet>> held_;  // Read while the line was stalled.
  std::vector<PacketId> requests_;
  std::optional<int> playersAhead_;
  std::set<ClientId> queued_;
};

}  // namespace stockade::server
