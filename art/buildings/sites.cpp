// A building before and after: scaffolds, the rails around work in progress, and ruins.
#include <fmt/core.h>

#include "buildings/design.h"
#include "buildings/kit.h"
#include "paint/dice.h"

namespace stockade::art {
namespace {

using namespace kit;

Model scaffold(float size) {
  const Model m;
  // The posts stand 0.3 inside the edge of the earth. A size of 2.4 gives a half of 0.9 and a
  // height of 1.3.
  const float half = size / 2 - 0.3f, height = 0.7f + 0.25f * size;
  m.box({}, {size, size, 0.06}, speckled(kEarth).unlined());
  for (const Model& wall : bothFaces(m)) {
    // The stepped outline of a wall still being laid, drawn from -1 to 1. The scaling below
    // stretches its length alone, so the courses stay 0.26 high at every size.
    const std::vector<Vec2> courses{{-1, 0},     {1, 0},       {1, 0.26},    {0.4, 0.26},
                                    {0.4, 0.52}, {-0.3, 0.52}, {-0.3, 0.78}, {-1, 0.78}};
    wall.at({0, 0.2 - half, 0}).scaled({half - 0.1, 1, 1}).slab({}, courses, 0.24f, bricks(0xe2bd84));
  }
  for (const Model& edge : m.around(4)) {
    // Each quarter turn adds one corner post and one top bar, and four of them close the frame.
    edge.box({half, half, 0}, {0.13, 0.13, height + 0.2}, kWood);
    edge.block({0, half, height}, {2 * half + 0.35, 0.1, 0.1}, kWood.lighter(0.2f));
  }
  side(m).beam({-half, half, 0.1}, {half, half, height - 0.1}, 0.08f, kDarkWood);
  m.box({0, 0.22 - half, height + 0.05}, {2 * half, 0.5, 0.06}, planks(kWood.lighter(0.15f)));
  const Model crane = m.at({half, -half, height});
  crane.beam({}, {0, 0, 0.85}, 0.12f, kDarkWood);
  crane.beam({0.15, -0.15, 0.55}, {-0.3, 1, 1}, 0.1f, kDarkWood);
  crane.rod({-0.3, 1, 1}, {-0.3, 1, 0.1}, 0.02f, 0.02f, kCanvas);
  crane.block({-0.3, 1, 0}, {0.4, 0.3, 0.26}, 0xd3d7dc);
  logs(m.at({-0.1, half - 0.2, 0.06}).turn(80), 0.9f);
  crate(m.at({0.3, -0.1, 0.06}));
  return m;
}

// Only the two near sides, since it is drawn over the building.
Model rail(float size) {
  const Model m;
  const float half = size / 2;
  // The fraction is dropped, so a size of 2.8 has two bays of 1.4 with posts at -1.4, 0 and 1.4.
  // The size must be at least 1, since the spacing is divided by this count.
  const int bays = static_cast<int>(size);
  for (const Model& edge : bothFaces(m)) {
    for (int i = 0; i <= bays; ++i) {
      edge.box({-half + size * i / bays, half, 0}, {0.12, 0.12, 0.55}, kWood.lighter(0.15f));
    }
    edge.block({0, half + 0.07, 0.38}, {size + 0.16, 0.05, 0.16}, stripes(0xffc629, 0x4a3a30, 0.22f));
    edge.block({0, half + 0.07, 0.14}, {size + 0.1, 0.04, 0.08}, kWood);
  }
  return m;
}

Model ruin(int size) {
  const Model m;
  Dice dice(size);
  const float reach = 0.36f * size;
  for (int i = 0; const Model& patch : m.around(7)) {
    // Each patch is 0.001 higher than the one before, so that overlapping tops don't lie in the
    // same plane.
    patch.cylinder({0, reach * 0.5, 0}, reach * dice.between(0.5f, 0.68f), 0.01f + 0.001f * i++,
                   speckled(0x6c5a48, 0.15f).unlined());
  }
  for (const Model& wall : bothFaces(m.at({-reach * 0.1, -reach * 0.1, 0}))) {
    const std::vector<Vec2> stump{{-0.7, 0}, {0.5, 0}, {0.4, 0.2}, {0, 0.2}, {-0.15, 0.4}, {-0.7, 0.45}};
    // The smallest ruin, used for a wall, gets rubble but no stump.
    if (size > 1) wall.at({0, -reach * 0.6, 0}).scaled({reach, 1, 1}).slab({}, stump, 0.22f, bricks(0xa8a49c, 0.2f));
  }
  // This gives 5 pieces for size 1, 11 for 2, 21 for 3 and 35 for 4.
  const int pieces = 3 + 2 * size * size;
  for (int i = 0; i < pieces; ++i) {
    // The constant angle and the square root spread the pieces evenly over a disc. With 11 pieces
    // the first lies at about 0.17 of the reach and the last at 0.97, so none falls outside.
    const Model spot =
        m.turn(137.5f * i).at({0, reach * std::sqrt((i + 0.3f) / pieces), 0.06}).turn(dice.between(0, 180));
    const float bulk = dice.between(0.7f, 1.25f) * (size > 1 ? 1 : 0.75f);
    // Every fourth piece is a plank, and the planks alternate between plain and darkened wood: 1
    // is plain, 5 is dark, 9 is plain.
    if (i % 4 == 1) {
      spot.pitch(14).block({0, 0, 0.06}, Vec3(0.13, 0.7, 0.09) * bulk, i % 8 == 1 ? kDarkWood : kDarkWood.darker(0.5f));
    } else {
      spot.rock({}, Vec3(0.2, 0.16, 0.15) * bulk, kRock.darker(0.1f * (i % 3)), i);
    }
  }
  return m;
}

// What is left of a trap that has gone off.
Model crater() {
  Model m;
  m.cylinder({}, 0.4f, 0.01f, speckled(0x3c3028, 0.2f).unlined());
  // The inner disc is thicker than the scorched one around it, so its darker top shows.
  m.cylinder({}, 0.24f, 0.02f, speckled(0x1c1612, 0.2f).unlined());
  for (int i = 0; const Model& clod : m.around(9)) {
    clod.rock({0, 0.36, 0.03}, Vec3(0.11, 0.08, 0.07), speckled(0x7a5f44, 0.15f), i++);
  }
  m.turn(25).pitch(20).block({0, 0.05, 0.08}, {0.08, 0.42, 0.05}, kDarkWood);
  return m;
}

const Recipe kSites([](Catalog& catalog) {
  const auto add = [&](const char* sheet, const char* kind, int n, std::function<Model()> build) {
    // The builder is captured by value, since the reference to it ends with this call. Kind "rail"
    // and n = 2 give "rail_2_2.png".
    catalog.sheet(sheet, 1).add(fmt::format("{0}_{1}_{1}.png", kind, n), [build] { return paintOnMap(build()); });
  };
  // Rails and scaffolds numbered n serve footprints up to n + 1.
  for (const int n : {2, 3}) add("ui/building/support", "support", n, [n] { return scaffold(n + 0.4f); });
  for (const int n : {2, 3, 4}) add("ui/building/rail", "rail", n, [n] { return rail(n + 0.8f); });
  for (const int n : {2, 3, 4}) add("ui/building/battle_dead", "ruin", n, [n] { return ruin(n); });
  catalog.sheet("ui/building/battle_dead", 1).add("ruin_wall.png", [] { return paintOnMap(ruin(1)); });
  catalog.sheet("ui/building/battle_dead", 1).add("ruin_trap.png", [] { return paintOnMap(crater()); });
  // What a raid left, while it is repaired: one for small buildings and one for the rest.
  catalog.sheet("ui/building/battle_dead", 1).add("build_ruin_1.png", [] { return paintOnMap(ruin(2)); });
  // These two reuse the models of the numbered ruins 2 and 3, so a change to ruin alters both
  // sets.
  catalog.sheet("ui/building/battle_dead", 1).add("build_ruin_2.png", [] { return paintOnMap(ruin(3)); });
});

}  // namespace
}  // namespace stockade::art
