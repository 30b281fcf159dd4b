// The name of a building or unit together with its level.
#pragma once

#include <string>

#include "config/text.h"

namespace stockade {

// "Barracks (Level 3)"; the name alone at level 0.
inline std::string levelTitle(std::string_view name, int level) {
  return level > 0 ? formatText("%s (%s %d)", name, text("ui_building_level_info"), level) : std::string(name);
}

}  // namespace stockade
