/*
 * Turns a model into a bitmap by filling its triangles into a grid finer than the pixels, keeping
 * the nearest surface in each cell, and averaging the cells into pixels afterwards. The
 * constructor picks the window, which sizes the grid, and then fills it; picture() shades what the
 * cells remember. Cells hold pointers into the model and the backdrop, so both must outlive the
 * Painter. Colour is built from the back forwards: surface or ground shadow, then glass, then
 * outline. Halos are laid over the finished picture without regard to depth.
 */
#include "solid/painter.h"

#include "paint/canvas.h"
#include "solid/lighting.h"
#include "solid/raster.h"

namespace stockade::art {
namespace {

// Each pixel is the mean of this many samples squared.
constexpr int kSamples = 3;
constexpr Rgba kShadowColor = 0x10201c;
// A shadow fades over this many points before the frame would cut it off.
constexpr float kShadowFade = 10;
// An edge inside the picture is drawn where one solid stands this far before another, in model units.
constexpr float kEdgeDepth = 0.06f;

// What the camera sees at one point of the picture.
struct Sample {
  // Greater is nearer, so the first surface to arrive beats this start value.
  float depth = -1e9f;
  // The weights of the triangle's second and third corners; the first gets the rest, such as 0.5
  // for 0.2 and 0.3.
  float u = 0, v = 0;
  bool hidden = false;  // It belongs to the backdrop.
  const Solid* solid = nullptr;
  const Triangle* triangle = nullptr;

  bool drawn() const { return solid && !hidden; }

  // The blended normal is turned round when it and the viewer lie on opposite sides of the flat
  // face, so a surface seen from behind is lit on the side that shows. The face's own normal
  // enters both products, so the winding of the corners makes no difference.
  Corner surface(Vec3 towardViewer) const {
    const auto& [a, b, c] = *triangle;
    const float w = 1 - u - v;
    const Vec3 normal = (a.normal * w + b.normal * u + c.normal * v).unit();
    const Vec3 flat = (b.position - a.position).cross(c.position - a.position);
    const bool inward = flat.dot(normal) * flat.dot(towardViewer) < 0;
    return {a.position * w + b.position * u + c.position * v,
            inward ? normal * -1 : normal,
            {a.uv.x * w + b.uv.x * u + c.uv.x * v, a.uv.y * w + b.uv.y * u + c.uv.y * v}};
  }
};

Rgba over(Rgba top, Rgba under) {
  const float alpha = top.a + under.a * (1 - top.a);
  return alpha > 0 ? under.mix(top, top.a / alpha).alpha(alpha) : under;
}

class Painter {
 public:
  Painter(const Model& model, const Camera& camera, const Finish& finish)
      : camera_(camera),
        finish_(finish),
        picture_(static_cast<int>(std::lround(camera.frame.x * finish.scale)),
                 static_cast<int>(std::lround(camera.frame.y * finish.scale))),
        lighting_(model, finish.backdrop, camera, static_cast<float>(1 / (camera.unit * finish.scale))) {
    chooseWindow(model);
    // At equal depth the surface drawn first stays, so here the backdrop wins over the model.
    if (finish.backdrop) draw(*finish.backdrop, true);
    draw(model, false);
  }

  // Works on a temporary only, because it moves the bitmap out.
  Bitmap picture() && {
    for (int y = 0; y < rows_ / kSamples; ++y) {
      for (int x = 0; x < columns_ / kSamples; ++x) picture_.at(left_ + x, top_ + y) = pixelAt(x, y);
    }
    return std::move(picture_);
  }

 private:
  // The light is worked out once for the samples of a pixel that lie on the same surface.
  struct LitSurface {
    bool known = false;
    // Null while `known` is set means the ground.
    const Solid* solid = nullptr;
    Vec3 normal;
    Exposure exposure;
    float shadow = 0;
  };

