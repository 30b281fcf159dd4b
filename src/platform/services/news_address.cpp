/*
 * Signs a news query with an MD5 digest and appends it to the address.
 */
#include "platform/services/news_address.h"

#include <fmt/format.h>

#include "platform/device/digest.h"

namespace stockade {

// Nothing separates the values: game 1, server 23, type 1, time 50 and key "k" are digested as
// "123150k".
std::string newsSignature(const NewsQuery& query, const std::string& key) {
  return util::MD5String(fmt::format("{}{}{}{}{}", query.gameId, query.serverId, query.msgType, query.time, key));
}

std::string signedNewsUrl(const std::string& base, const NewsQuery& query, const std::string& key) {
  // `base` must not contain a query yet.
  return fmt::format("{}?gameId={}&serverId={}&time={}&msgType={}&sig={}", base, query.gameId, query.serverId,
                     query.time, query.msgType, newsSignature(query, key));
}

}  // namespace stockade
