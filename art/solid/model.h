// A thing built from shaded solids. One unit is the side of a map tile; angles are degrees.
#pragma once

#include <memory>
#include <vector>

#include "solid/material.h"
#include "solid/mesh.h"

namespace stockade::art {

struct Solid {
  std::vector<Triangle> triangles;
  Material material;
};

// Light that spills around a point, laid over the finished picture.
struct Halo {
  Vec3 centre;
  float radius;
  Rgba color;
};

// A Model is a handle: at(), turn() and the like give a new one that adds to the same solids from another place. A
// joint is therefore one line:
//   const Model arm = body.at({0.3, 0, 0.8}).pitch(swing);
//   arm.limb({}, {0, 0, -0.4}, 0.09, 0.07, kSkin);
class Model {
 public:
  Model at(Vec3 offset) const { return placed({.origin = offset}); }
  Model up(float height) const { return at({0, 0, height}); }
  // Clockwise from above: the front swings towards -x.
  Model turn(float degrees) const;
  // The front rises: what hangs down swings forward, and what stands up leans back.
  Model pitch(float degrees) const;
  // The +x side rises.
  Model roll(float degrees) const;
  Model scaled(float factor) const { return scaled({factor, factor, factor}); }
  Model scaled(Vec3 factors) const { return placed({{factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z}}); }
  // With its origin at `from`, and z pointing at `to`.
  Model toward(Vec3 from, Vec3 to) const;
  // This one and its mirror image in x.
  std::array<Model, 2> bothSides() const { return {*this, scaled({-1, 1, 1})}; }
  // Evenly turned about z.
  std::vector<Model> around(int count, float firstDegrees = 0) const;
  // Moved to (±reach, ±reach), the farthest from the map's camera first.
  std::array<Model, 4> corners(float reach) const;
  // Where a point of this handle's space lies in the whole model.
  Vec3 where(Vec3 point = {}) const { return placement_.point(point); }

  // These stand on `base`. Eight sides or fewer are faceted; 0 is round.
  void box(Vec3 base, Vec3 size, const Material& material, float bevel = 0.035f) const;
  // A box whose top has another size: a battered wall, a pyramid or, with a top of {length, 0}, a roof.
  void taper(Vec3 base, Vec3 size, Vec2 top, const Material& material, float bevel = 0.035f) const;
  void cylinder(Vec3 base, float radius, float height, const Material& material, int sides = 0) const;
  void cone(Vec3 base, float radius, float topRadius, float height, const Material& material, int sides = 0) const;
  void dome(Vec3 base, float radius, float height, const Material& material) const;
  // Turns a profile of {radius, height} points about z.
  void lathe(Vec3 base, const std::vector<Vec2>& profile, const Material& material, int sides = 0) const;
  // A floor plan of {x, y} points, raised.
  void prism(Vec3 base, const std::vector<Vec2>& plan, float height, const Material& material) const;
  // Two pitched slabs whose ridge runs along x. The gable ends are open.
  void roof(Vec3 base, Vec3 size, const Material& material, float thickness = 0.12f) const;

  // These lie around `centre`.
  void ball(Vec3 centre, float radius, const Material& material) const;
  void egg(Vec3 centre, Vec3 radii, const Material& material) const;
  void block(Vec3 centre, Vec3 size, const Material& material, float bevel = 0.035f) const;
  // A level torus.
  void ring(Vec3 centre, float radius, float thickness, const Material& material) const;
  // An upright outline of {x, z} points that faces the front: a blade, a wing, a door, a gable.
  void slab(Vec3 centre, const std::vector<Vec2>& outline, float thickness, const Material& material) const;
  // A faceted lump, the same for the same seed.
  void rock(Vec3 centre, Vec3 radii, const Material& material, int seed = 0) const;

  // These join points. A limb has round ends, a rod flat ones, and a beam is square.
  void limb(Vec3 from, Vec3 to, float radius, float endRadius, const Material& material) const;
  void rod(Vec3 from, Vec3 to, float radius, float endRadius, const Material& material, int sides = 0) const;
  void beam(Vec3 from, Vec3 to, float width, const Material& material) const;
  // A smooth curve through the points: a tail, a horn, a bow, a pipe.
  void tube(const std::vector<Vec3>& points, float radius, float endRadius, const Material& material) const;

  void skin(const std::vector<Ring>& rings, Skin skin, const Material& material, bool lidded = true) const;
  void halo(Vec3 centre, float radius, Rgba color) const;

  const std::vector<Solid>& solids() const { return contents_->solids; }
  const std::vector<Halo>& halos() const { return contents_->halos; }

 private:
  struct Contents {
    std::vector<Solid> solids;
    std::vector<Halo> halos;
  };

  Model placed(const Placement& inner) const;
  int sidesFor(float radius) const;

  std::shared_ptr<Contents> contents_ = std::make_shared<Contents>();
  Placement placement_;
};

// Outlines for slab() and prism().
std::vector<Vec2> archOutline(float width, float height);
std::vector<Vec2> starOutline(int points, float outerRadius, float innerRadius);

}  // namespace stockade::art
