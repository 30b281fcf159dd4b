// The ways in which the connection ends, and the dialogs that tell the player.
#pragma once

#include <functional>

#include "session/listeners/tips.h"
#include "session/state.h"

namespace stockade {

// Logs in again, in the way that the channel has for it, when the button of a connection dialog is tapped.
class ReloginListener {
 public:
  virtual ~ReloginListener() = default;
  virtual void reEnterGame() = 0;
};

namespace global {

// Seconds since the player last did something. Every request but the heartbeat sets it to 0, and so do every finished
// touch, wherever it lands (a map's, a window's or a dialogue's), every turn of the wheel, key and typed text, and
// every drop in a battle.
inline double& lastOperateTime = perRun(0.0);
// Why the server is closing the connection, or 0.
inline int& g_kick_flag = perRun(0);
// The player was idle for too long. Until they log in again, losses are ignored.
inline bool& isOffline = perRun(false);

}  // namespace global

namespace gamesvr {

enum class LossCause { kConnection, kTimeOut, kScriptError };

// Gives up the connection and, unless the client itself asked to close it, offers to log in again.
void onGsLost(LossCause cause = LossCause::kConnection);
void onGsConnfail();
// The idle limit has been passed.
void onOffLine();

// Each also turns touches back on, which a closed curtain may have turned off.
void showConnectionDialog(const ConnectionDialog& dialog);
void showConnectFailedDialog(std::function<void()> action);

}  // namespace gamesvr
}  // namespace stockade
