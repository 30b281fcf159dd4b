// The gate and the account connection, which take turns on one socket. No screen opens them at present.
#pragma once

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

}  // namespace resmng

namespace gatesvr {

void gtHeartSchedule();
// Notes that the gate answered a heartbeat, and does nothing else. The gate's table has no entry for that answer, so
// nothing calls it.
void onGtHeart();

const HandlerTable& gtNetHandler();

}  // namespace gatesvr
}  // namespace stockade
