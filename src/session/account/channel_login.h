// Logging in through an app store's own login.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "session/state.h"

namespace stockade {

// The settings screen, which closes when the account is used elsewhere.
class SameAccountListener {
 public:
  virtual ~SameAccountListener() = default;
  virtual void onSameAccountRelogin() = 0;
};

namespace global {

// Of one channel: 0 no data, 1 a minor, 2 an adult, or any other number that its SDK answers.
inline auto& qihooAntiAddictionStatus = perRun<std::optional<double>>();
inline std::string& g_sQihooUserId = perRun<std::string>();
inline std::string& g_sQihooAccessToken = perRun<std::string>();  // Never log it.

}  // namespace global

// The channel's login has ended. On success it shows the loading scene, which calls login_game_platform_later.
void login_game_platform(bool result, const std::string& userName, const std::string& session);
// Sends the login of the channel's user.
void login_game_platform_later();
void forgetChannelSession();
bool channelIsOneOf(std::initializer_list<int> channels);
// Asks one of the generic channels for a ChannelOperation, naming the chosen server.
void operateOnChosenServer(int operation);

// Drops the current login and shows the first-login scene.
void openAccUI();

// Registers the callbacks of the channels that need their own with the bridge. Does nothing outside Android.
void initAndroidPlatformSDK();

}  // namespace stockade
