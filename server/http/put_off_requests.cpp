// What settles a request where it was read: its settler, the putting off of one that waits for something to come, and
// the wake of those put off once it has come.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "server/http/guarded_room.h"
#include "server/http/guarded_server.h"
#include "server/http/plain_request.h"

namespace stockade::server {
namespace {

using Clock = GuardedServer::Clock;

// The library's own answers, byte for byte, where its handler leaves a status and no body, as it writes them with the
// end of the connection: a request settled without it is answered in the same words.
constexpr std::pair<int, std::string_view> kLibrarysBareAnswers[] = {
    {400, "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
    {403, "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
    {413, "HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
};

std::optional<std::string_view> librarysBareAnswer(std::optional<int> status) {
  const auto found = std::ranges::find(kLibrarysBareAnswers, status, &std::pair<int, std::string_view>::first);
  if (found == std::end(kLibrarysBareAnswers)) return std::nullopt;
  return found->second;
}

// Of the request that this thread serves where it was read: whether it does, and whether its handler passed it on.
thread_local bool isWhereRead = false;
thread_local bool isPassedOnFromHere = false;
thread_local std::optional<std::chrono::milliseconds> putOffFromHere;
thread_local std::uint64_t awaitedFromHere = 0;

}  // namespace

// A request that its settler put off waits in the room, neither settled again nor handed over, until its time comes.
// The time is the room's turn's, as a crowd's uploads put off there are weighed again and again at every turn.
bool GuardedServer::isPutOff(const Waiting& waiting, Clock::time_point now) {
  return waiting.putOff > 0 && !waiting.isPassedOn && now < waiting.putOffUntil;
}

void GuardedServer::markDue(std::vector<Waiting>& room, Clock::time_point now) {
  std::vector<std::uint64_t> due;
  {
    const std::scoped_lock lock(dueGuard_);
    due.swap(dueFor_);
  }
  std::ranges::sort(due);
  const bool isAll = std::ranges::binary_search(due, std::uint64_t{0});
  for (Waiting& waiting : room) {
    if (waiting.putOff > 0 && (isAll || waiting.awaited == 0 || std::ranges::binary_search(due, waiting.awaited))) {
      waiting.putOffUntil = now;
    }
  }
}

void GuardedServer::serveWhereRead(std::string method, PathTest isServed, Settle settle) {
  servedWhereRead_.push_back({std::move(method), isServed, std::move(settle)});
}

bool GuardedServer::isServedWhereRead() { return isWhereRead; }

void GuardedServer::passOn() {
  if (isWhereRead) isPassedOnFromHere = true;
}

void GuardedServer::putOff(std::chrono::milliseconds wait, std::uint64_t awaited) {
  if (!isWhereRead) return;
  putOffFromHere = wait;
  awaitedFromHere = awaited;
}

bool GuardedServer::isAnsweredHere() { return !isWhereRead || (!isPassedOnFromHere && !putOffFromHere); }

void GuardedServer::settlePutOffSoon(std::uint64_t awaited) {
  {
    const std::scoped_lock lock(dueGuard_);
    // Past so many named at once, all are settled again, as the room takes them in its next look in any case.
    constexpr std::size_t kMostNamed = 1024;
    if (dueFor_.size() < kMostNamed) {
      dueFor_.push_back(awaited);
    } else {
      dueFor_.back() = 0;
    }
  }
  isPutOffDue_ = true;
  // The room itself looks at the mark before it sleeps.
  if (!isWhereRead) wake();
}

bool GuardedServer::answeredWhereRead(Waiting& waiting) {
  if (!isWhole(waiting) || waiting.isPassedOn || waiting.request.size() > kLongestServedWhereRead || isStopping_) {
    return false;
  }
  const auto [method, path] = methodAndPathOf(waiting.request.view());
  const auto served = std::ranges::find_if(servedWhereRead_, [&](const ServedWhereRead& served) {
    return served.method == method && served.isServed(path);
  });
  if (served == servedWhereRead_.end()) return false;
  isWhereRead = true;
  isPassedOnFromHere = false;
  putOffFromHere.reset();
  awaitedFromHere = 0;
  std::optional<std::string_view> settled;
  if (served->settle) {
    if (const std::optional<PlainRequest> plain = PlainRequest::read(waiting.request.view())) {
      settled = librarysBareAnswer(served->settle({*plain, waiting.peer, localAddress_, waiting.putOff}));
      if (putOffFromHere && !isPassedOnFromHere) {
        isWhereRead = false;
        waiting.putOff += 1;
        waiting.putOffUntil = Clock::now() + *putOffFromHere;
        waiting.awaited = awaitedFromHere;
        return false;
      }
    }
  }
  Made answer = settled
                    ? Made{.bytes = std::string(*settled)}
                    : (isPassedOnFromHere ? Made{} : answerOf(waiting.socket, waiting.request.view(), waiting.peer));
  isWhereRead = false;
  if (isPassedOnFromHere) {
    waiting.isPassedOn = true;
    return false;
  }
  if (std::optional<Answer> rest = writeAtOnce(waiting.socket, std::move(answer), waiting.request.size())) {
    answeredHere_.push_back(*std::move(rest));
  }
  return true;
}

}  // namespace stockade::server
