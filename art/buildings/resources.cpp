// The buildings that gather and keep gold, elixir and dark elixir.
#include "buildings/design.h"
#include "buildings/kit.h"

namespace stockade::art {
namespace {

using namespace kit;
using Kind = MovingPart::Kind;

// The glass of both elixir vessels, the collector's flask and the storage tank, so they change
// together.
constexpr Material kTankGlass = glass(0xe8f6ff, 0.12f);
constexpr Rgba kNightGlow = 0xa070ff;

// Tiers up to sandstone get plain iron; any tier ordered after it takes the grade's own trim.
Material fittings(const Grade& g) { return g.tier <= kSandstone ? kIron : g.trim; }
// goldMine ends its legs at this height and mineWheel hangs the wheel there, so the two meet at
// every level: 1.59 at level 1 and 1.95 at level 10.
float headframeHeight(const Grade& g) { return 1.55f + 0.04f * g.level; }

void goldMine(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.75f, g);
  const Rgba stone = g.tier >= kSlate ? 0x8a86a0 : 0xb09a80;
  const Model hill = yard.at({-0.3, -0.4, 0}).scaled(0.92f + 0.012f * g.level);
  hill.rock({0, 0, 0.45}, {0.98, 0.9, 0.85}, speckled(stone), 3);
  hill.rock({0.8, 0.35, 0.22}, {0.5, 0.5, 0.45}, speckled(stone.darker(0.08f)), 5);
  hill.rock({-0.68, 0.75, 0.15}, {0.34, 0.38, 0.36}, speckled(stone.lighter(0.1f)), 8);
  const Vec3 veins[] = {{0.55, 0.3, 0.92},  {1.05, 0.55, 0.42}, {-0.35, 0.1, 1.15}, {-0.7, 0.85, 0.45},
                        {0.85, -0.15, 0.7}, {0.1, -0.2, 1.2},   {0.75, 0.7, 0.4},   {-0.65, 0.35, 0.85}};
  // Level 1 shows three veins, and from level 6 on all eight show. The limit of 8 is the length of
  // the array, and since a level adds to the ones before it, the order of the array is the order
  // in which veins appear.
  for (int i = 0; i < std::min(2 + g.level, 8); ++i)
    hill.rock(veins[i], {0.17, 0.15, 0.14}, glowing(0xffcd2a, 0.3f), i);

  const Model adit = yard.at({-0.25, 0.42, 0});
  adit.box({0, -0.15, 0}, {0.75, 0.5, 0.85}, flat(kHollow));
  for (const Model& half : adit.bothSides()) {
    half.box({0.42, -0.08, 0}, {0.2, 0.5, 0.85}, g.tier == kTimber ? Material(kWood) : g.masonry);
    half.box({0.17, 0.45, 0.03}, {0.05, 0.95, 0.05}, kSteel);
  }
  if (g.from(4)) {
    gableRoof(side(adit.at({0, -0.15, 0.85})), {0.55, 1, 0.36}, shingles(0xf0a828, 0.2f), g);
  } else {
    adit.box({0, -0.08, 0.85}, {1.2, 0.56, 0.18}, boards(kDarkWood));
  }
  for (int i = 0; i < 4; ++i) adit.box({0, 0.15 + 0.23 * i, 0}, {0.56, 0.11, 0.04}, kDarkWood);
  const Model cart = adit.at({0, 0.6, 0.16});
  cart.taper({}, {0.42, 0.46, 0.28}, {0.56, 0.6},
             g.from(3) ? plates(fittings(g).color.mix(0x66707f, 0.6f), 0.3f) : planks(kDarkWood));
  for (const Model& axle : cart.corners(0.17f)) axle.rod({-0.09, 0, 0}, {0.09, 0, 0}, 0.1f, 0.1f, kIron);
  coins(cart.up(0.27f), 0.25f, 0.18f);

