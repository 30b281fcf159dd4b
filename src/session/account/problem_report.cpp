#include "session/account/problem_report.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "platform/device/digest.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "session/account/account.h"
#include "session/player/player.h"

namespace stockade {

std::string problemReportUrl(const std::string& report, const std::string& contact) {
  using Json = nlohmann::ordered_json;
  // The names and their order are the service's.
  const Json record{{"parent", 5},
                    {"sub", 1},
                    {"grand", 1},
                    {"channel", "morvo"},
                    {"phone_type", util::get_model()},
                    {"login", resmng::g_acc},
                    {"role_name", tools::fixPlayerName(global::g_mainPlayer.playerName_)},
                    {"phone_number", contact},
                    {"tile", ""},
                    {"question", report}};
  const int game = settings().VERSION_CHECK_GAMEID;
  const int server = Version2::getVersionInstance().get_last_server();
  const std::int64_t time = gameClock().now();
  return fmt::format("{}?gameId={}&serverId={}&time={}&sig={}&data={}", settings().CUSTOMER_SERVER_URL, game, server,
                     time, util::MD5String(fmt::format("{}{}{}{}", game, server, time, settings().VERSION_CHECK_KEY)),
                     urlencode(record.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

}  // namespace stockade
