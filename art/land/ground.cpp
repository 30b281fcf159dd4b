// The ground: the village's field, with woods around it, a lake below and the cliffs of the mine above.
#include <fmt/core.h>

#include <optional>

#include "baker/catalog.h"
#include "land/props.h"
#include "paint/dice.h"
#include "solid/painter.h"

namespace stockade::art {
namespace {

constexpr int kGroundWidth = 2731;
constexpr int kGroundHeight = 2048;
// The second picture starts under the last column of the first.
constexpr int kFirstWidth = 2048;
constexpr int kFieldTiles = 44;
constexpr int kUnbuildableBorder = 2;
// The corner of tile (0, 0). The height of the field is taken from that of the picture and the
// rest halved, which centres the diamond, one pixel low.
constexpr Xy kFieldTop{kGroundWidth / 2.0, (kGroundHeight - kFieldTiles * kMapTileHeight) / 2 + 1};

// In tiles. The door stands under the map scene's button at (2480, 1597), counted from the lower left.
constexpr Vec2 kMineDoor{29.6, -10.2};
constexpr Vec2 kSignpost{26.2, -5.4};
constexpr float kCliffFoot = -10.5f;
constexpr float kPierAt = 19;

// Tile x runs down to the right and y down to the left: (1, 0) is half a tile right and half a
// tile down, (1, 1) a full tile straight down. tileAt is the inverse, so the two must change
// together.
Xy pointOf(Vec2 tile) {
  return {kFieldTop.x + (tile.x - tile.y) * kMapTileWidth / 2, kFieldTop.y + (tile.x + tile.y) * kMapTileHeight / 2};
}

Vec2 tileAt(Xy point) {
  const double across = (point.x - kFieldTop.x) / kMapTileWidth, down = (point.y - kFieldTop.y) / kMapTileHeight;
  return {down + across, down - across};
}

// from may be the larger, which turns the ramp round: ramp(0.22, 0.14, 0.18) is 0.5, and smaller
// depths rise to 1. The two must differ, as their difference is the divisor.
float ramp(float from, float to, float x) { return std::clamp((x - from) / (to - from), 0.f, 1.f); }

// These are distances in tiles, negative on the near side.
float beyondField(Vec2 t) { return std::max({-t.x, -t.y, t.x - kFieldTiles, t.y - kFieldTiles}); }

float beyondShore(Vec2 t) {
  // The fourth power keeps the shore almost straight near x 21 and sweeps it away at the ends: 3.5
  // tiles further out at x 36, 56 at x 51.
  const float bay = (t.x - 21) / 15;
  return t.y - (46.6f + 2.2f * smoothNoise(t.x / 4, 3.5f) + 3.5f * bay * bay * bay * bay);
}

float beyondPath(Vec2 t) {
  const bool toMine = t.y < kFieldTiles / 2;
  const float middle = (toMine ? kMineDoor.x : kPierAt) + 0.5f * (smoothNoise(t.y / 2.5f, 8.5f) - 0.5f);
  // The largest term wins, so a point is on the path only if it is within a tile of the middle,
  // more than 0.3 outside the field and less than a tile behind the foot of the cliff.
  return std::max({std::abs(t.x - middle) - 1, 0.3f - beyondField(t), kCliffFoot - 1 - t.y});
}

Rgba grassAt(Vec2 t, Xy point) {
  const float beyond = beyondField(t), ragged = 0.5f * (smoothNoise(t.x * 1.6f, t.y * 1.6f, 5) - 0.5f);
  Rgba color = Rgba(0x86c447).mix(0x96cc4c, smoothNoise(t.x / 5, t.y / 5));
  // In here both coordinates exceed 2, so the casts round down and the squares come out even:
  // (3.5, 4.2) gives 3 + 4 = 7 and is tinted, (3.5, 5.2) gives 8 and is not.
  if (beyond < -kUnbuildableBorder) {
    if ((static_cast<int>(t.x) + static_cast<int>(t.y)) % 2) color = color.mix(0x62ac38, 0.17f);
  } else {
    color = color.mix(0x62ac38, 0.36f);
  }
  color =
      color.mix(Rgba(0x5aa63a).mix(0x6cb23c, smoothNoise(t.x / 2, t.y / 2, 2)), ramp(-0.08f, 0.08f, beyond + ragged));
  color = color.mix(0x2f7a34, 0.75f * ramp(2, 7, beyond + 3 * ragged));
  // Measured in pixels, not tiles, so that the strokes stand upright in the picture. A sum of 1 is
  // neutral; more lightens the grass and less darkens it.
  const float blades = smoothNoise(point.x / 2.2, point.y / 4.5, 3) + smoothNoise(point.x / 13, point.y / 9, 4) - 1;
  return blades > 0 ? color.mix(0xc4e46c, 0.17f * blades) : color.mix(0x3c8a30, -0.17f * blades);
}

// depth is the distance from the shore in tiles, as beyondShore gives it.
Rgba waterAt(float depth, Xy point) {
  Rgba color = Rgba(0x7fe0dc).mix(0x3ab4e4, ramp(0, 2.2f, depth)).mix(0x2884d4, ramp(2, 10, depth));
  // Multiplying two noises leaves light only where both are high, which gives flat glints in
  // patches instead of an even pattern.
  const float ripple = smoothNoise(point.x / 34, point.y / 7, 6) * smoothNoise(point.x / 70, point.y / 45, 7);
  color = color.lighter(0.3f * ramp(0.52f, 0.62f, ripple));
  // The distance from a wavering line off the shore. It is drawn as foam, full within 0.04 and
  // gone at 0.09.
  const float wash = std::abs(depth - 0.5f - 0.35f * smoothNoise(point.x / 40, point.y / 40, 8));
  return color.lighter(0.9f * ramp(0.22f, 0.14f, depth) + 0.4f * ramp(0.09f, 0.04f, wash));
}

Rgba terrainAt(Xy point) {
  const Vec2 t = tileAt(point);
  const float shore = beyondShore(t);
  if (shore > 0.03f) return waterAt(shore, point);
  Rgba color = grassAt(t, point);
  // Here beyondPath is already above 0.8, so no path reaches the point and the noise below can be
  // spared.
  if (beyondField(t) < -0.5f) return color;

  const float ragged = 0.45f * (smoothNoise(t.x * 2.2f, t.y * 2.2f, 9) - 0.5f);
  // Positive where earth shows: near the water or on the path. The noise is added to both at once,
  // so the darkened rim of the grass and the sand below follow one outline.
  const float bare = std::max(shore + 1.5f, -beyondPath(t)) + ragged;
  const Rgba sand = Rgba(0xe2c488).mix(0xf4e0a8, ramp(-2, -0.8f, shore)).mix(0xc8b080, ramp(-0.45f, 0, shore));
  color = color.darker(0.14f * ramp(-0.16f, 0, bare));
  color = color.mix(sand.darker(0.09f * smoothNoise(point.x / 4, point.y / 3, 10)), ramp(0, 0.05f, bare));
  // Reaches its full strength at 0.03, the distance at which waterAt takes over, so the bright
  // waterline has no break.
  return color.lighter(ramp(-0.03f, 0.03f, shore));
}

struct Planting {
  Prop prop;
  int variant;
  Vec2 tile;
};

// What stands at a spot, if anything.
std::optional<Prop> propFor(Vec2 t, float chance) {
  const float beyond = beyondField(t);
  const auto near = [&](Vec2 place, float reach) { return std::hypot(t.x - place.x, t.y - place.y) < reach; };
  if (beyond < 0.6f || beyondShore(t) > -2 || beyondPath(t) < 0.5f || near(kMineDoor, 3.4f) || near(kSignpost, 1.5f))
    return {};
  if (t.y < kCliffFoot) {
    // Leaves room for the rocks that mineEntrance brings itself.
    if (near({kMineDoor.x, kMineDoor.y - 2}, 3.6f)) return {};
    // The front 1.6 tiles are cliff whatever the chance, so the wall has no gaps; further back
    // pines take half the spots.
    return chance < 0.5f || t.y > kCliffFoot - 1.6f ? Prop::Cliff : Prop::Pine;
  }
  // Trees keep back from the field where they would stand in front of it, and leave the mine in view.
  const float clearing = t.x > kFieldTiles || t.y > kFieldTiles ? 3.8f : 2;
  const bool beforeMine = t.y < 0 && std::abs(t.x - kMineDoor.x - 1.5f) < 7.5f;
  const float woods = smoothNoise(t.x / 5, t.y / 5, 11);
  // Woods begin 2 tiles out where the noise is 1 and 5 where it is 0, or 3.8 and 6.8 on the near
  // sides. A chance of 0.9 or more falls through to the next test, which leaves a glade.
  if (!beforeMine && beyond > clearing + 3 * (1 - woods) && chance < 0.9f) {
    return smoothNoise(t.x / 6, t.y / 6, 12) + 0.4f * chance > 0.68f ? Prop::Pine : Prop::Tree;
  }
  if (chance > 0.42f) return {};
  // The same draw divides what is left: up to 0.06 a rock, up to 0.2 a bush if there is room, and
  // flowers for the rest up to 0.42.
  return chance < 0.06f ? Prop::Rock : chance < 0.2f && beyond > 1.2f ? Prop::Bush : Prop::Flowers;
}

// From the back to the front.
std::vector<Planting> landscape() {
  std::vector<Planting> plantings{
      {Prop::Mine, 0, kMineDoor}, {Prop::Pier, 0, {kPierAt, 49.2}}, {Prop::Boat, 0, {kPierAt + 1.9, 51}}};
  constexpr float kSpacing = 1.55f;
  // Props rooted just above or below the picture are kept, since part of them may reach into it.
  // The sides are left to paintGround, which knows its columns.
  constexpr double kOverhang = 160;
  // The seed is fixed because each of the two ground pictures calls landscape() for itself, and a
  // prop on the seam must be the same in both.
  Dice dice(1);
  for (float x = -30; x < kFieldTiles + 30; x += kSpacing) {
    for (float y = -30; y < kFieldTiles + 30; y += kSpacing) {
      const Vec2 tile{x + dice.between(-0.5f, 0.5f), y + dice.between(-0.5f, 0.5f)};
      const Xy at = pointOf(tile);
      const auto prop = propFor(tile, dice.between(0, 1));
      if (prop && at.y > -kOverhang && at.y < kGroundHeight + kOverhang)
        plantings.push_back({*prop, dice.below(kPropVariants), tile});
    }
  }
  std::ranges::stable_sort(plantings, {}, [](const Planting& p) { return p.tile.x + p.tile.y; });
  return plantings;
}

Bitmap paintProp(Prop prop, int variant) {
  constexpr float kShadowRoom = 50;
  const Model model = buildProp(prop, variant);
  Camera camera = Camera::map();
  camera.unit *= static_cast<float>(kMapArtScale);
  const Extent extent = camera.extentOf(model);
  // Twice the longer reach on each axis keeps the model's origin at the centre of the bitmap, the
  // point that paste sets on the tile. With reaches of 40 and 62.3 the width is 2 * ceil(112.3) =
  // 226, and an even size keeps that centre on a whole pixel.
  camera.frame = {2 * std::ceil(std::max(-extent.left, extent.right) + kShadowRoom),
                  2 * std::ceil(std::max(-extent.top, extent.bottom) + 10)};
  return paint(model, camera, {.outline = prop == Prop::Flowers ? 0 : 0.9f, .groundShadow = true});
}

Bitmap paintGround(int left, int width) {
  Bitmap terrain(width, kGroundHeight);
  for (int y = 0; y < kGroundHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      // left is added before the noise is looked up, so both pictures sample one continuous
      // ground. The halves aim at the middle of each pixel.
      const Rgba c = terrainAt({left + x + 0.5, y + 0.5});
      // The limit of 1 stops a bright channel from spilling into its neighbour: 1.2 * 255 = 306
      // would not fit in eight bits.
      const auto byte = [](float channel) { return static_cast<uint32_t>(std::min(channel, 1.f) * 255); };
      terrain.at(x, y) = 0xff000000 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    }
  }

