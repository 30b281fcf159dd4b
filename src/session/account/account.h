// The account that is logged in, and the one that the device remembers.
#pragma once

#include <string>

#include "session/player/identity.h"
#include "session/state.h"

namespace stockade {

namespace global {

// The first-login scene opens the news page.
inline bool& isShowNews = perRun(false);
// The role has been reported to the channel that asks for it. Every login reply forgets it, so each login reports
// the role it comes with, also another account's in the same run.
inline bool& hasSendUCData = perAccount(false);

}  // namespace global

namespace resmng {

inline std::string& g_ask = perRun<std::string>();  // The security question last received.

// The last channel login; empty without one. Never log the session.
inline bool& g_morvo_result = perRun(false);
inline std::string& g_morvo_username = perRun<std::string>();
inline std::string& g_morvo_session = perRun<std::string>();

}  // namespace resmng

// Whether players of this channel type an account name and a password, rather than log in through the channel.
bool isOwnAccountChannel();

// Makes a name the current account, unless it is empty.
void synAccInfo(const std::string& name);

// Keeps an own account for the next start. The password goes to the credential store and nowhere else.
void rememberAccount(const std::string& name, const std::string& password);
// Puts the remembered account into the player record.
void restoreAccount();

}  // namespace stockade