  const Model frame = yard.at({0.85, -0.7, 0});
  const Material legs = g.from(5) ? fittings(g) : Material(kDarkWood);
  for (const Model& half : frame.bothSides()) {
    // The feet stand at y = ±0.28 and x = 0.36 and the tops at ±0.14 and 0.04, so the four legs
    // lean together under the wheel.
    for (const float y : {-0.14f, 0.14f}) half.beam({0.36, y * 2, 0}, {0.04, y, headframeHeight(g)}, 0.1f, legs);
  }
  frame.block({0, 0, 0.85}, {0.56, 0.5, 0.08}, planks(kWood));
  coins(yard.at({0.75, 0.78, 0}), 0.2f + 0.025f * g.level, 0.14f + 0.03f * g.level, g.level);
  if (g.from(2)) barrel(yard.at({1.1, 0.22, 0}), 0.16f);
  // Counted from level 6, so the crystal starts at 0.45 when it first appears at level 7 and
  // reaches 0.75 at level 10.
  if (g.from(7)) crystal(yard.at({-1.08, 1.02, 0}), 0.13f, 0.35f + 0.1f * (g.level - 6), g.gem);
}

void mineWheel(const Model& m, const Grade& g, float time) {
  // This is drawn from the ground model and not from the plinth's, hence the added plinth height;
  // x and y repeat those of the frame in goldMine. One unit of time turns the wheel by 60 degrees,
  // so the two ends of that span match if the wheel looks the same after a sixth of a turn.
  wheel(m.at({0.85, -0.7, kPlinthHeight + headframeHeight(g)}).roll(60 * time), 0.42f,
        g.from(3) ? fittings(g) : Material(kWood), kRed);
}

// The outer width of the gold bin. Treasury builds the walls from it and treasure derives the room
// inside, so the gold keeps fitting when the bin grows.
float binSize(const Grade& g) { return 1.75f + 0.04f * g.level; }
float binHeight(const Grade& g) { return 0.55f + 0.035f * g.level; }

void treasury(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.75f, g);
  const float size = binSize(g), height = binHeight(g);
  // The top of this box is the floor of the bin, 0.4 below the rim. Treasure starts its heap at
  // the same depth, so the two figures must change together.
  yard.box({}, {size, size, height - 0.4}, planks(kDarkWood.darker(0.2f)));
  for (const Model& wall : yard.around(4)) {
    wall.box({0, size / 2 - 0.1, 0}, {size, 0.2, height}, g.masonry);
    wall.box({0, size / 2 - 0.1, height}, {size, 0.27, 0.08}, g.trim);
    for (const Model& half : wall.bothSides()) {
      if (g.from(2)) half.box({size * 0.24, size / 2, 0}, {0.11, 0.07, height}, fittings(g));
    }
  }
  for (const Model& corner : yard.corners(size / 2 - 0.06f)) {
    corner.taper({}, {0.46, 0.46, height + 0.16}, {0.36, 0.36},
                 g.tier == kTimber ? Material(kDarkWood) : bricks(g.coping.color));
    const Model cap = corner.up(height + 0.16f);
    if (g.from(4)) cap.taper({}, {0.42, 0.42, 0.2}, {0.14, 0.14}, g.trim);
    // Gold balls sit on the caps at levels 6 to 8 and give way to crystals at 9, so the two never
    // share a corner.
    if (g.from(6) && !g.from(9)) orb(cap, {0, 0, 0.28}, 0.12f, kGold);
    if (g.from(9)) crystal(cap.up(0.15f), 0.11f, 0.45f, g.gem);
  }
  for (const Model& face : bothFaces(yard)) {
    const Model seal = face.at({0, size / 2 + 0.02, height * 0.52});
    seal.rod({}, {0, 0.07, 0}, 0.24f, 0.24f, glowing(0xffc82e, 0.3f));
    // The star starts at 0.08, just clear of the outer end of the disc at 0.07, so the disc can't
    // hide it.
    seal.slab({0, 0.08, 0}, starOutline(5, 0.17f, 0.08f), 0.03f, flat(0xc9820e));
  }
}

