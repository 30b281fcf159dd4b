// The account that is logged in, and the one that the device remembers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "session/state.h"

namespace stockade {

struct ServerEntry {
  int id = 0;
  std::string name;
  std::string ip;
  std::optional<std::string> port;  // As the list words it; absent for the usual one.
  std::int64_t time = 0;            // When it opens.
  int status = 0;
  int prior = 0;  // Its place in the list.

  bool operator==(const ServerEntry&) const = default;
};

namespace global {

inline auto& g_server_list = perRun<std::map<int, ServerEntry>>();
// The first-login scene opens the news page.
inline bool& isShowNews = perRun(false);
// The role has been reported to the channel that asks for it.
inline bool& hasSendUCData = perAccount(false);

}  // namespace global

namespace resmng {

inline std::string& g_acc = perRun<std::string>();        // The account of the current login.
inline std::string& g_bind_name = perRun<std::string>();  // The player's name; empty until one is chosen.
inline std::string& g_ask = perRun<std::string>();        // The security question last received.

// The last channel login; empty without one. Never log the session.
inline bool& g_morvo_result = perRun(false);
inline std::string& g_morvo_username = perRun<std::string>();
inline std::string& g_morvo_session = perRun<std::string>();

}  // namespace resmng

// Whether players of this channel type an account name and a password, rather than log in through the channel.
bool isOwnAccountChannel();

// The entry of the server last chosen, or null.
const ServerEntry* lastChosenServer();

// Makes a name the current account, unless it is empty.
void synAccInfo(const std::string& name);

// Keeps an own account for the next start. The password goes to the credential store and nowhere else.
void rememberAccount(const std::string& name, const std::string& password);
// Puts the remembered account into the player record.
void restoreAccount();

}  // namespace stockade
