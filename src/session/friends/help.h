// Helping in a friend's village, and friends helping in the player's while the player watches.
#pragma once

#include <optional>

#include "foundation/constants/economy.h"
#include "protocol/packet.h"

namespace stockade {

// The map. It passes over an id that the own home does not hold.
class HelpListener {
 public:
  virtual ~HelpListener() = default;
  // The answer to the oldest request to remove a friend's obstacle.
  virtual void onHelpRemoveAnswered(bool /*isAccepted*/) {}
  // Starts the obstacle's quick removal.
  virtual void toHelpRemove(int buildingId) = 0;
  // Collects from the building, as if untouched, and answers what it produces.
  virtual std::optional<CostType> helpCollect(int buildingId) = 0;
};

namespace gamesvr {

Packet packHelpCollect(int friendId, int buildingId);
Packet packHelpRemove(int friendId, int buildingId, bool useGem = false);

}  // namespace gamesvr
}  // namespace stockade
