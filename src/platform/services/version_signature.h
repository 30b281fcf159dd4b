// How a request to the version service is signed, by its client and by the server that answers it alike.
#pragma once

#include <cstdint>
#include <string>

namespace stockade {

// The `sig` of a request to the version service.
std::string versionServiceSignature(int gameId, std::int64_t time, const std::string& key);

}  // namespace stockade
