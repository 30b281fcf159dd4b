// A VIP level as the game writes it in a line: the level's word, which tells its tier by its metal, and its number.
#pragma once

#include "engine/scene/node.h"

namespace stockade {

// Anchored at its centre. A trial shows the level that it tries; levels beyond the highest are written as the highest.
Ref<Node> vipLevelMark(int vipLevel, double size);

}  // namespace stockade