void treasure(const Model& m, const Grade& g, float fill) {
  // The walls are 0.2 thick on each side, which leaves the size less 0.4 between them.
  const float inner = binSize(g) - 0.4f, floor = kPlinthHeight + binHeight(g) - 0.4f;
  // Below 0.6 there is one heap that widens and rises with the fill: 0.14 and 0.05 when empty,
  // 0.665 and 0.7 at one half. An empty storage therefore still shows a few coins.
  if (fill < 0.6f) return coins(m.at({-0.08, -0.08, floor}), 0.14f + 1.05f * fill, 0.05f + 1.3f * fill);
  // The level surface lies on top of the box drawn next, and both use 0.36 times the fill. When
  // full it ends 0.04 below the rim.
  const Model surface = m.up(floor + 0.36f * fill);
  m.box({0, 0, floor}, {inner, inner, 0.36 * fill}, speckled(0xe09a14, 0.08f).unlined());
  for (int i = 0; const Model& corner : surface.corners(inner * 0.3f)) coins(corner, inner * 0.2f, 0.2f * fill, ++i);
  // This height is 0.45 at a fill of 0.6 and 0.95 at 1. It would turn negative below 0.24, which
  // the early return above rules out.
  coins(surface, inner / 2, 1.25f * fill - 0.3f);
  // The gems are a sign of a storage that is completely full; at 0.99 they are still absent.
  if (fill < 1) return;
  // The index walks through three colours, so the number of spots must not exceed the length of
  // that array.
  for (int i = 0; const Model& spot : surface.around(3, -20)) {
    spot.rock({0, 0.45, 0.65}, {0.11, 0.11, 0.11}, glowing(std::array{kRed, kBlue, kLeaf}[i++], 0.4f), 2);
  }
}

// The plinth's height is part of both places because they are applied to the ground model. The
// body and the moving parts can then use them alike.
constexpr Vec3 kKettleAt{-0.55, -0.1, kPlinthHeight};
constexpr Vec3 kFlaskAt{0.6, 0.42, kPlinthHeight};

// Shared by elixirStill, which puts the neck and the pipe on the flask, and stillFlask, which
// draws the flask itself.
float flaskRadius(const Grade& g) { return 0.5f + 0.016f * g.level; }

// A round flask or what stands in it, up to a share of its height.
std::vector<Vec2> roundUpTo(float radius, float share) {
  std::vector<Vec2> profile;
  // Doubled and shifted, the share becomes a height from -1 to 1, and its arcsine is the latitude
  // where the outline stops. A share of 0.5 gives 0 degrees, the widest point, 0.75 gives 30, and
  // 1 gives 90, which closes the top. The share must stay within 0 to 1, or the arcsine is not a
  // number.
  const float last = std::asin(2 * share - 1) * 180 / std::numbers::pi_v<float>;
  for (int i = 0; i <= 10; ++i) {
    // The outline has eleven points whatever the share, from the bottom pole to the last latitude.
    // For a last latitude of 30 they lie 12 degrees apart.
    const float latitude = -90 + (last + 90) * i / 10;
    profile.emplace_back(radius * cosDeg(latitude), 0.88f * radius * sinDeg(latitude));
  }
  return profile;
}

