// The bridge to the device and to the channels' SDKs. The game calls the functions of `util`. A desktop has no SDK,
// analytics or error service, so behind them stands a Bridge that records the calls and that tests can script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/digest.h"

namespace stockade {

class KeyValueStore;

using ChannelLoginCallback = std::function<void(bool result, const std::string& user, const std::string& session)>;
using ChannelSdkCallback =
    std::function<void(int message, const std::string& first, const std::string& second, const std::string& third)>;
using ThirdPlatformCallback = std::function<void(int message, const std::string& argument)>;

enum class NetworkStatus { Offline = 1, Wifi = 2, Wwan = 3 };

struct DeviceFacts {
  std::string carrier;
  std::string system;
  std::string model;
  std::string udid;
  NetworkStatus network = NetworkStatus::Wifi;
  bool lowMemory = false;

  // This machine's facts, with a random device id that is kept in the preferences.
  static DeviceFacts detect(KeyValueStore& preferences);
};

class Bridge {
 public:
  struct Call {
    std::string name;  // Of the `util` function.
    std::vector<std::string> arguments;

    bool operator==(const Call&) const = default;
  };

  // What the game has registered. A test plays an SDK by calling them.
  struct Callbacks {
    std::function<void(int status)> networkStatus;
    ChannelLoginCallback openLogin, ucLogin, dlLogin, huaweiLogin, appchinaLogin;
    std::function<void()> dkAccountScreen, huaweiLogout, appchinaLogout, sameAccountRelogin;
    ChannelSdkCallback qihoo, baidu91, wan37;
    ThirdPlatformCallback thirdPlatform;
  };

  // Changes the network, and tells the game in the next poll.
  void setNetwork(NetworkStatus status);

  void record(std::string name, std::vector<std::string> arguments = {});
  // The latest calls, oldest first. They are held in memory only.
  const std::deque<Call>& calls() const { return calls_; }
  std::vector<Call> callsOf(std::string_view name) const;

  DeviceFacts device;
  Callbacks callbacks;
  // Hears each call in the next poll, as an SDK would, and may answer through `callbacks`.
  std::function<void(const Call&)> script;

 private:
  std::deque<Call> calls_;
};

Bridge& bridge();

namespace util {

// "none", "wifi" or "3g/gprs".
std::string get_network();
inline std::string get_carrier() { return bridge().device.carrier; }
inline std::string get_system() { return bridge().device.system; }
inline std::string get_model() { return bridge().device.model; }
inline std::string get_udid() { return bridge().device.udid; }
inline std::string GetUDID() { return get_udid(); }
inline bool is_low_memory() { return bridge().device.lowMemory; }
inline bool is_ios7() { return get_system() == "ios7"; }

// Whether the file is there and not empty.
bool access(const std::string& path);

// A registration replaces the one before it.
inline void set_NetStauts_cbfun(std::function<void(int)> f) { bridge().callbacks.networkStatus = std::move(f); }
inline void set_open_login_cbfun(ChannelLoginCallback f) { bridge().callbacks.openLogin = std::move(f); }
inline void set_uc_login_cbfun(ChannelLoginCallback f) { bridge().callbacks.ucLogin = std::move(f); }
inline void set_dl_cbfun(ChannelLoginCallback f) { bridge().callbacks.dlLogin = std::move(f); }
inline void set_huawei_callback(ChannelLoginCallback f) { bridge().callbacks.huaweiLogin = std::move(f); }
inline void set_appchina_callback(ChannelLoginCallback f) { bridge().callbacks.appchinaLogin = std::move(f); }
inline void set_dk_cbfun(std::function<void()> f) { bridge().callbacks.dkAccountScreen = std::move(f); }
inline void set_huawei_logout_callback(std::function<void()> f) { bridge().callbacks.huaweiLogout = std::move(f); }
inline void set_appchina_logout_callback(std::function<void()> f) { bridge().callbacks.appchinaLogout = std::move(f); }
inline void set_the_same_acc_relogin_cbfun(std::function<void()> f) {
  bridge().callbacks.sameAccountRelogin = std::move(f);
}
inline void set_qihoo_sdk_handle_cbfun(ChannelSdkCallback f) { bridge().callbacks.qihoo = std::move(f); }
inline void set_baidu91_sdk_handle_cbfun(ChannelSdkCallback f) { bridge().callbacks.baidu91 = std::move(f); }
inline void set_37wan_sdk_handle_cbfun(ChannelSdkCallback f) { bridge().callbacks.wan37 = std::move(f); }
inline void setThirdPlatformFunId(ThirdPlatformCallback f) { bridge().callbacks.thirdPlatform = std::move(f); }

// The channel's SDK; its answers come through the callbacks above.
void androidSDKInit();
void open_login();
void open_login(int mode);
void open_user_center();
void wanReLogin();
void submitExtendData(const std::string& playerId, const std::string& name, const std::string& level,
                      const std::string& serverName, int serverId);
void doThirdPlatformOperate(int operation, const std::string& argument);
void doQihooSdkAntiAddictionQuery(const std::string& accessToken, const std::string& userId);

// Analytics and error reports. An event is recorded as its name, then "key=value" for each key.
void stat_send_custom_event(const std::string& event, const std::vector<std::string>& keys,
                            const std::vector<std::string>& values);
void stat_account(const std::string& account, const std::string& serverName, int level, int sex);
void stat_custom_cpa();
void umengLog(const std::string& text, const std::string& stackLabel, const std::string& url);

void pasteboardCopyText(const std::string& text);
// A desktop has no share sheet, so the text goes to the clipboard.
void OpenShare(const std::string& text);
void openShakeShare(const std::string& text);
void closeShakeShare();

void showMessageBox(const std::string& text, const std::string& title = {});
// Asks the player, in the words of `text`, to install a newer client.
void showVersionMessageBox(const std::string& text);

}  // namespace util

}  // namespace stockade
