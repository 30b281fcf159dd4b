/*
 * Adds hair, hats and garments as simple solids to a figure that is already posed. Head pieces
 * work in a frame where the head is a ball of radius 1, x runs sideways, y points out of the face
 * and z up; body pieces hang on the chest, trunk or arms of the Skeleton. Loose ends take wind and
 * wave from the pose, so they fit just the moment for which the skeleton was made. Some pieces
 * build on others: the spiky, long and tied styles start from hair, and cape and scarf bring a
 * collar.
 */
#include "figures/wardrobe.h"

#include "buildings/grade.h"

namespace stockade::art::wear {
namespace {

// Hats sit on the back of the head, clear of the brows.
Model hatLine(const Model& head) { return head.pitch(17).up(0.32f); }

// Pitched 52 degrees back, so that the dome covers crown and nape and leaves the face bare. The
// radius of 1.08 keeps it just outside the ball of the head.
void scalp(const Model& head, const Material& material) { head.pitch(52).dome({0, 0, -0.12}, 1.08, 1.2, material); }

}  // namespace

void hair(const Model& head, Rgba color) {
  scalp(head, color);
  for (const float across : {-48, -18, 14, 44}) {
    // Locks further from the middle sit lower: 45 - 48 / 6 = 37 degrees up at -48, about 42.7 at
    // 14. The extra 20 in the roll makes the fringe lean to one side instead of parting evenly.
    onHead(head, across, 45 - std::abs(across) / 6).roll(across * 0.5f + 20).egg({}, {0.33, 0.17, 0.28}, color);
  }
  for (const Model& side : head.bothSides()) onHead(side, 72, 12).egg({}, {0.17, 0.13, 0.36}, color);
}

void spikyHair(const Model& head, Rgba color) {
  hair(head, color);
  for (const Vec3 root : {Vec3(-0.35, 0.35, 0.85), Vec3(0.2, 0.3, 0.88), Vec3(0.55, -0.15, 0.75),
                          Vec3(-0.1, -0.25, 0.9), Vec3(0.2, -0.6, 0.7)}) {
    // A little thicker than the first end of the tube, the ball hides the blunt start of the
    // spike.
    head.ball(root, 0.36, color);
    head.tube({root, root + Vec3(0.14, 0.05, 0.32), root + Vec3(0.48, -0.1, 0.48)}, 0.35, 0.03, color);
  }
}

void longHair(const Model& head, Rgba color) {
  hair(head, color);
  head.egg({0, -0.5, -0.4}, {1.08, 0.72, 1.05}, color);
  for (const Model& side : head.bothSides()) side.limb({0.9, 0.05, 0.1}, {0.95, 0.1, -0.85}, 0.2, 0.25, color);
}

void bun(const Model& head, Rgba color) {
  hair(head, color);
  head.ball({0, -0.45, 1.15}, 0.48, color);
}

void ponytail(const Skeleton& body, Rgba color, const Material& tie) {
  hair(body.head, color);
  // The pitch turns the whole tail about its tie. A negative angle swings what hangs below towards
  // the back, so wind 1 lifts it by 22 degrees and the wave sways it around that.
  const Model root = body.head.at({0, -0.8, 0.7}).pitch(-22 * body.pose.wind - 7 * body.pose.wave()).turn(20);
  root.ball({}, 0.3, tie);
  root.ball({0, -0.42, 0.12}, 0.43, color);
  root.tube({{0, -0.42, 0.12}, {0, -0.8, -0.4}, {0, -0.7, -1.1}, {0, -0.95, -1.7}}, 0.45, 0.05, color);
}

void braids(const Skeleton& body, Rgba color, const Material& tie) {
  hair(body.head, color);
  for (const Model& side : body.head.bothSides()) {
    const Model braid = side.at({0.88, -0.3, -0.3}).roll(16).pitch(-28 * body.pose.wind - 8 * body.pose.wave());
    // Balls at 0, -0.32 and -0.64 with radii 0.29, 0.26 and 0.23 overlap, so the braid shows no
    // gaps. The tie and the tuft below have fixed heights and do not follow a change in the count.
    for (int i = 0; i < 3; ++i) braid.ball({0, 0, -0.32 * i}, 0.29f - 0.03f * i, color);
    braid.ball({0, 0, -0.88}, 0.15, tie);
    braid.limb({0, 0, -1.05}, {0, 0, -1.3}, 0.17, 0.04, color);
  }
}

void tonsure(const Model& head, Rgba color) {
  // Angle 0 is the face and 180 the nape. Eleven tufts run from 70 to 290 inclusive, alike on both
  // sides because 22 divides the 220 degrees between; another step could leave one side short.
  for (int across = 70; across <= 290; across += 22) onHead(head, across, 16).egg({}, {0.28, 0.2, 0.3}, color);
}

void moustache(const Model& head, Rgba color, float size) {
  // Scaled about the point under the nose, so size changes the spread but not the place.
  for (const Model& side : onHead(head, 0, -21).scaled(size).bothSides()) {
    side.egg({0.17, 0.04, -0.03}, {0.22, 0.13, 0.12}, color);
    side.tube({{0.2, 0.03, -0.04}, {0.42, -0.04, -0.06}, {0.58, -0.1, 0.1}}, 0.11, 0.02, color);
  }
}

void beard(const Model& head, Rgba color, float length) {
  for (const Model& side : head.bothSides()) side.limb({0.85, 0.3, -0.3}, {0.4, 0.6, -0.75}, 0.17, 0.32, color);
  // Just the tip of the chin moves with length: 0.35 puts it at z -1.25.
  head.limb({0, 0.62, -0.95}, {0, 0.85, -0.9f - length}, 0.42, 0.14, color);
  moustache(head, color.lighter(0.1f));
}

void spectacles(const Model& head, const Material& frame) {
  // After pitch(90) the ring stands upright and -z points out of the face, so -0.1 holds the frame
  // off the skin. goggles pitches by -90 instead, and there +z points out.
  for (const Model& side : head.bothSides()) onHead(side, 23, 0).pitch(90).ring({0, 0, -0.1}, 0.34, 0.04, frame);
}

void goggles(const Model& head) {
  head.pitch(32).ring({0, 0, 0.25}, 1.05, 0.1, kDarkLeather);
  for (const Model& side : head.bothSides()) {
    const Model lens = onHead(side, 27, 42).pitch(-90);
    lens.cylinder({}, 0.34, 0.3, kGold);
    lens.dome({0, 0, 0.3}, 0.25, 0.1, glowing(0x8fe6ff));
  }
}

Model helmet(const Model& head, const Material& shell, const Material& rim) {
  const Model line = hatLine(head);
  line.dome({}, 1.12, 0.98, shell);
  line.ring({}, 1.1, 0.13, rim);
  // The crest is laid out as a half circle of radius 1, 0.72 being about the sine of 45 degrees,
  // then stretched by the shell's 1.12 and 0.98 so that it follows the dome from front to back.
  line.scaled({1, 1.12, 0.98})
      .tube({{0, 1, 0}, {0, 0.72, 0.72}, {0, 0, 1}, {0, -0.72, 0.72}, {0, -1, 0}}, 0.1, 0.1, rim);
  return line.up(1);
}

Model brimmedHat(const Model& head, const Material& felt, const Material& band, float brim, float height) {
  const Model line = hatLine(head).pitch(4);
  line.lathe({}, {{brim, -0.02}, {brim, 0.08}, {0.95, 0.22}}, felt);
  line.dome({0, 0, 0.15}, 1.02, height, felt);
  line.ring({0, 0, 0.27}, 0.98, 0.12, band);
  // The felt dome starts at 0.15, so this is its top: 1.0 for a height of 0.85.
  return line.up(0.15f + height);
}

void headband(const Skeleton& body, const Material& cloth) {
  const Model line = hatLine(body.head);
  line.scaled({1, 1, 1.5}).ring({}, 1.03, 0.13, cloth);
  for (const Model& side : line.at({0, -1.15, 0}).pitch(-40 * body.pose.wind - 10 * body.pose.wave()).bothSides()) {
    side.limb({}, {0.35, -0.3, -0.6}, 0.12, 0.17, cloth);
  }
}

void kerchief(const Model& head, const Material& cloth) {
  const Model line = head.pitch(48).up(0.2f);
  line.dome({}, 1.14, 1.02, cloth);
  line.ring({}, 1.1, 0.09, kCanvas);
  for (const Model& side : head.at({0, -1, -0.5}).bothSides()) side.limb({}, {0.45, -0.3, -0.3}, 0.1, 0.2, cloth);
}

void peakedCap(const Model& head, const Material& cloth) {
  const Model line = hatLine(head);
  line.egg({0, -0.05, 0.38}, {1.18, 1.18, 0.58}, cloth);
  // Peak and button take just the colour of the cloth, so a pattern or shine of the material does
  // not carry over to them.
  line.egg({0, 0.85, 0.14}, {0.75, 0.65, 0.1}, cloth.color.darker(0.2f));
  line.ball({0, 0, 0.97}, 0.14, cloth.color.darker(0.2f));
}

void featherCap(const Model& head, const Material& cloth, Rgba feather) {
  const Model line = hatLine(head).up(0.12f);
  line.scaled({0.95, 1.12, 1}).ring({0, 0.03, 0}, 1, 0.17, cloth.color.darker(0.2f));
  line.limb({0, 0.9, 0.03}, {0, 1.5, 0.12}, 0.24, 0.05, cloth.color.darker(0.2f));
  line.pitch(12).scaled({0.95, 1.1, 1}).lathe({}, {{1, 0}, {0.85, 0.42}, {0.45, 0.85}, {0, 1.15}}, cloth);
  // Along its axis the feather reaches from -0.05 to 1.55, so no gap shows where it joins the cap.
  line.toward({0.9, 0.1, 0.1}, {1.15, -0.7, 1.2}).egg({0, 0, 0.75}, {0.22, 0.22, 0.8}, soft(feather));
}

void pointedHat(const Skeleton& body, const Material& felt, const Material& band, float height) {
  const Model line = hatLine(body.head).pitch(5).up(0.08f);
  line.lathe({}, {{1.55, 0}, {1.55, 0.1}, {0.9, 0.22}}, felt);
  line.cone({0, 0, 0.1}, 1, 0.5, height * 0.5f, felt);
  const Vec3 tip{0.3, -0.85f - 0.12f * body.pose.wave(), height * 0.92f};
  // The tube starts inside the cone: with height 2 the cone ends at 0.1 + 1 = 1.1, while the tube
  // begins at 0.84, rises to 2 and droops to a tip at 1.84. The ball shares that tip and so moves
  // with the wave.
  line.tube({{0, 0, height * 0.42f}, {0, -0.05, height * 0.72f}, {0.1, -0.4, height}, tip}, 0.6, 0.08, felt);
  line.ball(tip, 0.18, band);
  line.cone({0, 0, 0.18}, 1.02, 0.88, 0.3, band);
}

void hood(const Model& head, const Material& cloth, const Material& edge) {
  const Model opening = head.pitch(72);
  opening.dome({0, 0, -0.38}, 1.2, 1.62, cloth);
  opening.ring({0, 0, -0.4}, 1.08, 0.14, edge);
  head.limb({0, -0.7, 0.5}, {0, -1.55, 0.35}, 0.5, 0.08, cloth);
}

void crown(const Model& head, const Material& metal, Rgba gem) {
  const Model line = hatLine(head).up(0.3f);
  line.cone({}, 0.92, 0.98, 0.3, metal);
  for (const Model& point : line.around(7)) point.rod({0, 0.85, 0.2}, {0, 1, 0.75}, 0.22, 0.04, metal);
  line.ball({0, 0.98, 0.2}, 0.17, glowing(gem));
}

void cheekGuards(const Model& head, const Material& metal) {
  for (const Model& side : head.bothSides()) onHead(side, 80, -8).egg({0, 0.04, 0}, {0.38, 0.18, 0.55}, metal);
}

void horns(const Model& head, const Material& horn, float size) {
  for (const Model& side : head.bothSides()) {
    // Scaled after the move, so a larger horn grows from its root and the root stays in place on
    // the head.
    side.at({0.8, -0.1, 0.6})
        .scaled(size)
        .tube({{}, {0.6, 0.05, 0.15}, {0.85, 0.15, 0.6}, {0.7, 0.25, 1.1}}, 0.3, 0.03, horn);
  }
}

void plume(const Model& crown, Rgba color, const Pose& pose, float size) {
  const Model root = crown.scaled(size).pitch(5 * pose.wave());
  root.cylinder({0, 0, -0.1}, 0.16, 0.3, kGold);
  root.egg({0, -0.1, 0.4}, {0.26, 0.45, 0.33}, color);
  root.tube({{0, -0.1, 0.42}, {0, -0.7, 0.42}, {0, -1.2, -0.05}, {0, -1.35, -0.6}}, 0.34, 0.08, color);
}

void wing(const Model& root, const Material& feathers) {
  for (int i = 0; i < 3; ++i) {
    const float length = 0.62f - 0.1f * i;
    // Centred at 0.9 of its half length, each feather begins a little behind the root, so the
    // three join there.
    root.roll(52 - 30.f * i).egg({length * 0.9f, 0, 0}, {length, 0.08, 0.19}, feathers);
  }
}

void cape(const Skeleton& body, const Material& cloth, float length) {
  constexpr int kRows = 5, kColumns = 10;
  const Physique& size = body.physique;
  // A crouch shortens the drop, as the hips come nearer the ground. With torso 0.42, legs 0.3, no
  // crouch and length 1 it is 0.42 + 0.3 * 0.7 = 0.63.
  const float fall = length * (size.torso + size.legs * (0.7f - body.pose.crouch));
  std::vector<Ring> rings(kRows + 1);
  for (int row = 0; row <= kRows; ++row) {
    const float down = static_cast<float>(row) / kRows;
    // Each row is a closed loop of 22 points: columns 0 to 10, then 10 back to 0. The outside lies
    // 0.02 further out than the lining, which gives the cloth its thickness.
    for (int i = 0; i <= 2 * kColumns + 1; ++i) {
      // Across the outside, and back along the lining.
      const bool outside = i <= kColumns;
      const float across = 2.f * (outside ? i : 2 * kColumns + 1 - i) / kColumns - 1;
      // There is no fold at the neck, where down is 0, and the full depth at the hem. The ripple
      // makes one whole turn while time goes from 0 to 1, so a loop closes without a jump.
      const float fold = 0.1f * down * sinDeg(420 * across + 360 * body.pose.time);
      // The square root spreads the cape quickly over the shoulders: 0.85 of the girth at the
      // neck, 1.7 at the hem, before folds.
      const float radius = size.girth * (0.85f + 0.85f * std::sqrt(down) + fold) + (outside ? 0.02f : 0);
      // Squaring down holds the neck still and gives the hem most of the wind. What is blown back
      // also rises, by 0.6 of the distance, so the cloth does not seem to stretch as much.
      const float blown = down * down * fall * body.pose.wind * (0.42f + 0.1f * body.pose.wave(down * 0.4f));
      rings[row].emplace_back(radius * sinDeg(68 * across), -radius * 0.8f * cosDeg(68 * across) - blown,
                              size.torso * 0.97f - down * fall + blown * 0.6f);
    }
  }
  body.trunk.turn(body.pose.twist * 0.5f).skin(rings, Skin::Round, cloth, false);
  collar(body, cloth, 0.24f);
}

void scarf(const Skeleton& body, const Material& cloth) {
  collar(body, cloth);
  // In still air the end hangs at z 0.3; at wind 1 it streams out at 1.6, near the neck's 1.9.
  // flutter enters the middle and the end with opposite signs, which makes a ripple rather than a
  // swing of the whole scarf.
  const float flutter = 0.25f * body.pose.wave(), height = 0.3f + 1.3f * body.pose.wind;
  body.chest.tube({{0.3, -0.8, 1.9}, {0.5, -1.6, 1.1f + height / 2 - flutter}, {0.7, -2.7, height + flutter}}, 0.22,
                  0.32, cloth);
}

void collar(const Skeleton& body, const Material& material, float thickness) {
  body.chest.ring({0, 0.05, 1.82}, 0.78, thickness, material);
}

void pauldrons(const Skeleton& body, const Material& plate, const Material& rim, float size) {
  for (const Limb& arm : body.arms) {
    // The size follows the arm: a thickness of 0.07 and a size of 1.15 give 0.07 * 1.95 * 1.15,
    // about 0.157.
    const Model shoulder = arm.side.at(arm.root).roll(-32).scaled(body.physique.thickness * 1.95f * size);
    shoulder.dome({0.1, 0, 0}, 1, 0.9, plate);
    shoulder.ring({0.1, 0, 0}, 0.97, 0.15, rim);
  }
}

void breastplate(const Skeleton& body, const Material& plate, const Material& badge) {
  body.chest.lathe({}, {{1.08, 0.55}, {1.17, 1}, {1.1, 1.45}, {0.85, 1.85}}, plate);
  body.chest.slab({0, 1.14, 1.1}, starOutline(4, 0.42, 0.2), 0.16, badge);
}

void apron(const Skeleton& body, const Material& cloth) {
  body.chest.egg({0, 0.72, 1}, {0.66, 0.45, 0.75}, cloth);
  body.chest.at({0, 0.92, -0.15}).pitch(16).egg({}, {0.8, 0.38, 0.8}, cloth);
}

void sash(const Skeleton& body, const Material& strap) {
  body.chest.up(1.15f).roll(35).scaled({1.15, 1, 1.5}).ring({}, 1, 0.11, strap);
}

void quiver(const Skeleton& body, Rgba fletching) {
  sash(body, kLeather);
  const Model tube = body.chest.toward({-0.3, -1.3, 0.3}, {0.9, -1.7, 2});
  tube.cone({}, 0.33, 0.42, 1.7, kLeather);
  tube.ring({0, 0, 1.65}, 0.4, 0.09, kGold);
  // The arrows start at the mouth, 1.7 along the tube, since the part inside would be hidden.
  for (const Model& arrow : tube.around(3)) arrow.limb({0, 0.18, 1.7}, {0, 0.3, 2.35}, 0.08, 0.18, soft(fletching));
}

}  // namespace stockade::art::wear