void elixirStill(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.75f, g);
  const Material pot = g.from(7) ? kGold : g.from(2) ? kCopper : kIron;
  const Model hearth = m.at(kKettleAt), kettle = drum(hearth, 0.6f, 0.5f, g).scaled(0.9f + 0.025f * g.level);
  hearth.slab({0, 0.62, 0.04}, archOutline(0.36f, 0.32f), 0.14f, flat(0xff9a2a));
  kettle.lathe({},
               {{0.42, 0},
                {0.6, 0.2},
                {0.62, 0.42},
                {0.45, 0.68},
                {0.22, 0.8},
                {0.2, 0.92},
                {0.28, 1.02},
                {0.2, 1.18},
                {0.06, 1.28}},
               pot);
  kettle.ring({0, 0, 0.32}, 0.62f, 0.045f, fittings(g));
  if (g.from(4)) facing(kettle).egg({0, 0.55, 0.5}, {0.15, 0.08, 0.15}, glowing(kElixir));

  const Model flask = m.at(kFlaskAt);
  // The top of the flask: stillFlask puts its centre at 0.2 + 0.88 radius, and the squashed sphere
  // rises another 0.88 radius. At level 1 that is about 1.11. The neck below starts 0.05 lower, so
  // no gap shows.
  const float mouth = 0.2f + 1.76f * flaskRadius(g);
  drum(flask, 0.42f, 0.24f, g);
  flask.cylinder({0, 0, mouth - 0.05}, 0.17f, 0.16f, pot);
  // The pipe is drawn in the ground model, while its ends belong to the kettle and the flask.
  // Taking both through where keeps the spout on the kettle, whose scale grows with the level.
  const Vec3 spout = kettle.where({0, 0, 1.2}), inlet = flask.where({0, 0, mouth});
  m.tube({spout, spout + Vec3(0.3, 0.13, 0.25), inlet + Vec3(-0.2, -0.1, 0.7), inlet + Vec3(0, 0, 0.35), inlet}, 0.085f,
         0.07f, pot);
  if (g.from(3)) barrel(yard.at({0.85, -0.85, 0}), 0.2f + 0.015f * g.level, planks(0xb45aa8, 0.14f), fittings(g));
  // Every second level adds a bottle: one at levels 1 and 2, two at 3 and four at 7 and 8.
  for (int i = 0; i < (g.level + 1) / 2; ++i) {
    const Model bottle = yard.at({-1 + 0.3 * i, 1.02, 0});
    orb(bottle, {0, 0, 0.12}, 0.13f, glowing(kElixir, 0.4f));
    bottle.cylinder({0, 0, 0.2}, 0.045f, 0.13f, kCanvas);
  }
}

void stillFlask(const Model& m, const Grade& g, float fill) {
  const float radius = flaskRadius(g);
  const Model middle = m.at(kFlaskAt).up(0.2f + 0.88f * radius);
  // The liquid stays 0.04 inside the glass. Its height runs from 0.025 of the flask when empty to
  // 0.9 when full, and slower than the fill at first: one half gives 0.025 + 0.875 × 0.354, about
  // a third of the height.
  middle.lathe({}, roundUpTo(radius - 0.04f, 0.025f + 0.875f * fill * std::sqrt(fill)),
               glowing(kElixir, 0.5f).unlined());
  middle.lathe({}, roundUpTo(radius, 1), kTankGlass);
}

void stillSteam(const Model& m, const Grade&, float time) {
  smoke(m.at(kKettleAt + Vec3(-0.25, 0.1, 1.3)), time, 0xffd2f4);
}

// Cistern places rings and posts by these two sizes and cisternTank draws the glass by them, so a
// change here moves both.
float tankRadius(const Grade& g) { return 0.8f + 0.025f * g.level; }
float tankHeight(const Grade& g) { return 0.85f + 0.05f * g.level; }
// The height of the drum under the tank. The glass and the liquid start on top of it, and the
// posts reach down by as much to stand on the plinth.
constexpr float kTankFoot = 0.35f;

void cistern(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.75f, g);
  const float radius = tankRadius(g), height = tankHeight(g);
  const Model foot = drum(yard, radius + 0.12f, kTankFoot, g);
  foot.ring({0, 0, height}, radius, 0.085f, g.trim);
  if (g.from(4)) foot.ring({0, 0, height * 0.3}, radius + 0.01f, 0.035f, g.trim);
  for (const Model& post : foot.around(4)) {
    post.taper({0, radius + 0.07, -kTankFoot}, {0.26, 0.3, height + kTankFoot + 0.1}, {0.17, 0.17},
               g.tier == kTimber ? Material(kWood) : g.masonry);
    const Model top = post.at({0, radius + 0.07, height + 0.1});
    // The crystal is tested first because a level that earns it also passes the test for the ball.
    // Level 1 leaves the posts bare.
    if (g.from(7)) {
      crystal(top, 0.11f, 0.42f, g.gem);
    } else if (g.from(2)) {
      orb(top, {0, 0, 0.05}, 0.13f, fittings(g));
    }
  }
  const Model tap = facing(yard).at({0, radius + 0.1, 0.3});
  tap.tube({{}, {0, 0.25, 0.02}, {0, 0.36, -0.14}}, 0.075f, 0.075f, kCopper);
  tap.ring({0, 0.2, 0.14}, 0.1f, 0.03f, kRed);
}

