// Which actions a building allows in its present state.
#pragma once

#include <optional>
#include <vector>

#include "config/tables/resources.h"
#include "screens/action_bar/action_tags.h"

namespace stockade {

class obj_t;
class OwnHeroListener;

// In the order of the bar's buttons.
std::vector<ActionTag> offeredActions(const obj_t& building);

// The first of gold, gems and elixir that re-arming a trap costs; absent for any other building.
std::optional<Cost> recoveryCost(const obj_t& building);

// An obstacle that is opened, not cleared away.
bool isBox(const obj_t& obstacle);

// The player's own hero while it rests in the player's village; else null.
OwnHeroListener* restingHero();

}  // namespace stockade
