/*
 * Stands in for the device and the channel SDKs: the util functions record their calls in the one
 * Bridge, and some also act on the desktop through window services or the sign-in form. Answers to
 * the game and to a script are posted to the next poll, so neither runs inside the call that
 * caused it. The facts about the device are read from the system, apart from the id, which is kept
 * in the preferences.
 */
#include "platform/device/bridge.h"

#include <sys/utsname.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <random>

#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "platform/device/channel_sign_in.h"
#include "platform/device/window_services.h"
#include "platform/platform.h"
#include "platform/storage/key_value_store.h"

namespace stockade {
namespace {

constexpr std::size_t kRecordedCalls = 512;
constexpr std::string_view kDeviceIdKey = "device.id";

}  // namespace

// The id is made only when the preferences hold none, so later runs find the same one. Four 32-bit
// random numbers, each padded to eight digits, give 32 hexadecimal digits.
DeviceFacts DeviceFacts::detect(KeyValueStore& preferences) {
  if (!preferences.get(kDeviceIdKey)) {
    std::random_device random;
    preferences.set(kDeviceIdKey, fmt::format("{:08x}{:08x}{:08x}{:08x}", random(), random(), random(), random()));
  }
  // Zeroed first, so the fields are empty texts should uname fail.
  utsname system{};
  uname(&system);
  // The network starts as present: the local server is reachable on a machine without any.
  return {.carrier = "none",
          .system = fmt::format("{} {}", system.sysname, system.release),
          .model = system.machine,
          .udid = *preferences.get(kDeviceIdKey)};
}

void Bridge::setNetwork(NetworkStatus status) {
  // The new status can be read at once, while the callback hears of it a poll later.
  device.network = status;
  postToNextPoll([this, status] {
    // The callback is looked up when the poll runs, so one registered in the meantime is the one
    // told. Calling a copy lets it register a replacement for itself while it runs.
    if (const auto callback = callbacks.networkStatus) callback(static_cast<int>(status));
  });
}

void Bridge::record(std::string name, std::vector<std::string> arguments) {
  // Dropping the oldest call before adding one keeps the record at 512 calls at most.
  if (calls_.size() == kRecordedCalls) calls_.pop_front();
  calls_.push_back({std::move(name), std::move(arguments)});
  // The script and the call are copied into the task, so neither a later change of script nor the
  // dropping of old calls affects what is delivered. Without a script nothing is posted.
  if (script) postToNextPoll([script = script, call = calls_.back()] { script(call); });
}

// Returns copies in the order of the record, so the result stays valid when further calls push old
// ones out.
std::vector<Bridge::Call> Bridge::callsOf(std::string_view name) const {
  std::vector<Call> matching;
  std::ranges::copy_if(calls_, std::back_inserter(matching), [&](const Call& call) { return call.name == name; });
  return matching;
}

namespace util {

std::string get_network() {
  switch (bridge().device.network) {
    case NetworkStatus::Wifi:
      return "wifi";
    case NetworkStatus::Wwan:
      return "3g/gprs";
    case NetworkStatus::Offline:
      break;
  }
  return "none";
}

bool access(const std::string& path) {
  std::error_code error;
  // On an error file_size returns the largest possible value, which is above zero, so the size
  // alone would report a lacking file as present. The error is read after the call has set it.
  return std::filesystem::file_size(path, error) > 0 && !error;
}

void androidSDKInit() { bridge().record(__func__); }
// A desktop has no channel SDK, so the game's own form stands for its login screen, whatever the mode, and for its
// user centre, where a player signs in as another.
void open_login() {
  // The name is the bare function name, so both overloads are recorded as "open_login" and differ
  // only in their arguments.
  bridge().record(__func__);
  openChannelSignIn();
}
void open_login(int mode) {
  bridge().record(__func__, {std::to_string(mode)});
  openChannelSignIn();
}
void open_user_center() {
  bridge().record(__func__);
  openChannelSignIn();
}
void wanReLogin() { bridge().record(__func__); }

void submitExtendData(const std::string& playerId, const std::string& name, const std::string& level,
                      const std::string& serverName, int serverId) {
  bridge().record("submitExtendData", {playerId, name, level, serverName, std::to_string(serverId)});
}
void doThirdPlatformOperate(int operation, const std::string& argument) {
  bridge().record(__func__, {std::to_string(operation), argument});
}

void doQihooSdkAntiAddictionQuery(const std::string& accessToken, const std::string& userId) {
  bridge().record(__func__, {accessToken, userId});
}

void stat_send_custom_event(const std::string& event, const std::vector<std::string>& keys,
                            const std::vector<std::string>& values) {
  // Checked before the loop, which reads the values at the indices of the keys.
  require(keys.size() == values.size(), "the event {} needs one value for each key", event);
  // Starts as a list holding just the event name. The event "build" with the key "item" and the
  // value "wall" is recorded as "build", "item=wall".
  std::vector arguments{event};
  for (std::size_t i = 0; i < keys.size(); ++i) arguments.push_back(keys[i] + '=' + values[i]);
  bridge().record(__func__, std::move(arguments));
}

void stat_account(const std::string& account, const std::string& serverName, int level, int sex) {
  bridge().record(__func__, {account, serverName, std::to_string(level), std::to_string(sex)});
}

void stat_custom_cpa() { bridge().record(__func__); }

void umengLog(const std::string& text, const std::string& stackLabel, const std::string& url) {
  bridge().record(__func__, {text, stackLabel, url});
}

void pasteboardCopyText(const std::string& text) {
  bridge().record(__func__, {text});
  // The record keeps the call for tests; the window's listeners do the actual copying.
  Listeners<WindowServices>::notify(&WindowServices::copyToClipboard, text);
}

void OpenShare(const std::string& text) {
  bridge().record(__func__, {text});
  Listeners<WindowServices>::notify(&WindowServices::copyToClipboard, text);
}

// These two are recorded and have no effect on the desktop.
void openShakeShare(const std::string& text) { bridge().record(__func__, {text}); }
void closeShakeShare() { bridge().record(__func__); }

void showMessageBox(const std::string& text, const std::string& title) {
  bridge().record(__func__, {text, title});
  Listeners<WindowServices>::notify(&WindowServices::showMessageBox, text, title);
}

void showVersionMessageBox(const std::string& text) {
  bridge().record(__func__, {text});
  Listeners<WindowServices>::notify(&WindowServices::showMessageBox, text, std::string());
}

}  // namespace util
}  // namespace stockade
