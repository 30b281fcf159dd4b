/*
 * Turns each way of losing the game server into a dialog whose button leads back to a login. A
 * kick push only stores its flag; the loss that follows reads it to choose the text, and the next
 * successful connection sets it back to 0. The handlers lean on resmng to close the socket, empty
 * the queue and hold back the game's requests until a login.
 */
#include "session/net/connection_events.h"

#include <functional>
#include <string_view>
#include <utility>

#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "foundation/platform_facts.h"
#include "protocol/account/login_packets.h"
#include "session/listeners/scenes.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"

namespace stockade::gamesvr {
namespace {

void logInAgain() { Listeners<ReloginListener>::notify(&ReloginListener::reEnterGame); }

// A script error wins over the kick flag, and a known flag wins over the cause: a time-out after
// FLAG_GM_KICK still shows the kick's text.
std::string_view lossTextKey(LossCause cause) {
  if (cause == LossCause::kScriptError) return "ui_script_ccLabelGameException";
  switch (global::g_kick_flag) {
    case FLAG_RELOGIN:
      return "ui_network_ccLabelRelogin";
    case FLAG_GM_KICK:
      return "ui_network_ccLabelGMKick";
    case FLAG_NOT_LOGIN:
      return "ui_network_NotLgoin";
    // Our server also ends the connection of a player whose stored village it cannot read, and says so.
    case FLAG_RECORD_DAMAGED:
      return "ui_network_RecordDamaged";
    default:
      return cause == LossCause::kTimeOut ? "ui_network_time_out" : "ui_network_ccLabelGameException";
  }
}

void offerRetry(std::string_view titleKey, std::string_view contentKey) {
  showConnectionDialog({text(titleKey), text(contentKey), text("ui_network_ccLabelRetryStr"), logInAgain});
}

void backToLogin() {
  const bool hasAccountScreen = CUR_GAME_PLATFORM == 1 || CUR_GAME_PLATFORM == 10;
  Listeners<SceneListener>::notify(hasAccountScreen ? &SceneListener::showAccountLogin
                                                    : &SceneListener::showFirstLogin);
}

// Empty, but needed: without an entry for its id, dispatch would log every heartbeat's answer as
// an unknown packet.
void onGsHeart(const HeartReply&) {}

void onGsKickout(const KickoutPush& push) { global::g_kick_flag = push.flag; }

void onClientServerInconsistent(const InconsistencyPush&) {
  offerRetry("ui_network_ccLabelTitleExp", "ui_network_ccLabelGameInconsistentException");
}

void onTestPacket(const TestBuildingPush& push) { cclog("test packet {:#06x}, count {}", push.packetId, push.count); }

}  // namespace

void showConnectionDialog(const ConnectionDialog& dialog) {
  Listeners<CurtainListener>::notify(&CurtainListener::allowTouches);
  Listeners<DialogListener>::notify(&DialogListener::showConnectionDialog, dialog);
}

void showConnectFailedDialog(std::function<void()> action) {
  showConnectionDialog({text("ui_network_ccLabelTitle"), text("ui_network_ccLabelGameConnectFail"),
                        text("ui_network_ccLabelConfirmStr"), std::move(action)});
}

void onGsLost(LossCause cause) {
  if (global::isOffline) return;
  // Comes before the test below, so that a connection closed on purpose also stops its heartbeat
  // and drops its queue. It leaves the close mark alone, so the test still sees it.
  resmng::goIdle();
  if (resmng::wasCloseAsked()) return;
  // Set before the dialog shows: a request the game sends meanwhile is dropped and opens no new
  // connection.
  resmng::awaitLogin();
  offerRetry("ui_network_ccLabelTitle", lossTextKey(cause));
}

void onGsConnfail() {
  resmng::goIdle();
  showConnectFailedDialog(backToLogin);
}

void onOffLine() {
  // Set first, so that a loss reported from here on returns at once from onGsLost and brings no
  // second dialog.
  global::isOffline = true;
  resmng::closeGs();
  resmng::awaitLogin();
  showConnectionDialog({.content = text("ui_network_offline"),
                        .button = text("ui_network_ccLabelConfirmStr"),
                        .action = logInAgain,
                        .look = ConnectionDialog::Look::kOffline});
}

void addConnectionHandlers(HandlerTable& table) {
  table.on(onGsHeart);
  table.on(onGsKickout);
  table.on(onClientServerInconsistent);
  table.on(onTestPacket);
}

}  // namespace stockade::gamesvr
