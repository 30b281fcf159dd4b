#include "session/account/relogin.h"

#include <algorithm>
#include <string>

#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "platform/services/version2.h"
#include "session/account/account.h"
#include "session/account/channel_login.h"
#include "session/account/login.h"
#include "session/listeners/scenes.h"
#include "session/net/connection_events.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/timers.h"

namespace stockade {
namespace {

// How long a channel's session is trusted on a return to the foreground.
constexpr int kSessionLifetime = 12 * 3600;

Subscription& delayedLogout = perRun<Subscription>();
bool isSessionChannel() { return channelIsOneOf({2, 3, 4, 5, 6, 7, 8, 13, 19, 27, 28}); }

void closeForLogin() {
  resmng::closeGs();
  Listeners<SceneListener>::notify(&SceneListener::showLoading, false);
}

void sendLogin(const std::string& account, const std::string& password, const std::string& session) {
  resmng::sendGsData(gamesvr::packLoginGsData(account, password, session));
}

void loginAgain(const std::string& account, const std::string& password, const std::string& session) {
  closeForLogin();
  sendLogin(account, password, session);
}

void loginWithOwnAccount() { loginAgain(global::g_mainPlayer.userName_, global::g_mainPlayer.userPwd_, ""); }

void loginWithSession() {
  if (resmng::g_morvo_username.empty()) return scenes::showFirstLogin();
  loginAgain(resmng::g_morvo_username, "", resmng::g_morvo_session);
}

void loginWithSessionEnterForeground() {
  if (gameClock().now() - global::g_mainPlayer.login_time >= kSessionLifetime) return scenes::showFirstLogin();
  loginWithSession();
}

void directOpenLogin() {
  resmng::closeGs();
  if (CUR_GAME_PLATFORM == 26) {
    util::open_login(2);
  } else {
    util::open_login();
  }
}

void openAndroidThirdPlatformLogin() {
  resmng::closeGs();
  operateOnChosenServer(THIRD_PLAFORM_LOGIN);
}

}  // namespace

void ReEnterGame() {
  global::isOffline = false;
  Listeners<CurtainListener>::notify(&CurtainListener::clearTimeOut);
  if (isOwnAccountChannel()) {
    if (!global::g_mainPlayer.userName_.empty() || global::g_mainPlayer.playerId_ > 0) loginWithOwnAccount();
  } else if (isSessionChannel()) {
    loginWithSession();
  } else if (channelIsOneOf({12, 14, 15, 16, 17, 18, 20, 21, 22, 26})) {
    directOpenLogin();
  } else if (channelIsOneOf({23, 32})) {
    openAndroidThirdPlatformLogin();
  } else {
    cclog("ReEnterGame fail not found server id:{}", CUR_GAME_PLATFORM);
  }
}

Subscription answerConnectionDialogs() {
  struct Relogin final : ReloginListener {
    void reEnterGame() override { ReEnterGame(); }
  };
  static Relogin relogin;
  return Listeners<ReloginListener>::add(relogin);
}

void EnterForeground() {
  if (g_is_android) return;
  if (util::get_network() == "none") util::showMessageBox("没有网络,请检查网络");
  if (isOwnAccountChannel()) {
    const player_t& player = global::g_mainPlayer;
    if (player.userName_.empty() || player.playerId_ <= 0) return;
    closeForLogin();
    cclog("EnterForeground: logging in again as {}", player.userName_);
    sendLogin(player.userName_, player.userPwd_, "");
  } else if (isSessionChannel() || channelIsOneOf({16, 26})) {
    loginWithSessionEnterForeground();
  }
}

void logout_game_platform() { delayedLogout = timers::after(1, scenes::showFirstLogin); }

void LogoutGame() {
  global::isShowNews = CUR_GAME_PLATFORM != 5;
  if (channelIsOneOf({3, 5, 7, 8}) || (CUR_GAME_PLATFORM == 2 && !resmng::g_morvo_username.empty())) {
    forgetChannelSession();
    scenes::showFirstLogin();
  }
}

}  // namespace stockade
