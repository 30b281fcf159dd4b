/*
 * Gives the castle's room and how much of it the given troops fill, reading each troop at the
 * level of its stored row.
 */
#include "server/player/castle.h"

#include "config/tables/army.h"
#include "server/player/player.h"
#include "server/player/village.h"

namespace stockade::server {

int castleCapacity(const Player& player) {
  const Building* castle = firstOfType(player, ALLIANCE_CASTLE_TYPE);
  return castle ? castle->row().housing_space : 0;
}

int castleSpace(const Player& player) {
  int space = 0;
  for (const auto& [rowId, count] : player.castle.troops) {
    // A row missing from the table takes no space.
    if (const ArmyRow* row = config::army_config().find(rowId)) space += row->housing_space * count;
  }
  return space;
}

}  // namespace stockade::server
