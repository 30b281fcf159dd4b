/*
 * Builds the shapes of a model and adds them to the contents that its handles share. Round shapes
 * become a profile for lathe(), boxes go through taper(), and others lay out their own rings. All
 * end in skin(), which has loft() make the triangles in the handle's own space and then moves them
 * by its placement. The methods are const because they change the shared contents, not the handle.
 */
#include "solid/model.h"

#include <algorithm>

#include "paint/dice.h"

namespace stockade::art {
namespace {

constexpr int kMostFacets = 8;
constexpr float kBevel = 0.03f;

// It starts at the back, where the seam of a pattern is hidden; of flat sides, one faces the front.
Ring circleOf(float radius, float height, int sides) {
  Ring ring;
  for (int i = 0; i < sides; ++i) {
    // An even count starts half a step on: 4 sides have corners at 45, 135, 225 and 315 degrees.
    // An odd count starts at 0: 5 sides have corners at 144 and 216, again with a side to the
    // front.
    const double angle = 360.0 * (i + 0.5 * (1 - sides % 2)) / sides;
    ring.emplace_back(radius * sinDeg(angle), -radius * cosDeg(angle), height);
  }
  return ring;
}

Ring ringOf(const std::vector<Vec2>& plan, float height) {
  Ring ring;
  for (const Vec2 p : plan) ring.emplace_back(p.x, p.y, height);
  return ring;
}

// A rectangle with its corners cut off.
Ring chamfered(float width, float depth, float height, float cut) {
  // The floor keeps a top of size 0, or one drawn in below it, from collapsing or turning inside
  // out. There are eight points even without a cut, since loft() needs equal rings.
  const float x = std::max(width / 2, 1e-4f), y = std::max(depth / 2, 1e-4f);
  const float inX = std::max(x - cut, 0.f), inY = std::max(y - cut, 0.f);
  return ringOf({{x, -inY}, {x, inY}, {inX, y}, {-inX, y}, {-x, inY}, {-x, -inY}, {-inX, -y}, {inX, -y}}, height);
}

// Appends an arc of the profile, from one latitude to another.
void addArc(std::vector<Vec2>& profile, Vec2 centre, Vec2 radii, float from, float to, int steps) {
  // Both ends are included, so there are steps + 1 points.
  for (int i = 0; i <= steps; ++i) {
    const float latitude = from + (to - from) * i / steps;
    profile.emplace_back(centre.x + radii.x * cosDeg(latitude), centre.y + radii.y * sinDeg(latitude));
  }
}

// A Catmull-Rom curve through the points.
std::vector<Vec3> smoothed(const std::vector<Vec3>& points) {
  constexpr int kSteps = 5;
  const int last = static_cast<int>(points.size()) - 1;
  std::vector<Vec3> curve;
  for (int i = 0; i < last; ++i) {
    // At the ends, the missing neighbour is replaced by the end point itself.
    const Vec3 a = points[std::max(i - 1, 0)], b = points[i], c = points[i + 1], d = points[std::min(i + 2, last)];
    for (int step = 0; step < kSteps; ++step) {
      const float t = static_cast<float>(step) / kSteps;
      curve.push_back(b + ((c - a) + ((a * 2 - b * 5 + c * 4 - d) + ((b - c) * 3 + d - a) * t) * t) * (t / 2));
    }
  }
  // The steps stop at t = 0.8, so the last point is added here. Three points make 2 * 5 + 1 = 11.
  curve.push_back(points.back());
  return curve;
}

}  // namespace

Model Model::placed(const Placement& inner) const {
  Model moved = *this;
  // The copy shares its contents with this handle. `inner` applies first, so a turn after at()
  // pivots on the new origin.
  moved.placement_ = placement_ * inner;
  return moved;
}

Model Model::turn(float degrees) const {
  // Each vector is where that axis ends up; an axis that is not named keeps its default.
  return placed({.x = {cosDeg(degrees), sinDeg(degrees), 0}, .y = {-sinDeg(degrees), cosDeg(degrees), 0}});
}

Model Model::pitch(float degrees) const {
  return placed({.y = {0, cosDeg(degrees), sinDeg(degrees)}, .z = {0, -sinDeg(degrees), cosDeg(degrees)}});
}

Model Model::roll(float degrees) const {
  return placed({.x = {cosDeg(degrees), 0, sinDeg(degrees)}, .z = {-sinDeg(degrees), 0, cosDeg(degrees)}});
}

Model Model::toward(Vec3 from, Vec3 to) const {
  // Points that coincide have no direction between them, so z stays upright.
  const Vec3 z = (to - from).length() > 0 ? (to - from).unit() : Vec3(0, 0, 1);
  // x is kept level, so a beam does not lean about its own length. Near the vertical that formula
  // fades to nothing, hence the fixed axis.
  const Vec3 x = std::abs(z.z) > 0.999f ? Vec3(1, 0, 0) : Vec3(z.y, -z.x, 0).unit();
  return placed({x, z.cross(x), z, from});
}

std::vector<Model> Model::around(int count, float firstDegrees) const {
  std::vector<Model> turned;
  // Stops one step short of a full circle: a count of 4 gives 0, 90, 180 and 270 degrees.
  for (int i = 0; i < count; ++i) turned.push_back(turn(firstDegrees + 360.f * i / count));
  return turned;
}

std::array<Model, 4> Model::corners(float reach) const {
  return {at({-reach, -reach, 0}), at({reach, -reach, 0}), at({-reach, reach, 0}), at({reach, reach, 0})};
}

int Model::sidesFor(float radius) const {
  // The longest axis counts, so enlarging a model adds sides: a radius of 0.05 scaled by 3 is 0.15
  // and gets 20. The counts are multiples of 4, which dome() and ball() divide into whole steps.
  const float size = radius * std::max({placement_.x.length(), placement_.y.length(), placement_.z.length()});
  return size < 0.06f ? 12 : size < 0.2f ? 20 : 32;
}

void Model::skin(const std::vector<Ring>& rings, Skin skin, const Material& material, bool lidded) const {
  const Placement& p = placement_;
  // Cross products of the axes keep normals at right angles to the surface under uneven scaling.
  // With x scaled by 2, {1, 1, 0} becomes {1, 2, 0}, which still stands on the stretched edge {2,
  // -1, 0}.
  const Placement normals{p.y.cross(p.z), p.z.cross(p.x), p.x.cross(p.y)};
  // Pattern coordinates are fixed here, before the placement, so a model scaled by 2 has bricks
  // twice as large.
  Solid& solid = contents_->solids.emplace_back(Solid{loft(rings, skin, lidded), material});
  for (Triangle& triangle : solid.triangles) {
    for (Corner& corner : triangle) {
      corner.position = p.point(corner.position);
      corner.normal = normals.direction(corner.normal).unit();
    }
  }
}

void Model::halo(Vec3 centre, float radius, Rgba color) const {
  // The radius follows the x axis alone, which is exact only for even scaling.
  contents_->halos.push_back({where(centre), radius * placement_.x.length(), color});
}

void Model::box(Vec3 base, Vec3 size, const Material& material, float bevel) const {
  taper(base, size, {size.x, size.y}, material, bevel);
}

void Model::block(Vec3 centre, Vec3 size, const Material& material, float bevel) const {
  box(centre - Vec3(0, 0, size.z / 2), size, material, bevel);
}

void Model::taper(Vec3 base, Vec3 size, Vec2 top, const Material& material, float bevel) const {
  // At most 0.3 of the smallest side, so the two bevels never meet: a height of 0.1 gives a cut of
  // 0.03 and rings at 0, 0.03, 0.07 and 0.1.
  const float cut = std::min(bevel, 0.3f * std::min({size.x, size.y, size.z}));
  const auto level = [&](float z, float drawnIn) {
    // The height divides here, so it must not be 0.
    const float t = z / size.z;
    return chamfered(size.x + (top.x - size.x) * t - 2 * drawnIn, size.y + (top.y - size.y) * t - 2 * drawnIn, z, cut);
  };
  at(base).skin({level(0, cut), level(cut, 0), level(size.z - cut, 0), level(size.z, cut)}, Skin::Bevelled, material);
}

void Model::cylinder(Vec3 base, float radius, float height, const Material& material, int sides) const {
  cone(base, radius, radius, height, material, sides);
}

void Model::cone(Vec3 base, float radius, float topRadius, float height, const Material& material, int sides) const {
  const float cut = std::min({kBevel, 0.3f * topRadius, 0.3f * height});
  // The second point lies on the slope, just below the bevel: radii 1 and 0.5 at height 1 give
  // 0.515 at 0.97. Only the top edge is bevelled.
  std::vector<Vec2> profile{{radius, 0}, {topRadius + (radius - topRadius) * cut / height, height - cut}};
  // A pointed cone has no cut, and its profile already ends at the tip.
  if (cut > 0) profile.emplace_back(topRadius - cut, height);
  lathe(base, profile, material, sides);
}

void Model::dome(Vec3 base, float radius, float height, const Material& material) const {
  std::vector<Vec2> profile;
  addArc(profile, {}, {radius, height}, 0, 90, sidesFor(radius) / 4);
  lathe(base, profile, material);
}

void Model::lathe(Vec3 base, const std::vector<Vec2>& profile, const Material& material, int sides) const {
  // The widest point decides, so the profile must not be empty.
  if (sides == 0) sides = sidesFor(std::ranges::max(profile, {}, &Vec2::x).x);
  std::vector<Ring> rings;
  for (const Vec2 p : profile) rings.push_back(circleOf(p.x, p.y, sides));
  // A profile that ends where it began, as in ring(), encloses its solid already; lids would span
  // the hole.
  const bool closed = std::hypot(profile.front().x - profile.back().x, profile.front().y - profile.back().y) < 1e-5f;
  at(base).skin(rings, sides <= kMostFacets ? Skin::Faceted : Skin::Round, material, !closed);
}

void Model::prism(Vec3 base, const std::vector<Vec2>& plan, float height, const Material& material) const {
  const float cut = std::min(kBevel, 0.25f * height);
  // The end rings are drawn in by the cut and the middle ones keep the full plan, which bevels
  // both rims.
  const std::vector<Vec2> inner = inset(plan, cut);
  at(base).skin({ringOf(inner, 0), ringOf(plan, cut), ringOf(plan, height - cut), ringOf(inner, height)},
                Skin::Bevelled, material);
}

void Model::roof(Vec3 base, Vec3 size, const Material& material, float thickness) const {
  const auto section = [&](float x) {
    const float y = size.y / 2;
    // Along the top from eave to ridge to eave, then back underneath. The lids close only this
    // bent strip, and the eaves hang below `base` by the thickness.
    return Ring{{x, -y, 0},         {x, 0, size.z}, {x, y, 0}, {x, y, -thickness}, {x, 0, size.z - thickness},
                {x, -y, -thickness}};
  };
  at(base).skin({section(-size.x / 2), section(size.x / 2)}, Skin::Faceted, material);
}

void Model::ball(Vec3 centre, float radius, const Material& material) const {
  std::vector<Vec2> profile;
  // Half as many steps as sides makes both directions equally fine: 32 sides are 11.25 degrees
  // apart, and so are 16 steps.
  addArc(profile, {}, {radius, radius}, -90, 90, sidesFor(radius) / 2);
  lathe(centre, profile, material);
}

void Model::egg(Vec3 centre, Vec3 radii, const Material& material) const {
  const float largest = std::max({radii.x, radii.y, radii.z, 1e-4f});
  // Scaling down from the largest radius, not up from 1, keeps the pattern's grain true to size
  // along that axis.
  at(centre).scaled(radii * (1 / largest)).ball({}, largest, material);
}

void Model::ring(Vec3 centre, float radius, float thickness, const Material& material) const {
  std::vector<Vec2> profile;
  // A full turn from the bottom, outward first, so the profile meets itself and lathe() leaves out
  // the lids.
  addArc(profile, {radius, 0}, {thickness, thickness}, -90, 270, 10);
  lathe(centre, profile, material);
}

void Model::slab(Vec3 centre, const std::vector<Vec2>& outline, float thickness, const Material& material) const {
  const float half = thickness / 2, cut = std::min(kBevel, 0.25f * thickness);
  // The outline's second coordinate becomes the height, and the rings are stacked from back to
  // front.
  const auto upright = [](const std::vector<Vec2>& points, float y) {
    Ring ring;
    for (const Vec2 p : points) ring.emplace_back(p.x, y, p.y);
    return ring;
  };
  const std::vector<Vec2> inner = inset(outline, cut);
  at(centre).skin(
      {upright(inner, -half), upright(outline, cut - half), upright(outline, half - cut), upright(inner, half)},
      Skin::Bevelled, material);
}

void Model::rock(Vec3 centre, Vec3 radii, const Material& material, int seed) const {
  // The order of the throws is part of the shape: one more or less changes what follows for every
  // seed.
  Dice dice(seed);
  const Ring girth = circleOf(1, 0, 7);
  // One bulge for each direction, shared by all levels, so that the lump keeps its outline from
  // bottom to top.
  std::vector<float> bulges;
  while (bulges.size() < girth.size()) bulges.push_back(dice.between(0.82f, 1.14f));
  const float slope = dice.between(-0.25f, 0.25f);
  std::vector<Ring> rings;
  // Each level is a share of the radii and a height.
  for (const Vec2 level : {Vec2(0.6, -0.9), Vec2(1, -0.3), Vec2(0.92, 0.4), Vec2(0.52, 0.9)}) {
    Ring& ring = rings.emplace_back();
    for (size_t i = 0; i < girth.size(); ++i) {
      const Vec3 p = girth[i] * (level.x * bulges[i] * dice.between(0.93f, 1.07f));
      // Only the two middle levels are jolted. The outer two are merely tilted by the slope, so
      // their lids stay flat.
      const float jolt = std::abs(level.y) < 0.5f ? dice.between(-0.14f, 0.14f) : 0;
      ring.emplace_back(p.x * radii.x, p.y * radii.y, (level.y + slope * p.x + jolt) * radii.z);
    }
  }
  at(centre).skin(rings, Skin::Faceted, material);
}

void Model::limb(Vec3 from, Vec3 to, float radius, float endRadius, const Material& material) const {
  std::vector<Vec2> profile;
  // The round ends reach beyond both points by their radii. If the points coincide, the two arcs
  // still make a ball.
  addArc(profile, {}, {radius, radius}, -90, 0, 4);
  addArc(profile, {0, (to - from).length()}, {endRadius, endRadius}, 0, 90, 4);
  toward(from, to).lathe({}, profile, material);
}

void Model::rod(Vec3 from, Vec3 to, float radius, float endRadius, const Material& material, int sides) const {
  // cone() divides by the height, so points that coincide still get a tiny length.
  toward(from, to).cone({}, radius, endRadius, std::max((to - from).length(), 1e-4f), material, sides);
}

void Model::beam(Vec3 from, Vec3 to, float width, const Material& material) const {
  toward(from, to).box({}, {width, width, std::max((to - from).length(), 1e-4f)}, material, 0.02f);
}

void Model::tube(const std::vector<Vec3>& points, float radius, float endRadius, const Material& material) const {
  const std::vector<Vec3> curve = smoothed(points);
  const size_t last = curve.size() - 1;
  std::vector<Ring> rings;
  // Any start will do that is not parallel to the curve's first stretch, since only the part
  // across the curve is kept.
  Vec3 side{0.8, 0.36, 0.48};
  for (size_t i = 0; i <= last; ++i) {
    // Taken from the neighbours on both sides, or from one side at the ends. The curve needs at
    // least two points, and neighbours that differ.
    const Vec3 along = (curve[std::min(i + 1, last)] - curve[i > 0 ? i - 1 : 0]).unit();
    // Carrying the side along keeps the tube from twisting.
    side = (side - along * side.dot(along)).unit();
    const Placement section{side, along.cross(side), along, curve[i]};
    Ring& ring = rings.emplace_back(circleOf(radius + (endRadius - radius) * i / last, 0, 12));
    for (Vec3& p : ring) p = section.point(p);
  }
  skin(rings, Skin::Round, material);
}

std::vector<Vec2> archOutline(float width, float height) {
  std::vector<Vec2> outline{{-width / 2, 0}, {width / 2, 0}};
  // `height` includes the arch: a width of 1 and a height of 2 start the curve at 1.5. A height
  // below half the width would start it under the base.
  addArc(outline, {0, height - width / 2}, {width / 2, width / 2}, 0, 180, 10);
  return outline;
}

std::vector<Vec2> starOutline(int points, float outerRadius, float innerRadius) {
  std::vector<Vec2> outline;
  for (int i = 0; i < 2 * points; ++i) {
    // Tips and notches alternate, starting with a tip at the top, so a star of 5 points has 10
    // corners.
    const float radius = i % 2 ? innerRadius : outerRadius;
    outline.emplace_back(radius * sinDeg(180.0 * i / points), radius * cosDeg(180.0 * i / points));
  }
  return outline;
}

}  // namespace stockade::art
