// Fills triangles.
#pragma once

#include <algorithm>

#include "solid/vec.h"

namespace stockade::art {

// Calls plot(x, y, depth, weightOfB, weightOfC) for each cell of a grid whose centre the triangle covers.
void rasterise(Vec3 a, Vec3 b, Vec3 c, int width, int height, const auto& plot) {
  const auto firstCell = [](float edge) { return static_cast<int>(std::max(edge + 0.4999f, 0.f)); };
  const auto endCell = [](float edge, int count) { return std::min(static_cast<int>(edge + 0.5001f), count); };
  const int left = firstCell(std::min({a.x, b.x, c.x})), right = endCell(std::max({a.x, b.x, c.x}), width);
  const int top = firstCell(std::min({a.y, b.y, c.y})), bottom = endCell(std::max({a.y, b.y, c.y}), height);
  if (left >= right || top >= bottom) return;
  const Vec3 ab = b - a, ac = c - a;
  const float area = ab.x * ac.y - ab.y * ac.x;
  if (std::abs(area) < 1e-7f) return;

  // A little overlap, so that rounding opens no cracks between neighbours.
  constexpr float kSlack = 1e-4f;
  const float inverse = 1 / area;
  for (int y = top; y < bottom; ++y) {
    const float dy = y + 0.5f - a.y;
    bool entered = false;
    for (int x = left; x < right; ++x) {
      const float dx = x + 0.5f - a.x;
      const float u = (dx * ac.y - dy * ac.x) * inverse, v = (ab.x * dy - ab.y * dx) * inverse;
      if (u >= -kSlack && v >= -kSlack && u + v <= 1 + kSlack) {
        entered = true;
        plot(x, y, a.z + u * ab.z + v * ac.z, u, v);
      } else if (entered) {
        break;
      }
    }
  }
}

}  // namespace stockade::art
