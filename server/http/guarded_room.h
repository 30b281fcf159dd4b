// The parts of the guarded server's room that its own two files share: a request while it waits, and an answer
// while it is written. Only those two files include it.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "server/http/file_answers.h"
#include "server/http/guarded_server.h"
#include "server/net/request_bytes.h"

namespace stockade::server {

struct GuardedServer::Waiting {
  int socket = -1;
  Clock::time_point readBy;
  RequestBytes request;   // What has come of it so far.
  std::size_t whole = 0;  // The length of the whole request, once its heading has come.
  sockaddr_storage peer{};
  bool isPassedOn = false;        // Its handler, served where it was read, would have waited there.
  bool waitsForRoom = false;      // It holds most of those part-way through their bodies, at the bound.
  int putOff = 0;                 // How often its settler put it off, waiting for something to come,
  Clock::time_point putOffUntil;  // until when, last,
  std::uint64_t awaited = 0;      // and what it waits for, where its settler named it.
};

// An answer as it was made, before any of it is written.
struct GuardedServer::Made {
  std::string bytes;
  std::deque<Later> later;
};

struct GuardedServer::Answer {
  int socket = -1;
  std::string bytes;  // In hand, and counted in what is held.
  std::size_t written = 0;
  std::deque<Later> later;      // Still to be taken in hand,
  std::size_t laterLength = 0;  // and its length.
  Clock::time_point writtenBy;
  Clock::time_point takenAt;  // When its client last took some of it, or it came.
  bool isLingering = false;   // It has all gone, and the connection waits for its client to close.

  std::size_t inHand() const { return bytes.size() - written; }
  std::size_t left() const { return inHand() + laterLength; }
};

// The method of the request line, and the path that it names without its query.
std::pair<std::string_view, std::string_view> methodAndPathOf(std::string_view request);

}  // namespace stockade::server
