// The seats of power and the builders' homes.
#include "buildings/design.h"
#include "buildings/kit.h"
#include "paint/dice.h"

namespace stockade::art {
namespace {

using namespace kit;
using Kind = MovingPart::Kind;

constexpr Rgba kHallRoof = 0xf2682e;
constexpr Rgba kClanGreen = 0x2fa860;

// The flag is a layer of its own, so hallTop must find the roof without the body's models. Both
// take their heights from these two functions.
float hallWalls(const Grade& g) { return 1.05f + 0.035f * g.level; }
float hallUpperWalls(const Grade& g) { return g.from(5) ? 0.8f : 0.6f; }

// Where the flag's pole stands.
Model hallTop(const Model& m, const Grade& g) {
  // The pole's foot sinks 0.05 into the roof. Up to level 2 the roof is 1.2 high and this adds
  // 1.15. From level 3 the upper storey starts at 0.4, is 0.2 taller than hallUpperWalls and has a
  // roof of 0.75, together 1.35 against 1.3 here. From level 8 the point lies inside the dome.
  return m.at({-0.15, -0.15, kPlinthHeight + hallWalls(g) + (g.from(3) ? 1.3 + hallUpperWalls(g) : 1.15)});
}

void hallUpperStorey(const Model& m, const Grade& g, const Material& tiles) {
  const float size = g.from(5) ? 1.35f : 1.1f;
  const Model top = storey(m, {size, size, hallUpperWalls(g) + 0.2}, g);
  for (const Model& face : bothFaces(m)) {
    for (const float x : g.from(5) ? std::vector{-0.27f, 0.27f} : std::vector{0.f}) {
      window(face.at({x, size / 2, hallUpperWalls(g) - 0.42}), g, 0.2f);
    }
  }
  if (g.from(8)) {
    top.box({}, {size + 0.24, size + 0.24, 0.08}, g.coping);
    top.lathe({}, {{0.6, 0}, {0.7, 0.22}, {0.62, 0.45}, {0.35, 0.68}, {0.1, 0.82}, {0.04, 0.95}},
              g.from(9) ? kGold : tiles);
    for (const Model& corner : top.corners(size / 2 + 0.02f)) crystal(corner, 0.09f, 0.42f, g.gem);
  } else {
    hipRoof(top, {size - 0.05, size - 0.05, 0.75}, {}, tiles, g);
  }
}

void townHall(const Model& m, const Grade& g) {
  // The hall stands back from the yard's middle, which leaves room for the porch; hallTop repeats
  // this shift.
  const Model yard = plinth(m, 3.7f, g), hall = yard.at({-0.15, -0.15, 0});
  const Material tiles = g.roofing(kHallRoof);
  const float size = g.from(3) ? 2.5f : 2.3f, half = size / 2;
  const Model eaves = storey(hall, {size, size, hallWalls(g)}, g);
  // From level 7 the main roof is a walled terrace. Its middle block is 0.45 high, so it reaches
  // just over the foot of the upper storey at 0.4.
  if (g.from(7)) {
    eaves.box({}, {size + 0.1, size + 0.1, 0.03}, g.paving);
    battlements(eaves, size + 0.16f, 6, g.coping);
    eaves.taper({}, {1.95, 1.95, 0.45}, {1.3, 1.3}, tiles);
  } else {
    hipRoof(eaves, {size, size, g.from(3) ? 0.65 : 1.2}, g.from(3) ? Vec2(1.1, 1.1) : Vec2(0.7, 0), tiles, g);
  }
  if (g.from(3)) hallUpperStorey(eaves.up(0.4f), g, tiles);
  if (g.from(2) && !g.from(7)) chimney(eaves.at({0.85, -0.55, 0}), 0.95f);
  flagpole(hallTop(m, g), 0.75f);

  const Model porch = hall.at({0, half + 0.05, 0});
  gableRoof(side(storey(porch, {1.05, 0.7, 1}, g)).at({0.1, 0, 0}), {0.9, 1.05, 0.52}, tiles, g);
  door(porch.at({0, 0.35, 0.1}), 0.52f, 0.72f, g);
  steps(porch.at({0, 0.42, -0.05}), 0.8f, 2, g.coping);
  if (g.from(4)) shield(porch.at({0, 0.42, 1.17}), kBlue, 0.14f);
  for (const float x : {-0.6f, 0.6f}) window(side(hall).at({x, half, 0.36}), g);
  g.from(4) ? banner(side(hall).at({0, half + 0.04, hallWalls(g) - 0.2}), kBlue)
            : window(side(hall).at({0, half, 0.36}), g);
  window(hall.at({0.87, half, 0.36}), g, 0.2f);

  const auto corners = hall.corners(half + 0.03f);
  // Towers come corner by corner: corner 1 at level 5, corner 2 at level 6, corners 0 and 3 at
  // level 7. The one on corner 3 is thinner and 0.65 lower. The yard's props below give way as the
  // towers come.
  if (g.from(5)) turret(corners[1], 0.38f, hallWalls(g) + 0.55f, tiles, g);
  if (g.from(6)) turret(corners[2], 0.38f, hallWalls(g) + 0.55f, tiles, g);
  if (g.from(7)) turret(corners[0], 0.38f, hallWalls(g) + 0.55f, tiles, g);
  if (g.from(7)) turret(corners[3], 0.3f, hallWalls(g) - 0.1f, tiles, g);
  if (!g.from(7)) barrel(yard.at({1.45, 0.95, 0}));
  if (!g.from(6)) bush(yard.at({-1.2, 1.42, 0}), 0.33f);
  if (!g.from(5)) logs(yard.at({1.45, -0.6, 0}), 0.8f);
  g.from(4) ? bush(yard.at({1.5, 0.2, 0}), 0.27f, kLeaf, 2) : crate(yard.at({1.42, 0.42, 0}));
}

void hallFlag(const Model& m, const Grade& g, float time) { flag(hallTop(m, g).up(0.72f), {0.7, 0.4}, kBlue, time); }

void ruinedKeep(const Model& m) {
  // Design::grade would clamp level 0 to the castle's first tier, sandstone, so granite is asked
  // for directly.
  const Grade g = Grade::of(0, kGranite);
  m.box({}, {2.3, 2.3, 0.07}, cobbles(0x9fa892).unlined());
  const float heights[] = {1.3f, 0.55f, 0.9f, 0.3f};
  for (int i = 0; const Model& corner : m.corners(0.82f)) {
    corner.cylinder({}, 0.38f, heights[i], g.masonry);
    corner.rock({-0.08, -0.05, heights[i]}, {0.3, 0.3, 0.2}, g.masonry.color, i);
    // The increment must stay in the last statement of the loop, as the tower and the rock above
    // still read heights[i].
    bush(corner.at({0.3, 0.2, 0}), 0.22f, kLeaf, ++i);
  }
  for (const Model& wall : {m.at({0, -0.82, 0}), side(m).at({0, -0.82, 0}).scaled({-1, 1, 0.85})}) {
    wall.slab({}, {{-0.7, 0}, {0.7, 0}, {0.7, 0.3}, {0.3, 0.3}, {0.3, 0.55}, {-0.1, 0.55}, {-0.1, 0.85}, {-0.7, 0.85}},
              0.3f, g.masonry);
  }
  Dice dice(4);
  for (const Model& spot : m.around(9)) {
    // The place is drawn in a statement of its own: inside one call, the order of this draw and
    // the one for the rock's last argument would be left open.
    const Vec3 at{0, dice.between(0.1f, 1.1f), 0.1};
    spot.rock(at, {0.2, 0.17, 0.14}, g.coping, dice.below(99));
  }
  m.beam({-0.4, 0.5, 0.1}, {0.2, -0.6, 0.7}, 0.14f, kDarkWood);
  flag(m.at({0.2, 0.2, 0}).roll(-14).up(1.05f), {0.4, 0.3}, kClanGreen.mix(kRock, 0.4f), 0.2f);
  flagpole(m.at({0.2, 0.2, 0}).roll(-14), 1.1f, kIron);
}

float keepWalls(const Grade& g) { return 1.05f + 0.07f * g.level; }

void clanKeep(const Model& m, const Grade& g) {
  if (g.level == 0) return ruinedKeep(m);
  const Model yard = plinth(m, 2.75f, g);
  const Model deck = storey(yard, {1.75, 1.75, keepWalls(g)}, g);
  deck.box({}, {1.7, 1.7, 0.03}, planks(kWood));
  battlements(deck, 1.85f, 5, g.coping);
  for (int i = 0; const Model& corner : yard.corners(0.86f)) {
    const float height = keepWalls(g) + (i == 3 ? 0.1f : 0.35f);
    // Corner i gets a roof from level i + 2: one corner at level 2, three at level 4. The fourth
    // stays open and 0.25 lower, and is the one that carries the crystal at level 5.
    if (g.level > i + 1 && i < 3) {
      turret(corner, 0.33f, height, shingles(kClanGreen), g);
    } else {
      roundBattlements(drum(corner, 0.33f, height, g), 0.42f, 6, g.coping);
      if (g.from(5)) crystal(corner.up(height), 0.14f, 0.6f, g.gem);
    }
    ++i;
  }
  door(yard.at({0, 0.9, 0}), 0.58f, 0.8f, g);
  yard.box({0, 1.15, 0}, {0.62, 0.42, 0.05}, planks(kDarkWood, 0.14f));
  banner(side(yard).at({0, 0.92, keepWalls(g) - 0.15}), kClanGreen, 0.8f);
  flagpole(deck, 1.05f);
}

void keepFlag(const Model& m, const Grade& g, float time) {
  // The flag's height follows clanKeep's walls through keepWalls. The ruin has a still flag in its
  // body, so its moving layer shows smoke instead.
  if (g.level > 0) {
    flag(m.up(keepWalls(g) + 1.1f), {0.75, 0.48}, kClanGreen, time, 1);
  } else {
    smoke(m.at({-0.2, 0.1, 0.2}), time, 0xd8d8d0);
  }
}

void builderLodge(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 1.8f, g), hut = yard.at({-0.08, -0.1, 0});
  gableRoof(side(storey(hut, {1.1, 1.1, 0.62}, g)), {1.1, 1.1, 0.62}, shingles(0x48a0e8, 0.22f), g);
  door(hut.at({0, 0.55, 0}), 0.4f, 0.58f, g);
  const Model hammer = hut.at({0, 0.76, 0.72}).roll(28);
  hammer.cylinder({0, 0, -0.1}, 0.04f, 0.5f, 0xf0d09a);
  hammer.block({0, 0, 0.42}, {0.38, 0.17, 0.19}, kSteel);
  logs(yard.at({0.7, 0.2, 0}).scaled(0.8f), 0.8f);
  chimney(hut.at({0.32, -0.3, 0.6}).scaled(0.75f), 0.9f);
}

// This is the chimney's place seen from m: the hut's shift of -0.08, -0.1 plus 0.32, -0.3 makes
// 0.24, -0.4. The two must move together.
void lodgeSmoke(const Model& m, const Grade&, float time) { smoke(m.at({0.24, -0.4, 1.4}).scaled(0.65f), time); }

void banditDen(const Model& m, const Grade& g) {
  const Rgba hide = g.from(3) ? 0x5a3a58 : g.from(2) ? 0xa83a30 : 0x9c6a3c;
  const Material bone = 0xfaf0d8;
  m.cylinder({}, 1.85f, 0.06f, speckled(kEarth.darker(0.15f)).unlined());
  const auto posts = m.around(38, -15);
  // Of the 38 places, 4 to 35 get a stake, which makes 32. The six left out lie side by side and
  // leave a gap for the way in.
  for (size_t i = 4; i + 2 < posts.size(); ++i) {
    stake(posts[i].at({0, 1.68, 0}).pitch(-7), 0.135f, 0.55f + 0.1f * g.level + 0.2f * cellNoise(i));
  }
  m.cylinder({}, 1.12f, 0.85f, planks(kDarkWood));
  m.lathe({0, 0, 0.8}, {{1.32, -0.1}, {1.3, 0}, {0.75, 0.45}, {0.32, 1}, {0.12, 1.45}},
          stripes(hide, hide.lighter(0.25f), 0.69f), 12);
  for (const Model& pole : m.around(5)) pole.rod({0, 0.2, 1.9}, {0, -0.24, 2.7}, 0.05f, 0.035f, kDarkWood);
  m.slab({0, 1.12, 0}, archOutline(0.8f, 0.95f), 0.4f, kDarkWood);
  // The dark opening reaches a little further forward than its frame, or the frame would cover it.
  m.slab({0, 1.16, 0}, archOutline(0.6f, 0.82f), 0.38f, flat(kHollow));
  const Model skull = m.at({0, 1.25, 1.15}).pitch(20).scaled(0.8f + 0.12f * g.level);
  skull.egg({}, {0.24, 0.18, 0.2}, bone);
  skull.block({0, 0.08, -0.2}, {0.22, 0.16, 0.2}, bone);
  for (const Model& half : skull.bothSides()) {
    half.ball({0.1, 0.14, 0}, 0.06f, flat(g.from(3) ? kRed : kHollow));
    half.tube({{0.18, 0, 0.08}, {0.48, 0, 0.15}, {0.52, 0, 0.5}}, 0.08f, 0.01f, bone);
  }
  for (const Model& half : m.bothSides()) {
    if (g.from(2)) half.tube({{0.6, 1.55, 0}, {0.75, 1.7, 0.5}, {0.5, 1.65, 1}}, 0.11f, 0.01f, bone);
  }
  chest(m.at({1.45, 1.4, 0}).turn(-30), 0.5f);
  coins(m.at({0.85, 1.68, 0}), 0.12f + 0.05f * g.level, 0.16f);
}

// The hide ends at 0.8 + 1.45 = 2.25, so the smoke starts 0.1 above it.
void denSmoke(const Model& m, const Grade&, float time) { smoke(m.up(2.35f), time, 0x8a8480); }

const Recipe kHalls([](Catalog& catalog) {
  // The castle climbs one tier a level, from sandstone to marble. The den has three levels for six
  // tiers and jumps from timber to granite to marble. The builders' home has one level and stays
  // timber.
  addBuildings(
      catalog,
      {
          {.name = "town_hall", .body = townHall, .parts = {{Kind::Loop, hallFlag, 5}}, .levels = 9},
          {.name = "clan_castle",
           .body = clanKeep,
           .parts = {{Kind::Loop, keepFlag, 5}},
           .levels = 5,
           .firstTier = kSandstone,
           .picture = "clan_castle/clan_castle_#"},
          {.name = "builder_hut", .body = builderLodge, .parts = {{Kind::Loop, lodgeSmoke}}, .picture = "hut/hut"},
          {.name = "bandit_den", .body = banditDen, .parts = {{Kind::Loop, denSmoke}}, .levels = 3},
      });
});

}  // namespace
}  // namespace stockade::art
