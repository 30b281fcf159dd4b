// Where troops are trained, improved and kept, and where heroes stand.
#include <fmt/core.h>

#include "buildings/design.h"
#include "buildings/kit.h"

namespace stockade::art {
namespace {

using namespace kit;
using Kind = MovingPart::Kind;

constexpr Rgba kBrew = 0x7df04a;
constexpr Rgba kLabRoof = 0x22b8a8;
constexpr Rgba kLibraryRoof = 0x8e52e0;

void yardFloor(const Model& m, const Grade& g) {
  m.cylinder({}, 1.85f, 0.02f, speckled(kEarth.lighter(0.1f)));
  if (g.from(3)) m.cylinder({}, g.from(5) ? 1.7f : 1.15f, 0.03f, g.paving);
  int seed = 0;
  // Up to level 4 the edge is a ring of loose rocks, 15 at level 1 and 24 at level 4. From level 5
  // it is a kerb of 28 stones 0.38 wide, 10.6 in all, which nearly closes the circle of 11.3 at
  // radius 1.8.
  for (const Model& edge : m.around(g.from(5) ? 28 : 12 + 3 * g.level)) {
    if (g.from(5)) {
      edge.box({0, 1.8, 0}, {0.38, 0.17, 0.07}, g.from(8) ? g.trim : g.coping);
    } else {
      edge.rock({0, 1.82, 0.03}, {0.12, 0.1, 0.08}, kRock.lighter(0.15f), ++seed);
    }
  }
}

void tent(const Model& m, Rgba color) {
  m.lathe({}, {{0.5, 0}, {0.44, 0.42}}, stripes(kCanvas, color, 0.26f), 12);
  // Starts lower and further out than the top of the wall, so the eaves hang over it. The roof
  // ends at 0.4 + 0.62 = 1.02, where the ball sits.
  m.lathe({0, 0, 0.4}, {{0.54, -0.05}, {0.54, 0.02}, {0.22, 0.3}, {0.02, 0.62}}, stripes(color, kCanvas, 0.28f), 12);
  m.slab({0, 0.47, 0}, {{-0.17, 0}, {0.17, 0}, {0, 0.4}}, 0.08f, flat(kHollow));
  m.ball({0, 0, 1.03}, 0.06f, kGold);
}

void musterYard(const Model& m, const Grade& g) {
  const Rgba color = g.tier >= kSlate ? Rgba(0x8e52e0) : g.tier >= kGranite ? kBlue : kRed;
  const Model back = facing(m);
  if (g.from(6)) {
    m.lathe({}, {{0.36, 0}, {0.24, 0.1}, {0.46, 0.32}, {0.38, 0.32}, {0.2, 0.22}}, g.trim);
  } else {
    for (int i = 0; const Model& stone : m.around(9)) stone.rock({0, 0.42, 0.08}, {0.15, 0.13, 0.13}, kRock, ++i);
    for (const Model& log : m.around(4, 20)) log.rod({0, 0.3, 0.05}, {0, 0, 0.25}, 0.07f, 0.06f, kDarkWood);
  }
  // Alone, the tent stands in the middle; from level 4 it moves aside for a second one. That one
  // grows faster, from 0.96 against 1.02 at level 4 to the same 1.12 at level 8.
  tent(back.at({g.from(4) ? -0.62 : 0, -1.15, 0}).scaled(0.92f + 0.025f * g.level), color);
  if (g.from(4)) tent(back.at({0.62, -1.15, 0}).scaled(0.8f + 0.04f * g.level), color);
  if (g.from(2)) {
    const Model rack = back.at({-1.35, -0.4, 0}).turn(-45);
    for (const Model& half : rack.bothSides()) half.box({0.3, 0, 0}, {0.08, 0.08, 0.5}, kDarkWood);
    rack.block({0, 0, 0.45}, {0.74, 0.08, 0.08}, kWood);
    for (const float x : {-0.14f, 0.14f}) sword(rack.at({x, 0.15, 0.03}).pitch(12), 0.7f);
  }
  g.from(3) ? barrel(back.at({1.4, -0.45, 0})) : logs(back.at({1.1, -0.75, 0}), 0.6f);
  // The rest is for level 7 and up, so additions for lower levels belong above this line.
  if (!g.from(7)) return;
  flagpole(back.at({0, -1.65, 0}), 1.6f);
  banner(back.at({0, -1.65, 1.5}), color);
}

// Has to switch at the same level as the fireplace in musterYard. From level 6 the flame stands at
// 0.28, just above the bowl's floor at 0.22.
void campFire(const Model& m, const Grade& g, float time) { flame(m.up(g.from(6) ? 0.28f : 0.14f), 0.48f, time); }

// Shared by barracks, which draws the foot, and practiceDummy, which draws what moves on it. The
// plinth's height is included, so it is applied to the ground model and not to the yard.
constexpr Vec3 kDummyAt{0.92, 0.95, kPlinthHeight};

void barracks(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.75f, g), hall = yard.at({-0.3, -0.2, 0});
  const Material tiles = shingles(g.from(2) ? 0xd8343c : 0xe0583c);
  const float walls = 0.85f + 0.03f * g.level;
  const Model eaves = storey(hall, {1.6, 1.85, walls}, g);
  // side() makes a quarter turn, so width and depth are swapped against the storey's 1.6 by 1.85.
  gableRoof(side(eaves), {1.85, 1.6, 0.8}, tiles, g);
  door(hall.at({0, 0.93, 0}), 0.56f, 0.74f, g);
  const Model crest = eaves.at({0, 1.16, 0.3});
  // Lowered by nearly half its length after the roll, so that the mirrored pair crosses near the
  // middle.
  for (const Model& half : crest.bothSides()) sword(half.roll(42).up(-0.5f), 1.15f, g.from(9) ? kGold : kSteel);
  if (g.from(2)) shield(crest.at({0, 0.06, 0}), kBlue, 0.19f);
  for (const float x : {-0.45f, 0.45f}) {
    g.from(4) ? shield(side(hall).at({x, 0.85, 0.48}), x < 0 ? kBlue : kRed, 0.16f)
              : window(side(hall).at({x, 0.8, 0.3}), g, 0.2f);
  }
  // The tower replaces the target, which therefore stands only at levels 3 to 5. At level 6 the
  // tower is 0.75 + 0.66 = 1.41 high, well above the hall's walls of 1.03.
  if (g.from(6)) {
    const Model tower = yard.at({0.88, -0.88, 0});
    const float height = 0.75f + 0.11f * g.level;
    g.from(8) ? turret(tower, 0.36f, height, tiles, g)
              : roundBattlements(drum(tower, 0.36f, height, g), 0.45f, 6, g.coping);
  } else if (g.from(3)) {
    const Model target = side(yard).at({0.75, 1, 0.42}).pitch(12);
    target.rod({}, {0, 0.08, 0}, 0.3f, 0.3f, kCanvas);
    // Each smaller disc reaches 0.01 further out, so that it shows in front of the larger one.
    target.rod({}, {0, 0.09, 0}, 0.2f, 0.2f, Material(kRed).unlined());
    target.rod({}, {0, 0.1, 0}, 0.1f, 0.1f, Material(kCanvas).unlined());
    target.box({0, -0.04, -0.42}, {0.1, 0.08, 0.5}, kDarkWood);
  }
  if (g.from(5)) barrel(yard.at({1.05, 0.05, 0}), 0.17f);
  if (g.from(7)) eaves.tube({{0, 1.05, 0.9}, {0, 1.2, 1.05}, {0, 1.12, 1.3}}, 0.1f, 0.02f, g.trim);
  if (g.from(10)) crystal(eaves.up(0.92f), 0.14f, 0.55f, g.gem);
  m.at(kDummyAt).cylinder({}, 0.2f, 0.07f, kDarkWood);
}

// The time runs from 0 to 1 over a loop. The sine is 0 at both ends, so the swing closes without a
// jump; at 0.25 the dummy is rolled by 14 degrees and turned by 35.
void practiceDummy(const Model& m, const Grade& g, float time) {
  const Model dummy = facing(m.at(kDummyAt)).roll(14 * sinDeg(360 * time)).turn(35 * sinDeg(360 * time));
  dummy.cylinder({}, 0.045f, 0.7f, kDarkWood);
  dummy.egg({0, 0, 0.42}, {0.17, 0.14, 0.22}, thatch(kStraw, 0.2f));
  dummy.limb({-0.32, 0, 0.53}, {0.32, 0, 0.53}, 0.045f, 0.045f, kWood);
  orb(dummy, {0, 0, 0.74}, 0.13f, kCanvas);
  if (g.from(3)) dummy.dome({0, 0, 0.77}, 0.145f, 0.13f, kSteel);
}

// The pot and its bubbles are drawn by separate functions and meet here. Like kDummyAt, it counts
// from the ground.
constexpr Vec3 kCauldronAt{0.95, 1.0, kPlinthHeight};

void laboratory(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 3.6f, g), tower = yard.at({-0.45, -0.4, 0});
  const float walls = 1 + 0.05f * g.level;
  const Material pipes = g.tier >= kSlate ? kGold : kCopper;
  const Model top = drum(tower, 1.05f, walls, g);
  top.dome({}, 1.02f, 0.8f, g.from(3) ? plates(kLabRoof, 0.4f) : shingles(kLabRoof));
  for (const Model& rib : top.around(g.from(4) ? 8 : 4, 20)) {
    // The points follow the dome of radius 1.02 and height 0.8: halfway up, its radius is 1.02 *
    // sqrt(0.75) = 0.88. Another dome needs other points.
    rib.tube({{0, 1.02, 0}, {0, 0.89, 0.4}, {0, 0.52, 0.69}, {0, 0, 0.8}}, 0.045f, 0.045f, g.trim);
  }
  g.from(7) ? crystal(top.up(0.75f), 0.18f, 0.7f, g.gem) : orb(top, {0, 0, 0.85}, 0.16f, g.trim);
  const Model scope = top.up(0.3f).turn(28).pitch(-58).scaled(0.85f + 0.04f * g.level);
  // The parts overlap along one axis: this cone ends at 0.6 + 0.85 = 1.45, inside the iron collar
  // that runs from 1.35 to 1.51 and holds the glowing end at 1.5.
  scope.cone({0, 0, 0.6}, 0.14f, 0.2f, 0.85f, pipes);
  scope.cylinder({0, 0, 1.35}, 0.25f, 0.16f, kIron);
  scope.dome({0, 0, 1.5}, 0.19f, 0.06f, glowing(0x9fe8ff));
  door(tower.at({0, 1.06, 0}), 0.52f, 0.75f, g);
  for (const int angle : {-45, 45}) window(tower.turn(angle).at({0, 1.06, 0.42}), g);

