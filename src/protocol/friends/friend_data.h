// One player as the friend screens show them.
#pragma once

#include <string>

#include "protocol/photo_info.h"

namespace stockade {

struct friendData {
  int playerId = 0;
  std::string playerName;
  int playerLevel = 0;
  int playerCups = 0;
  int isOnline = 0;
  int isMutualFriend = 0;
  int friendValue = 0;  // Friendship points.
  int isCanHelp = 0;    // Above 0 while the friend's village can be helped.
  tPhotoInfo photo;
  int clanId = 0;  // The next three count only with a clan.
  std::string clanName;
  int clanIcon = 0;
  int position = 0;     // 1 for the leader.
  int isRecommend = 0;  // 1 for a recommended player, 2 once added.

  void layout(auto& wire) {
    identityLayout(wire);
    wire.i8(isOnline);
    wire.i8(isMutualFriend);
    wire.i16(friendValue);
    wire.i8(isCanHelp);
    wire.record(photo);
    clanLayout(wire);
  }

  // A recommended player travels without the four fields of a friendship.
  void strangerLayout(auto& wire) {
    identityLayout(wire);
    wire.record(photo);
    clanLayout(wire);
  }

  void identityLayout(auto& wire) {
    wire.i32(playerId);
    wire.str(playerName);
    wire.i8(playerLevel);
    wire.i32(playerCups);
  }

  void clanLayout(auto& wire) {
    wire.i32(clanId);
    if (clanId <= 0) return;
    wire.str(clanName);
    wire.i8(clanIcon);
    wire.i8(position);
  }
};

}  // namespace stockade
