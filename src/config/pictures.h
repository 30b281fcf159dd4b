// The pictures that stand for buildings, units, heroes and VIP levels in the panels.
#pragma once

#include <string>
#include <string_view>

namespace stockade::global {

// The file, under the edition's resource root, that a panel shows for a building without map art; "%d" in it takes the
// level. Empty for a sub type without one.
std::string building_png_format(int subType);

// The one-pixel stand-in that the map shows for such a building.
std::string getBuildingResFormat(int subType);

// The large and the small frame of a troop, spell, hero unit type or the clan bundle; empty for any other type.
std::string_view army_info_png(int unitType);
std::string_view soldierRes(int unitType);

// The frame of a hero kind (1 to 5) standing on its station; empty for any other.
std::string_view hero_model_res(int heroType);
// The large portrait of a hero kind (1 to 5); empty for any other.
std::string_view hero_icon_res(int heroType);
// The icon of a halo type: 1 attack, 2 defence, and any other the assistance halo.
std::string_view haloIconOf(int haloType);

// A VIP level's badge and title. A trial level (100 higher) looks the same; any other level gets the lowest.
std::string getVipIcon(int vipLevel);
std::string_view getVipWordPng(int vipLevel);

}  // namespace stockade::global
