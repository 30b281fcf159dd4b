// How the session moves the player between scenes.
#pragma once

#include <functional>
#include <memory>
#include <variant>

#include "protocol/battle/battle_data.h"

namespace stockade {

// The home scene, built from global::homeData.
struct VillageScene {};

// The map scene to show once the curtain has closed.
struct NextScene {
  std::variant<VillageScene, std::shared_ptr<battleData>, std::shared_ptr<replayData>> content;
  std::function<void()> beforeBuilding;  // Neither is ever empty.
  std::function<void()> afterShowing;
};

// The cloud curtain between map scenes.
class CurtainListener {
 public:
  virtual ~CurtainListener() = default;
  // `send`, which may be empty, runs when the curtain has closed.
  virtual void landClose(std::function<void()> send) = 0;
  virtual void landOpen(NextScene next) = 0;
  // From the loading scene, where no curtain has closed: shows the scene at once, under one that opens.
  virtual void CloudOpen(NextScene next) { landOpen(std::move(next)); }
  // Turns touch dispatch back on, so that a dialog can be answered behind a closed curtain.
  virtual void allowTouches() {}
  // The player logs in again, so a switch that gave up waiting no longer blocks the next.
  virtual void clearTimeOut() {}
};

// The scenes around the login.
class SceneListener {
 public:
  virtual ~SceneListener() = default;
  virtual void showFirstLogin() {}
  // The own-account login screen, without its back button.
  virtual void showAccountLogin() {}
  // After a channel login the scene calls login_game_platform_later while it is made.
  virtual void showLoading(bool /*afterChannelLogin*/) {}
};

// An open web view, which must not stay above a connection dialog.
class WebViewListener {
 public:
  virtual ~WebViewListener() = default;
  virtual void closeWebView() = 0;
};

namespace scenes {

// Without a curtain the callbacks of these three run at once.
void landClose(std::function<void()> send = {});
void landOpen(NextScene next);
void CloudOpen(NextScene next);

void showFirstLogin();

}  // namespace scenes
}  // namespace stockade
