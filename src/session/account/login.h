// The login conversation: log in, wait in the queue, fetch or create the role, enter. The screen that listens drives
// it.
#pragma once

#include <optional>
#include <string>

#include "protocol/account/login_packets.h"
#include "session/player/readiness.h"
#include "session/state.h"

namespace stockade {

// Only the newest listener is told.
class LoginListener {
 public:
  virtual ~LoginListener() = default;
  // Of a login, or of an enter that failed (with place -1). The place in the queue counts from 1.
  virtual void setGsLoginResult(int /*result*/, int /*queuePlace*/) {}
  // A wait is over: its timer stops and the login goes out again.
  virtual void noticeTimeOut() {}
  // Whether a wait's timer runs; the server's word that the queue is over counts only then.
  virtual bool hasWaitTimer() const { return false; }
  // Absent when the account has no role yet. A role without a name is called "hero".
  virtual void setGetRoleResult(const std::optional<GetRoleReply>& /*role*/) {}
  // The id is -1 after a failure. A new role is at level 1.
  virtual void setCreateRoleResult(int /*result*/, int /*playerId*/) {}
};

// Forgets everything of the previous login. Runs on every login reply, whatever its result.
void cleanPlayerData();

namespace global {

// The village has been entered, so the tutorial may run its steps.
inline bool& bIsGuideBegin = perRun(false);

// Sends the login of the player record's account and the channel's session.
void loginGs();

}  // namespace global

namespace gamesvr {

// Without an account it takes the channel's user name; without that too it shows a tip and gives nothing.
std::optional<Packet> packLoginGsData(std::string account, const std::string& password,
                                      const std::string& session = {});
Packet packGetGsRole();
Packet packGsCreateRole();
Packet packEnterGsGame(int playerId);

}  // namespace gamesvr
}  // namespace stockade
