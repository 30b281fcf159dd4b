/*
 * Reports the player to one channel and asks the version service about updates. The report is
 * built at once from the player record. The version answer arrives through a callback, which
 * either stays silent or puts up a dialog whose one button quits the engine.
 */
#include "screens/hud/service_calls.h"

#include <fmt/format.h>

#include "foundation/platform_facts.h"
#include "platform/device/bridge.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "session/account/account.h"
#include "session/account/server_list.h"
#include "session/player/player.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr int kRoleReportChannel = 13;
constexpr int kAboveAllZ = 99999;
constexpr double kMebibyte = 1024 * 1024;

// A failed check names version 0, which is never newer than ours; only the version decides.
void OnCheckVersion_2(bool, int version, const std::string&, std::int64_t size) {
  if (version <= Version2::getVersionInstance().get_version()) return;
  // The size comes in bytes and is shown in mebibytes: 5767168 reads as 5.5000M.
  tell({.title = text("ui_inbox_node_t_notice"),
        .content = fmt::format("{}{:.4f}M", text("ui_reStart_update_files_tips"), size / kMebibyte),
        .button = "OK",
        .onOk = [] { engine().quit(); },
        .closeButton = false})
      .setZ(kAboveAllZ);
}

}  // namespace

void reportRoleToChannel() {
  // The channel is tested first, so on another channel the exchange is not reached and the flag
  // stays as it was.
  if (get_game_platform() != kRoleReportChannel || std::exchange(global::hasSendUCData, true)) return;
  const player_t& player = global::g_mainPlayer;
  const ServerEntry* server = lastChosenServer();
  util::submitExtendData(std::to_string(player.playerId_), player.playerName_, std::to_string(player.playerLv_),
                         server ? server->name : "", Version2::getVersionInstance().get_last_server());
}

void checkVersion(Node& hud) {
  Version2& service = Version2::getVersionInstance();
  // Set before check(), so that an answer finds its handler.
  service.set_check_cbfun(hud.guard(OnCheckVersion_2));
  const Settings& given = settings();
  if (given.g_hotfix)
    service.check(given.VERSION_CHECK_GAMEID, given.VERSION_CHECK_KEY, given.VERSION_CHECK_URL, getStype());
}

}  // namespace stockade
