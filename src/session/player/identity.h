// Who is logged in, and on which server: the account, the player's name and the list of servers.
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

}  // namespace global

namespace resmng {

inline std::string& g_acc = perRun<std::string>();        // The account of the current login.
inline std::string& g_bind_name = perRun<std::string>();  // The player's name; empty until one is chosen.

}  // namespace resmng

// The entry of the server last chosen, or null.
const ServerEntry* lastChosenServer();

}  // namespace stockade
