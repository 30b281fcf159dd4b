/*
 * Runs the game server's side of the login conversation. Handlers bring the shared state up to
 * date and then tell the current login listener, which chooses the next step; the pack functions
 * build the requests for it. A successful enter fills the player record and sends the first
 * requests of the session. cleanPlayerData is the common reset, and the gate's login handler uses
 * it too.
 */
#include "session/account/login.h"

#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "session/account/account.h"
#include "session/account/profile.h"
#include "session/activities/activity_rewards.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/heartbeat.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "session/vip/vip.h"

namespace stockade {
namespace gamesvr {
namespace {

// Stands for the player id after a failed creation and for the queue place after a failed enter.
constexpr int kNone = -1;

template <class Method, class... Args>
void tellLoginScreen(Method method, const Args&... args) {
  // Without a listening screen the result is dropped; nothing is kept for a later one.
  if (auto* screen = Listeners<LoginListener>::current()) (screen->*method)(args...);
}

NetworkKind get_network_num() {
  const std::string network = util::get_network();
  // Just "none" and "wifi" are told apart; any other answer, an empty one included, counts as
  // mobile.
  if (network == "none") return NETWORK_NONE;
  return network == "wifi" ? NETWORK_WIFI : NETWORK_MOBILE;
}

void onGsLogin(const LoginReply& reply) {
  cleanPlayerData();
  if (reply.result == FLAG_LOGIN_SUCC) {
    // The login time is set after the cleanup, so the cleanup cannot wipe it.
    global::g_mainPlayer.login_time = gameClock().now();
    startHeartbeat();
  }
  // With 0 players ahead the place is 1, with 4 ahead it is 5. Results other than the queue one
  // give 0.
  tellLoginScreen(&LoginListener::setGsLoginResult, reply.result,
                  reply.result == FLAG_ACC_IN_QUEUE ? reply.playersAhead + 1 : 0);
}

void onQueueOk(const QueueReadyPush&) {
  auto* screen = Listeners<LoginListener>::current();
  // The push counts only while a wait's timer runs, so one that comes after the wait has ended
  // does not send a second login.
  if (screen && screen->hasWaitTimer()) screen->noticeTimeOut();
}

void onGsGetRole(const GetRoleReply& reply) {
  std::optional<GetRoleReply> role;
  if (reply.result == FLAG_GET_ROLE_SUCC) {
    // g_bind_name keeps the name as the server sent it; only the copy for the screen goes through
    // fixPlayerName. After a failure the screen gets an empty optional.
    resmng::g_bind_name = reply.name;
    role = reply;
    role->name = tools::fixPlayerName(reply.name);
  }
  tellLoginScreen(&LoginListener::setGetRoleResult, role);
}

void onGsCreateRole(const CreateRoleReply& reply) {
  tellLoginScreen(&LoginListener::setCreateRoleResult, reply.result,
                  reply.result == FLAG_CREATE_PLAYER_SUCC ? reply.playerId : kNone);
}

void reportAccount(int level, int sex) {
  if (resmng::g_acc.empty()) synAccInfo("apple user");
  const ServerEntry* server = lastChosenServer();
  util::stat_account(resmng::g_acc, server ? server->name : "apple platform", level, sex);
}

void enterGame(const EnterReply& reply) {
  resmng::g_bind_name = reply.role.name;
  global::toOwnHome = true;
  // The record is filled before the requests go out, so their replies meet the new player's data.
  global::g_mainPlayer.setRoleInfo(reply.role);

  resmng::sendGsData(packRegisterToken());
  resmng::sendGsData(packGetDayRewardCount());
  resmng::sendGsData(packRequestPracticeData());
  resmng::sendGsData(packRequestVipData());
  reportAccount(reply.role.level, reply.sex);
}

void onGsEnter(const EnterReply& reply) {
  if (reply.result == FLAG_ENTER_SUCC) {
    enterGame(reply);
  } else {
    // A failed enter uses the same hook as a login. The place -1 tells the two apart, since
    // onGsLogin passes 0 for results other than the queue one.
    tellLoginScreen(&LoginListener::setGsLoginResult, reply.result, kNone);
  }
  // The photo information and the reward list are asked for after a failed enter as well.
  Listeners<PhotoListener>::notify(&PhotoListener::initPlayerPhotoInfo);
  Version2::getVersionInstance().getDayRewardList(settings().VERSION_CHECK_GAMEID, settings().VERSION_CHECK_KEY,
                                                  settings().GET_REWARDLIST_URL);
}

}  // namespace

// Packing has a side effect: synAccInfo makes the account current before anything is sent. A
// caller that wants to keep the remembered name has to put it back afterwards, as tryAccount does.
// An empty account falls back to the channel's user name, without a prefix.
std::optional<Packet> packLoginGsData(std::string account, const std::string& password, const std::string& session) {
  if (account.empty()) account = resmng::g_morvo_username;
  if (account.empty()) {
    showColorTips("acc error:");
    return std::nullopt;
  }
  synAccInfo(account);
  return encode(LoginRequest{account, password, get_game_platform(), session, util::get_carrier(), get_network_num(),
                             util::get_system(), util::get_model(), util::GetUDID()});
}

Packet packGetGsRole() { return encode(GetRoleRequest{}); }
Packet packGsCreateRole() { return encode(CreateRoleRequest{get_game_platform(), util::GetUDID()}); }
Packet packEnterGsGame(int playerId) { return encode(EnterRequest{playerId}); }

void addLoginHandlers(HandlerTable& table) {
  table.on(onGsLogin);
  table.on(onQueueOk);
  table.on(onGsGetRole);
  table.on(onGsCreateRole);
  table.on(onGsEnter);
}

}  // namespace gamesvr

// The order matters: the scope reset comes first, then the values that must differ from it, and
// the listeners last, so that they see the finished state. Calling it twice in a row is harmless
// to these fields, as each gets a fixed value.
void cleanPlayerData() {
  detail::resetState(StateScope::kAccount);
  // These start otherwise when the program starts.
  global::cache_achieve = false;
  global::bCheckTrainArmyTips = true;
  global::g_repairBuildMaxTime = 0;
  global::g_mainPlayer.tNewAchieveNoticeCache_.reset();
  global::g_mainPlayer.tMyPhotoInfo_ = {};
  Listeners<AccountResetListener>::notify(&AccountResetListener::onAccountReset);
}

void global::loginGs() {
  // The channel's session goes along even with a typed account; it is empty after
  // forgetChannelSession.
  resmng::sendGsData(gamesvr::packLoginGsData(g_mainPlayer.userName_, g_mainPlayer.userPwd_, resmng::g_morvo_session));
}

}  // namespace stockade
