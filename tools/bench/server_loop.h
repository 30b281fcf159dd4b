// The server's loop on a thread of its own, as stockade-server runs it, for benchmarks whose clients block.
#pragma once

#include <atomic>
#include <thread>

#include "server/local_server.h"

namespace stockade {

class ServerLoop {
 public:
  explicit ServerLoop(server::LocalServer& server) : server_(server), thread_([this] { run(); }) {}
  ServerLoop(const ServerLoop&) = delete;
  ~ServerLoop() {
    isEnding_ = true;
    thread_.join();
  }

 private:
  static constexpr int kLongestWaitMs = 5;

  void run() {
    while (!isEnding_) server_.poll(kLongestWaitMs);
  }

  server::LocalServer& server_;
  std::atomic<bool> isEnding_ = false;
  std::jthread thread_;
};

}  // namespace stockade
