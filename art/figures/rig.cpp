/*
 * Turns a pose into places in space, then hangs clothes and a face on them. skeletonOf comes
 * first: it nests trunk and neck in the ground's space and finds the joints of arms and legs, with
 * x outward, y forward and z up. dress and humanHead only read the finished skeleton, so a figure
 * may put another head on the same body. Offsets are shares of the physique, which lets one pose
 * fit small and large bodies.
 */
#include "figures/rig.h"

#include "buildings/grade.h"

namespace stockade::art {
namespace {

// The map looks down on its figures, so they hold their chins up to be seen under their hats.
constexpr float kChinUp = 11;

// The elbow is the middle of the arm pushed out, back and down by the slack. The default reach is
// 0.93 long and leaves 0.22 arm lengths of slack; from 1.15 on there is none and the arm is
// straight. Twist shifts the shoulder and the hand with it, but does not turn the reach.
Limb armOf(const Model& side, const Physique& physique, const Hand& hand, float twist) {
  const Vec3 shoulder{physique.shoulders * cosDeg(twist), physique.shoulders * sinDeg(twist), physique.torso * 0.8f};
  const Vec3 reach = hand.reach * physique.arm;
  const float slack = std::max(1.15f - hand.reach.length(), 0.f) * physique.arm;
  return {side, shoulder, shoulder + reach * 0.5f + Vec3(0.4, -0.45, -0.25) * slack, shoulder + reach};
}

// The foot is measured from the ground, so a leaning or crouching trunk leaves it planted. The hip
// must repeat the lunge and crouch that skeletonOf gives the trunk, or the legs part from the
// body. Slack pushes the knee forward: the default body at rest has 0.243 - 0.198 = 0.045.
Limb legOf(const Model& side, const Physique& physique, const Pose& pose, Vec3 foot) {
  const Vec3 hip = Vec3(physique.girth * 0.5f, 0, 0) + Vec3(0, pose.lunge, 1 - pose.crouch) * physique.legs;
  const Vec3 ankle = Vec3(physique.girth * 0.55f, 0, physique.thickness * 1.2f) + foot * physique.legs;
  const float slack = std::max(physique.legs * 0.9f - (hip - ankle).length(), 0.f);
  return {side, hip, (hip + ankle) * 0.5f + Vec3(0, slack, 0), ankle};
}

// The side already leans with the trunk, so the angles add up: without sway, a lean of 10 and a
// tip of 10 put a blade 20 degrees ahead of upright.
Model gripOf(const Limb& arm, const Hand& hand) { return arm.side.at(arm.end).pitch(-hand.tip).roll(-hand.splay); }

void mouth(const Model& head, Mood mood) {
  const Model lips = onHead(head, 0, -31);
  if (mood == Mood::Calm) {
    lips.tube({{-0.2, -0.02, 0.06}, {0, 0.01, -0.02}, {0.2, -0.02, 0.06}}, 0.035, 0.035, flat(0x8a3324));
  } else if (mood == Mood::Asleep) {
    lips.egg({}, {0.08, 0.04, 0.09}, flat(0x8a3324));
  } else {
    // The negative z turns the dome over, flat side up, into a grin. Teeth at a small z thus sit
    // at the top and the tongue below. Fierce shares the deeper grin with Beaming, and only the
    // eyes and brows tell them apart.
    const Model open = lips.at({0, 0, 0.08}).scaled({1, 0.25, mood == Mood::Glad ? -1 : -1.25});
    open.dome({}, 0.26, 0.26, flat(0x7c1f22));
    open.egg({0, 0.14, 0.035}, {0.19, 0.14, 0.045}, flat(0xffffff));
    open.egg({0, 0.1, 0.18}, {0.12, 0.13, 0.06}, flat(0xf2707a));
  }
}

}  // namespace

Skeleton skeletonOf(const Model& m, const Physique& physique, const Pose& pose) {
  const Model ground = m.up(pose.jump * physique.legs);
  const Model trunk = ground.at(Vec3(0, pose.lunge, 1 - pose.crouch) * physique.legs).pitch(-pose.lean).roll(pose.sway);
  const Model neck = trunk.up(physique.torso).turn(pose.twist * 0.15f - pose.look).pitch(kChinUp - pose.nod);
  // The off arm lives in a mirrored space where y is still forward, so its twist is negated to
  // take that shoulder back as the main one comes forward.
  const std::array arms{armOf(trunk, physique, pose.main, pose.twist),
                        armOf(trunk.bothSides()[1], physique, pose.off, -pose.twist)};
  return {.physique = physique,
          .pose = pose,
          .trunk = trunk,
          .chest = trunk.turn(pose.twist).scaled({physique.girth, physique.girth * 0.88f, physique.torso / 2}),
          .head = neck.scaled(physique.head).at({0, 0.12, 0.76}).scaled({1.05, 1, 0.96}),
          .main = gripOf(arms[0], pose.main),
          .off = gripOf(arms[1], pose.off),
          .arms = arms,
          .legs = {legOf(ground, physique, pose, pose.mainFoot),
                   legOf(ground.bothSides()[1], physique, pose, pose.offFoot)}};
}

void dress(const Skeleton& body, const Outfit& outfit) {
  const float r = body.physique.thickness;
  for (const Limb& leg : body.legs) {
    leg.side.limb(leg.root, leg.joint, r * 1.3f, r * 1.1f, outfit.trousers);
    leg.side.limb(leg.joint, leg.end, r * 1.12f, r * 1.05f, outfit.boots);
    // The toes point down when the foot trails, and up when it leads.
    const Model foot = leg.side.at(leg.end).pitch(45 * (leg.end.y - leg.root.y) / body.physique.legs);
    foot.egg(Vec3(0, 0.55, -0.3) * r, Vec3(1.25, 1.85, 0.95) * r, outfit.boots);
  }
  for (const Limb& arm : body.arms) {
    arm.side.limb(arm.root, arm.joint, r * 1.3f, r * 1.05f, outfit.sleeves.value_or(outfit.shirt));
    // Without gloves the forearm is bare, as sleeves cover only the upper arm.
    arm.side.limb(arm.joint, arm.end, r * 0.95f, r * 0.95f, outfit.gloves.value_or(outfit.skin));
    arm.side.ball(arm.end, r * 1.25f, outfit.gloves.value_or(outfit.skin));
  }

  // Turns a share of the legs into chest units of half a torso: 0.3 of the default legs gives
  // 0.45. The cap keeps the hem 0.08 of a leg above the ground, however deep the crouch.
  const float drop = std::min(outfit.skirt, 0.92f - body.pose.crouch) * 2 * body.physique.legs / body.physique.torso;
  const float flare = 1.02f + 0.5f * outfit.skirt;
  body.chest.lathe({}, {{flare, -drop}, {1.02, 0.25}, {1.05, 0.8}, {1.02, 1.3}, {0.85, 1.75}, {0.4, 2.05}},
                   outfit.shirt);
  body.chest.ring({0, 0, 0.06f - drop}, flare - 0.05f, 0.11, outfit.hem);
  body.chest.cylinder({0, 0, 0.25}, 1.1, 0.32, outfit.belt);
  body.chest.block({0, 1.08, 0.41}, {0.45, 0.2, 0.42}, kGold, 0.06f);
}

Model onHead(const Model& head, float across, float up) { return head.turn(-across).pitch(up).at({0, 0.98, 0}); }

void eyes(const Model& head, const Face& face, Mood mood) {
  const float frown = mood == Mood::Fierce ? 26 : mood == Mood::Beaming || mood == Mood::Asleep ? -8 : face.frown;
  for (const int side : {1, -1}) {
    const Model half = head.scaled({side, 1, 1});
    const Model eye = onHead(half, 25, 0);
    if (mood == Mood::Beaming || mood == Mood::Asleep) {
      const float arch = mood == Mood::Beaming ? 0.1f : -0.08f;
      eye.tube({{-0.17, 0, -0.03}, {0, 0.03, arch - 0.03f}, {0.17, 0, -0.03}}, 0.05, 0.05, flat(kInk));
    } else {
      // Each layer reaches further out than the one before, 0.04, 0.06, 0.08, 0.095 and 0.11, or
      // it would be buried.
      eye.egg({0, -0.02, 0.018}, {0.225, 0.06, 0.275}, flat(kInk));
      eye.egg({0, 0, -0.01}, {0.21, 0.06, 0.25}, flat(0xffffff));
      eye.egg({-0.03, 0.03, -0.01}, {0.155, 0.05, 0.205}, flat(face.iris));
      eye.egg({-0.03, 0.05, 0.01}, {0.11, 0.045, 0.15}, flat(kInk));
      // The factor undoes the mirroring, so both glints lie to the same side of their irises, as
      // from one light.
      eye.egg({-0.03f - 0.05f * side, 0.085, 0.09}, {0.05, 0.025, 0.06}, flat(0xffffff));
      if (face.lashes) eye.limb({0.14, 0, 0.17}, {0.3, -0.02, 0.24}, 0.04, 0.015, flat(kInk));
    }
    const float weight = face.lashes ? 0.04f : 0.068f;
    onHead(half, 25, frown > 12 ? 18 : 23)
        .roll(frown)
        .limb({-0.15, 0.03, 0}, {0.17, 0.02, -0.02}, weight, weight * 0.7f, Material(face.brows).unlined());
  }
}

void humanHead(const Skeleton& body, const Face& face) {
  const Model& head = body.head;
  head.ball({}, 1, soft(face.skin));
  onHead(head, 0, -14).egg({}, Vec3(1.1, 1, 0.85) * face.nose, Material(face.skin.mix(0xf07a5a, 0.25f)).unlined());
  for (const Model& side : head.bothSides()) {
    side.egg({0.98, 0, -0.14}, {0.15, 0.15, 0.22}, face.skin);
    onHead(side, 42, -21).egg({}, {0.17, 0.03, 0.11}, soft(face.skin.mix(0xff6a6a, 0.35f)).unlined());
  }
  eyes(head, face, body.pose.mood);
  mouth(head, body.pose.mood);
}

}  // namespace stockade::art