  const Model vat = drum(yard.at({1.15, -0.75, 0}), 0.4f, 0.3f, g);
  const float vatHeight = 0.45f + 0.08f * g.level;
  vat.cylinder({}, 0.3f, vatHeight * 0.75f, glowing(kElixir, 0.5f).unlined());
  vat.cylinder({}, 0.35f, vatHeight, glass(0xd8f2ff));
  vat.dome({0, 0, vatHeight}, 0.39f, 0.2f, pipes);
  // The bend rises with the vat, while the far end stays at 0.9. In plan that end is about 0.81
  // from the tower's axis, within its radius of 1.05, so it is hidden inside.
  vat.tube({{0, 0, vatHeight}, {-0.1, 0.02, vatHeight + 0.42}, {-0.5, 0.1, vatHeight + 0.42}, {-0.8, 0.2, 0.9}}, 0.07f,
           0.07f, pipes);
  const Model cauldron = m.at(kCauldronAt);
  cauldron.lathe({}, {{0.25, 0}, {0.5, 0.18}, {0.54, 0.38}, {0.44, 0.56}}, g.from(6) ? pipes : metal(0x4a505e));
  cauldron.ring({0, 0, 0.57}, 0.45f, 0.065f, g.from(3) ? g.trim : kIron);
  // The surface is at 0.55 + 0.03 = 0.58, the height from which labBrew lets its bubbles rise.
  cauldron.cylinder({0, 0, 0.55}, 0.42f, 0.03f, glowing(kBrew));
  const Rgba potions[] = {kRed, kBlue, 0xffd23c, kBrew};
  // One flask at levels 1 and 2, then another at every second level, up to four at levels 7 and 8.
  for (int i = 0; i < (g.level + 1) / 2; ++i) {
    const Model flask = yard.at({-1.3 + 0.36 * i, 1.35 + 0.1 * (i % 2), 0});
    flask.lathe({}, {{0.16, 0}, {0.17, 0.07}, {0.05, 0.3}, {0.06, 0.42}}, glowing(potions[i % 4], 0.4f));
  }
  if (g.from(2)) crate(yard.at({1.35, 0.1, 0}));
}

