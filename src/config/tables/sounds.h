// The sounds and the music, by id.
#pragma once

#include <string>

#include "config/table.h"

namespace stockade {

struct SoundRow {
  int id = 0;
  int type = 0;      // 1 interface, 2 battle, 3 music
  std::string name;  // its file in the group's folder; empty for none
  int sametime = 0;  // how many plays may start within half a second; 0 for no limit
};

namespace config {

const Table<SoundRow>& sound_effect();

}  // namespace config
}  // namespace stockade
