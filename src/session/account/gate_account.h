// The account's conversation with the gate: its logins, registrations and what it remembers of this device.
#pragma once

#include <string>

#include "protocol/packet.h"
#include "session/state.h"

namespace stockade {
namespace resmng {

// What the gate last told of this device. The password is kept in memory only.
inline std::string& g_bind_acc = perRun<std::string>();
inline bool& g_last_login = perRun(false);
inline std::string& g_last_acc = perRun<std::string>();
inline std::string& g_last_pwd = perRun<std::string>();

}  // namespace resmng

namespace global {

inline std::string& g_lastGameServerIp = perRun<std::string>();
inline int& g_lastGameServerPort = perRun(0);

}  // namespace global

namespace gatesvr {

Packet packAccountGtRegister(const std::string& name, const std::string& password, const std::string& email);
Packet packLastLogin();

}  // namespace gatesvr
}  // namespace stockade
