/*
 * Draws weapons, shields, fire and glows as solids in the frame of the handle passed in, so that
 * moving, turning or scaling this handle carries the whole thing along. Nothing is kept between
 * calls. Most functions only draw, but staff also returns a handle at its top, on which spear sets
 * its point and other sculptors set ornaments. The moving parts follow the pose: bow takes its
 * charge as the draw, flame takes its time, and trail reads the blow from the skeleton.
 */
#include "figures/gear.h"

#include "buildings/grade.h"

namespace stockade::art::gear {
namespace {

// For slabs: their x becomes the hand's y.
Model edgeOn(const Model& hand) { return hand.turn(90); }

// The length counts from the grip up; another 0.12 sticks out below the hand.
void haft(const Model& hand, float length, float radius = 0.028f) {
  hand.limb({0, 0, -0.12}, {0, 0, length}, radius, radius, kDarkWood);
}

// Turned a little outward, so that its face shows from the side as well.
Model shieldArm(const Model& hand) { return hand.turn(-8).at({0, 0.08, 0.02}); }

}  // namespace

void sword(const Model& hand, float length, const Material& blade, const Material& hilt) {
  // Longer blades are wider too: a length of 0.62 gives about 0.088. The crossguard takes its span
  // from the same width.
  const float width = 0.035f + length * 0.085f;
  hand.ball({0, 0, -0.1}, 0.04, hilt);
  const Model flat = hand.turn(25);
  flat.limb({0, -width * 1.5f, 0.09}, {0, width * 1.5f, 0.09}, 0.033, 0.033, hilt);
  // The squeeze comes before the turn in the chain, so it flattens the blade along the
  // crossguard's thin side and not along the turned axes. The profile starts at 0.1, so the point
  // lies at length + 0.1 from the grip.
  flat.scaled({0.4, 1, 1})
      .turn(45)
      .lathe({0, 0, 0.1}, {{width * 0.8f, 0}, {width, length * 0.75f}, {0, length}}, blade, 4);
}

void cleaver(const Model& hand, const Material& blade, const Material& back) {
  haft(hand, 0.25, 0.04);
  const Model flat = edgeOn(hand.turn(20));
  flat.slab({}, {{-0.04, 0.18}, {0.22, 0.18}, {0.29, 0.42}, {0.29, 0.7}, {-0.04, 0.66}}, 0.05, blade);
  flat.limb({-0.04, 0, 0.18}, {-0.04, 0, 0.66}, 0.045, 0.045, back);
  flat.rod({0.07, -0.03, 0.57}, {0.07, 0.03, 0.57}, 0.035, 0.035, kInk);
}

void battleAxe(const Model& hand, const Material& blade, const Material& fittings) {
  haft(hand, 0.7, 0.033);
  // The outline keeps to positive x, so one list serves for both blades.
  for (const Model& side : edgeOn(hand.turn(25)).up(0.53f).bothSides()) {
    side.slab({}, {{0.02, -0.06}, {0.2, -0.2}, {0.28, -0.1}, {0.3, 0}, {0.28, 0.1}, {0.2, 0.2}, {0.02, 0.06}}, 0.045,
              blade);
  }
  // Centred on the blades' height of 0.53, and wide enough at 0.055 to cover their inner edges at
  // 0.02.
  hand.cylinder({0, 0, 0.44}, 0.055, 0.18, fittings);
  hand.cone({0, 0, 0.68}, 0.045, 0, 0.14, fittings);
}

void hammer(const Model& hand, float length, const Material& head, const Material& bands) {
  haft(hand, length);
  // From here on sizes are fractions of the length: at 0.5 the head reaches 0.18 to each side. The
  // haft is drawn before the scaling and keeps its own thickness.
  const Model top = hand.up(length).scaled(length);
  top.rod({0, -0.36, 0}, {0, 0.36, 0}, 0.24, 0.24, head);
  for (const float y : {-0.26f, 0.26f}) top.at({0, y, 0}).pitch(90).ring({}, 0.24, 0.05, bands);
}

void pickaxe(const Model& hand) {
  haft(hand, 0.55);
  for (const int way : {-1, 1})
    hand.tube({{0, 0, 0.52}, {0, 0.17 * way, 0.5}, {0, 0.33 * way, 0.39}}, 0.058, 0.01, kSteel);
  hand.ball({0, 0, 0.52}, 0.065, kIron);
}

void spear(const Model& hand) {
  // The lathe starts at the top of the staff, so the point ends at 0.6 + 0.26 = 0.86 above the
  // grip.
  staff(hand, 0.6, kWood).lathe({}, {{0.02, 0}, {0.08, 0.07}, {0, 0.26}}, 0xd8dde4, 4);
  hand.ball({0, 0, 0.57}, 0.05, kRed);
}

Model staff(const Model& hand, float height, const Material& wood) {
  hand.limb({0, 0, -0.38}, {0, 0, height}, 0.022, 0.03, wood);
  return hand.up(height);
}

void bow(const Model& hand, float size, const Material& wood, const Material& tips, float draw) {
  // At rest the nock lies as far back as the tips, so the string is straight. The pull of 0.24
  // does not grow with the size: at size 0.48 the nock goes from -0.20 to -0.44.
  const Vec3 nock{0, -size * 0.42f - 0.24f * draw, 0};
  for (const int way : {-1, 1}) {
    // Drawing bends the tips back and a little towards each other.
    const Vec3 tip = Vec3(0, -0.42f - 0.12f * draw, way * (1 - 0.08f * draw)) * size;
    hand.tube({{0, 0.02, 0}, Vec3(0, -0.02, 0.45 * way) * size, tip}, 0.042, 0.022, wood);
    hand.limb(tip, tip + Vec3(0, 0.04, 0.06 * way), 0.032, 0.022, tips);
    hand.rod(tip, nock, 0.008, 0.008, flat(kCanvas));
  }
  // A loosed shot has a charge of 0, so the arrow leaves the bow in the strike picture.
  if (draw < 0.3f) return;
  const Vec3 point = nock + Vec3(0, 0.58, 0);
  hand.rod(nock, point, 0.016, 0.016, kCanvas);
  hand.rod(point, point + Vec3(0, 0.13, 0), 0.05, 0, kSteel);
  // A full draw of 1 stays below this limit; leaping raises it to 1.25, which makes a skill's
  // arrow glow.
  if (draw > 1.1f) hand.halo(point, 0.3, rgba(0xaef6ff, 0.9f));
}

void roundShield(const Model& hand, float radius, const Material& face, const Material& rim) {
  const Model disc = shieldArm(hand).pitch(-90);
  disc.dome({}, radius, 0.05, face);
  disc.ring({}, radius, 0.026, rim);
  disc.dome({0, 0, 0.035}, radius * 0.32f, 0.06, rim);
}

void kiteShield(const Model& hand, float size, const Material& face, const Material& rim) {
  const std::vector<Vec2> outline{{0, -1.15}, {0.55, -0.65}, {0.8, 0},  {0.8, 0.75},
                                  {0, 1},     {-0.8, 0.75},  {-0.8, 0}, {-0.55, -0.65}};
  const Model board = shieldArm(hand).scaled(size);
  board.slab({}, outline, 0.16, rim);
  // Smaller than the rim in outline but thicker, 0.24 against 0.16, so the face stands out and
  // leaves a border around it.
  board.scaled({0.8, 1, 0.82}).slab({}, outline, 0.24, face);
  board.slab({0, 0.12, 0.05}, starOutline(4, 0.55, 0.2), 0.12, rim);
}

void flame(const Model& m, float size, Rgba color, float time) {
  const Model fire = m.scaled(size);
  // 720 degrees are two whole waves, so the flicker is back at its start when time has grown by 1.
  // At time 0 it is about 0.19, which keeps a still flame from being stiff.
  const float flicker = 0.3f * sinDeg(720 * time + 40);
  fire.ball({}, 1, glowing(color, 0.9f).unlined());
  fire.tube({{}, {flicker, -0.1, 1}, {-flicker, -0.3, 2.1}}, 0.95, 0.02, flat(color));
  for (const Vec3 at : {Vec3(0.3, 0.3, 0.1), Vec3(0.3, -0.3, 0.1)})
    fire.egg(at, {0.68, 0.68, 0.85}, flat(color.lighter(0.6f)));
  fire.halo({0, 0, 0.3}, 2.3, color.lighter(0.3f).alpha(0.5f));
}

void light(const Model& m, float radius, Rgba color) {
  m.ball({}, radius, glowing(color));
  m.halo({}, radius * 2.4f, color.lighter(0.3f).alpha(0.55f));
}

// Can be called for every picture: attacking leaves the pose's trail above 0 in the strike picture
// alone.
void trail(const Skeleton& body, float reach, Rgba color) {
  if (body.pose.trail <= 0) return;
  constexpr int kSteps = 12;
  std::vector<Ring> rings;
  for (int i = 0; i <= kSteps; ++i) {
    // Thirteen steps sweep from 28 degrees behind upright to 72 in front of it.
    const float along = static_cast<float>(i) / kSteps, angle = -28 + 100 * along;
    const Vec3 out{0, sinDeg(angle), cosDeg(angle)};
    // The streak widens along its way, from 1% of the reach to 31% with a trail of 1, or to 49%
    // with the 1.6 of a skill.
    const float inner = reach * (0.99f - 0.3f * along * body.pose.trail);
    rings.push_back({out * reach, out * inner + Vec3(0.01, 0, 0), out * inner});
  }
  // Beyond 1 the blow is a skill's, and gold replaces the caller's colour.
  const Rgba tint = body.pose.trail > 1 ? Rgba(0xffd84a) : color;
  body.trunk.at(body.arms[0].root).turn(8).skin(rings, Skin::Round, flat(tint.alpha(0.7f)));
}

}  // namespace stockade::art::gear
