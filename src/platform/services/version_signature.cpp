/*
 * Signs a request by joining game id, time and key without separators and digesting them.
 */
#include "platform/services/version_signature.h"

#include <fmt/format.h>

#include "platform/device/digest.h"

namespace stockade {

std::string versionServiceSignature(int gameId, std::int64_t time, const std::string& key) {
  return util::MD5String(fmt::format("{}{}{}", gameId, time, key));
}

}  // namespace stockade
