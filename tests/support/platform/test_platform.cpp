/*
 * Plays the devices under a Platform: emitted socket events and HTTP answers run their handlers
 * before the call returns, with no poll between. Each restart gives the platform fresh sockets and
 * HTTP, while the home, keyring, notifier and network watch carry over.
 */
#include "tests/support/platform/test_platform.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace stockade {

void ScriptedSocket::init(const std::string& address, int port) {
  attempts.push_back(fmt::format("{}:{}", address, port));
  open = true;
  connected = false;
}

void ScriptedSocket::sendbuff(std::span<const std::uint8_t> payload) {
  if (connected) sent.emplace_back(payload.begin(), payload.end());
}

void ScriptedSocket::emit(SocketEvent::Type type, std::vector<std::uint8_t> payload) {
  if (!open) return;
  // Connected sets both flags, another event that is not Data clears both, and Data leaves them.
  // This comes before delivery, so a handler that sends on Connected has its bytes recorded.
  if (type != SocketEvent::Type::Data) open = connected = type == SocketEvent::Type::Connected;
  deliver({type, std::move(payload)});
}

HttpRequest ScriptedHttp::answer(std::string body, int status) {
  require(!waiting.empty(), "no request waits for an answer");
  Exchange exchange = std::move(waiting.front());
  // Taken off the queue before the callbacks run, so a request sent from within them waits its
  // turn as the next exchange.
  waiting.pop_front();
  if (exchange.request.onProgress && !body.empty()) exchange.request.onProgress(body.size());
  if (exchange.done) exchange.done({status, std::move(body)});
  return std::move(exchange.request);
}

TestPlatform::TestPlatform(std::vector<std::string> overrides, Network network)
    : settings_(loadSettings(overrides)), network_(network) {
  // Set after the overrides are loaded, so none of them can lead the run out of the temporary
  // folder.
  settings_.home = home.path();
  restart();
}

void TestPlatform::restart() {
  // The old platform ends before its devices are replaced. With Network::Real the sockets and http
  // stay null.
  platform_.reset();
  if (network_ == Network::Scripted) {
    gameSocket = std::make_shared<ScriptedSocket>();
    gateSocket = std::make_shared<ScriptedSocket>();
    http = std::make_shared<ScriptedHttp>();
  }
  platform_.emplace(settings_, Devices{.gameSocket = gameSocket,
                                       .gateSocket = gateSocket,
                                       .http = http,
                                       .credentials = keyring,
                                       .notifier = notifier,
                                       .network = network});
}

void TestPlatform::pollUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (platform_->poll(); !condition(); platform_->poll()) {
    // The assertion leaves only this function, so the calling test runs on after a timeout.
    ASSERT_TRUE(std::chrono::steady_clock::now() < deadline) << "what the test waits for did not happen";
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void TestPlatform::pollUntilIdle() {
  pollUntil([this] { return !platform_->busy(); });
}

}  // namespace stockade
