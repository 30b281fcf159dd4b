// What players buy to make the village their own.
#include "buildings/design.h"
#include "buildings/kit.h"

namespace stockade::art {
namespace {

using namespace kit;
using Kind = MovingPart::Kind;

// Counted from the ground, as the pole is. The flags hang from the same height, so pole and cloth
// move together when it changes.
constexpr float kPoleHeight = 1.5f;

void brazier(const Model& m, const Grade&) {
  m.cone({}, 0.32f, 0.24f, 0.12f, kRock, 6);
  // The outline goes up the outside and back down into the bowl, with the rim at 0.7 and the floor
  // at 0.62. brazierFire starts between them, at 0.66.
  m.lathe({}, {{0.14, 0.1}, {0.07, 0.3}, {0.1, 0.5}, {0.3, 0.7}, {0.24, 0.7}, {0.1, 0.62}}, kIron);
  m.ring({0, 0, 0.7}, 0.28f, 0.035f, kCopper);
}

void brazierFire(const Model& m, const Grade&, float time) { flame(m.up(0.66f), 0.4f, time); }

void flagStand(const Model& m, const Grade&) {
  m.cone({}, 0.3f, 0.2f, 0.16f, cobbles(kRock, 0.16f), 6);
  flagpole(m, kPoleHeight);
}

void linenFlag(const Model& m, const Grade&, float time) { flag(m.up(kPoleHeight), {0.68, 0.5}, kCanvas, time, 0.9f); }
void rallyFlag(const Model& m, const Grade&, float time) { flag(m.up(kPoleHeight), {0.85, 0.5}, kRed, time, 0.05f); }

void orderFlag(const Model& m, const Grade&, float time) {
  flag(m.up(kPoleHeight), {0.75, 0.32}, 0x8e52e0, time, 0.3f);
  // Hangs 0.36 lower, which leaves a gap of 0.04 below the first cloth of 0.32. The shifted time
  // keeps the two from waving in step, and fmod wraps it: 0.8 becomes 0.1.
  flag(m.up(kPoleHeight - 0.36f), {0.62, 0.28}, 0xffc629, std::fmod(time + 0.3f, 1.f), 0.3f);
}

void villageFlag(const Model& m, const Grade&, float time) {
  // Three cloths, each as high as the step of 0.19, make one striped flag. They share the same
  // time, or the stripes would come apart as they wave.
  for (int i = 0; i < 3; ++i)
    flag(m.up(kPoleHeight - 0.19f * i), {0.8, 0.19}, Material(i == 1 ? Rgba(0xffc629) : kBlue), time, 1);
}

void marigolds(const Model& m, const Grade&) {
  for (const Model& edge : m.around(14)) edge.box({0, 0.76, 0}, {0.33, 0.16, 0.18}, 0xd8c8a8);
  m.dome({}, 0.72f, 0.36f, speckled(kLeaf.darker(0.15f), 0.07f));
  for (int i = 0; i < 19; ++i) {
    // A turn of 137.5 degrees per flower and a distance that grows with the square root spread the
    // flowers evenly. From the first to the last, the distance goes from 0.06 to 0.59 and the
    // height falls from 0.3 to 0.17, as the dome curves down.
    const float out = std::sqrt((i + 0.2f) / 19);
    // The empty model only works out the point, so the flower itself is not turned.
    const Vec3 at = Model().turn(137.5f * i).where({0, 0.6 * out, 0.3 - 0.14 * out * out});
    flower(m.at(at), 0.14f, 0.14f, i % 3 ? 0xffa01c : 0xffd83a, 0xc8501c);
  }
}

void sunflowers(const Model& m, const Grade&) {
  m.box({}, {1.5, 1.5, 0.12}, speckled(0x7c5430, 0.08f));
  for (const Model& edge : m.around(4)) edge.box({0, 0.75, 0}, {1.6, 0.1, 0.17}, boards(kWood));
  // The third number is not a position but the length of the stem. The leaves sit at 35% of it,
  // which is 0.4 on the tallest plant.
  for (const Vec3 at : {Vec3(-0.4, -0.4, 1.15), Vec3(0.42, -0.38, 0.95), Vec3(-0.38, 0.42, 0.9), Vec3(0, 0, 0.85),
                        Vec3(0.42, 0.42, 0.6)}) {
    const Model plant = m.at({at.x, at.y, 0.1});
    flower(plant, at.z, 0.28f, 0xffcc1c, 0x6a3a1a);
    for (const Model& half : facing(plant).bothSides())
      half.up(at.z * 0.35f).roll(25).egg({0.16, 0, 0}, {0.16, 0.09, 0.025}, kLeaf);
  }
}

void windmill(const Model& m, const Grade& g) {
  m.cylinder({}, 0.72f, 0.2f, cobbles(kRock, 0.2f), 8);
  m.cone({}, 0.62f, 0.42f, 1.45f, bricks(0xf6ead0));
  spire(m.up(1.45f), 0.56f, 0.7f, shingles(kRed), g);
  // Leans in with the wall, which narrows by 0.2 over a height of 1.45, nearly 8 degrees.
  door(m.at({0, 0.56, 0.15}).pitch(7), 0.26f, 0.45f, g);
  window(side(m).at({0, 0.52, 0.65}).pitch(7), g, 0.14f);
}

void sails(const Model& m, const Grade&, float time) {
  const Model hub = m.turn(-20).at({0, 0.68, 1.35}).pitch(12);
  hub.limb({0, -0.3, 0}, {0, 0.05, 0}, 0.08f, 0.1f, kDarkWood);
  for (int i = 0; i < 4; ++i) {
    // A loop is only a quarter turn. At time 1 the first arm is at -90 degrees, where the second
    // was at time 0, so the loop closes as long as the four arms are alike.
    const Model arm = hub.roll(-90 * (i + time));
    arm.box({}, {0.06, 0.06, 1}, kDarkWood);
    arm.box({0.16, -0.01, 0.25}, {0.28, 0.03, 0.72}, boards(kCanvas, 0.18f));
  }
}

void ancientArch(const Model& m, const Grade&) {
  const Material stone = 0xd8d0b8;
  const Model arch = m.turn(-20);
  arch.box({}, {1.6, 0.9, 0.08}, cobbles(0xb4b49c));
  for (const Model& half : arch.bothSides()) {
    half.box({0.55, 0, 0}, {0.46, 0.46, 0.22}, stone);
    half.box({0.55, 0, 0}, {0.34, 0.34, 1.05}, bricks(stone.color));
  }
  // Seven wedges 26 degrees apart, the middle one taller. They start at the pillars' height of
  // 1.05, and their inner radius of 0.38 meets the pillars' inner faces at 0.55 - 0.17. A change
  // to the pillars has to be made here too.
  for (int i = -3; i <= 3; ++i)
    arch.up(1.05f).roll(26.f * i).taper({0, 0, 0.38}, {0.19, 0.38, i ? 0.33 : 0.44}, {0.33, 0.38}, stone);
  bush(arch.at({-0.62, 0.25, 0}), 0.27f);
  bush(arch.at({0.5, 0.05, 1.35}), 0.22f, kLeaf, 3);
  bush(arch.at({0.68, 0.14, 0.95}), 0.14f, kLeaf, 4);
}

// The body that both statues share; gives the handle of the head.
Model statue(const Model& m, const Material& skin, const Material& pedestal) {
  m.box({}, {1.3, 1.3, 0.14}, pedestal);
  m.box({}, {1, 1, 0.45}, bricks(pedestal.color));
  m.block({0, 0.5, 0.28}, {0.45, 0.04, 0.16}, kGold);
  // Callers get this model: its origin is on top of the pedestal, between the feet, and the head's
  // centre is 1.25 above it. What they add turns along by -30 degrees.
  const Model body = m.up(0.45f).turn(-30);
  for (const Model& half : body.bothSides()) {
    half.limb({0.15, 0, 0.08}, {0.12, 0, 0.5}, 0.11f, 0.12f, skin);
    half.egg({0.16, 0.08, 0.05}, {0.12, 0.19, 0.09}, skin);
    half.ball({0.33, 0, 0.98}, 0.16f, skin);
  }
  body.lathe({0, 0, 0.4}, {{0.3, 0}, {0.23, 0.2}, {0.3, 0.5}, {0.2, 0.68}}, skin);
  orb(body, {0, 0.02, 1.25}, 0.21f, skin);
  return body;
}

void ironSentinel(const Model& m, const Grade&) {
  const Material iron = metal(0x4c5468);
  const Model body = statue(m, iron, 0xa4a8b4);
  body.block({0, 0.2, 1.26}, {0.24, 0.06, 0.05}, flat(0xff6a3c));
  body.tube({{0, 0.05, 1.4}, {0, -0.1, 1.62}, {0, -0.35, 1.45}}, 0.07f, 0.1f, kRed);
  for (const Model& half : body.bothSides())
    half.tube({{0.35, 0, 0.95}, {0.36, 0.2, 0.75}, {0.05, 0.4, 0.8}}, 0.1f, 0.09f, iron);
  // Turned upside down, it reaches from 0.98 down to about the top of the pedestal, just in front
  // of the hands.
  sword(body.at({0, 0.43, 0.98}).roll(180), 1);
  shield(body.at({-0.45, 0.2, 0.28}).pitch(12), kRed, 0.22f);
}

void founderStatue(const Model& m, const Grade&) {
  const Model body = statue(m, kGold, 0xf0ece0);
  body.egg({0, 0.15, 1.1}, {0.16, 0.12, 0.18}, kGold);
  body.lathe({0, -0.02, 1.37}, {{0.3, 0}, {0.18, 0.04}, {0.13, 0.2}}, kGold);
  body.tube({{0.35, 0, 0.95}, {0.5, 0, 0.72}, {0.28, 0.08, 0.58}}, 0.09f, 0.08f, kGold);
  body.tube({{-0.35, 0, 0.98}, {-0.56, 0.08, 1.1}, {-0.58, 0.12, 1.38}}, 0.09f, 0.09f, kGold);
  // Passes through the end of the raised arm at 1.38 and ends at 1.2 + 0.55 = 1.75, where the
  // block begins.
  body.cylinder({-0.58, 0.12, 1.2}, 0.035f, 0.55f, kGold);
  body.block({-0.58, 0.12, 1.75}, {0.4, 0.2, 0.2}, kGold);
}

void drakeBones(const Model& m, const Grade&) {
  const Material bone = 0xf8eed6;
  m.egg({}, {0.8, 0.9, 0.07}, speckled(kEarth).unlined());
  m.tube({{0.45, -0.9, 0.05}, {0, -0.6, 0.45}, {0, -0.1, 0.68}, {0, 0.35, 0.35}}, 0.03f, 0.08f, bone);
  const Model skull = m.at({0, 0.45, 0.25}).turn(-10);
  skull.egg({}, {0.27, 0.28, 0.22}, bone);
  skull.egg({0, 0.3, -0.06}, {0.17, 0.26, 0.12}, bone);
  for (const int x : {-1, 1}) {
    for (int rib = 0; rib < 4; ++rib) {
      // The square lets the tops fall faster and faster, 0.62, 0.6, 0.54 and 0.44, as the spine
      // slopes down towards the tail.
      const float y = 0.08f - 0.2f * rib, top = 0.62f - 0.02f * rib * rib;
      m.tube({{0, y, top}, {0.38 * x, y, top * 0.75}, {0.48 * x, y, 0}}, 0.05f, 0.03f, bone);
    }
    skull.ball({0.16 * x, 0.15, 0.1}, 0.075f, flat(kHollow));
    skull.tube({{0.16 * x, -0.08, 0.12}, {0.34 * x, -0.12, 0.3}, {0.32 * x, -0.22, 0.55}}, 0.07f, 0.01f, 0xc8a878);
  }
}

// The four flags share one still body and differ only in the moving part.
const Recipe kDecorations([](Catalog& catalog) {
  addBuildings(catalog, {
                            {.name = "torch", .body = brazier, .parts = {{Kind::Loop, brazierFire, 5}}},
                            {.name = "white_flag", .body = flagStand, .parts = {{Kind::Loop, linenFlag, 5}}},
                            {.name = "rally_flag", .body = flagStand, .parts = {{Kind::Loop, rallyFlag, 5}}},
                            {.name = "order_flag", .body = flagStand, .parts = {{Kind::Loop, orderFlag, 5}}},
                            {.name = "village_flag", .body = flagStand, .parts = {{Kind::Loop, villageFlag, 5}}},
                            {.name = "marigolds", .body = marigolds},
                            {.name = "sunflowers", .body = sunflowers},
                            {.name = "windmill", .body = windmill, .parts = {{Kind::Loop, sails, 10}}},
                            {.name = "ancient_arch", .body = ancientArch},
                            {.name = "iron_sentinel", .body = ironSentinel},
                            {.name = "drake_bones", .body = drakeBones},
                            {.name = "founder_statue", .body = founderStatue},
                        });
});

}  // namespace
}  // namespace stockade::art
