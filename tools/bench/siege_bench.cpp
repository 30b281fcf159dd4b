// How long an honest login takes on stockade-server at its default settings while 150 connections guess passwords and
// 256 more sit idle. The server runs as a program of its own, as a player meets it.
#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <list>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "platform/net/frames.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "tools/drive/processes.h"

namespace stockade {
namespace {

using server::Descriptor;

constexpr int kGuessedAccounts = 10;
constexpr auto kLongestWait = std::chrono::seconds(120);

Descriptor connectTo(int port, bool blocking) {
  Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0));
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  const int on = 1;
  setsockopt(socket.number(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::connect(socket.number(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  return socket;
}

void sendOn(const Descriptor& socket, const Packet& packet) {
  WireBytes frame;
  appendFrame(frame, toPayload(packet));
  ::send(socket.number(), frame.data(), frame.size(), MSG_NOSIGNAL);
}

// Blocks until a packet of this id comes, or the connection ends.
std::optional<Packet> awaitOn(const Descriptor& socket, PacketId id) {
  FrameSplitter splitter;
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (std::chrono::steady_clock::now() < deadline) {
    while (const auto payload = splitter.next()) {
      if (auto packet = fromPayload(*payload); packet && packet->id == id) return packet;
    }
    std::uint8_t bytes[4096];
    const ssize_t count = ::recv(socket.number(), bytes, sizeof bytes, 0);
    if (count <= 0) return std::nullopt;
    splitter.feed(std::span(bytes, static_cast<std::size_t>(count)));
  }
  return std::nullopt;
}

int logIn(int port, const std::string& account, const std::string& password) {
  const Descriptor socket = connectTo(port, true);
  sendOn(socket, encode(LoginRequest{account, password}));
  const std::optional<Packet> reply = awaitOn(socket, S2C_LOGIN);
  return reply ? decode<LoginReply>(reply->body).value_or(LoginReply{-1}).result : -1;
}

// Keeps the guessers guessing and the idle ones connected, on a thread of its own, each on a new connection when the
// server ends its old one.
class Siege {
 public:
  Siege(int port, int guessers, int idle) : port_(port), guessers_(guessers), idle_(idle), thread_([this] { run(); }) {}
  ~Siege() {
    isEnding_ = true;
    thread_.join();
  }
  int guesses() const { return guesses_; }

 private:
  struct Guesser {
    Descriptor socket;
    FrameSplitter splitter;
    int number = 0;
  };

  void guess(Guesser& guesser) {
    const int account = guesser.number % (2 * kGuessedAccounts);
    // Half guess accounts that exist, and half names that do not.
    const std::string name =
        account < kGuessedAccounts ? fmt::format("guessed{:02}", account) : fmt::format("nobody{}", account);
    sendOn(guesser.socket, encode(LoginRequest{name, fmt::format("guess{}", guesser.number++)}));
  }

  void run() {
    std::vector<Descriptor> idle;
    for (int count = 0; count < idle_; ++count) idle.push_back(connectTo(port_, false));
    std::vector<Guesser> guessers(guessers_);
    for (int index = 0; index < guessers_; ++index) {
      guessers[index] = {connectTo(port_, false), {}, index * 1000};
      guess(guessers[index]);
    }
    std::vector<pollfd> waiting;
    while (!isEnding_) {
      waiting.clear();
      for (const Guesser& guesser : guessers) waiting.push_back({guesser.socket.number(), POLLIN, 0});
      for (const Descriptor& socket : idle) waiting.push_back({socket.number(), POLLIN, 0});
      ::poll(waiting.data(), waiting.size(), 10);
      for (std::size_t index = 0; index < waiting.size(); ++index) {
        if (!(waiting[index].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        std::uint8_t bytes[4096];
        const ssize_t count = ::recv(waiting[index].fd, bytes, sizeof bytes, 0);
        const bool isGuesser = index < guessers.size();
        if (count <= 0) {
          if (isGuesser) {
            guessers[index].socket = connectTo(port_, false);
            guessers[index].splitter = {};
            guess(guessers[index]);
          } else {
            idle[index - guessers.size()] = connectTo(port_, false);
          }
          continue;
        }
        if (!isGuesser) continue;
        Guesser& guesser = guessers[index];
        guesser.splitter.feed(std::span(bytes, static_cast<std::size_t>(count)));
        while (const auto payload = guesser.splitter.next()) {
          ++guesses_;
          guess(guesser);
        }
      }
    }
  }

  int port_;
  int guessers_;
  int idle_;
  std::atomic<bool> isEnding_ = false;
  std::atomic<int> guesses_ = 0;
  std::thread thread_;
};

void BM_HonestLoginUnderSiege(benchmark::State& state) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;
  setrlimit(RLIMIT_NOFILE, &descriptors);

  ServerProcess server;
  const int port = server.port();
  for (int account = 0; account < kGuessedAccounts; ++account) {
    const Descriptor socket = connectTo(port, true);
    sendOn(socket, encode(RegisterRequest{fmt::format("guessed{:02}", account), "unguessable"}));
    awaitOn(socket, S2C_REGISTER);
  }
  {
    const Descriptor socket = connectTo(port, true);
    sendOn(socket, encode(RegisterRequest{"honest01", "secret12"}));
    awaitOn(socket, S2C_REGISTER);
  }

  Siege siege(port, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::this_thread::sleep_for(std::chrono::seconds(2));  // Until the guessing is in full swing.
  double slowest = 0;
  int failed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    failed += logIn(port, "honest01", "secret12") != FLAG_LOGIN_SUCC;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, took);
    state.SetIterationTime(took);
  }
  state.counters["slowest_s"] = slowest;
  state.counters["failed"] = failed;
  state.counters["guesses_answered"] = siege.guesses();
}

// Guessers and idle connections: none, and the siege.
BENCHMARK(BM_HonestLoginUnderSiege)
    ->ArgNames({"guessers", "idle"})
    ->Args({0, 0})
    ->Args({150, 0})
    ->Args({0, 256})
    ->Args({150, 256})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
