// The gate and the account connection, which take turns on one socket. No screen opens them at present.
#pragma once

#include <string>

#include "protocol/packet.h"
#include "session/net/dispatcher.h"
#include "session/state.h"

namespace stockade {
namespace resmng {

// Each returns true when the request was written, and false when it waits for its connection.
bool sendGtData(const Packet& request);
bool sendAccData(const Packet& request);

// Opening one connection closes the other.
void gateInit();
void accInit();
void closeGt();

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
void gtHeartSchedule();

const HandlerTable& gtNetHandler();

}  // namespace gatesvr
}  // namespace stockade
