/*
 * Works out how much sun and sky reach a point of a model and what colour its surface then shows.
 * The constructor draws the model and an optional backdrop into one depth map for the sun and one
 * for each sky light, where a cell keeps the depth nearest to that light. exposureAt and shadowAt
 * ask these maps what lies between a point and the lights. shade reads no map cells: it combines
 * an exposure with the material, the colour and the normal.
 */
#include "solid/lighting.h"

#include "solid/raster.h"

namespace stockade::art {
namespace {

constexpr int kSkyLights = 12;
constexpr float kGoldenAngle = 137.508f;
// In model units: how far away a thing still hides the sky, shades its own model, and shades the ground.
constexpr float kSkyReach = 0.9f;
constexpr float kSunReach = 12;
constexpr float kGroundShadowReach = 3.2f;

constexpr Vec3 kSunColor{0.45, 0.41, 0.29};
constexpr Vec3 kSkyColor{0.72, 0.73, 0.81};

// The sun stands to the viewer's left. At pitch 30 the frontal share is 0.3 + 0.5 * 0.375 = 0.49;
// from pitch 48 upwards it stays at 0.3.
Vec3 sunFor(const Camera& camera) {
  // Under a low camera the sun comes round to the front, or faces would lie in shade.
  const float frontal = 0.3f + 0.5f * std::max(0.f, 1 - camera.pitch / 48);
  return (camera.right() * -0.52f + camera.near() * frontal + Vec3(0, 0, 0.82)).unit();
}

// The range may run backwards: from -0.45 to -0.95 the result rises as x falls, and x = -0.7 gives
// 0.5.
float smoothStep(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// See-through and fully glowing solids cast no shadow.
void forEachShadowCaster(const Model& model, const auto& use) {
  for (const Solid& solid : model.solids()) {
    if (solid.material.color.a < 1 || solid.material.emission >= 1) continue;
    for (const Triangle& triangle : solid.triangles) use(triangle);
  }
}

}  // namespace

Lighting::DepthMap::DepthMap(const Model& model, const Model* backdrop, Vec3 towardLight, float cell)
    : towardLight_(towardLight), cell_(cell) {
  // The cross product needs a vector that is not parallel to the light, and this tilted one also
  // serves a light straight overhead. Only the two sideways axes are divided by the cell size, so
  // depths stay in model units and compare directly with the reaches.
  const Vec3 across = towardLight.cross({0.1, 0.2, 1}).unit();
  projection_ = projectionAlong(across * (1 / cell), towardLight.cross(across) * (1 / cell), towardLight);

  // The grid need only cover the model: nothing outside it is shaded by the model or is part of it.
  Vec3 low = projection_.point({}), high = low;
  std::vector<Vec3> corners;
  forEachShadowCaster(model, [&](const Triangle& triangle) {
    for (const Corner& corner : triangle) {
      const Vec3 p = corners.emplace_back(projection_.point(corner.position));
      low = {std::min(low.x, p.x), std::min(low.y, p.y), 0};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), 0};
    }
  });
  // Leaves a border of two cells: a model from 10 to 14 moves to 2 to 6 in a grid 9 wide. The
  // stored corners were projected before this shift, so it is added when they are drawn, while the
  // backdrop goes through the updated projection.
  const Vec3 shift = Vec3(2, 2, 0) - low;
  projection_.origin = shift;
  width_ = static_cast<int>(high.x - low.x) + 5;
  height_ = static_cast<int>(high.y - low.y) + 5;
  cells_.resize(static_cast<size_t>(width_) * height_);

  const auto draw = [&](Vec3 a, Vec3 b, Vec3 c, bool ofModel) {
    rasterise(a, b, c, width_, height_, [&](int x, int y, float depth, float, float) {
      if (Cell& nearest = cells_[y * width_ + x]; depth > nearest.depth) nearest = {depth, ofModel};
    });
  };
  for (size_t i = 0; i < corners.size(); i += 3) {
    draw(corners[i] + shift, corners[i + 1] + shift, corners[i + 2] + shift, true);
  }
  if (!backdrop) return;
  forEachShadowCaster(*backdrop, [&](const Triangle& t) {
    draw(projection_.point(t[0].position), projection_.point(t[1].position), projection_.point(t[2].position), false);
  });
}

float Lighting::DepthMap::blocked(Vec3 point, Vec3 normal, float reach, bool byModelOnly, int softness) const {
  // Stepping off the surface by the filter's radius keeps it from shading itself.
  const Vec3 p = projection_.point(point + normal * (cell_ * (softness + 0.4f)));
  if (p.x < -softness || p.y < -softness || p.x > width_ + softness || p.y > height_ + softness) return 0;
  const int left = static_cast<int>(std::floor(p.x + 0.5f)) - softness;
  const int top = static_cast<int>(std::floor(p.y + 0.5f)) - softness;
  float sum = 0;
  // Cells weigh less the further they lie from the point. For softness 2 and p.x = 5.5 the weights
  // are 1, 2, 1 and 0; they add up to 4 on each axis, hence the division by softness to the fourth
  // power. Cells outside the grid block nothing.
  for (int y = std::max(top, 0); y < std::min(top + 2 * softness, height_); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + 2 * softness, width_); ++x) {
      const Cell& nearest = cells_[y * width_ + x];
      const float gap = nearest.depth - p.z;
      // A blocker counts in full close to the point and fades out towards the reach: a gap of 3 at
      // reach 12 counts 0.75.
      if (gap <= 0 || gap >= reach || (byModelOnly && !nearest.ofModel)) continue;
      sum += (softness - std::abs(x + 0.5f - p.x)) * (softness - std::abs(y + 0.5f - p.y)) * (1 - gap / reach);
    }
  }
  return sum / (softness * softness * softness * softness);
}

