/*
 * Models trees, rocks and toadstools out of lathed, skinned and rock solids, with the crown of the
 * broadleaf made of bushes from the kit. Each function draws on the handle it is given and returns
 * nothing. Seeds vary the shapes, so equal arguments repeat them.
 */
#include "buildings/nature.h"

#include "buildings/kit.h"

namespace stockade::art::kit {

void pine(const Model& m, Rgba needles) {
  m.cone({}, 0.2f, 0.12f, 0.8f, planks(kDarkWood, 0.1f));
  for (int tier = 0; tier < 4; ++tier) {
    const float radius = 0.86f - 0.175f * tier;
    Ring rim, shoulder, tip;
    for (int i = 0; const Model& spoke : Model().around(20 - 2 * tier, 17.f * tier)) {
      // The spoke counts 20, 18, 16 and 14 are even, so long and short boughs still alternate
      // where the ring closes.
      const bool bough = i++ % 2 == 0;
      rim.push_back(spoke.where({0, radius * (bough ? 1 : 0.8), bough ? -0.05 : 0.06}));
      shoulder.push_back(spoke.where({0, radius * (bough ? 0.56 : 0.5), 0.34}));
      tip.emplace_back(0, 0, 0.92);
    }
    m.up(0.55f + 0.48f * tier).skin({rim, shoulder, tip}, Skin::Faceted, needles.mix(0xa8e060, 0.07f * tier));
  }
}

void broadleaf(const Model& m, Rgba leaves, int seed) {
  const Material bark = planks(kDarkWood, 0.13f);
  // The crown is too high up for the painter's own shadow to stay within the frame.
  m.cylinder({0.1, -0.1, 0}, 0.8f, 0.005f, flat(rgba(0x10301c, 0.2f)));
  m.lathe({}, {{0.36, 0}, {0.22, 0.2}, {0.18, 0.7}, {0.24, 1.3}}, bark);
  for (const Model& root : m.around(4, 20.f * seed)) root.limb({0, 0.1, 0.15}, {0, 0.42, 0}, 0.12f, 0.06f, bark);
  for (const Model& half : facing(m).bothSides()) {
    half.limb({0, 0, 0.7}, {0.5, 0, 1.3}, 0.11f, 0.08f, bark);
    // Raising the seed makes the bushes differ: a seed of 1 gives 2 and 3 here and 4 for the top
    // one.
    bush(half.at({0.45, 0, 1.12}), 0.56f, leaves.darker(0.06f), ++seed);
  }
  bush(facing(m).at({0, -0.05, 1.4}), 0.72f, leaves, seed + 1);
}

void crag(const Model& m, Vec3 radii, Rgba stone, int seed) {
  m.rock({0, 0, radii.z * 0.45}, radii, speckled(stone, 0.3f), seed);
  m.rock({0, 0, radii.z * 1.26}, {radii.x * 0.7, radii.y * 0.7, radii.z * 0.26}, speckled(0x6cb83c, 0.14f).unlined(),
         seed);
}

void toadstool(const Model& m, float size, Rgba cap) {
  const Model s = m.scaled(size);
  s.lathe({}, {{0.2, 0}, {0.24, 0.15}, {0.15, 0.8}}, kCanvas);
  s.dome({0, 0, 0.72}, 0.55f, 0.36f, glossy(cap));
  for (int i = 0; i < 9; ++i) {
    // Reaches 0.89 at the last spot, which keeps them all clear of the cap's rim at 1.
    const float out = std::sqrt((i + 0.3f) / 10.5f);
    s.turn(137.5f * i)
        .at({0, 0.55 * out, 0.71 + 0.36 * std::sqrt(1 - out * out)})
        .pitch(-50 * out)
        .egg({}, {0.08, 0.08, 0.03}, Material(kCanvas).unlined());
  }
}

}  // namespace stockade::art::kit
