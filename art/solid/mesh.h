// Triangles. Every solid is a skin over a stack of closed rings.
#pragma once

#include <array>
#include <vector>

#include "solid/vec.h"

namespace stockade::art {

struct Corner {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

using Triangle = std::array<Corner, 3>;
using Ring = std::vector<Vec3>;

enum class Skin {
  Faceted,   // Every face is flat.
  Bevelled,  // Large faces are flat, and narrow ones between them look round.
  Round,     // Smooth but for sharp bends; a pattern wraps around it.
};

// The rings have equal numbers of points. The first and the last are closed with a flat lid, if `lidded`.
std::vector<Triangle> loft(const std::vector<Ring>& rings, Skin skin, bool lidded = true);

// The outline moved inward by `distance`.
std::vector<Vec2> inset(const std::vector<Vec2>& outline, float distance);

}  // namespace stockade::art