Lighting::Lighting(const Model& model, const Model* backdrop, const Camera& camera, float pixel)
    : right_(camera.right()), viewer_(camera.towardViewer()), sun_(model, backdrop, sunFor(camera), pixel) {
  // The heights climb evenly from about 0.16 to 0.93 while the golden angle spreads the directions
  // around; level gives each vector length 1. The sky maps have coarser cells than the sun's.
  for (int i = 0; i < kSkyLights; ++i) {
    const float height = 0.12f + 0.85f * (i + 0.5f) / kSkyLights, level = std::sqrt(1 - height * height);
    const Vec3 direction{level * cosDeg(i * kGoldenAngle), level * sinDeg(i * kGoldenAngle), height};
    sky_.emplace_back(model, backdrop, direction, std::max(2.5f * pixel, 0.02f));
  }
}

float Lighting::skyBlocked(Vec3 point, Vec3 normal, bool byModelOnly) const {
  // Starting the total above 0 avoids a division by zero where no sky light faces the surface.
  float blocked = 0, total = 0.2f;
  for (const DepthMap& light : sky_) {
    const float weight = normal.dot(light.towardLight());
    if (weight <= 0) continue;
    blocked += weight * light.blocked(point, normal, kSkyReach, byModelOnly, 1);
    total += weight;
  }
  return blocked / total;
}

Exposure Lighting::exposureAt(Vec3 point, Vec3 normal) const {
  return {1 - sun_.blocked(point, normal, kSunReach, false, 2), 1 - skyBlocked(point, normal, false)};
}

float Lighting::shadowAt(Vec3 point, Vec3 normal) const {
  const float sun = normal.dot(sun_.towardLight()) > 0 ? sun_.blocked(point, normal, kGroundShadowReach, true, 4) : 0;
  // Counts only cells whose nearest caster is the model, so the backdrop's own shapes add nothing.
  // Full sun shadow with 0.8 of the sky blocked would be 0.76 and is capped at 0.62.
  return std::min(0.36f * sun + 0.5f * skyBlocked(point, normal, true), 0.62f);
}

Rgba Lighting::shade(const Material& material, Rgba color, Vec3 normal, Exposure exposure) const {
  const Vec3 sun = sun_.towardLight();
  const float facing = std::max(normal.dot(viewer_), 0.f), rim = (1 - facing) * (1 - facing);
  // Starting below 0 lets the sunlight wrap a little past the edge of the lit side.
  const float direct = smoothStep(-0.12f, 0.95f, normal.dot(sun)) * exposure.sun;
  const float ambient = (0.48f + 0.52f * exposure.sky) * (0.93f + 0.09f * normal.z);
  const float bounce = 0.3f * rim * std::max(normal.dot(right_), 0.f) * exposure.sky;
  Vec3 light = kSunColor * direct + kSkyColor * (ambient + bounce);

  if (material.metallic > 0) {
    // Metal mirrors a bright sky over a dark horizon.
    const float mirrored = 2 * facing * normal.z - viewer_.z;
    const float sheen = 0.36f * smoothStep(-0.15f, 0.55f, mirrored) + 0.2f * smoothStep(-0.45f, -0.95f, mirrored);
    // Metal that mirrors the band between sky and ground gets no sheen and drops to 0.78 of the
    // light at full metallic; mirroring the open sky lifts it to 1.14.
    light = light * (1 + material.metallic * (sheen - 0.22f));
  }
  // At emission 1 the light is pure white, so the colour passes through unshaded.
  light = light + (Vec3(1, 1, 1) - light) * material.emission;

  // Shade deepens a colour, where plain multiplication would grey it.
  const float depth = std::max(0.f, 0.85f - light.y) * 0.55f;
  // Weak channels lose more than strong ones. At depth 0.22 a channel of 0.2 falls to 0.165 before
  // the light is applied, while a channel of 1 keeps its value.
  const auto lit = [&](float channel, float strength) {
    return std::min(channel * (1 - depth * (1 - channel)) * strength, 1.f);
  };
  Rgba result{lit(color.r, light.x), lit(color.g, light.y), lit(color.b, light.z), color.a};

  const float glint = normal.dot((sun + viewer_).unit());
  const float shine =
      material.gloss * exposure.sun * (0.75f * smoothStep(0.965f, 0.995f, glint) + 0.22f * smoothStep(0.75f, 1, glint));
  result = result.lighter(shine);
  // See-through material turns more opaque at its rim and under highlights; opaque colours keep
  // their alpha.
  if (color.a < 1) result.a = std::min(1.f, color.a + material.gloss * 0.8f * rim + shine);
  return result;
}

}  // namespace stockade::art