void labBrew(const Model& m, const Grade&, float time) {
  const Model surface = m.at(kCauldronAt).up(0.58f);
  for (int i = 0; const Model& spot : surface.around(4)) {
    // The bubbles are 0.27 of a loop apart, and fmod sends each back to the surface: at time 0.5
    // the third has age 0.04. The ages at time 0 and 1 agree, so the loop closes.
    const float age = std::fmod(time + 0.27f * i++, 1.f);
    // The square makes the rise slow at first. The radius goes from 0.06 to 0.13 at half age and
    // back.
    orb(spot, {0, 0.2, 0.75 * age * age}, 0.06f + 0.07f * sinDeg(180 * age), glowing(kBrew.lighter(0.4f)));
  }
}

constexpr Vec3 kLecternAt{0.62, 0.62, kPlinthHeight};

void spellLibrary(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.75f, g), hall = yard.at({-0.45, -0.45, 0});
  const Material tiles = shingles(kLibraryRoof);
  const Model top = drum(hall, 0.82f, 1.15f + 0.09f * g.level, g, 8);
  spire(top, 0.9f, 1.3f, tiles, g);
  facing(top).slab({0, 0, 1.55}, starOutline(5, 0.24f, 0.11f), 0.08f, glowing(0xffd23c, 0.4f));
  door(hall.at({0, 0.8, 0}), 0.38f, 0.68f, g);
  window(side(hall).at({0, 0.8, 0.4}), g);
  const Rgba covers[] = {kRed, kBlue, kLeaf, 0xf7902a};
  for (int i = 0; i <= g.level; ++i) {
    // The step of 0.16 is one book's height: its upper cover starts at 0.125 and is 0.035 thick.
    // The remainder turns the books by -20, 17, 14, 11 and 8 degrees, an untidy pile that comes
    // out the same each time.
    const Model book = yard.at({0.92, -0.78, 0.16 * i}).turn(i * 37 % 40 - 20.f);
    book.box({0, 0, 0.03}, {0.46, 0.58, 0.1}, kCanvas);
    for (const float z : {0.f, 0.125f}) book.box({0, 0, z}, {0.5, 0.62, 0.035}, covers[i % 4]);
  }
  for (int i = 0; i < g.level; ++i)
    crystal(yard.at({-0.9, 0.95, 0}).turn(100.f * i).pitch(i ? 28 : 0), 0.13f, i ? 0.5f : 0.7f, 0x7fd8ff);
  const Model desk = facing(drum(m.at(kLecternAt), 0.3f, 0.45f, g)).up(0.12f).pitch(-16);
  for (const Model& half : desk.bothSides()) {
    const Model leaf = half.roll(9);
    leaf.box({0.29, 0, -0.04}, {0.6, 0.78, 0.05}, 0xb02a4a);
    leaf.box({0.26, 0, 0}, {0.51, 0.68, 0.09}, kCanvas);
    for (int line = -1; line <= 2; ++line)
      leaf.box({0.27, 0.13 * line - 0.06, 0.09}, {0.32, 0.035, 0.004}, flat(0x9a7ac0));
  }
}

