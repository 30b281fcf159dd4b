// Fills an empty map with the player's own village or a visited one.
#pragma once

namespace stockade {

class land_t;
class obj_t;
struct homeData;

// The buildings, the builders at their sites, the heroes at their stations and the troops in their camps, which are
// counted into the player's housing. New buildings then take the ids after the village's highest.
void layOutHome(land_t& land, const homeData& home);

// Tells the station that the hero's record names, if the village has it.
void linkHeroToStation(obj_t& hero);

}  // namespace stockade
