/*
 * Builds three creatures out of simple solids, each in three looks chosen by rank, and hands them
 * to addFigures. A sculpting function is called anew for each picture and keeps nothing between
 * calls, so motion comes only from the cue, through the Pose made from it. The duck and the stone
 * fighter turn that pose into a Skeleton and hang their solids on its joints; the drake has no
 * skeleton and moves one body handle, from which neck, tail and wings are placed. Colours are
 * looked up in arrays of three, so rank must stay between 0 and 2.
 */
#include "figures/beasts.h"

#include "buildings/grade.h"
#include "figures/gear.h"
#include "figures/wardrobe.h"

namespace stockade::art {
namespace {

constexpr Rgba kBill = 0xff8a1e;

const Recipe kBeasts([](Catalog& catalog) {
  // A name's place in its list is its rank, so reordering the names swaps the looks. The last
  // number is the side of the frame, larger for the stone fighter.
  addFigures(catalog, {{powderDuck, {"bombduck_1_2", "bombduck_3_4", "bombduck_5"}, 400},
                       {drake, {"dragen_1", "dragen_2", "dragen_3"}, 400},
                       {stonefist, {"boxer_1", "boxer_2", "boxer_3"}, 540}});
});

// It swells and reddens with `heat`, from 0 to 1.
void keg(const Model& m, int rank, float heat, float time) {
  const Rgba staves = std::array<Rgba, 3>{0xb5702f, 0xd8382e, 0x3c3850}[rank];
  // Rank and heat both act through this one scale, so staves, hoops and fuse swell together. At
  // rank 0 it grows from 0.17 to about 0.23 as heat goes from 0 to 1.
  const Model barrel = m.scaled((0.17f + 0.012f * rank) * (1 + 0.35f * heat));
  barrel.lathe({}, {{0.78, -1.1}, {0.97, -0.5}, {1, 0}, {0.97, 0.5}, {0.78, 1.1}},
               planks(staves.mix(0xff5a2a, heat * 0.7f), 0.5f));
  for (const float z : {-0.65f, 0.65f}) barrel.ring({0, 0, z}, 0.92, 0.11, rank == 2 ? kGold : kIron);
  // The fuse burns down: its tip sinks from 1.9 to 1.4, the height of its own bend, while the
  // flame at the tip nearly doubles, from 0.26 to 0.51.
  const Vec3 spark{0, -0.35, 1.9f - 0.5f * heat};
  barrel.tube({{0, 0, 1}, {0, 0, 1.4}, spark}, 0.1, 0.08, kCanvas);
  gear::flame(barrel.at(spark), 0.26f + 0.25f * heat, 0xffb01e, time);
}

// A wing of skin between three fingers; it spreads towards x.
void batWing(const Model& shoulder, float fold, const Material& bone, const Material& skin) {
  const Vec3 wrist{0.48, 0.16, 0.05};
  shoulder.limb({}, wrist, 0.075, 0.05, bone);
  shoulder.rod(wrist, wrist + Vec3(0.02, 0.16, 0.03), 0.04, 0, kCanvas);
  // The first three tips end the fingers; the fourth lies near the body and only holds the hem.
  // Fold bends the outermost tip in full, the next by 0.7 and the third by 0.2, so the wing curls
  // towards its end.
  const std::array<Vec3, 4> tips{Vec3(1.2, 0, fold), Vec3(0.98, -0.42, fold * 0.7f), Vec3(0.55, -0.55, fold * 0.2f),
                                 Vec3(-0.05, -0.35, -0.05)};
  const auto panel = [&](Vec3 a, Vec3 b) {
    const Vec3 thickness{0, 0, 0.015};
    // Two copies of the triangle, 0.015 apart, give the skin a thickness.
    shoulder.skin({{wrist, a, b}, {wrist + thickness, a + thickness, b + thickness}}, Skin::Faceted, skin);
  };
  for (size_t i = 0; i + 1 < tips.size(); ++i) {
    // The weights 0.4, 0.4 and 0.2 add up to 1, so this is a point between two tips drawn a fifth
    // of the way to the wrist. For the first pair, x is 0.968 where the plain midpoint has 1.09,
    // and the hem curves in between the fingers.
    const Vec3 scallop = (tips[i] + tips[i + 1]) * 0.4f + wrist * 0.2f;
    panel(tips[i], scallop);
    panel(scallop, tips[i + 1]);
    // The leading finger, i = 0, is the thickest because it carries the front edge.
    shoulder.limb(wrist, tips[i], i ? 0.028 : 0.048, 0.016, bone);
  }
  // Closes the gap between the last tip and the shoulder, which is the origin of this handle.
  panel(tips.back(), {});
}

void drakeHead(const Model& head, Rgba hide, Rgba belly, const Material& horn, float gape, Mood mood) {
  head.ball({}, 1, hide);
  eyes(head.pitch(16), {.brows = hide.darker(0.45f), .iris = 0xffc21e, .frown = 18}, mood);
  head.egg({0, 0.95, -0.3}, {0.68, 0.8, 0.38}, hide);
  // Both parts of the lower jaw hang on this hinge and so open together: 6 degrees when shut, 40
  // at a gape of 1.
  const Model jaw = head.at({0, 0.2, -0.5}).pitch(-6 - 34 * gape);
  jaw.egg({0, 0.62, -0.08}, {0.58, 0.78, 0.24}, soft(belly));
  jaw.egg({0, 0.62, 0.06}, {0.46, 0.62, 0.14}, flat(0x9a2222));
  for (const Model& side : head.bothSides()) {
    side.ball({0.25, 1.45, -0.06}, 0.09, flat(hide.darker(0.7f)));
    side.rod({0.42, 1.35, -0.48}, {0.42, 1.38, -0.78}, 0.1, 0, soft(0xffffff));
    side.tube({{0.45, -0.2, 0.7}, {0.65, -0.55, 1.25}, {0.62, -1.15, 1.55}}, 0.27, 0.03, horn);
    side.limb({0.85, -0.2, 0}, {1.4, -0.65, 0.2}, 0.25, 0.04, belly);
  }
}

}  // namespace

Model powderDuck(const Model& m, int rank, const Cue& cue) {
  constexpr Material kDown = soft(0xffd83a);
  Pose pose = poseFor(cue, slashing(5));
  // Runs from 0 in the first picture of an attack to 1 in the last: with 5 pictures, the third has
  // 0.5. It drives the keg and the wings, and stays 0 in other actions.
  const float heat = cue.action == Action::Attack ? (cue.picture - 1.f) / (cue.pictures - 1) : 0;
  // The waddle has to be enlarged before skeletonOf takes the pose.
  pose.sway *= 3;
  const Skeleton body =
      skeletonOf(m, {.legs = 0.17f, .torso = 0.25f, .girth = 0.19f, .thickness = 0.025f, .head = 0.21f}, pose);
  for (const Limb& leg : body.legs) {
    leg.side.limb(leg.root, leg.end, 0.03, 0.028, kBill);
    leg.side.at(leg.end).prism({0, 0, -0.03}, {{-0.02, -0.03}, {0.02, -0.03}, {0.09, 0.15}, {-0.07, 0.15}}, 0.04,
                               kBill);
  }
  body.trunk.egg({0, -0.03, 0.12}, {0.21, 0.27, 0.18}, kDown);
  body.trunk.limb({0, -0.2, 0.13}, {0, -0.37, 0.25}, 0.1, 0.025, kDown);
  // Taking the larger of the two lets a beaming duck spread its wings fully without adding to the
  // spread that heat gives.
  const float flap = 25 + 60 * std::max(heat, pose.mood == Mood::Beaming ? 1.f : 0.f) + 25 * pose.wind * pose.wave();
  for (const Model& side : body.trunk.bothSides()) {
    side.at({0.18, 0.02, 0.21}).roll(flap).egg({0, -0.03, -0.1}, {0.04, 0.12, 0.14}, 0xffc02a);
  }

  // Cap, goggles, helmet and beak are all placed from this shifted handle, as is whatever the
  // caller puts on the head.
  const Model head = body.head.at({0, 0.55, 0});
  head.ball({}, 1, kDown);
  eyes(head.pitch(8), {.brows = 0xb8741a, .frown = 12}, pose.mood);
  head.egg({0, 1.05, -0.28}, {0.55, 0.55, 0.16}, glossy(kBill));
  head.at({0, 0.6, -0.4})
      .pitch(pose.mood == Mood::Calm ? -4 : -28)
      .egg({0, 0.4, 0}, {0.44, 0.48, 0.12}, kBill.darker(0.15f));
  if (rank == 0) {
    for (const float lean : {-25, 5, 35})
      head.pitch(lean * 0.4f).limb({0, 0, 0.9}, {0, -lean / 70, 1.38}, 0.1, 0.14, kDown);
  } else if (rank == 1) {
    head.pitch(25).dome({0, 0, 0.25}, 1.04, 0.85, kLeather);
    wear::goggles(head.pitch(8));
  } else {
    wear::plume(wear::helmet(head.pitch(8), kSteel, kGold), kRed, pose, 0.7);
  }
  body.trunk.at({0, -0.1, 0.12}).pitch(90).scaled({1, 0.9, 1.5}).ring({}, 0.2, 0.02, kDarkLeather);
  // The keg is lifted by up to 0.08 with heat. Its radius grows by about 0.06 at rank 0, and
  // without the lift it would sink deeper into the back.
  keg(body.trunk.at({0, -0.25, 0.43f + 0.08f * heat}).pitch(22), rank, heat, pose.time);
  return head;
}

Model drake(const Model& m, int rank, const Cue& cue) {
  const Rgba hide = std::array<Rgba, 3>{0x25b5c4, 0xe8452e, 0x4c3f7c}[rank];
  const Rgba membrane = std::array<Rgba, 3>{0xffa23a, 0xffc84a, 0xff5a3a}[rank];
  constexpr Rgba kBelly = 0xffe2a0;
  const Material horn = rank == 2 ? kGold : soft(kCanvas);
  Pose pose = poseFor(cue, casting(5));
  const bool attacking = cue.action == Action::Attack;
  // Gives a portrait one fixed moment; it has to stand before the lines below that read the pose.
  if (cue.action == Action::Portrait) pose.time = 0.1f;
  // Signed: positive when the body leans into the blow, negative when it draws back, and 1 at a
  // lean of 20 degrees. Outside an attack it is 0, which rules out both the flame and the glow at
  // the end.
  const float thrust = attacking ? pose.lean / 20 : 0;
  const Model body = m.scaled(1 + 0.06f * rank).at({0, 0.1f * thrust, 0.15f - 0.05f * pose.wave()}).pitch(-8 * thrust);

  body.pitch(35).egg({}, {0.34, 0.5, 0.35}, hide);
  body.pitch(35).egg({0, 0.08, -0.09}, {0.28, 0.42, 0.3}, soft(kBelly));
  // Neck, head and collar all use this point, so they stay joined when a full thrust pushes it
  // 0.16 forward and 0.1 down.
  const Vec3 skull{0, 0.52f + 0.16f * thrust, 0.6f - 0.1f * thrust};
  body.limb({0, 0.22, 0.15}, skull, 0.22, 0.16, hide);
  // The wings show their breadth to the camera, wherever it is.
  const bool profile = cue.facing == 225;
  const float swish = 0.12f * pose.wave(0.25f);
  const Vec3 tailEnd{0.15f + swish, -1.1, -0.05};
  // The third point takes half the swish and the tip all of it, so the tail bends instead of
  // swinging stiffly. The fin below starts from the same tailEnd and stays attached.
  body.tube({{0, -0.25, -0.15}, {0, -0.6, -0.32}, {0.05f + swish / 2, -0.92, -0.26}, tailEnd}, 0.22, 0.04, hide);
  body.toward(tailEnd, tailEnd + Vec3(0, -1, 1)).lathe({}, {{0.03, -0.03}, {0.13, 0.06}, {0, 0.28}}, membrane, 4);
  for (const Vec3 root :
       {Vec3(0, 0.12, 0.36), Vec3(0, -0.1, 0.28), Vec3(0, -0.3, 0.12), Vec3(0, -0.52, -0.12), Vec3(0, -0.75, -0.2)}) {
    body.rod(root, root + Vec3(0, -0.1, 0.15) * (1 + 0.2f * rank), 0.08, 0, rank ? horn : Material(membrane));
  }
  for (const Model& side : body.bothSides()) {
    side.egg({0.26, -0.12, -0.24}, {0.14, 0.19, 0.18}, hide);
    side.limb({0.28, -0.14, -0.36}, {0.29, -0.02, -0.48}, 0.08, 0.09, hide);
    side.tube({{0.24, 0.28, 0.08}, {0.3, 0.42, -0.04}, {0.24, 0.55, 0}}, 0.085, 0.06, hide);
    for (const float x : {-0.04f, 0.04f}) side.rod({0.29f + x, 0.03, -0.5}, {0.29f + x, 0.14, -0.55}, 0.035, 0, horn);
    // In profile the wing beats widely, 55 about a rest of 18, with little pitch; otherwise it
    // beats 34 about 28 and is pitched by 74. The fold reads the wave at another offset than the
    // roll, so the tips do not move in step with the roots.
    batWing(side.at({0.2, 0.02, 0.26})
                .roll((profile ? 18 : 28) + (profile ? 55 : 34) * pose.wave(-0.06f))
                .pitch(profile ? 12 : 74),
            -0.28f * pose.wave(-0.2f), hide, soft(membrane));
  }

  // The scale comes last, so the skull's position is still measured in body units; from here on,
  // lengths are in radii of the head.
  const Model head = body.at(skull).turn(-pose.look).pitch(attacking ? 4 - 18 * thrust : 4).scaled(0.3f);
  // The absolute value opens the mouth both while drawing breath and while breathing out.
  drakeHead(head, hide, kBelly, horn, attacking ? std::abs(thrust) : pose.mood == Mood::Glad ? 0.4f : 0, pose.mood);
  if (rank >= 1) head.rod({0, 1.15, -0.05}, {0, 1.25, 0.5}, 0.17, 0, horn);
  if (rank == 2) body.toward({0, 0.3, 0.27}, skull).ring({}, 0.22, 0.05, kGold);
  // Breath needs a thrust above 0.5, a lean of more than 10 degrees; the glow below needs less
  // than -0.3, so the two never show together.
  if (thrust > 0.5f) gear::flame(head.at({0, 2, -0.7}).pitch(-100), 0.6f * thrust, 0xff7a1c, pose.time);
  if (thrust < -0.3f) head.halo({0, 1.3, -0.6}, 1.1, rgba(0xffb03a, 0.8f));
  return head;
}

// Mossy boulders at first; then slate with crystals; then basalt with fire in its joints.
Model stonefist(const Model& m, int rank, const Cue& cue) {
  const Rgba stone = std::array<Rgba, 3>{0xc4b8a4, 0x8f9fc0, 0x5c5468}[rank];
  const Rgba glow = std::array<Rgba, 3>{0xffd23c, 0x5ff0ff, 0xff7a24}[rank];
  const Material glove = rank == 2 ? kGold : Material(rank ? stone.lighter(0.35f) : 0xd8683e);
  Moves moves = thrusting(4);
  moves.ready = {.main = {{0.35, 0.55, -0.4}}, .off = {{0.1, 0.75, -0.15}}, .lean = 6};
  // Only the reach changes in these two, and the rest of the thrusting moves is kept, whereas
  // ready above is replaced whole. All of it must be settled before poseFor reads the moves.
  moves.strike.main.reach = {-0.45, 1.25, 0.35};
  moves.windUp.main.reach = {0.45, -0.4, 0.1};
  moves.stride = 0.6f;
  const Skeleton body = skeletonOf(m.scaled(1 + 0.04f * rank),
                                   {.legs = 0.45f,
                                    .torso = 0.9f,
                                    .girth = 0.46f,
                                    .shoulders = 0.58f,
                                    .arm = 0.66f,
                                    .thickness = 0.12f,
                                    .head = 0.27f},
                                   poseFor(cue, moves));
  const Material joint = rank ? glowing(glow) : Material(stone.darker(0.45f));
  body.chest.rock({0, 0, 0.25}, {0.78, 0.78, 0.5}, stone.darker(0.12f), 1);
  body.chest.rock({0, -0.05, 1.25}, {1.25, 1.1, 0.85}, stone, 2);
  body.chest.at({0, 1.02, 1.15}).slab({}, starOutline(4, 0.34, 0.18), 0.25, glowing(glow));
  for (const Limb& leg : body.legs) {
    leg.side.limb(leg.root, leg.end, 0.13, 0.12, stone.darker(0.3f));
    leg.side.rock(leg.joint, {0.19, 0.19, 0.17}, stone.darker(0.1f), 3);
    leg.side.rock(leg.end + Vec3(0.02, 0.06, -0.02), {0.22, 0.28, 0.14}, stone, 4);
  }
  for (const Limb& arm : body.arms) {
    arm.side.limb(arm.root, arm.joint, 0.12, 0.12, joint);
    arm.side.rock(arm.root + Vec3(0.03, 0, 0.05), {0.29, 0.29, 0.26}, stone.lighter(0.1f), 5);
    // The target lies as far beyond the hand as the elbow lies before it, so this handle points
    // along the forearm. Negative z leads back to the elbow, where the rock sits; the fist is
    // built around and beyond the hand.
    const Model forearm = arm.side.toward(arm.end, arm.end * 2 - arm.joint);
    forearm.rock({0, 0, -0.25}, {0.19, 0.19, 0.2}, stone, 6);
    forearm.block({0, 0, 0.03}, {0.44, 0.4, 0.38}, glove, 0.1f);
    for (const float x : {-0.14f, 0.f, 0.14f}) forearm.block({x, -0.1, 0.19}, {0.135, 0.2, 0.12}, glove, 0.04f);
    const Model shoulder = arm.side.at(arm.root + Vec3(0.03, 0, 0.2));
    if (rank == 0) shoulder.dome({}, 0.22, 0.13, speckled(0x6cc23c, 0.1f));
    // Rank 0 gets moss and no crystals, rank 1 two and rank 2 three. Each next one is turned by 70
    // degrees, leans 12 more and is shorter: 0.4, 0.33, 0.26.
    for (int i = 0; rank > 0 && i <= rank; ++i) {
      shoulder.turn(-70.f * i)
          .roll(-14 - 12.f * i)
          .lathe({0.04, 0, 0}, {{0.07, 0}, {0.1, 0.22 - 0.04 * i}, {0, 0.4 - 0.07 * i}}, glowing(glow), 5);
    }
  }

  const Model head = body.head.at({0, 0.55, -0.1});
  head.block({0, 0, 0.05}, {1.7, 1.7, 1.6}, stone.lighter(0.12f), 0.4f);
  head.block({0, 0.3, -0.6}, {1.9, 1.55, 0.65}, stone, 0.2f);
  head.block({0, 0.8, -0.25}, {1.1, 0.2, 0.14}, flat(kInk));
  for (const Model& side : head.bothSides()) {
    side.egg({0.38, 0.84, 0.15}, {0.28, 0.06, 0.24}, flat(kInk));
    // The glowing oval reaches to 0.95 and the dark one behind it only to 0.9, so it shows in
    // front; being narrower, it leaves a dark rim.
    side.egg({0.38, 0.88, 0.14}, {0.19, 0.07, 0.16}, flat(glow.lighter(0.3f)));
    side.at({0.42, 0.8, 0.48})
        .roll(body.pose.mood == Mood::Beaming ? -10 : 16)
        .block({}, {0.85, 0.45, 0.3}, stone.darker(0.15f), 0.08f);
  }
  if (rank == 0) {
    head.dome({0, -0.1, 0.78}, 0.72, 0.3, speckled(0x6cc23c, 0.4f));
    head.lathe({0.2, -0.1, 1}, {{0.1, 0}, {0.1, 0.3}}, kCanvas);
    // The cap starts at 1.28, just under the stem's top at 1.3, so no gap shows.
    head.dome({0.2, -0.1, 1.28}, 0.34, 0.26, kRed);
  }
  if (rank == 2) wear::crown(head.pitch(-12).scaled({0.8, 0.8, 1}).up(0.2f), kGold, glow);
  return head;
}

}  // namespace stockade::art
