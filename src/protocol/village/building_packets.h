// What the player does to the own village. The client has already made each change; no answer to it is read.
#pragma once

#include <map>
#include <optional>

#include "protocol/wire.h"

namespace stockade {

// Names a placed object by the `type` of its row and its id.
template <PacketId Id>
struct PlacedObjectRequest {
  static constexpr PacketId kId = Id;
  int kind = 0;
  int id = 0;

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i32(id);
  }
};

using UpgradeRequest = PlacedObjectRequest<C2S_BUILDINGS_UPGRADE>;  // For an obstacle: its removal.
using UpgradeCompleteRequest = PlacedObjectRequest<C2S_BUILDINGS_COMPLETE_CONSTRUCT>;
using CancelUpgradeRequest = PlacedObjectRequest<C2S_BUILDINGS_CANCEL_CONSTRUCT>;
using RemoveCompleteRequest = PlacedObjectRequest<C2S_BUILDINGS_REMOVE_COMPLETE>;
using TransformRequest = PlacedObjectRequest<C2S_BUILDINGS_TRANSFORM>;
using SellDecosRequest = PlacedObjectRequest<C2S_BUILDINGS_SELL>;

template <PacketId Id>
struct ObjectIdRequest {
  static constexpr PacketId kId = Id;
  int id = 0;

  void layout(auto& wire) { wire.i32(id); }
};

using BoostRequest = ObjectIdRequest<C2S_BUILDINGS_BOOST>;
using TrainFinishNowRequest = ObjectIdRequest<C2S_BUILDINGS_TRAIN_FINISH_NOW>;

template <PacketId Id>
struct ProductionRequest {
  static constexpr PacketId kId = Id;
  int buildingId = 0;
  int unitType = 0;
  int count = 0;

  void layout(auto& wire) {
    wire.i32(buildingId);
    wire.i8(unitType);
    wire.i16(count);
  }
};

using TrainTroopsRequest = ProductionRequest<C2S_BUILDINGS_TRAIN>;
using CancelTrainTroopsRequest = ProductionRequest<C2S_BUILDINGS_CANCEL_TRAIN>;
using TrainSpellRequest = ProductionRequest<C2S_BUILDINGS_SPELL_TRAIN>;
using CancelTrainSpellRequest = ProductionRequest<C2S_BUILDINGS_SPELL_CANCEL_TRAIN>;

template <PacketId Id>
struct ResearchRequest {
  static constexpr PacketId kId = Id;
  int unitType = 0;

  void layout(auto& wire) { wire.i8(unitType); }
};

using ArmyUpgradeRequest = ResearchRequest<C2S_BUILDINGS_UPGRADE_ARMY>;
using ArmyUpgradeNowRequest = ResearchRequest<C2S_BUILDINGS_UPGRADE_ARMY_NOW>;
using ArmyUpgradeNoResourceRequest = ResearchRequest<C2S_BUILDINGS_UPGRADE_ARMY_NO_RESOURCE>;

struct SetPositionRequest {
  static constexpr PacketId kId = C2S_BUILDINGS_SET_POSITION;
  int kind = 0;
  int id = 0;
  int x = 0;
  int y = 0;

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i32(id);
    wire.i16(x);
    wire.i16(y);
  }
};

struct CollectResourceRequest {
  static constexpr PacketId kId = C2S_BUILDINGS_COLLECT_RESOURCE;
  int id = 0;
  int seconds = 0;  // Of production collected.
  // The units that the client's count made in those seconds. Where a boost began among them, the seconds do not tell
  // how many of them it sped, and so not the units either; a peer that leaves this out is counted for by the clock.
  std::optional<int> made;

  void layout(auto& wire) {
    wire.i32(id);
    wire.i32(seconds);
    if constexpr (isReading<decltype(wire)>) {
      if (wire.atEnd()) return;
    } else if (!made) {
      return;
    }
    wire.i32(made);
  }
};

// Goods that are not placed are bought at tile (0, 0).
struct ShoppingRequest {
  static constexpr PacketId kId = C2S_BUILDINGS_BUY;
  int goodsId = 0;
  int x = 0;
  int y = 0;

  void layout(auto& wire) {
    wire.i16(goodsId);
    wire.i16(x);
    wire.i16(y);
  }
};

struct UpgradeNoResourceRequest {
  static constexpr PacketId kId = C2S_BUILDINGS_UPGRADE_NO_RESOURCE;
  int kind = 0;
  int id = 0;
  int goodsId = 0;

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i32(id);
    wire.i16(goodsId);
  }
};

struct BuyResourceRequest {
  static constexpr PacketId kId = C2S_BUY_RESOURCE;
  int costType = 0;
  int amount = 0;

  void layout(auto& wire) {
    wire.i8(costType);
    wire.i32(amount);
  }
};

using ClearTombRequest = EmptyPacket<C2S_BUILDINGS_CLEAN_TOMB>;

// Buys missing gold with gems, by having the miner dig for it. This one is answered.
struct AutoDigMineRequest {
  static constexpr PacketId kId = C2S_AUTO_DIG_MINE;
  int gold = 0;
  int number = 0;  // Comes back in the reply.

  void layout(auto& wire) {
    wire.i32(gold);
    wire.i8(number);
  }
};

enum AutoDigResult : int { AUTO_DIG_BOUGHT = 0, AUTO_DIG_NO_POWER = 1, AUTO_DIG_NO_GEMS = 2 };

struct AutoDigMineReply {
  static constexpr PacketId kId = S2C_AUTO_DIG_MINE;
  int result = 0;
  int playerId = 0;
  int gold = 0;
  int number = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(playerId);
    wire.i32(gold);
    wire.i8(number);
  }
};

struct BuyShieldInfoPush {
  static constexpr PacketId kId = S2C_GET_BUY_SHIELD_INFO;
  std::map<int, int> coolDowns;  // Shop goods id to the seconds until it can be bought again.

  void layout(auto& wire) {
    wire.map8(coolDowns, [&](int& goodsId, int& seconds) {
      wire.i16(goodsId);
      wire.i32(seconds);
    });
  }
};

}  // namespace stockade
