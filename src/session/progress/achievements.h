// Claiming achievements. The server does not answer; its counts come with every load of the own village.
#pragma once

#include "protocol/packet.h"

namespace stockade::gamesvr {

Packet packDoneAchieve(int achieveId);
Packet packDoneAchieveGroup(int groupId);

}  // namespace stockade::gamesvr
