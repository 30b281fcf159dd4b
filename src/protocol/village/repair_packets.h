// How buildings come back after a raid: by repair, or at once by automatic recovery.
#pragma once

#include <vector>

#include "protocol/village/building_packets.h"
#include "protocol/wire.h"

namespace stockade {

struct RepairEntry {
  int id = 0;
  int time = 0;  // Seconds of repair left.

  void layout(auto& wire) {
    wire.i32(id);
    wire.i32(time);
  }
};

struct RepairBuildingInfoPush {
  static constexpr PacketId kId = S2C_REPAIR_BUILDING_INFO;
  std::vector<RepairEntry> buildings;

  void layout(auto& wire) { wire.list16(buildings); }
};

using FinishRepairPush = EmptyPacket<S2C_FINISH_REPAIR_BUILDING>;
using RepairNowRequest = EmptyPacket<C2S_ONE_KEY_FIX_DESTORYED_BUILDING>;
using RepairNowReply = ResultReply<S2C_ONE_KEY_FIX_DESTORYED_BUILDING>;  // 0 is success.

template <PacketId Id>
struct AutoRecoverReply {
  static constexpr PacketId kId = Id;
  int result = 0;  // 0 is success; switching on also takes 2, already on.
  int id = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(id);
  }
};

using SetAutoRecoverRequest = ObjectIdRequest<C2S_SET_AUTO_RECOVER_BUILDING>;
using SetAutoRecoverReply = AutoRecoverReply<S2C_SET_AUTO_RECOVER_BUILDING>;
using CancelAutoRecoverRequest = ObjectIdRequest<C2S_CANCEL_AUTO_RECOVER_BUILDING>;
using CancelAutoRecoverReply = AutoRecoverReply<S2C_CANCEL_AUTO_RECOVER_BUILDING>;

struct LoginAutoRecoverPush {
  static constexpr PacketId kId = S2C_LOGIN_AUTO_RECOVER_BUILDING;
  std::vector<int> ids;

  void layout(auto& wire) {
    wire.list8(ids, [&](int& value) { wire.i32(value); });
  }
};

struct RecoveredBuildings {
  int buildingId = 0;  // The row, not an object.
  int cnt = 0;

  void layout(auto& wire) {
    wire.i32(buildingId);
    wire.i32(cnt);
  }
};

// What automatic recovery spent after the last raids.
struct AutoRecoverReportPush {
  static constexpr PacketId kId = S2C_BATTLE_LOG_AUTO_RECOVER;
  int gold = 0;
  int gem = 0;
  int elixir = 0;
  std::vector<RecoveredBuildings> buildingList;

  void layout(auto& wire) {
    wire.i32(gold);
    wire.i32(gem);
    wire.i32(elixir);
    wire.list16(buildingList);
  }
};

}  // namespace stockade
