// The signed address of the news pages. The web service recomputes the signature to accept the request.
#pragma once

#include <cstdint>
#include <string>

namespace stockade {

struct NewsQuery {
  int gameId = 0;
  int serverId = 0;       // -1 before any server has been chosen.
  std::int64_t time = 0;  // Seconds since the epoch.
  int msgType = 1;
};

// The digest of game, server, message type, time and key, in that order: the message type comes before the time,
// whereas the query has them the other way round.
std::string newsSignature(const NewsQuery& query, const std::string& key);

// `base` followed by "?gameId=..&serverId=..&time=..&msgType=..&sig=..".
std::string signedNewsUrl(const std::string& base, const NewsQuery& query, const std::string& key);

}  // namespace stockade