void libraryRunes(const Model& m, const Grade&, float time) {
  const Rgba colors[] = {0xffe25a, 0x7fe8ff, 0xff8ae0};
  for (int i = 0; i < 3; ++i) {
    // One full turn per loop, with the runes 120 degrees apart. Their path is an ellipse, 0.42 to
    // the sides and 0.2 in depth.
    const float angle = 360 * time + 120 * i;
    const Model rune = facing(m.at(kLecternAt)).at({0.42 * sinDeg(angle), 0.2 * cosDeg(angle), 1.15});
    rune.pitch(35).slab({}, starOutline(4, 0.17f, 0.06f), 0.04f, flat(colors[i]));
    rune.halo({}, 0.26f, colors[i].alpha(0.5f));
  }
}

// Low, since the hero stands in its middle.
Model heroDais(int rank) {
  const Model m;
  const Grade g = Grade::of(rank, static_cast<Tier>(kSandstone + rank));
  m.cone({}, 0.95f, 0.9f, 0.08f, g.masonry, 8);
  m.cylinder({0, 0, 0.08}, 0.74f, 0.06f, g.trim);
  // Rises 0.01 above the trim, which stays visible as a band 0.1 wide. Its top at 0.08 + 0.07 =
  // 0.15 carries the star.
  m.cylinder({0, 0, 0.08}, 0.64f, 0.07f, rank >= 3 ? Rgba(kLibraryRoof) : rank == 2 ? kBlue : kRed);
  facing(m).up(0.15f).pitch(90).slab({}, starOutline(5, 0.45f, 0.2f), 0.02f, glowing(0xffd23c, 0.3f).unlined());
  for (const Model& half : facing(m).bothSides()) {
    const Model pillar = drum(half.at({0.62, -0.62, 0}), 0.13f, 0.4f + 0.12f * rank, g);
    // The flame gets a fixed time because the dais is a still picture.
    rank >= 3 ? crystal(pillar, 0.12f, 0.4f, g.gem) : flame(pillar, 0.22f, 0.1f);
    if (rank >= 2) orb(drum(half.at({0.82, 0.3, 0}), 0.09f, 0.25f, g), {0, 0, 0.08}, 0.1f, kGold);
  }
  facing(m).box({0, -0.92, 0}, {0.1, 0.08, 0.5}, kDarkWood);
  shield(facing(m).at({0, -0.86, 0.45}).pitch(15), kRed, 0.17f + 0.03f * rank);
  return m;
}

