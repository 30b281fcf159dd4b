// A clan and its members, as lists and views show them.
#pragma once

#include <string>
#include <vector>

#include "protocol/wire.h"

namespace stockade {

enum ClanJoinType : int { CLAN_JOIN_ANYONE = 1, CLAN_JOIN_INVITE = 2, CLAN_JOIN_CLOSED = 3 };

// Badges are numbered from 1.
inline constexpr int kClanIconCount = 10;

// What a leader chooses, apart from the name.
struct ClanSettings {
  int clanIcon = 0;
  std::string description;
  int joinType = 0;  // A ClanJoinType.
  int joinCup = 0;   // Trophies needed to join.

  void layout(auto& wire) {
    wire.i8(clanIcon);
    wire.str(description);
    wire.i8(joinType);
    wire.i32(joinCup);
  }
};

struct ClanSummary {
  int clanId = 0;
  std::string clanName;
  int clanIcon = 0;
  int joinType = 0;
  int members = 0;
  int clanCups = 0;

  void layout(auto& wire) {
    wire.i32(clanId);
    wire.str(clanName);
    wire.i8(clanIcon);
    wire.i8(joinType);
    wire.i8(members);
    wire.i32(clanCups);
  }
};

struct ClanMember {
  int playerId = 0;
  std::string playerName;
  int playerLevel = 0;
  int playerCups = 0;
  int trends = 0;  // Places moved in the clan's order.
  int donateCount = 0;
  int receiveCount = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.str(playerName);
    wire.i8(playerLevel);
    wire.i32(playerCups);
    wire.i16(trends);
    wire.u8(donateCount);
    wire.u8(receiveCount);
  }
};

struct ClanDetails {
  int clanId = 0;
  std::string clanName;
  int leaderId = 0;
  ClanSettings settings;
  int clanCups = 0;
  std::vector<ClanMember> members;

  void layout(auto& wire) {
    wire.i32(clanId);
    wire.str(clanName);
    wire.i32(leaderId);
    wire.i8(settings.clanIcon);
    wire.i8(settings.joinType);
    wire.i32(settings.joinCup);
    wire.str(settings.description);
    wire.i32(clanCups);
    wire.list8(members);
  }
};

}  // namespace stockade