  constexpr double kWidestProp = 300;
  Canvas canvas(width, kGroundHeight, 1);
  canvas.paste(terrain, canvas.centre());
  std::map<std::pair<Prop, int>, Bitmap> pictures;
  for (const auto& [prop, variant, tile] : landscape()) {
    // Rounded before left is taken off, so a prop lands on the same pixel of the whole ground in
    // both pictures.
    const Xy at{std::round(pointOf(tile).x) - left, std::round(pointOf(tile).y)};
    if (at.x < -kWidestProp || at.x > width + kWidestProp) continue;
    Bitmap& picture = pictures[{prop, variant}];
    // Each pair of prop and variant is painted at its first use; an empty bitmap marks one not
    // painted yet.
    if (picture.pixels.empty()) picture = paintProp(prop, variant);
    canvas.paste(picture, at);
  }
  return canvas.bitmap();
}

// The lighter lawn under a building. The game tints it green or red while the building is moved.
void drawLawn(Canvas& canvas) {
  const double w = canvas.width(), h = canvas.height(), inset = 7;
  canvas.polygon({{inset, h / 2}, {w / 2, inset * 0.75}, {w - inset, h / 2}, {w / 2, h - inset * 0.75}});
  // Fill and outline are drawn into a group and laid down together, so the fill does not show
  // through the outline where they overlap.
  cairo_push_group(canvas);
  canvas.fillOutlined(0xa6d65a, 0x96cd50, 3);
  cairo_pop_group_to_source(canvas);
  cairo_paint_with_alpha(canvas, 0.92);  // Nearly opaque, so that it is truly red when the game tints it.
}

// Faint, since each building brings the shadow of its own shape.
void drawSquareShadow(Canvas& canvas) {
  const double w = canvas.width(), h = canvas.height();
  canvas.polygon({{w * 0.1, h / 2}, {w / 2, h * 0.1}, {w * 0.9, h / 2}, {w / 2, h * 0.9}}).fill(rgba(0x10301c, 0.22f));
  canvas.blur(6);
}

const Recipe kGround([](Catalog& catalog) {
  catalog.sheet("map/map_ground_1", 1).add("map_ground_1.jpg", [] { return paintGround(0, kFirstWidth); });
  catalog.sheet("map/map_ground_2", 1).add("map_ground_2.jpg", [] {
    // Starts at column 2047 and is 684 wide, so it repeats one column of the first picture and
    // ends at 2731.
    return paintGround(kFirstWidth - 1, kGroundWidth - kFirstWidth + 1);
  });

  const SheetRecipe patches = catalog.sheet("ground/grass_shadow", 1);
  for (int n = 1; n <= 5; ++n) {
    const double width = n * kMapTileWidth / kMapArtScale, height = n * kMapTileHeight / kMapArtScale;
    patches.draw(fmt::format("grass_{0}_{0}.png", n), width, height, drawLawn);
    patches.draw(fmt::format("shadow_square_{0}_{0}.png", n), width, height, drawSquareShadow);
  }
  catalog.sheet(kPanelPictureSheet, kPanelPictureScale)
      .draw("portrait/grass_1_1.png", kMapTileWidth / kMapArtScale, kMapTileHeight / kMapArtScale, drawLawn);
  patches.draw("shadow_round_1_1.png", 64, 44, [](Canvas& canvas) {
    canvas.ellipse(canvas.centre(), 23, 14).fill(rgba(0x10301c, 0.4f));
    canvas.blur(4);
  });

  for (const char* sheet : {"sign", "otherImage/otherImage"}) {
    catalog.sheet(sheet).add("sign.png", [] {
      const Model sign = mineSignpost();
      Camera camera = Camera::map({170, 150});
      camera.pitch = 30;
      return paint(sign, camera.fitted(sign, 10), {.scale = 2, .groundShadow = true});
    });
  }
});

}  // namespace
}  // namespace stockade::art
