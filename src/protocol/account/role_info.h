// What the server tells of a player on entering the game and with each village.
#pragma once

#include <string>

namespace stockade {

struct RoleInfo {
  std::string name;
  int level = 0;
  int exp = 0;
  int gems = 0;
  int shieldTime = 0;  // Seconds left.
  int cups = 0;
  int clanId = 0;  // 0 for none.
  std::string clanName;
  int clanIcon = 0;
  int leaderId = 0;

  // Everything after the name and the level, which the two packets place differently.
  void standingLayout(auto& wire) {
    wire.i32(exp);
    wire.i32(gems);
    wire.i32(shieldTime);
    wire.i32(cups);
    wire.i32(clanId);
    wire.str(clanName);
    wire.i8(clanIcon);
    wire.i32(leaderId);
  }

  bool operator==(const RoleInfo&) const = default;
};

}  // namespace stockade
