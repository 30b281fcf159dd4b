/*
 * Builds the parts that buildings share by adding simple solids to a Model handle, which carries
 * their place and turn. Plinth, storey and drum return a handle at their top, so a building is
 * stacked by passing each result to the next piece, as turret does with drum and spire. The other
 * pieces just draw. Grade picks materials by tier, and tests such as tier <= kSandstone depend on
 * the order of the tiers. Scattered pieces vary by seed, and moving ones by a time that loops.
 */
#include "buildings/kit.h"

#include "paint/dice.h"

namespace stockade::art::kit {

constexpr Material kPlaster = speckled(0xfff0d0);

// Each quarter turn adds the two ends of one cut corner, which makes eight points. For size 3 the
// first pair is (1.5, 1.28) and (1.28, 1.5). Size must exceed 0.44, or the cuts of neighbouring
// corners cross.
Model plinth(const Model& m, float size, const Grade& grade) {
  const float half = size / 2, cut = 0.22f;
  std::vector<Vec2> plan;
  for (const Model& quarter : Model().around(4)) {
    for (const Vec3 p : {quarter.where({half, half - cut, 0}), quarter.where({half - cut, half, 0})}) {
      plan.emplace_back(p.x, p.y);
    }
  }
  if (grade.tier == kTimber) {
    m.prism({}, plan, kPlinthHeight, grade.paving.unlined());
  } else {
    // The rim stops 0.01 short so that its top does not coincide with that of the inset paving,
    // which reaches the height of the returned handle.
    m.prism({}, plan, kPlinthHeight - 0.01f,
            grade.tier == kMarble ? grade.trim : Material(grade.paving.color.darker(0.2f)));
    m.prism({}, inset(plan, 0.08f), kPlinthHeight, grade.paving);
  }
  return m.up(kPlinthHeight);
}

Model storey(const Model& m, Vec3 size, const Grade& grade) {
  m.box({}, size, grade.tier == kTimber ? kPlaster : grade.masonry);
  m.box({}, {size.x + 0.1, size.y + 0.1, 0.2}, grade.tier == kTimber ? cobbles(kRock, 0.2f) : grade.coping);
  const Material posts = grade.tier <= kSandstone ? Material(kDarkWood) : bricks(grade.coping.color);
  for (const float x : {-size.x / 2, size.x / 2}) {
    // Post centres lie at 0.96 of the half width, so a post stands out 0.06 from a wall 2 wide,
    // less from a wider one, and is flush at 5.
    for (const float y : {-size.y / 2, size.y / 2}) m.box({x * 0.96, y * 0.96, 0}, {0.2, 0.2, size.z}, posts);
  }
  m.box({0, 0, size.z - 0.1}, {size.x + 0.14, size.y + 0.14, 0.1}, grade.trim);
  return m.up(size.z);
}

// The wall narrows from 1.06 radius to radius. The cap ends 0.01 above height and 0.015 above the
// trim, so it shows as a floor inside the trim ring, while the returned handle is at height
// itself.
Model drum(const Model& m, float radius, float height, const Grade& grade, int sides) {
  m.cone({}, radius * 1.06f, radius, height, grade.tier == kTimber ? planks(kWood) : grade.masonry, sides);
  m.cone({}, radius * 1.06f + 0.07f, radius * 1.06f + 0.02f, std::min(0.18f, height / 3), grade.coping, sides);
  m.cylinder({0, 0, height - 0.1}, radius + 0.06f, 0.095f, grade.trim, sides);
  m.cylinder({0, 0, height - 0.05}, radius - 0.03f, 0.06f, grade.tier == kTimber ? planks(kWood) : grade.coping, sides);
  return m.up(height);
}

void gableRoof(const Model& m, Vec3 size, const Material& tiles, const Grade& grade) {
  // The drop carries the slope of the gable on past the wall to the eave. With size.y 2 and size.z
  // 1 it is 0.16, so the roof rises 1.16 over a half width of 1.16, still one to one. Size.y must
  // not be zero.
  const float eave = 0.16f, drop = size.z * eave / (size.y / 2), half = size.y / 2 + eave;
  m.turn(90).slab({}, {{-size.y / 2, 0}, {size.y / 2, 0}, {0, size.z}}, size.x,
                  grade.tier <= kSandstone ? kPlaster : grade.masonry);
  // Lowering by the drop keeps the tiles 0.11 above the gable along its whole slope, with the
  // ridge at size.z + 0.11.
  const Model roof = m.up(0.11f - drop);
  roof.roof({}, {size.x + 2 * eave, 2 * half, size.z + drop}, tiles);
  const float end = size.x / 2 + eave, ridge = size.z + drop;
  roof.limb({-end, 0, ridge}, {end, 0, ridge}, 0.07f, 0.07f, grade.trim);
  for (const float x : {-end, end}) {
    for (const float y : {-half, half}) roof.beam({x, y, -0.04}, {x, 0, ridge - 0.03}, 0.11f, grade.trim);
  }
}

// The eaves reach 0.18 beyond the walls on each side, and the hips run from their corners to those
// of top. A top.y of exactly zero brings the hips together in pairs, and a ridge is then drawn
// between the two meeting points.
void hipRoof(const Model& m, Vec3 size, Vec2 top, const Material& tiles, const Grade& grade) {
  const Vec3 eaves = size + Vec3(0.36, 0.36, 0);
  m.box({0, 0, -0.04}, {eaves.x, eaves.y, 0.07}, tiles.color.darker(0.3f));
  m.taper({0, 0, 0.02}, eaves, top, tiles, 0.01f);
  for (const int x : {-1, 1}) {
    for (const int y : {-1, 1}) {
      m.limb({x * eaves.x / 2, y * eaves.y / 2, 0.04}, {x * top.x / 2, y * top.y / 2, size.z + 0.02}, 0.055f, 0.055f,
             grade.trim);
    }
  }
  if (top.y == 0) m.limb({-top.x / 2, 0, size.z + 0.02}, {top.x / 2, 0, size.z + 0.02}, 0.075f, 0.075f, grade.trim);
}

void spire(const Model& m, float radius, float height, const Material& tiles, const Grade& grade) {
  m.lathe({},
          {{radius, -0.04}, {radius, 0}, {radius * 0.62, height * 0.3}, {radius * 0.3, height * 0.64}, {0.02, height}},
          tiles.with(tiles.pattern, 0.2f));
  m.ball({0, 0, height}, 0.07f, grade.trim);
}

// The spire stands on the handle that drum returns, so the whole is height + 2.3 radius tall. The
// window is measured down from the drum's top, so height must be more than 0.62.
void turret(const Model& m, float radius, float height, const Material& tiles, const Grade& grade) {
  spire(drum(m, radius, height, grade), radius + 0.15f, radius * 2.3f, tiles, grade);
  window(facing(m).at({0, radius, height - 0.62}), grade, 0.14f);
}

void battlements(const Model& m, float size, int perSide, const Material& material) {
  // The count includes both corners, whose merlons are centred 0.09 inside the edge, hence the
  // 0.18. It takes at least 2 for a finite step; size 2 with 5 merlons gives 0.455.
  const float step = (size - 0.18f) / (perSide - 1);
  for (const Model& edge : m.around(4)) {
    edge.box({0, size / 2 - 0.08, 0}, {size, 0.16, 0.1}, material);
    // Stops one short because the last merlon of a side is the first of its neighbour, on the
    // corner they share.
    for (int i = 0; i + 1 < perSide; ++i) {
      edge.box({0.09 - size / 2 + i * step, size / 2 - 0.09, 0}, {i ? step * 0.55 : 0.24, i ? 0.19 : 0.24, 0.27},
               material);
    }
  }
}

void roundBattlements(const Model& m, float radius, int count, const Material& material) {
  // The profile ends where it began, which closes the section into a ring with an open middle.
  m.lathe({}, {{radius, 0}, {radius, 0.1}, {radius - 0.14, 0.1}, {radius - 0.14, 0}, {radius, 0}}, material);
  for (const Model& edge : m.around(count, 180.f / count)) {
    // Of the 6.28 * radius / count that falls to each merlon it takes 3.4, a little over half, so
    // gaps remain whatever the count.
    edge.box({0, radius - 0.07, 0}, {3.4 * radius / count, 0.16, 0.24}, material);
  }
}

void door(const Model& m, float width, float height, const Grade& grade) {
  m.slab({}, archOutline(width + 0.2f, height + 0.1f), 0.16f, grade.tier <= kSandstone ? grade.trim : grade.coping);
  m.slab({0, 0.03, 0}, archOutline(width, height), 0.14f,
         planks(grade.tier <= kSandstone ? 0x6b3d1e : 0xa8622c, 0.14f));
  for (const float z : {0.25f, 0.6f})
    m.block({0, 0.1, height * z}, {width * 0.94, 0.03, 0.05}, grade.tier >= kSlate ? kGold : kIron);
}

void window(const Model& m, const Grade& grade, float width) {
  m.slab({0, 0, -0.04}, archOutline(width + 0.1f, width * 1.1f + 0.22f), 0.08f, grade.trim);
  m.slab({0, 0.015, 0}, archOutline(width, width * 1.1f + 0.13f), 0.08f,
         glowing(grade.tier == kMarble ? grade.gem : Rgba(0xffe08a)).unlined());
}

void steps(const Model& m, float width, int count, const Material& material) {
  // Depth 0.17 on a spacing of 0.15 makes neighbours overlap. The highest step is nearest the
  // origin: a count of 3 gives heights 0.27, 0.18 and 0.09, all solid to the ground.
  for (int i = 0; i < count; ++i) m.box({0, 0.08 + 0.15 * i, 0}, {width, 0.17, 0.09 * (count - i)}, material);
}

void chimney(const Model& m, float height) {
  m.box({}, {0.3, 0.3, height}, bricks(0xc4b6a6, 0.16f));
  m.box({0, 0, height}, {0.38, 0.38, 0.09}, 0x8f8478);
  // Ends 0.01 above the cap, which would otherwise cover the dark opening.
  m.box({0, 0, height + 0.06}, {0.2, 0.2, 0.04}, flat(kHollow));
}

void banner(const Model& m, Rgba color, float length) {
  m.slab({0, 0.04, 0}, {{-0.17, 0}, {-0.17, 0.16 - length}, {0, -length}, {0.17, 0.16 - length}, {0.17, 0}}, 0.04f,
         color);
  m.limb({-0.21, 0.06, 0}, {0.21, 0.06, 0}, 0.03f, 0.03f, kGold);
  m.slab({0, 0.065, -length * 0.45}, starOutline(4, 0.12f, 0.055f), 0.02f, flat(0xffe27a));
}

void shield(const Model& m, Rgba color, float size) {
  const std::vector<Vec2> outline{{-1, 1}, {-1, 0}, {-0.65, -0.75}, {0, -1.2}, {0.65, -0.75}, {1, 0}, {1, 1}};
  m.scaled(size).slab({}, outline, 0.3f, kSteel);
  m.scaled(size).slab({0, 0.08, 0}, inset(outline, 0.2f), 0.3f, glossy(color).unlined());
  m.ball({0, size * 0.2, 0}, size * 0.27f, kGold);
}

void sword(const Model& m, float length, const Material& blade) {
  // The numbers below are shares of the length, from the pommel at the origin to the tip at 1.
  const Model s = m.scaled(length);
  s.slab({}, {{-0.06, 0.22}, {0.06, 0.22}, {0.075, 0.86}, {0, 1}, {-0.075, 0.86}}, 0.05f, blade);
  s.block({0, 0, 0.22}, {0.3, 0.08, 0.06}, kGold);
  s.rod({}, {0, 0, 0.2}, 0.035f, 0.035f, kDarkWood);
  s.ball({}, 0.05f, kGold);
}

void flagpole(const Model& m, float height, const Material& knob) {
  m.cylinder({}, 0.035f, height, kDarkWood);
  m.ball({0, 0, height + 0.03}, 0.065f, knob);
}

void barrel(const Model& m, float radius, const Material& staves, const Material& hoops) {
  const float r = radius;
  m.lathe({}, {{r * 0.82, 0}, {r * 0.97, r * 0.6}, {r, r * 1.1}, {r * 0.97, r * 1.6}, {r * 0.82, r * 2.2}}, staves);
  for (const float z : {0.5f, 1.7f}) m.ring({0, 0, r * z}, r * 0.93f, r * 0.09f, hoops.unlined());
  m.ring({0, 0, r * 2.2}, r * 0.77f, r * 0.08f, staves.color.darker(0.3f));
}

void crate(const Model& m, float size) {
  m.box({}, {size, size, size}, planks(kWood.lighter(0.15f), size / 3));
  for (const Model& face : bothFaces(m)) {
    face.beam({-size * 0.42, size / 2, size * 0.1}, {size * 0.42, size / 2, size * 0.9}, size * 0.15f, kDarkWood);
  }
}

void chest(const Model& m, float width, const Material& fittings) {
  const Model s = m.scaled(width);
  s.turn(90).slab({}, archOutline(0.66f, 0.74f), 1, boards(0xb4622c, 0.16f));
  for (const float x : {-0.42f, 0.42f}) s.at({x, 0, 0}).turn(90).slab({}, archOutline(0.72f, 0.78f), 0.13f, fittings);
  s.block({0, 0, 0.38}, {1.03, 0.7, 0.07}, fittings);
  s.block({0, 0.35, 0.34}, {0.2, 0.08, 0.24}, fittings);
}

void logs(const Model& m, float length) {
  // The lower logs are 0.22 apart and the third is 0.211 from each, about two radii of 0.105, so
  // it rests on both.
  for (const Vec2 at : {Vec2(-0.11, 0.1), Vec2(0.11, 0.1), Vec2(0, 0.28)}) {
    m.rod({at.x, -length / 2, at.y}, {at.x, length / 2, at.y}, 0.105f, 0.105f, kDarkWood);
    m.rod({at.x, 0, at.y}, {at.x, length / 2 + 0.01, at.y}, 0.08f, 0.08f, Material(0xf2cf92).unlined());
  }
}

void stake(const Model& m, float radius, float height) {
  m.cylinder({}, radius, height - radius * 1.5f, planks(kWood.darker(0.12f), 0.16f));
  // The point starts 0.1 radius below the shaft's end to close the joint, and ends 0.1 radius
  // above height.
  m.cone({0, 0, height - radius * 1.6}, radius * 0.95f, 0.015f, radius * 1.7f, 0xf6d79c, 7);
}

void wheel(const Model& m, float radius, const Material& rim, const Material& spokes) {
  m.pitch(90).ring({}, radius * 0.88f, radius * 0.14f, rim);
  for (const int angle : {0, 60, 120}) {
    m.roll(angle).rod({0, 0, -radius * 0.85}, {0, 0, radius * 0.85}, radius * 0.09f, radius * 0.09f, spokes);
  }
  m.ball({}, radius * 0.24f, rim);
}

void shot(const Model& m, float radius) {
  // With the flattening of orb counted in, the top ball lies about two radii from each lower one,
  // so they just touch.
  for (const Model& spot : m.around(3)) orb(spot, {0, radius * 1.15, radius * 0.9}, radius, glossy(0x3a3e4a));
  orb(m, {0, 0, radius * 2.3}, radius, glossy(0x3a3e4a));
}

void crystal(const Model& m, float radius, float height, Rgba color) {
  m.lathe({}, {{radius * 0.6, 0}, {radius, height * 0.6}, {0, height}}, glowing(color, 0.35f), 5);
  m.halo({0, 0, height * 0.6}, radius * 2.2f, color.lighter(0.5f).alpha(0.3f));
}

void orb(const Model& m, Vec3 centre, float radius, const Material& material) {
  m.egg(centre, {radius, radius, radius * 0.86}, material);
}

void coins(const Model& m, float radius, float height, int seed) {
  // Takes r as a share of the radius. The heap and the coins both use it, which keeps the coins on
  // the slope.
  const auto heightAt = [&](float r) { return height * (1 - std::pow(r, 1.5f)); };
  std::vector<Vec2> heap;
  for (const float r : {1.f, 0.75f, 0.5f, 0.25f, 0.f}) heap.emplace_back(radius * r, heightAt(r));
  m.lathe({}, heap, speckled(0xd98a10, 0.08f));
  Dice dice(seed);
  const int count = 4 + static_cast<int>(radius * radius * 105);
  for (int i = 0; i < count; ++i) {
    // The square root spreads coins evenly by area, and turns of 137.5 degrees, the golden angle,
    // keep them out of rows. r stays below 1, so heightAt stays positive.
    const float r = std::sqrt((i + 0.3f) / count), tilt = dice.between(-40, 5), lean = dice.between(-22, 22);
    const Model coin = m.turn(137.5f * i).at({0, r * radius * 0.96, heightAt(r * 0.96f) + 0.02}).pitch(tilt).roll(lean);
    Material face = glowing(i % 3 ? 0xf6bc22 : 0xfad648, 0.2f);
    coin.cylinder({}, 0.095f, 0.04f, face.unlined(), 10);
  }
}

void bush(const Model& m, float radius, Rgba color, int seed) {
  Dice dice(seed);
  orb(m, {0, 0, radius * 0.5}, radius * 0.8f, speckled(color.darker(0.15f), 0.1f));
  constexpr int kClumps = 17;
  for (int i = 0; i < kClumps; ++i) {
    // Height falls from 1 to about -0.08, so the clumps cover the dome down to just under its
    // middle. It must stay within -1 and 1 for the square root below.
    const float height = 1 - 1.15f * i / kClumps, size = dice.between(0.3f, 0.42f);
    const Rgba tint =
        color.darker(0.12f).mix(color.mix(0xd6f05a, 0.35f), std::max(height, 0.f) * dice.between(0.5f, 1));
    orb(m.turn(137.5f * i + 40 * seed),
        {0, radius * 0.66 * std::sqrt(1 - height * height), radius * (0.5 + 0.58 * height)}, radius * size,
        speckled(tint, 0.08f));
  }
}

void tuft(const Model& m, Rgba color) {
  for (const int lean : {-32, 0, 30})
    facing(m).roll(lean).cone({}, 0.04f, 0, lean ? 0.2f : 0.27f, Material(color).unlined(), 4);
}

void flower(const Model& m, float height, float radius, Rgba petals, Rgba heart) {
  m.cylinder({}, radius * 0.13f, height, kLeaf);
  const Model head = facing(m).up(height).pitch(-38);
  for (const Model& petal : head.around(radius > 0.15f ? 11 : 6)) {
    petal.egg({0, radius * 0.62, 0}, Vec3(radius > 0.15f ? 0.2 : 0.33, 0.42, 0.12) * radius, petals);
  }
  head.egg({}, Vec3(0.42, 0.42, 0.25) * radius, heart);
}

void flag(const Model& m, Vec2 size, const Material& cloth, float time, float tip) {
  constexpr int kSections = 10;
  std::vector<Ring> sections;
  for (int i = 0; i <= kSections; ++i) {
    const float t = static_cast<float>(i) / kSections, x = size.x * t;
    // The square root of t holds the cloth still at the pole. Time shifts the wave by one full
    // turn of 360, so the end of the loop meets its start.
    const float y = size.x * 0.15f * std::sqrt(t) * sinDeg(400 * t - 360 * time);
    // At the pole the top edge is level with the origin. With size.y 0.5 and tip 0.6 the far end
    // spans -0.44 to -0.14.
    const float half = size.y / 2 * (1 + (tip - 1) * t), middle = -size.y / 2 - 0.04f * t;
    sections.push_back({{x, y - 0.012, middle - half},
                        {x, y + 0.012, middle - half},
                        {x, y + 0.012, middle + half},
                        {x, y - 0.012, middle + half}});
  }
  Material bright = cloth;
  bright.emission = 0.25f;
  m.turn(-30).skin(sections, Skin::Bevelled, bright);
}

void flame(const Model& m, float size, float time, Rgba color) {
  const auto tongue = [&](Vec3 at, float scale, float phase, Rgba tint) {
    // Both angles make whole turns while time runs from 0 to 1, so the loop has no jump. The phase
    // keeps the tongues out of step.
    const float sway = 14 * sinDeg(360 * time + phase), stretch = 1 + 0.2f * sinDeg(720 * time + phase * 2);
    facing(m)
        .at(at * size)
        .roll(sway)
        .scaled(Vec3(1, 0.6, stretch) * (size * scale))
        .lathe({}, {{0.15, 0}, {0.38, 0.18}, {0.42, 0.42}, {0.26, 0.85}, {0, 1.5}}, flat(tint));
  };
  tongue({-0.28, -0.05, 0}, 0.62f, 140, color.mix(0xe02810, 0.35f));
  tongue({0.28, -0.05, 0}, 0.68f, 250, color.mix(0xe02810, 0.35f));
  tongue({}, 1, 0, color);
  tongue({0, 0.16, 0.08}, 0.68f, 40, color.mix(0xffe040, 0.75f));
  tongue({0, 0.28, 0.14}, 0.38f, 80, 0xfffbe0);
  m.halo({0, 0, size * 0.5}, size * 1.1f, color.lighter(0.4f).alpha(0.35f));
}

void smoke(const Model& m, float time, Rgba color) {
  for (int puff = 0; puff < 3; ++puff) {
    // At time 1 each puff reaches the age at which the next one began, and the oldest has faded to
    // an alpha of 0, so the loop closes. At time 0.5 the ages are 0.17, 0.5 and 0.83.
    const float age = (puff + time) / 3;
    orb(facing(m), {0.22 * age * age + 0.03 * sinDeg(age * 600), 0, 0.08 + 0.7 * age}, 0.08f + 0.11f * age,
        flat(color.alpha(0.85f * (1 - age * age))));
  }
}

}  // namespace stockade::art::kit
