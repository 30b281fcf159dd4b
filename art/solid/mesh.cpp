/*
 * Turns stacks of rings into triangles with normals and pattern coordinates. loft() first finds
 * the area vector of each face between two rings, then blends those of neighbouring faces into
 * corner normals, and last closes the ends with addLid(). inset() is separate: it shrinks an
 * outline, from which a caller can make the rings of a bevel.
 */
#include "solid/mesh.h"

#include <algorithm>

namespace stockade::art {
namespace {

// Faces that meet at less than about 50 degrees share their normals.
constexpr float kSmoothCosine = 0.64f;

// Twice the ring's area, along its normal.
Vec3 areaOf(const Ring& ring) {
  // Works for concave rings and wherever the origin is, as the parts outside the ring cancel out.
  // A unit square gives a length of 2.
  Vec3 sum;
  for (size_t i = 0; i < ring.size(); ++i) sum = sum + ring[i].cross(ring[(i + 1) % ring.size()]);
  return sum;
}

// Lays a pattern on a flat face so that its rows are level.
Vec2 planarUv(Vec3 position, Vec3 normal) {
  // A level face has no upward direction to align rows with, and `across` would shrink to nothing.
  if (std::abs(normal.z) > 0.98f) return {position.x, position.y};
  const Vec3 across = Vec3(normal.y, -normal.x, 0).unit();
  const Vec3 up = normal.cross(across);
  // For the normal {0, -1, 0}, `up` comes out as {0, 0, -1}; the sign makes v run upward.
  return {position.dot(across), position.dot(up) * (up.z < 0 ? -1 : 1)};
}

// Cuts off one ear after another, so the ring may be concave.
void addLid(Ring ring, Vec3 normal, std::vector<Triangle>& triangles) {
  const Vec3 turn = areaOf(ring);
  // A ring that has shrunk to a point, as at the tip of a cone, needs no lid.
  if (turn.length() < 1e-7f) return;
  // Measured against the ring's own turn, so either winding works.
  const auto leftOf = [&](Vec3 a, Vec3 b, Vec3 p) { return (b - a).cross(p - a).dot(turn) > 0; };
  const auto corner = [&](Vec3 p) { return Corner{p, normal, planarUv(p, normal)}; };
  for (size_t at = 0, misses = 0; ring.size() >= 3; at %= ring.size()) {
    const Vec3 a = ring[(at + ring.size() - 1) % ring.size()], b = ring[at], c = ring[(at + 1) % ring.size()];
    const auto inside = [&](Vec3 p) { return leftOf(a, b, p) && leftOf(b, c, p) && leftOf(c, a, p); };
    const auto blocks = [&](Vec3 p) {
      // Points that coincide with a corner of the ear do not block it, among them those corners
      // themselves.
      return std::min({(p - a).length(), (p - b).length(), (p - c).length()}) > 0 && inside(p);
    };
    // After a whole round without an ear, as in a ring that crosses itself, the corner is cut
    // anyway, so that the loop ends.
    if (misses > ring.size() || (leftOf(a, b, c) && std::ranges::none_of(ring, blocks))) {
      triangles.push_back({corner(a), corner(b), corner(c)});
      ring.erase(ring.begin() + at);
      misses = 0;
    } else {
      ++at;
      ++misses;
    }
  }
}

float girthOf(const Ring& ring) {
  float girth = 0;
  for (size_t i = 0; i < ring.size(); ++i) girth += (ring[(i + 1) % ring.size()] - ring[i]).length();
  return girth;
}

}  // namespace

std::vector<Triangle> loft(const std::vector<Ring>& rings, Skin skin, bool lidded) {
  const int rows = static_cast<int>(rings.size()) - 1, columns = static_cast<int>(rings.front().size());
  const auto point = [&](int row, int column) { return rings[row][column % columns]; };

  // Row r of the skin is at r + 1; the lids are the first and last rows.
  struct Face {
    Vec3 area, normal;
  };
  // There is at least one ring, and column indices wrap, so -1 is the last column.
  std::vector<Face> faces((rows + 2) * columns);
  const auto face = [&](int row, int column) -> Face& {
    return faces[(row + 1) * columns + (column + columns) % columns];
  };
  const Vec3 bottom = lidded ? areaOf(rings.front()) * -1 : Vec3(), top = lidded ? areaOf(rings.back()) : Vec3();
  for (int column = 0; column < columns; ++column) {
    face(-1, column).area = bottom;
    face(rows, column).area = top;
    for (int row = 0; row < rows; ++row) {
      // The diagonals give twice the area, as areaOf() does, even where one edge has shrunk to a
      // point. For rings stacked along z, a turn from x towards y makes it point outward.
      face(row, column).area =
          (point(row + 1, column + 1) - point(row, column)).cross(point(row + 1, column) - point(row, column + 1));
    }
  }
  // A zero normal fails the cosine test below, which keeps faces without area out of the blend.
  for (Face& each : faces) each.normal = each.area.length() > 1e-9f ? each.area.unit() : Vec3();

  float girth = 0;
  std::vector<float> climbed{0};
  for (const Ring& ring : rings) girth = std::max(girth, girthOf(ring));
  for (int row = 0; row < rows; ++row) climbed.push_back(climbed.back() + (point(row + 1, 0) - point(row, 0)).length());

  std::vector<Triangle> triangles;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Vec3 flat = face(row, column).normal;
      const auto corner = [&](int r, int c) {
        Vec3 sum;
        for (const Face& other : {face(r - 1, c - 1), face(r - 1, c), face(r, c - 1), face(r, c)}) {
          // Weighted by area, so beside a narrow bevel the normal stays close to that of the large
          // face. Faces at a right angle have a cosine of 0 and keep a sharp edge.
          if (other.normal.dot(flat) > kSmoothCosine) sum = sum + other.area;
        }
        // The widest ring sets u for all rows. The last corner has c == columns, so u ends at the
        // full girth instead of jumping back to 0.
        const Vec2 uv = skin == Skin::Round ? Vec2(girth * c / columns, climbed[r]) : planarUv(point(r, c), flat);
        return Corner{point(r, c), skin == Skin::Faceted ? flat : sum.unit(), uv};
      };
      const Corner first = corner(row, column), opposite = corner(row + 1, column + 1);
      triangles.push_back({first, corner(row, column + 1), opposite});
      triangles.push_back({first, opposite, corner(row + 1, column)});
    }
  }
  if (lidded) {
    addLid(rings.front(), bottom.unit(), triangles);
    addLid(rings.back(), top.unit(), triangles);
  }
  return triangles;
}

std::vector<Vec2> inset(const std::vector<Vec2>& outline, float distance) {
  Ring ring;
  for (const Vec2 p : outline) ring.emplace_back(p.x, p.y, 0);
  const Vec3 turn = areaOf(ring).unit();
  std::vector<Vec2> moved;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vec3 before = turn.cross(ring[i] - ring[(i + ring.size() - 1) % ring.size()]).unit();
    const Vec3 after = turn.cross(ring[(i + 1) % ring.size()] - ring[i]).unit();
    // Moves both edges by `distance`: at a right angle the dot is 0 and the corner shifts by the
    // sum of both normals. The floor of 0.3 limits how far a very sharp corner can shoot.
    const Vec3 p = ring[i] + (before + after) * (distance / std::max(1 + before.dot(after), 0.3f));
    moved.emplace_back(p.x, p.y);
  }
  return moved;
}

}  // namespace stockade::art
