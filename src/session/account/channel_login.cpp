/*
 * Passes a user whom an app store's SDK has logged in on to the game server. login_game_platform
 * keeps the result, the name and the session in resmng and asks for the loading scene;
 * login_game_platform_later reads those fields back and sends the login, so it has to run second.
 * A failed result clears the name and the session in either step, so no earlier user is logged in
 * by mistake.
 */
#include "session/account/channel_login.h"

#include <algorithm>
#include <map>

#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "foundation/platform_facts.h"
#include "platform/device/bridge.h"
#include "platform/services/version2.h"
#include "protocol/account/account_packets.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/listeners/scenes.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"

namespace stockade {
namespace {

// Keeps the users of different channels apart on the game server.
std::string accountPrefix(int channel) {
  // A channel that is not listed gets an empty prefix, so its user name goes out bare. Channels 7
  // and 8 share one prefix.
  static const std::map<int, std::string> prefixes{{2, "Vemk9100db7"},   {3, "VemkPP00db7"},  {6, "VemkTB00db7"},
                                                   {7, "Vietnam00db7"},  {8, "Vietnam00db7"}, {13, "VemkUC00db7"},
                                                   {14, "VemkYYH00db7"}, {16, "VemkDK00db7"}, {21, "VemkHW00db7"}};
  const auto found = prefixes.find(channel);
  return found == prefixes.end() ? "" : found->second;
}

void onGetQihooUserInfo(const QihooUserInfoPush& push) {
  global::g_sQihooUserId = push.userId;
  global::g_sQihooAccessToken = push.accessToken;
  synAccInfo(push.account);
  util::doQihooSdkAntiAddictionQuery(push.accessToken, push.userId);
}

}  // namespace

void forgetChannelSession() {
  resmng::g_morvo_username.clear();
  resmng::g_morvo_session.clear();
}

void login_game_platform(bool result, const std::string& userName, const std::string& session) {
  cclog("channel login of {}", userName);
  // The result is stored before it is tested, because login_game_platform_later tests the stored
  // one.
  resmng::g_morvo_result = result;
  if (!result) return forgetChannelSession();
  resmng::g_morvo_username = userName;
  resmng::g_morvo_session = session;
  synAccInfo(userName);
  resmng::closeGs();
  Listeners<SceneListener>::notify(&SceneListener::showLoading, true);
}

void login_game_platform_later() {
  if (!resmng::g_morvo_result) return forgetChannelSession();
  util::stat_custom_cpa();
  // The prefix is joined only for the packet and g_morvo_username stays bare, so a second call
  // does not put it on twice. On channel 2 the user "ann" logs in as "Vemk9100db7ann". The
  // password is empty; the session goes in beside it.
  resmng::sendGsData(gamesvr::packLoginGsData(accountPrefix(CUR_GAME_PLATFORM) + resmng::g_morvo_username, "",
                                              resmng::g_morvo_session));
}

bool channelIsOneOf(std::initializer_list<int> channels) { return std::ranges::count(channels, CUR_GAME_PLATFORM) > 0; }

void operateOnChosenServer(int operation) {
  const ServerEntry* server = lastChosenServer();
  // Without a chosen server the text still carries the last server and the separator, followed by
  // an empty name.
  util::doThirdPlatformOperate(operation, fmt::format("{}{}{}", Version2::getVersionInstance().get_last_server(),
                                                      SEPARATOR_ANDROID, server ? server->name : ""));
}

void openAccUI() {
  resmng::closeGs();
  scenes::showFirstLogin();
}

void gamesvr::addChannelHandlers(HandlerTable& table) { table.on(onGetQihooUserInfo); }

}  // namespace stockade