void cisternTank(const Model& m, const Grade& g, float fill) {
  const Model foot = m.up(kPlinthHeight + kTankFoot);
  // The liquid is 0.04 deep when empty and ends 0.1 below the rim when full: at level 1, with a
  // tank 0.9 high, it rises from 0.04 to 0.8.
  const float radius = tankRadius(g), depth = 0.04f + (tankHeight(g) - 0.14f) * fill;
  // An empty tank keeps a small puddle, and the least fill above zero spreads the liquid to the
  // glass.
  const float surface = fill > 0 ? radius - 0.04f : 0.35f;
  foot.cylinder({}, surface, depth, glowing(kElixir, 0.6f).unlined());
  foot.cylinder({0, 0, depth}, surface - 0.05f, 0.01f, speckled(kElixir.darker(0.04f), 0.3f).unlined());
  // There is one bubble when empty, four at one half and six when full. Each lies further out than
  // the last, the sixth at 0.7 of the radius, so none leaves the surface.
  for (int i = 0; i < 1 + 5 * fill; ++i) {
    foot.turn(137.f * i).dome({0, surface * (0.15 + 0.11 * i), depth}, 0.06f + 0.02f * (i % 3), 0.07f,
                              glowing(kElixir.lighter(0.55f)).unlined());
  }
  const float height = tankHeight(g), inside = radius - 0.01f;
  // The outline goes up the outside, over the rim and down the inside, then closes. This makes a
  // wall 0.01 thick with neither floor nor lid.
  foot.lathe({}, {{radius, 0}, {radius, height}, {inside, height}, {inside, 0}, {radius, 0}}, kTankGlass);
}

// Measured from the top of the plinth, so wellBucket, which draws from the ground, adds the
// plinth's height.
constexpr float kWindlassHeight = 1.35f;

void nightwell(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.75f, g);
  yard.lathe({}, {{0.98, 0}, {0.9, 0.55}, {0.68, 0.55}, {0.68, 0}, {0.98, 0}}, bricks(0x55506e));
  yard.ring({0, 0, 0.56}, 0.8f, 0.11f, g.trim);
  // The radius of 0.7 reaches slightly into the wall, whose inner face is at 0.68, so no gap shows
  // around the liquid.
  yard.cylinder({}, 0.7f, 0.42f, glossy(kDarkElixir));
  yard.ring({0, 0, 0.42}, 0.4f, 0.025f, flat(kNightGlow));
  for (const Model& half : side(yard).bothSides()) {
    half.taper({0.95, 0, 0}, {0.36, 0.44, 1.6}, {0.22, 0.24}, bricks(0x6a6488));
    crystal(half.at({0.95, 0, 1.6}), 0.1f + 0.025f * g.level, 0.25f + 0.17f * g.level, kNightGlow);
  }
  yard.rod({0, -1, kWindlassHeight}, {0, 1.2, kWindlassHeight}, 0.07f, 0.07f, kIron);
  yard.rod({0, -0.3, kWindlassHeight}, {0, 0.3, kWindlassHeight}, 0.15f, 0.15f, bands(0xe8d4a0, 0xb89c68, 0.06f));
  // The halved index is a whole number, so the first two barrels share x = 1.08 at y = 0.95 and
  // 0.5, while the third moves to x = 0.88 and y = -0.95, in the opposite corner.
  for (int i = 0; i < g.level; ++i)
    barrel(yard.at({1.08 - 0.2 * (i / 2), 0.95 - 0.45 * i - 1.0 * (i / 2), 0}), 0.18f, planks(0x4a3570, 0.12f), g.trim);
}

void wellBucket(const Model& m, const Grade& g, float time) {
  // The bucket swings between 0.56 and 0.88 and is back where it began after one unit of time, so
  // the loop closes.
  const float height = 0.72f + 0.16f * sinDeg(360 * time);
  m.rod({0.12, 0, height}, {0.12, 0, kWindlassHeight + kPlinthHeight}, 0.025f, 0.025f, 0xe8d4a0);
  m.cone({0.12, 0, height - 0.14}, 0.16f, 0.22f, 0.3f, planks(kWood, 0.1f));
  m.dome({0.12, 0, height + 0.15}, 0.18f, 0.05f, glowing(kNightGlow.darker(0.3f)));
  // The wheel rocks by the same sine as the bucket, so both turn back at the same moment. It sits
  // at y = 1.2, the end of the axle in nightwell.
  wheel(m.at({0, 1.2, kWindlassHeight + kPlinthHeight}).roll(30 * sinDeg(360 * time)), 0.36f, g.trim, kDarkWood);
}

