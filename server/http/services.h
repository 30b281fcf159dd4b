// The HTTP services of docs/platform.md: server list, version check, updates, daily rewards, uploads and reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "server/net/loopback_peers.h"
#include "server/options.h"

namespace stockade::server {

// They answer on threads of their own, from the options and the files alone, and never see the game.
// The gifts of the days of signing in: "day,goods,count[,goods,count]|...".
const char* dailyRewardList();

class HttpServices {
 public:
  // What their requests and answers not yet written hold at most, beside the headings still to come and the answers
  // being made: two of the largest uploads.
  static constexpr std::size_t kMostHeld = 16 << 20;
  // The longest upload, a photo's.
  static constexpr std::size_t kLargestUpload = 8 << 20;

  // A port that cannot be had is a ScriptError.
  HttpServices(const ServerOptions& options, int gamePort);
  ~HttpServices();

  std::string url() const;

  // A player's game connection, whose client's process alone may upload that player's files.
  void notePresence(int playerId, const LoopbackEnds& ends, bool isOnline);

  // For tests: answers a path with this in place of the truth. Status 0 takes that back.
  void answer(const std::string& path, int status, std::string body = "");

 private:
  class Site;
  std::unique_ptr<Site> site_;
};

}  // namespace stockade::server