// The level counts go with the thresholds in the drawing functions: barracks has a last addition
// at level 10, musterYard's floor one at level 8. A new threshold above the count would never
// show.
const Recipe kArmy([](Catalog& catalog) {
  addBuildings(catalog, {
                            {.name = "army_camp",
                             .body = musterYard,
                             .parts = {{Kind::Loop, campFire, 5}},
                             .levels = 8,
                             .floor = yardFloor,
                             .picture = "army_camp/army_camp_#"},
                            {.name = "barracks",
                             .body = barracks,
                             .parts = {{Kind::Loop, practiceDummy}},
                             .levels = 10,
                             .picture = "barracks/bingongchang#"},
                            {.name = "laboratory",
                             .body = laboratory,
                             .parts = {{Kind::Loop, labBrew}},
                             .levels = 8,
                             .picture = "laboratory/laboratory_#"},
                            {.name = "spell_factory",
                             .body = spellLibrary,
                             .parts = {{Kind::Loop, libraryRunes, 12}},
                             .levels = 4,
                             .firstTier = kGranite,
                             .picture = "spell_fac/spell_factory_#"},
                        });

  // A station's look and its sheet follow the owner's VIP level by different rules, so both sheets hold all four.
  for (int rank = 1; rank <= 4; ++rank) {
    const std::string res = fmt::format("hero_station_{}", rank);
    for (const char* sheet : {"ui/building/hero_station_a", "ui/building/hero_station_b"}) {
      // Captures the rank by value, so the drawing does not depend on the loop variable.
      catalog.sheet(sheet, 1).add(res + "/wait/layer1_0_0001.png", [rank] { return paintOnMap(heroDais(rank)); });
    }
    addShopPicture(catalog, "ui/shop/army_sort", res, [rank] { return heroDais(rank); });
  }
});

}  // namespace
}  // namespace stockade::art
