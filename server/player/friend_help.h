// What friends did in a player's village while the player was away, kept until the player comes back.
#pragma once

#include <string>

#include "foundation/constants/economy.h"

namespace stockade::server {

inline constexpr int kHelpRemovedObstacle = HELP_FRIEND_TYPE_COLLECT + 1;

struct HelpNote {
  int helperId = 0;
  std::string helperName;
  int helpType = HELP_FRIEND_TYPE_COLLECT;  // Or kHelpRemovedObstacle.
  int resourceType = 0;                     // A collection's resource and the amount that went into the storages.
  int amount = 0;
  int buildingSubType = 0;  // A cleared obstacle's kind, and what it gave the helper.
  int exp = 0;
  int gems = 0;
  int time = 0;

  bool operator==(const HelpNote&) const = default;
};

}  // namespace stockade::server
