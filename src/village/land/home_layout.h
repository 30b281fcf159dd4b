// Fills an empty map with the player's own village or a visited one.
#pragma once

#include <map>
#include <span>
#include <vector>

#include "engine/graphics/frame_cache.h"
#include "protocol/village/hero.h"
#include "protocol/village/obj_data.h"

namespace stockade {

class land_t;
class obj_t;
struct homeData;

// The buildings, the builders at their sites, the heroes at their stations and the troops in their camps, which are
// counted into the player's housing. New buildings then take the ids after the village's highest.
void layOutHome(land_t& land, const homeData& home);

// The pages that a village is drawn from as it first shows: its buildings at their levels, and the figures of its
// heroes and of the troops in its camps, at the levels researched, so that they can be read before it shows.
std::vector<FrameCache::SheetAhead> pagesOfVillage(std::span<const ObjDataPtr> buildings, std::span<const tHero> heroes,
                                                   const std::map<int, int>& armyLevels);

// Tells the station that the hero's record names, if the village has it.
void linkHeroToStation(obj_t& hero);

}  // namespace stockade
