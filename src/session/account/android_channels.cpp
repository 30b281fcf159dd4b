// What each Android channel's SDK reports, turned into a channel login, a return to the first login, or a tip.
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "platform/device/bridge.h"
#include "session/account/channel_login.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/timers.h"
#include "session/village/home.h"

namespace stockade {
namespace {

// Numbers of several channels in one enum; a handler tests just those that concern its own channel
// and ignores the rest.
enum SdkMessage : int {
  kLogin = 0,
  kQihooAntiAddiction = 1,
  kWanLogout = 2,
  kOppoNewLogin = 5,
  kWanFirstStamp = 1000,
  kWanSecondStamp = 1001,
};

// Some SDKs need a moment to close their own screens.
constexpr double kSdkDelay = 0.5;

// The one slot for a pending step: a second leaveGameThen within the delay replaces the
// subscription of the first.
Subscription& delayedStep = perRun<Subscription>();

// The connection is closed and the home marked as not loaded at once; only `step` waits the half
// second. It runs after the caller has returned, so it must own what it uses.
void leaveGameThen(std::function<void()> step) {
  resmng::closeGs();
  global::ishomeLoaded = false;
  delayedStep = timers::after(kSdkDelay, std::move(step));
}

void theSameAccRelogin() {
  Listeners<SameAccountListener>::notify(&SameAccountListener::onSameAccountRelogin);
  showColorTips(text("forbbidden_login"));
}

// Parsing without exceptions turns malformed text into a value that contains nothing, so it ends
// as nullopt like a missing code. Both {"data":{"code":"42"}} and the bare number 42 give 42.
std::optional<std::string> qihooLoginCode(const std::string& answer) {
  const auto json = nlohmann::json::parse(answer, nullptr, false);
  if (!json.contains("data") || !json["data"].contains("code")) return std::nullopt;
  // Whatever kind the code is, its text is the session; a string's own quotes go with the rest.
  std::string codeText = json["data"]["code"].dump();
  std::erase(codeText, '"');
  return codeText;
}

void showAntiAddictionStatus(const std::string& answer) {
  // The result is stored in the global before the check, so text that is no number replaces an
  // earlier status too.
  const std::optional<double> status = global::qihooAntiAddictionStatus = toNumber(answer);
  if (!status) return;
  constexpr std::array kKnown{"防沉迷查询结果:无数据", "防沉迷查询结果:未成年", "防沉迷查询结果:已成年"};
  // Comparing with whole numbers keeps the index within the three texts: 1 picks the second, while
  // 1.5 or 7 gets the unknown text with the answer appended.
  const bool known = *status == 0 || *status == 1 || *status == 2;
  showColorTips(known ? kKnown[static_cast<std::size_t>(*status)] : "防沉迷查询结果 未知:" + answer);
}

void androidQihooSDKHandle(int message, const std::string& first, const std::string&, const std::string& answer) {
  // The login code comes in the last argument; `first` stands in when no code can be read from it.
  if (message == kLogin) login_game_platform(true, "Qihoo360", qihooLoginCode(answer).value_or(first));
  if (message == kQihooAntiAddiction) showAntiAddictionStatus(first);
}

void androidBaidu91SDKHandle(int message, const std::string& session, const std::string& user, const std::string&) {
  if (message != kLogin) return;
  // A logout arrives as a login message with this word as its session, so it must be caught before
  // the login below.
  if (session == "logout") return scenes::showFirstLogin();
  login_game_platform(true, "Vemk9100db7" + user, session);
}

void android37WanSDKHandle(int message, const std::string& first, const std::string& userId,
                           const std::string& userName) {
  if (message == kLogin) {
    // Logs the id and the name but not `first`, which is the session.
    cclog("channel user {} is {}", userId, userName);
    login_game_platform(true, userId, first);
  }
  if (message == kWanLogout) scenes::showFirstLogin();
  if (message == kWanFirstStamp || message == kWanSecondStamp) cclog("channel time stamp {}", first);
}

// Counted from 1; empty when the text has fewer.
std::string fieldOf(const std::string& argument, std::size_t position) {
  // `position` must be at least 1, since 1 is subtracted for the index. With the fields a and b, 2
  // gives b and 3 gives an empty string.
  const std::vector<std::string> fields = tools::split(argument, SEPARATOR_ANDROID);
  return position <= fields.size() ? fields[position - 1] : "";
}

// The session is the field right after the user. With `userField` 2 and the fields x, u, s, the
// user is u and the session s.
void loginWithFields(const std::string& argument, std::size_t userField = 1) {
  login_game_platform(true, fieldOf(argument, userField), fieldOf(argument, userField + 1));
}

void third_platform_gfan_handle(int message, const std::string& argument) {
  if (message == THIRD_PLAFORM_LOGIN_SUCC) loginWithFields(argument, 2);
  if (message == THIRD_PLAFORM_LOGOUT) openAccUI();
}

void third_platform_oppo_handle(int message, const std::string& argument) {
  if (message == THIRD_PLAFORM_LOGIN_SUCC) loginWithFields(argument);
  if (message == THIRD_PLAFORM_LOGOUT) openAccUI();
  // The argument is captured by value because the login runs half a second after this handler has
  // returned.
  if (message == kOppoNewLogin) leaveGameThen([argument] { loginWithFields(argument); });
}

void third_platform_yyw_handle(int message, const std::string& argument) {
  if (message == THIRD_PLAFORM_LOGIN_SUCC) loginWithFields(argument);
  if (message == THIRD_PLAFORM_LOGOUT) leaveGameThen(openAccUI);
}

void third_platform_lenovo_handle(int message, const std::string& argument) {
  // The user name is the same fixed word for every player here; only the session, the first field,
  // differs.
  if (message == THIRD_PLAFORM_LOGIN_SUCC) login_game_platform(true, "lenovoAcc", fieldOf(argument, 1));
  if (message == THIRD_PLAFORM_LOGOUT) openAccUI();
}

}  // namespace

void initAndroidPlatformSDK() {
  if (!g_is_android) return;
  util::set_the_same_acc_relogin_cbfun(theSameAccRelogin);
  util::set_qihoo_sdk_handle_cbfun(androidQihooSDKHandle);
  util::set_baidu91_sdk_handle_cbfun(androidBaidu91SDKHandle);
  util::set_37wan_sdk_handle_cbfun(android37WanSDKHandle);

  const std::map<int, ThirdPlatformCallback> tThirdPlatformFunMap{{23, third_platform_gfan_handle},
                                                                  {27, third_platform_oppo_handle},
                                                                  {28, third_platform_yyw_handle},
                                                                  {32, third_platform_lenovo_handle}};
  // A channel outside the map gets no third-platform callback; asking `at` for it would throw.
  if (tThirdPlatformFunMap.contains(CUR_GAME_PLATFORM))
    util::setThirdPlatformFunId(tThirdPlatformFunMap.at(CUR_GAME_PLATFORM));
}

}  // namespace stockade
