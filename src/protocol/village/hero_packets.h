// The player's own hero, and the heroes that can be called from the clan.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "protocol/wire.h"

namespace stockade {

using HeroRestNowRequest = EmptyPacket<C2S_FINSIH_REST>;
using UpgradeHaloRequest = EmptyPacket<C2S_UPGRADE_HALO>;
using UpgradeHaloNowRequest = EmptyPacket<C2S_FINISH_UPGRADE_HALO>;
using ClanHeroListRequest = EmptyPacket<C2S_REQUEST_HERO_CLAN>;

struct clanHeroData {
  int PlayerId = 0;
  std::string Name;
  int HeroConfigId = 0;
  int HaloConfigId = 0;
  int CalledCount = 0;
  int Gold = 0;        // The price of a call.
  int RestCDTime = 0;  // Seconds until the hero can be called again.

  // The two config ids take two bytes each, the other numbers four; both ends must keep these
  // widths, as a list of these records has nothing between one hero and the next.
  void layout(auto& wire) {
    wire.i32(PlayerId);
    wire.str(Name);
    wire.i16(HeroConfigId);
    wire.i16(HaloConfigId);
    wire.i32(CalledCount);
    wire.i32(Gold);
    wire.i32(RestCDTime);
  }
};

struct ClanHeroListReply {
  static constexpr PacketId kId = S2C_REQUEST_HERO_CLAN;
  std::vector<clanHeroData> heroes;

  // Carries no result, so a clan without heroes to call and a request that found nothing look
  // alike: an empty list.
  void layout(auto& wire) { wire.list16(heroes); }
};

struct CallHeroRequest {
  static constexpr PacketId kId = C2S_CALL_HERO;
  int playerId = 0;
  int x = 0;  // The tile of the called hero's station.
  int y = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i16(x);
    wire.i16(y);
  }
};

enum CallHeroResult : int {
  CALL_HERO_DONE = 0,
  CALL_HERO_ILLEGAL = 1,
  CALL_HERO_COOLING_DOWN = 2,
  CALL_HERO_NO_GOLD = 3,
  // The values travel as the result, so the gap before this one has to stay. Without the explicit
  // number it would become 4 and no longer match the peer.
  CALL_HERO_BAD_PLACE = 5,
};

struct CallHeroReply {
  static constexpr PacketId kId = S2C_CALL_HERO;
  int result = 0;
  int playerId = 0;
  int stationId = 0;
  int vipLevel = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(playerId);
    // Comes after playerId, so a refused call still tells which member's hero it was about, while
    // stationId and vipLevel stay 0.
    if (result != CALL_HERO_DONE) return;
    wire.i32(stationId);
    wire.i8(vipLevel);
  }
};

struct SelectHeroRequest {
  static constexpr PacketId kId = C2S_SELECT_HERO;
  int heroType = 0;

  void layout(auto& wire) { wire.i8(heroType); }
};

enum SelectHeroResult : int {
  SELECT_HERO_DONE = 0,
  SELECT_HERO_LOW_LEVEL = 1,
  SELECT_HERO_NO_SUCH_TYPE = 2,
  SELECT_HERO_NAME_TAKEN = 3,
};

using SelectHeroReply = ResultReply<S2C_SELECT_HERO>;

// Whether the hero's health is restored without asking.
enum AutoResumeState : int { AUTO_RESUME_ON = 0, AUTO_RESUME_OFF = 1 };

// Serves both the request that sets the switch and the reply that tells it. As AUTO_RESUME_ON is
// 0, a packet whose state was never set means on, not off.
template <PacketId Id>
struct AutoResumePacket {
  static constexpr PacketId kId = Id;
  int state = 0;

  void layout(auto& wire) { wire.i8(state); }
};

using AutoResumeHpRequest = AutoResumePacket<C2S_AUTO_RESUME_HP>;
using AutoResumeHpReply = ResultReply<S2C_AUTO_RESUME_HP>;
using AutoResumeStateRequest = EmptyPacket<C2S_GET_AUTORESUME_STATE>;
using AutoResumeStateReply = AutoResumePacket<S2C_GET_AUTORESUME_STATE>;

// The result of an AutoResumeHpReply that reports success.
inline constexpr int kAutoResumeSwitched = 1;

enum PlayerProperty : int { PLAYER_PROPERTY_LEVEL = 1, PLAYER_PROPERTY_EXP = 2, PLAYER_PROPERTY_HERO_ID = 3 };

struct PlayerPropertiesPush {
  static constexpr PacketId kId = S2C_UPDATE_PLAYER_PROPERTYS;
  std::map<int, int> properties;  // By PlayerProperty.

  void layout(auto& wire) {
    // Each entry is a one-byte type and a four-byte value, so level and experience together take
    // 10 bytes after the count. The value has the same width for any type, which lets a reader get
    // past a type it does not know.
    wire.map16(properties, [&](int& type, int& value) {
      wire.i8(type);
      wire.i32(value);
    });
  }
};

}  // namespace stockade
