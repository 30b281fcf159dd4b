// The speech bubble over the player's clan castle.
#pragma once

#include <cstdint>
#include <string>

namespace stockade {

// The castle of the player's own village listens while the home scene shows it.
class ClanCastleListener {
 public:
  virtual ~ClanCastleListener() = default;
  virtual int housingSpace() const = 0;
  // The clan castles that the home map holds, this one among them.
  virtual int castlesAtHome() const = 0;
  virtual void showBubble(const std::string& text) = 0;
  virtual void removeBubble() = 0;
  virtual void showRequestCoolDown(std::int64_t secondsPassed) = 0;
};

namespace tools {

// Brings the bubble up to date, and with `checksRequest` the cool-down of the troop request too. Returns whether the
// player is in a clan and the castle has room.
bool checkClanObjSpace(bool checksRequest = false);

// Stores the time of a request for troops, so that its cool-down outlasts the scene and the run.
void noteTroopRequest();

}  // namespace tools
}  // namespace stockade