  // Only the part of the frame that the model and its shadow can reach is sampled.
  void chooseWindow(const Model& model) {
    const Extent extent = camera_.extentOf(model);
    // In points. The huge value for a ground shadow is clamped below, so the whole frame is
    // sampled.
    const float spill = finish_.groundShadow ? 1e4f : finish_.backdrop ? camera_.unit * 0.8f : finish_.outline + 2;
    const auto pixel = [&](float points, int size) {
      return std::clamp(static_cast<int>(size / 2.0 + points * finish_.scale), 0, size);
    };
    left_ = pixel(extent.left - spill, picture_.width);
    top_ = pixel(extent.top - spill, picture_.height);
    columns_ = (pixel(extent.right + spill, picture_.width) - left_) * kSamples;
    rows_ = (pixel(extent.bottom + spill, picture_.height) - top_) * kSamples;
    solid_.resize(static_cast<size_t>(columns_) * rows_);

    const float zoom = static_cast<float>(finish_.scale) * kSamples;
    const Vec3 centre{(picture_.width / 2.0 - left_) * kSamples, (picture_.height / 2.0 - top_) * kSamples, 0};
    // Depth keeps a factor of 1, so the picture's scale does not change what kEdgeDepth is
    // compared with.
    view_ = Placement{{zoom, 0, 0}, {0, zoom, 0}, {0, 0, 1}, centre} * camera_.projection();
    // The rays are not square to the picture when heights are stretched.
    ray_ = Vec3(view_.x.x, view_.y.x, view_.z.x).cross({view_.x.y, view_.y.y, view_.z.y}).unit();
    if (ray_.dot(camera_.towardViewer()) < 0) ray_ = ray_ * -1;
    // With an outline of 1.2 points at scale 1 the radius is 3.6 samples: 4 along an axis, 3 each
    // way on a diagonal.
    for (int i = 0; i < 8; ++i) {
      reach_[i] = {static_cast<int>(std::lround(finish_.outline * zoom * cosDeg(45 * i))),
                   static_cast<int>(std::lround(finish_.outline * zoom * sinDeg(45 * i)))};
    }
  }

  void draw(const Model& model, bool hidden) {
    for (const Solid& solid : model.solids()) {
      const bool seeThrough = solid.material.color.a < 1;
      if (seeThrough && hidden) continue;
      // Later calls change nothing, as the size stays the same. Of several translucent surfaces in
      // a cell only the nearest is kept.
      if (seeThrough) glass_.resize(solid_.size());
      std::vector<Sample>& samples = seeThrough ? glass_ : solid_;
      for (const Triangle& t : solid.triangles) {
        const Vec3 a = t[0].position, b = t[1].position, c = t[2].position;
        rasterise(view_.point(a), view_.point(b), view_.point(c), columns_, rows_,
                  [&](int x, int y, float depth, float u, float v) {
                    Sample& sample = samples[y * columns_ + x];
                    if (depth <= sample.depth) return;
                    // The height is blended from the corners; the margin keeps faces that lie on
                    // the ground itself.
                    if (finish_.groundShadow && a.z + (b.z - a.z) * u + (c.z - a.z) * v < -1e-3f) return;
                    sample = {depth, u, v, hidden, &solid, &t};
                  });
      }
    }
  }

  // Cells outside the window read as empty, so outlineAt can look past the border without checks
  // of its own.
  const Sample& frontAt(int x, int y) const {
    static const Sample kNothing;
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return kNothing;
    const size_t at = y * columns_ + x;
    return !glass_.empty() && glass_[at].depth > solid_[at].depth ? glass_[at] : solid_[at];
  }

  // Channels are weighted by alpha before they are summed, so clear samples add no colour, and the
  // result stays multiplied by alpha. Three opaque samples of nine give an alpha of 3 * 255 / 9 =
  // 85.
  uint32_t pixelAt(int x, int y) const {
    LitSurface surface;
    Rgba sum{0, 0, 0, 0};
    for (int i = 0; i < kSamples * kSamples; ++i) {
      const Rgba c = colorAt(x * kSamples + i % kSamples, y * kSamples + i / kSamples, surface);
      sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
    }
    const auto byte = [](float total) { return static_cast<uint32_t>(total * 255 / (kSamples * kSamples) + 0.5f); };
    return byte(sum.a) < 3 ? 0 : byte(sum.a) << 24 | byte(sum.r) << 16 | byte(sum.g) << 8 | byte(sum.b);
  }

  Rgba colorAt(int x, int y, LitSurface& lit) const {
    const Sample& sample = solid_[y * columns_ + x];
    Rgba color = sample.solid ? surfaceColor(sample, lit) : groundColor(x, y, lit);
    // frontAt returns the very same cell of solid_ unless glass is nearer, so a different address
    // means glass.
    if (const Sample& front = frontAt(x, y); &front != &sample) {
      const Corner point = front.surface(ray_);
      const Material& material = front.solid->material;
      color = over(lighting_.shade(material, material.colorAt(point.uv), point.normal, {}), color);
    }
    return finish_.outline > 0 ? over(outlineAt(x, y), color) : color;
  }

