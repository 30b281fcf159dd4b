// Asking the clan for troops, giving them, and what the clan castle holds.
#pragma once

#include <string>
#include <vector>

#include "protocol/player_request.h"
#include "protocol/wire.h"

namespace stockade {

using ClanSupportRequest = EmptyPacket<C2S_CLAN_REQUEST_SUPPORT>;

// A member's call for troops. The amounts are housing space.
struct TroopCall {
  int requestId = 0;
  int playerId = 0;
  std::string playerName;
  int playerLevel = 0;
  int presentAmount = 0;
  int requestAmount = 0;
  int msgTime = 0;

  void layout(auto& wire) {
    wire.i32(requestId);
    wire.i32(playerId);
    wire.str(playerName);
    wire.i8(playerLevel);
    wire.i16(presentAmount);
    wire.i16(requestAmount);
    wire.i32(msgTime);
  }
};

struct ClanSupportPush {
  static constexpr PacketId kId = S2C_CLAN_REQUEST_SUPPORT;
  std::vector<TroopCall> calls;

  void layout(auto& wire) { wire.list16(calls); }
};

struct ClanDonateRequest {
  static constexpr PacketId kId = C2S_CLAN_DONATE;
  int requestId = 0;
  int playerId = 0;  // The receiver.
  int unit = 0;

  void layout(auto& wire) {
    wire.i32(requestId);
    wire.i32(playerId);
    wire.i8(unit);
  }
};

struct TroopDonation {
  int requestId = 0;
  int donatePlayerId = 0;
  std::string donatePlayerName;
  int playerId = 0;  // The receiver.
  int unit = 0;
  int unitLevel = 0;
  int donateCount = 0;  // The donor's gifts to this call so far.
  int msgTime = 0;

  void layout(auto& wire) {
    wire.i32(requestId);
    wire.i32(donatePlayerId);
    wire.str(donatePlayerName);
    wire.i32(playerId);
    wire.i8(unit);
    wire.i8(unitLevel);
    wire.i8(donateCount);
    wire.i32(msgTime);
  }
};

struct ClanDonatePush {
  static constexpr PacketId kId = S2C_CLAN_DONATE;
  std::vector<TroopDonation> donations;

  void layout(auto& wire) { wire.list16(donations); }
};

using CastleArmyRequest = PlayerRequest<C2S_BUILDINGS_SEARCH_CASTLE_ARMY>;

struct CastleStack {
  int armyId = 0;
  int num = 0;

  void layout(auto& wire) {
    wire.i16(armyId);
    wire.i16(num);
  }
};

struct CastleArmyReply {
  static constexpr PacketId kId = S2C_BUILDINGS_SEARCH_CASTLE_ARMY;
  std::vector<CastleStack> stacks;

  void layout(auto& wire) { wire.list8(stacks); }
};

}  // namespace stockade