float vaultRadius(const Grade& g) { return 0.68f + 0.05f * g.level; }

void nightVault(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.75f, g);
  const float radius = vaultRadius(g);
  yard.cone({}, 1.25f, 1.05f, 0.42f, bricks(0x55506e), 8);
  yard.cylinder({0, 0, 0.42}, 1.08f, 0.07f, g.trim, 8);
  yard.cylinder({0, 0, 0.45}, 0.95f, 0.07f, 0xb9b0d8, 8);
  for (const Model& claw : yard.around(4)) {
    claw.tube({{0, 0.95, 0.3},
               {0, radius + 0.2, 0.95},
               {0, radius * 0.85, 0.6 + radius * 1.45},
               {0, 0.2, 0.5 + radius * 1.8}},
              0.16f, 0.05f, metal(0x4a4660));
    if (g.from(2)) orb(claw, {0, radius + 0.33, 0.95}, 0.1f, glowing(kNightGlow));
  }
  yard.cylinder({0, 0, 0.42 + radius * 1.72}, 0.27f, 0.14f, g.trim, 8);
  // It starts 0.13 above the foot of the cap, which is 0.14 high, so the crystal is rooted in the
  // cap at every radius.
  crystal(yard.up(0.55f + radius * 1.72f), 0.13f, 0.15f + 0.13f * g.level, kNightGlow);
}

void vaultGlobe(const Model& m, const Grade& g, float fill) {
  const float radius = vaultRadius(g);
  // Lifting the centre by the squashed half height keeps the bottom of the globe at 0.55 while the
  // radius grows.
  const Model middle = m.up(0.55f + 0.88f * radius);
  middle.lathe({}, roundUpTo(radius - 0.04f, 0.025f + 0.9f * fill * std::sqrt(fill)), glossy(kDarkElixir).unlined());
  middle.lathe({}, roundUpTo(radius, 1), glass(0xd0c0ff, 0.14f));
}

// A body is the still part of a building, and its parts are drawn apart from it: Fill parts take
// the share that is filled and Loop parts take the time. The level counts also bound the formulas
// above; a fourth level of the dark collector, for example, would put a barrel at y = -1.4.
const Recipe kResources([](Catalog& catalog) {
  addBuildings(catalog, {
                            {.name = "gold_mine",
                             .body = goldMine,
                             .parts = {{Kind::Loop, mineWheel, 4}},
                             .levels = 10,
                             .picture = "gold_mine/jinkuang#"},
                            {.name = "gold_storage",
                             .body = treasury,
                             .parts = {{Kind::Fill, treasure}},
                             .levels = 10,
                             .picture = "gold_storage/gold_storage_#"},
                            {.name = "elixir_collector",
                             .body = elixirStill,
                             .parts = {{Kind::Fill, stillFlask}, {Kind::Loop, stillSteam}},
                             .levels = 8,
                             .picture = "elixir_collec/elixir_collector_#"},
                            {.name = "elixir_storage",
                             .body = cistern,
                             .parts = {{Kind::Fill, cisternTank}},
                             .levels = 8,
                             .picture = "elixir_storage/elixir_storage_#"},
                            {.name = "dark_collector",
                             .body = nightwell,
                             .parts = {{Kind::Loop, wellBucket, 8}},
                             .levels = 3,
                             .firstTier = kLimestone,
                             .picture = "dark_collecter/dark_collecter_#"},
                            {.name = "dark_storage",
                             .body = nightVault,
                             .parts = {{Kind::Fill, vaultGlobe}},
                             .levels = 3,
                             .firstTier = kLimestone,
                             .picture = "dark_storage/dark_storage_#"},
                        });
});

}  // namespace
}  // namespace stockade::art