  Rgba surfaceColor(const Sample& sample, LitSurface& lit) const {
    const Corner point = sample.surface(ray_);
    // A turn of more than about 37 degrees (cosine 0.8) counts as another surface, so the two
    // sides of a sharp edge are lit separately.
    if (!lit.known || lit.solid != sample.solid || lit.normal.dot(point.normal) < 0.8f) {
      lit = {true, sample.solid, point.normal};
      if (sample.hidden) {
        lit.shadow = lighting_.shadowAt(point.position, point.normal);
      } else {
        lit.exposure = lighting_.exposureAt(point.position, point.normal);
      }
    }
    if (sample.hidden) return kShadowColor.alpha(lit.shadow * fadeNearBorder(view_.point(point.position)));
    const Material& material = sample.solid->material;
    return lighting_.shade(material, material.colorAt(point.uv), point.normal, lit.exposure);
  }

  Rgba groundColor(int x, int y, LitSurface& lit) const {
    if (!finish_.groundShadow) return kShadowColor.alpha(0);
    if (!lit.known || lit.solid) {
      // Undoes the projection for a point with z = 0: two equations in x and y, solved by
      // determinants.
      const float dx = x + 0.5f - view_.origin.x, dy = y + 0.5f - view_.origin.y;
      const float area = view_.x.x * view_.y.y - view_.x.y * view_.y.x;
      const Vec3 point{(dx * view_.y.y - dy * view_.y.x) / area, (view_.x.x * dy - view_.x.y * dx) / area, 0};
      lit = {.known = true, .shadow = lighting_.shadowAt(point, {0, 0, 1}) * fadeNearBorder({x, y, 0})};
    }
    return kShadowColor.alpha(lit.shadow);
  }

  // At scale 1 the fade spans 30 samples, so a sample 15 from the nearest border of the window
  // gets 0.5.
  float fadeNearBorder(Vec3 sample) const {
    const float room = std::min({sample.x, sample.y, columns_ - sample.x, rows_ - sample.y});
    return std::clamp(room / static_cast<float>(kShadowFade * finish_.scale * kSamples), 0.f, 1.f);
  }

  // The line lies just outside a solid, in a dark shade of its colour; it is fainter inside the picture.
  Rgba outlineAt(int x, int y) const {
    const Sample& here = frontAt(x, y);
    for (const auto& [dx, dy] : reach_) {
      // A drawn cell looks only three quarters as far, which makes lines inside the picture
      // thinner.
      const Sample& near = here.drawn() ? frontAt(x + dx * 3 / 4, y + dy * 3 / 4) : frontAt(x + dx, y + dy);
      if (near.solid == here.solid || !near.drawn() || !near.solid->material.outlined) continue;
      const Rgba ink = near.solid->material.color.darker(0.85f);
      if (!here.solid) return ink.alpha(0.92f);
      // A sloping surface comes nearer by itself, which is no edge.
      const Sample& far = frontAt(x - dx * 3 / 4, y - dy * 3 / 4);
      // What the surface itself gains on the way from the opposite side is taken off the step.
      // Where another solid lies there, a small fixed allowance is used.
      const float slope = far.solid == here.solid ? std::max(here.depth - far.depth, 0.f) : 0.02f;
      const float step = near.depth - here.depth - slope;
      // A step of 0.1 gives 0.35 + 0.15 = 0.5.
      if (step > kEdgeDepth) return ink.alpha(std::min(0.35f + step * 1.5f, 0.75f));
    }
    return kShadowColor.alpha(0);
  }

  const Camera& camera_;
  const Finish& finish_;
  Bitmap picture_;
  Lighting lighting_;
  int left_ = 0, top_ = 0;      // Of the window, in pixels.
  int columns_ = 0, rows_ = 0;  // Of the window, in samples.
  Placement view_;              // From the model's space to samples.
  Vec3 ray_;
  std::array<std::pair<int, int>, 8> reach_;
  std::vector<Sample> solid_;
  std::vector<Sample> glass_;  // Empty while nothing is seen through.
};

}  // namespace

Bitmap paint(const Model& model, const Camera& camera, const Finish& finish) {
  Bitmap picture = Painter(model, camera, finish).picture();
  if (model.halos().empty()) return picture;

  Canvas canvas(camera.frame.x, camera.frame.y, finish.scale);
  canvas.paste(picture, canvas.centre());
  for (const Halo& halo : model.halos()) {
    const Vec3 at = camera.projection().point(halo.centre);
    canvas.glow({canvas.centre().x + at.x, canvas.centre().y + at.y}, halo.radius * camera.unit, halo.color);
  }
  return canvas.bitmap();
}

}  // namespace stockade::art
