// What grows or lies on free ground, and the graves of the fallen.
#include "buildings/design.h"
#include "buildings/kit.h"
#include "buildings/nature.h"

namespace stockade::art {
namespace {

using namespace kit;

constexpr Material kBark = planks(kDarkWood, 0.14f);

// The radius should lie just outside the foot of the thing, as 0.76 does for a rock of 0.72, or
// the tufts disappear inside it.
void grassAround(const Model& m, float radius) {
  for (const Model& spot : m.around(5, -60)) tuft(spot.at({0, radius, 0}));
}

// A sawn face with its rings, around the z axis.
void endGrain(const Model& m, float radius) {
  m.cylinder({}, radius, 0.02f, Material(0xf0cc8c).unlined());
  for (const float share : {0.3f, 0.65f}) m.ring({0, 0, 0.012}, radius * share, 0.016f, flat(0xc8985a));
}

// The obstacle bodies share this signature because the table at the end takes each of them as
// .body. They leave the grade unnamed, so they look the same at any tier.
void pebbles(const Model& m, const Grade&) {
  m.rock({-0.2, -0.2, 0.18}, {0.5, 0.42, 0.36}, speckled(kRock.lighter(0.15f)), 2);
  m.rock({0.42, 0.05, 0.1}, {0.3, 0.28, 0.22}, speckled(kRock), 6);
  m.rock({-0.1, 0.45, 0.08}, {0.24, 0.26, 0.18}, speckled(0xc0b4a0), 9);
  m.rock({0.4, 0.52, 0.04}, {0.14, 0.13, 0.1}, kRock, 4);
  grassAround(m, 0.7f);
}

void mossyRock(const Model& m, const Grade&) {
  crag(m, {0.72, 0.66, 0.58}, 0x9ca4a4, 11);
  m.rock({0.6, 0.42, 0.06}, {0.22, 0.2, 0.16}, kRock, 4);
  grassAround(m, 0.76f);
}

void standingStone(const Model& m, const Grade&) {
  // With its centre at 0.7 and a half height of 1.05, the stone goes 0.35 into the ground and
  // looks planted.
  m.rock({0, 0, 0.7}, {0.46, 0.42, 1.05}, speckled(0x98a2b8), 7);
  // A ring is built around z, so it has to be pitched upright before it can face the viewer.
  facing(m).at({0, 0.45, 0.75}).pitch(90).ring({}, 0.14f, 0.028f, flat(0x7fe8e0));
  facing(m).block({0, 0.46, 0.45}, {0.05, 0.04, 0.3}, flat(0x7fe8e0));
  for (int i = 0; const Model& spot : m.around(3, 20)) spot.rock({0, 0.55, 0.06}, {0.2, 0.2, 0.16}, kRock, ++i);
  grassAround(m, 0.62f);
}

void greatBoulder(const Model& m, const Grade&) {
  // Set back by 0.15 each way, which leaves room in front for the smaller stones and the bush.
  m.rock({-0.15, -0.15, 0.55}, {1.05, 0.95, 1}, speckled(0xb8ac9c, 0.3f), 14);
  crag(m.at({0.8, 0.25, 0}), {0.48, 0.5, 0.42}, 0xa8a094, 3);
  m.rock({-0.2, 0.9, 0.12}, {0.4, 0.32, 0.3}, speckled(0xc0b4a0), 9);
  bush(m.at({0.45, 0.85, 0}), 0.28f);
  grassAround(m, 1.2f);
}

void stump(const Model& m, const Grade&) {
  m.lathe({}, {{0.6, 0}, {0.47, 0.18}, {0.44, 0.55}}, kBark);
  // A radius of 0.38 leaves 0.06 of bark showing around the sawn face, as the trunk ends at 0.44.
  endGrain(m.up(0.55f), 0.38f);
  for (const Model& root : m.around(5, 10)) root.limb({0, 0.35, 0.16}, {0, 0.75, 0}, 0.15f, 0.07f, kBark);
  toadstool(m.at({0.55, 0.55, 0}), 0.3f, 0xf0a030);
}

void fallenLog(const Model& m, const Grade&) {
  // The order counts: up lifts the log while z is still vertical, and the pitch then lays its axis
  // down. From there up moves along the log, which is how the sawn face reaches the end at 0.75.
  const Model log = m.turn(12).up(0.26f).pitch(-90);
  log.cone({0, 0, -0.75}, 0.27f, 0.32f, 1.5f, kBark);
  endGrain(log.up(0.75f), 0.26f);
  m.rod({0, -0.2, 0.4}, {0.3, -0.3, 0.75}, 0.1f, 0.07f, kBark);
  m.egg({-0.03, 0.15, 0.5}, {0.2, 0.32, 0.1}, speckled(0x6cb83c, 0.1f).unlined());
  toadstool(m.at({0.45, 0.2, 0}), 0.3f);
  grassAround(m, 0.68f);
}

void berryBush(const Model& m, const Grade&) {
  bush(m, 0.75f, 0x3aa040);
  for (int i = 0; i < 16; ++i) {
    // Runs from 0.95 down to 0.125, so the berries stay on the upper half of the bush. The square
    // root below gives their distance from the axis at that height.
    const float height = 0.95f - 0.055f * i;
    orb(m.turn(137.5f * i + 70), {0, 0.76 * std::sqrt(1 - height * height), 0.38 + 0.66 * height}, 0.075f,
        glowing(0xf03a5a, 0.25f));
  }
}

void toadstools(const Model& m, const Grade&) {
  // Rolling after the move tilts the toadstool about its own foot rather than about the origin of
  // m.
  toadstool(m.at({-0.2, -0.2, 0}).roll(6), 1.05f);
  toadstool(m.at({0.5, 0, 0}).roll(-14), 0.62f);
  toadstool(m.at({-0.05, 0.55, 0}).pitch(-10), 0.46f, 0xf08030);
  grassAround(m, 0.68f);
}

void lonePine(const Model& m, const Grade&) { pine(m); }

void birch(const Model& m, const Grade&) {
  const Material bark = bands(0xf6f2e6, 0xe0dac8, 0.09f);
  const Model tree = facing(m);
  tree.tube({{}, {0.06, 0, 0.7}, {-0.04, 0, 1.7}}, 0.15f, 0.08f, bark);
  tree.limb({0.05, 0, 0.75}, {0.42, 0, 1.3}, 0.06f, 0.05f, bark);
  // The marks alternate between two places across the trunk and climb from 0.15 to 0.75.
  for (int i = 0; i < 4; ++i)
    tree.block({i % 2 ? 0.08 : -0.01, 0.12, 0.15 + 0.2 * i}, {0.11, 0.05, 0.04}, flat(0x4a4440));
  // Surrounds the end of the branch at 1.3, so the two must be moved together.
  bush(tree.at({0.42, 0, 1.2}), 0.4f, 0x92c834, 2);
  bush(tree.at({-0.1, 0, 1.5}), 0.62f, 0xa0d038, 3);
  grassAround(m, 0.3f);
}

void oldOak(const Model& m, const Grade&) {
  // Just the tree is scaled, so the tufts keep their usual size. Its roots end at 0.42 * 1.4 =
  // 0.59, inside the grass at 0.8.
  broadleaf(m.scaled({1.4, 1.4, 1.25}), 0x46a434);
  grassAround(m, 0.8f);
}

void lostChest(const Model& m, const Grade&) {
  m.dome({}, 0.8f, 0.16f, speckled(kEarth).unlined());
  // Raised by 0.08 in a mound 0.16 high, so the foot of the chest stays buried.
  chest(m.up(0.08f).turn(-12).roll(5), 1.05f);
  coins(m.at({0.35, 0.6, 0.04}), 0.24f, 0.12f);
  m.halo({0, 0.4, 0.5}, 0.5f, rgba(0xfff0a0, 0.35f));
}

// Where a troop fell: a fresh mound before a carved headstone on its footing, with grass and flowers about it.
Bitmap paintTombstone() {
  constexpr Rgba kGraveStone = 0xc8ccd6;
  const Model m;
  m.egg({0.02, 0.16, 0}, {0.25, 0.33, 0.09}, speckled(0x9c7a48));
  const Model stone = m.at({0, -0.15, 0}).turn(-20);
  stone.box({0, 0, 0}, {0.54, 0.24, 0.07}, speckled(kGraveStone.darker(0.2f)));
  stone.slab({0, 0, 0.07}, archOutline(0.44f, 0.58f), 0.13f, speckled(kGraveStone, 0.12f));
  // The slab's front is at 0.065 and this panel spans 0.064 to 0.076, so it sinks in slightly and
  // leaves no gap. The star and the lines at 0.08 start inside the panel in the same way.
  stone.slab({0, 0.07, 0.1}, archOutline(0.34f, 0.47f), 0.012f, flat(kGraveStone.lighter(0.25f)));
  stone.slab({0, 0.08, 0.39}, starOutline(5, 0.1f, 0.045f), 0.02f, flat(0x6a7290));
  for (int i = 0; i < 3; ++i) stone.block({-0.1 + 0.1 * i, 0.08, 0.2}, {0.06, 0.01, 0.012}, flat(0x8a90a4));
  flower(m.at({0.22, 0.18, 0}), 0.14f, 0.08f, kCanvas);
  flower(m.at({-0.2, 0.26, 0}), 0.11f, 0.065f, 0xf6a0c8);
  m.rock({0.3, -0.2, 0.04}, {0.08, 0.07, 0.06}, kRock, 3);
  for (const float x : {-0.3f, 0.32f}) tuft(m.at({x, 0.0, 0}));
  return paintOnMap(m);
}

// Pairs each name with the function that draws it. The stones also give a picture, while the other
// entries leave that field at its default. Designated initialisers must follow the order in which
// the fields are declared.
const Recipe kObstacles([](Catalog& catalog) {
  addBuildings(catalog, {
                            {.name = "stone_1", .body = pebbles, .picture = "stone/stone1"},
                            {.name = "stone_2", .body = mossyRock, .picture = "stone/stone2"},
                            {.name = "stone_3", .body = standingStone, .picture = "stone/stone3"},
                            {.name = "stone_4", .body = greatBoulder, .picture = "stone/stone4"},
                            {.name = "trunk_1", .body = stump},
                            {.name = "trunk_2", .body = fallenLog},
                            {.name = "trunk_3", .body = berryBush},
                            {.name = "trunk_4", .body = toadstools},
                            {.name = "trunk_5", .body = lonePine},
                            {.name = "trunk_6", .body = birch},
                            {.name = "trunk_7", .body = oldOak},
                            {.name = "treasure_box", .body = lostChest},
                        });
  // One painter serves both sheets, so a change to it shows in each. Their paths differ in
  // building and buildings as well as in the last part.
  catalog.sheet("ui/building/tombstone_1", 1).add("tombstone_1/tombstone_1.png", paintTombstone);
  catalog.sheet("ui/buildings/tombstone", 1).add("tombstone.png", paintTombstone);
});

}  // namespace
}  // namespace stockade::art
