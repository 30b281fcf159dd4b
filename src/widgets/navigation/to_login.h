// The scenes and pages around the login. For a scene, hand what makeScreen gives to replaceScene.
#pragma once

#include "widgets/navigation/navigator.h"

namespace stockade {

// Where the chain of account screens was entered, which decides the way out of it.
enum class BackType {
  FirstLogin,
  Settings,     // Over a running game: leaving logs the remembered account in again.
  FailedLogin,  // There is no way back.
};

namespace to {

// A scene.
struct AccountLogin {
  BackType back = BackType::FirstLogin;
};

// The scenes behind the login screen's links.
struct LostPassword {
  BackType back = BackType::FirstLogin;
};
struct ChangePassword {
  BackType back = BackType::FirstLogin;
};
struct AccountDetails {
  BackType back = BackType::FirstLogin;
};

// The page that lies over the first-login scene.
struct LoginNews {
  bool android = false;
};

// The developers' scenes, which start in place of the game.
struct ScreenCases {};
struct StageEditor {};

}  // namespace to
}  // namespace stockade
