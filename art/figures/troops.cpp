/*
 * Sculpts six kinds of troops, whose gear grows richer with rank. A sculptor takes its key poses,
 * lets poseFor derive the pose for the cue, and builds a skeleton from it; clothes, head, headgear
 * and weapons are then fixed to places on that skeleton, so they follow the body through an
 * action. Rank counts from 0 and picks colours, sizes and extra pieces. Anything that must move in
 * time with the body, such as a drawn bow, a flame or a tail, reads the same pose.
 */
#include "figures/troops.h"

#include "buildings/grade.h"
#include "figures/gear.h"
#include "figures/wardrobe.h"

namespace stockade::art {
namespace {

constexpr Material kBright = metal(0xdce8f4);
constexpr Material kBlade = polished(0xe4f0fc);
constexpr Rgba kBone = 0xfff0cf;

// The colour arrays in the sculptors are indexed by rank without a check and have one entry for
// each name listed here, four or three. A further name needs a further colour there.
const Recipe kTroops([](Catalog& catalog) {
  addFigures(catalog, {{swordhand, {"soldier_1_2", "soldier_3_4", "soldier_5", "soldier_6"}, 360},
                       {fletcher, {"archer_1_2", "archer_3_4", "archer_5", "archer_6"}, 360},
                       {cutpurse, {"thief_1_2", "thief_3_4", "thief_5"}, 310},
                       {bruiser, {"butcher_1_2", "butcher_3_4", "butcher_5", "butcher_6"}, 480},
                       {emberwright, {"mage_1_2", "mage_3_4", "mage_5"}, 400},
                       {mender, {"holygirl_1", "holygirl_2", "holygirl_3"}, 360}});
});

// Stands in for humanHead on the shared body. Mood reaches only the eyes, since the mouth is drawn
// here once and for all, with one corner higher than the other.
void raccoonHead(const Skeleton& body, Rgba fur) {
  const Model& head = body.head;
  head.ball({}, 1, soft(fur));
  for (const Model& side : head.bothSides()) {
    // The patch is sunk by 0.2 so that it stands just 0.01 out of the fur: 0.98 - 0.2 + 0.23 =
    // 1.01.
    onHead(side, 29, -1).roll(-12).egg({0, -0.2, 0}, {0.6, 0.23, 0.42}, 0x35303f);
    side.limb({0.6, 0.35, -0.42}, {1.22, 0.15, -0.5}, 0.36, 0.05, soft(0xffffff));
    const Model ear = side.toward({0.6, -0.05, 0.6}, {1, -0.05, 1.4});
    ear.limb({}, {0, 0, 0.8}, 0.4, 0.1, fur.darker(0.25f));
    side.egg({0.8, 0.18, 1}, {0.15, 0.1, 0.24}, soft(0xffd9d0));
  }
  head.limb({0, 0.65, -0.4}, {0, 1.05, -0.36}, 0.38, 0.22, soft(0xffffff));
  head.ball({0, 1.25, -0.28}, 0.14, glossy(kInk));
  head.tube({{-0.2, 1.13, -0.5}, {0.1, 1.16, -0.53}, {0.33, 0.93, -0.42}}, 0.03, 0.03, flat(kInk));
  // The larger head lifts the eyes clear of the dark patches, which would otherwise swallow part
  // of them.
  eyes(head.scaled(1.03f), {.brows = 0xffffff, .iris = 0xf0a81e, .frown = 16}, body.pose.mood);
}

}  // namespace

// A lad in blue who earns a kettle hat, then a plumed helm, then gold.
Model swordhand(const Model& m, int rank, const Cue& cue) {
  constexpr Rgba kHair = 0xd9682a;
  const Material& armour = rank == 3 ? kGold : kBright;
  const Skeleton body = skeletonOf(m.scaled(1.03f + 0.02f * rank), {}, poseFor(cue, slashing(rank < 2 ? 5 : 3)));
  dress(body, {.shirt = rank < 2 ? 0x3a8cf0 : 0x2a62d8,
               .sleeves = rank == 0 ? Material(kCanvas) : kSteel,
               .trousers = 0xe8d8b4,
               .hem = rank < 2 ? Material(kCanvas) : kGold});
  humanHead(body, {.brows = kHair.darker(0.3f), .iris = 0x2f7fd0, .frown = 8});
  if (rank == 0) {
    wear::spikyHair(body.head, kHair);
    wear::headband(body, 0x2a62d8);
  } else {
    wear::hair(body.head, kHair);
  }
  if (rank == 1) wear::brimmedHat(body.head, kBright, kBlue, 1.38);
  if (rank >= 2) {
    // The helmet hands back the place where the plume is fixed, so it has to be made first. The
    // plume takes the pose as well.
    wear::plume(wear::helmet(body.head, armour, rank == 3 ? kBright : kGold), rank == 3 ? kRed : kBlue, body.pose);
    wear::cheekGuards(body.head, armour);
    wear::pauldrons(body, armour, kGold);
  }
  if (rank == 3) wear::cape(body, kRed);

  gear::sword(body.main, 0.46f + 0.04f * rank, rank == 3 ? polished(0xa8eaff) : kBlade, rank ? kGold : kCopper);
  gear::trail(body, 0.85);
  // The round shield grows from 0.15 to 0.18 before the kite shield takes over at rank 2.
  if (rank < 2) {
    gear::roundShield(body.off, 0.15f + 0.03f * rank, rank ? Material(kBlue) : planks(kWood, 0.1f), kSteel);
  } else {
    gear::kiteShield(body.off, 0.22, rank == 3 ? kRed : kBlue, armour);
  }
  return body.head;
}

// The off hand holds the bow, because shooting poses the arms that way round.
Model fletcher(const Model& m, int rank, const Cue& cue) {
  constexpr Rgba kHair = 0x6b3420;
  const Rgba coat = std::array<Rgba, 4>{0xf5b82e, 0xf58a24, 0xd8384a, 0xfdf6e6}[rank];
  const Rgba cap = std::array<Rgba, 4>{0x1f8f62, 0x1a7f86, 0x1c6a58, 0x159a70}[rank];
  const Skeleton body =
      skeletonOf(m.scaled(1 + 0.02f * rank), {.legs = 0.3f, .girth = 0.16f, .shoulders = 0.18f, .thickness = 0.052f},
                 poseFor(cue, shooting(4)));
  dress(body, {.shirt = coat,
               .sleeves = cap,
               .trousers = cap.darker(0.3f),
               .boots = kLeather,
               .hem = rank < 2 ? Material(cap) : kGold,
               .skirt = 0.4f});
  humanHead(body, {.iris = 0x2c9a58, .nose = 0.09f, .lashes = true});
  wear::braids(body, kHair, coat);
  wear::featherCap(body.head, cap, rank == 0 ? kRed : rank == 3 ? 0xffd23c : 0xffffff);
  wear::quiver(body, kRed);
  // The cape starts at 0.6 for rank 1 and reaches 1 at rank 3.
  if (rank >= 1) wear::cape(body, cap, 0.4f + 0.2f * rank);
  if (rank >= 2) wear::pauldrons(body, rank == 3 ? kGold : kBright, kGold, 0.9);
  const Material wood = rank == 3 ? kGold : rank == 2 ? kBright : Material(0xb5702f);
  // The charge comes from the pose that also placed the arms, which keeps the string in step with
  // the drawing hand.
  gear::bow(body.off, 0.36f + 0.025f * rank, wood, rank ? kGold : Material(kBone), body.pose.charge);
  return body.head;
}

// A raccoon, born with the mask. His sack grows with his rank.
Model cutpurse(const Model& m, int rank, const Cue& cue) {
  constexpr Rgba kFur = 0xa8a4b0, kDarkFur = 0x45404f;
  const Rgba coat = std::array<Rgba, 3>{0x9a55e0, 0xe04a8a, 0x3a3070}[rank];
  // The key poses must be changed before poseFor derives the picture from them.
  Moves moves = thrusting(6);
  moves.ready.lean = 10;
  moves.ready.nod = -8;
  moves.ready.main.tip = 10;

  // The off hand keeps one place in all three key poses. The sack is fixed to the trunk and not to
  // the hand, so a hand that swung with the thrust would seem to let go of it.
  moves.ready.off = moves.windUp.off = moves.strike.off = {{0.3, 0.3, 0.1}};
  moves.stride = 1.05f;
  const Skeleton body = skeletonOf(m,
                                   {.legs = 0.21f,
                                    .torso = 0.3f,
                                    .girth = 0.16f,
                                    .shoulders = 0.17f,
                                    .arm = 0.25f,
                                    .thickness = 0.05f,
                                    .head = 0.25f},
                                   poseFor(cue, moves));
  // dress paints bare forearms and hands in the skin colour, so dark fur here gives him dark paws.
  dress(body,
        {.skin = kDarkFur, .shirt = coat, .trousers = kFur, .boots = kDarkFur, .hem = rank ? kGold : Material(coat)});
  raccoonHead(body, kFur);
  wear::scarf(body, rank == 2 ? kRed : 0xffd23c);
  if (rank == 1) wear::kerchief(body.head, coat);
  if (rank == 2) wear::crown(body.head.roll(-8).scaled({0.7, 0.7, 1}).up(0.15f), kGold, kRed);

  // The tail swings between 12 and 48 degrees, once in a cycle.
  const Model tail = body.trunk.at({0, -0.12, 0}).turn(30 + 18 * body.pose.wave());
  for (int i = 0; i < 6; ++i) {
    // The square lifts the tail in a curve, from -0.05 at the root to 0.05 at the tip. The sine
    // swells it from 0.06 to about 0.105 at the fourth ball and thins it to 0.075 at the last. Odd
    // balls are dark, so the tip is too.
    tail.ball({0, -0.08 * i, 0.004 * i * i - 0.05}, 0.06f + 0.045f * sinDeg(32 * i), i % 2 ? kDarkFur : kFur);
  }
  const Model sack = body.trunk.at({0.04, -0.35, 0.42}).pitch(20).roll(-15).scaled(0.19f + 0.02f * rank);
  sack.lathe({}, {{0, -1}, {0.7, -0.85}, {1.05, -0.2}, {0.85, 0.5}, {0.35, 0.95}, {0.6, 1.3}}, 0xdcb877);
  sack.ring({0, 0, 0.95}, 0.38, 0.1, kRed);
  // Three to five coins stand in a circle at the open neck, a little above its rim at 1.3.
  for (const Model& coin : sack.around(3 + rank)) coin.ball({0, 0.28, 1.35}, 0.25, kGold);
  gear::sword(body.main.scaled(0.8f), 0.3f + 0.04f * rank, rank == 2 ? polished(0xffd23c) : kBlade, kCopper);
  return body.head;
}

// His torso is nearly twice the default length while the head is hardly larger, which makes him
// look massive. A shorter stride than the default 0.75 makes him heavy on his feet.
Model bruiser(const Model& m, int rank, const Cue& cue) {
  constexpr Rgba kHair = 0x35262a;
  const Rgba cloth = std::array<Rgba, 4>{0xe8483a, 0xe8483a, 0x8a3fc8, 0x30345a}[rank];
  const Material armour = rank == 3 ? kGold : rank == 2 ? kBright : kIron;
  Moves moves = slashing(5);
  moves.ready.off = {{0.45, 0.2, -0.8}};
  moves.stride = 0.65f;
  const Skeleton body = skeletonOf(m.scaled(1.05f + 0.02f * rank),
                                   {.legs = 0.34f,
                                    .torso = 0.66f,
                                    .girth = 0.37f,
                                    .shoulders = 0.41f,
                                    .arm = 0.48f,
                                    .thickness = 0.112f,
                                    .head = 0.28f},
                                   poseFor(cue, moves));
  // Sleeves in the skin colour leave the whole arm bare, since the forearms are already skin
  // without gloves.
  dress(body, {.skin = kTanSkin,
               .shirt = rank < 2 ? bands(cloth, kCanvas, 0.3f) : Material(cloth),
               .sleeves = kTanSkin,
               .trousers = 0x46507a,
               .belt = kDarkLeather,
               .hem = 0x46507a,
               .skirt = 0.15f});
  humanHead(body, {.skin = kTanSkin, .brows = kHair, .nose = 0.2f, .frown = 14});
  wear::moustache(body.head, kHair, 1.45);
  for (const Limb& arm : body.arms) {
    // The cuff covers the forearm from 30 to 65 percent of the way to the hand. Its radius of
    // 0.135 has to exceed the forearm's 0.106 to show.
    arm.side.rod(arm.joint * 0.7f + arm.end * 0.3f, arm.joint * 0.35f + arm.end * 0.65f, 0.135, 0.135,
                 rank ? armour : Material(kLeather));
  }
  // The tied-up hair stands on the crown of the head, where the helmets of the later ranks go.
  if (rank == 0) {
    body.head.ring({0, -0.15, 1}, 0.2, 0.09, kRed);
    body.head.limb({0, -0.17, 1.2}, {0, -0.45, 1.5}, 0.27, 0.08, kHair);
  } else {
    wear::helmet(body.head, armour, rank == 1 ? kCopper : kGold);
    wear::sash(body, kDarkLeather);
  }
  if (rank >= 2) {
    // The horns measure 0.8 at rank 2 and 1.05 at rank 3.
    wear::horns(body.head, soft(kBone), 0.3f + 0.25f * rank);
    wear::pauldrons(body, armour, rank == 3 ? kBright : kGold);
  }
  if (rank == 3) wear::breastplate(body, kGold, glowing(kRed));
  gear::cleaver(body.main.scaled(1 + 0.06f * rank), kBlade, armour);
  gear::trail(body, 1.25);
  return body.head;
}

// The staff is in the off hand because casting throws with the main one, where the flame grows.
Model emberwright(const Model& m, int rank, const Cue& cue) {
  const Rgba robe = std::array<Rgba, 3>{0xf0642a, 0xcf2a3c, 0x4a2c92}[rank];
  const Material trim = rank ? kGold : Material(0xffd86a);
  constexpr Rgba kFire = 0xff8a1c;
  const Skeleton body =
      skeletonOf(m.scaled(1 + 0.03f * rank), {.girth = 0.175f, .head = 0.255f}, poseFor(cue, casting(6)));
  dress(body, {.shirt = robe, .belt = kDarkLeather, .hem = trim, .skirt = 0.72f});
  humanHead(body, {.brows = 0xffffff, .iris = 0xd8741c, .nose = 0.18f, .frown = 10});
  wear::tonsure(body.head.up(-0.25f), 0xf4f0ea);
  // The beard lengthens from 0.3 to 0.8 over the ranks.
  wear::beard(body.head, 0xf4f0ea, 0.3f + 0.25f * rank);
  wear::pointedHat(body, robe, trim, 1.7f + 0.15f * rank);
  if (rank >= 1) wear::cape(body, rank == 2 ? kFire : robe.darker(0.3f));
  if (rank == 2) wear::pauldrons(body, kGold, kGold);

  // staff returns the place at its upper end, so the cone and the light follow if its length
  // changes.
  const Model top = gear::staff(body.off, 0.5, rank == 2 ? kGold : Material(kDarkWood));
  top.cone({}, 0.03, 0.09, 0.08, rank ? kGold : kIron);
  gear::light(top.up(0.12f), 0.065f + 0.012f * rank, 0xff5a2a);
  // The flame's size starts at 0.03 and not at 0, so without this test a small one would burn in
  // the idle hand. At full charge it is 0.14 and has risen from 0.09 to 0.17 above the hand.
  if (body.pose.charge > 0)
    gear::flame(body.main.up(0.09f + 0.08f * body.pose.charge), 0.03f + 0.11f * body.pose.charge, kFire,
                body.pose.time);
  return body.head;
}

// She rides a cloud, and pours light from her hand.
Model mender(const Model& m, int rank, const Cue& cue) {
  constexpr Rgba kLight = 0x8dffb8;
  const Rgba trim = std::array<Rgba, 3>{0x3cc9a0, 0x4aa8f0, 0xffc22e}[rank];
  // A copy of the pose is edited after poseFor, unlike the key poses of the other troops, because
  // steps, crouch and lunge have to go from whatever action was derived. She stands still while
  // the cloud carries her.
  Pose pose = poseFor(cue, casting(4));
  pose.mainFoot = pose.offFoot = {};
  pose.crouch = pose.lunge = 0;
  // Only travel loses its twist, which would look like walking; a spell still turns the shoulders.
  if (cue.action == Action::Move) pose.twist = 0;
  // The cloud bobs between -0.135 and -0.065 in its own scaled units. The skeleton is built on it
  // and not on m, so she rises and sinks along with it.
  const Model cloud = m.scaled(1.1f + 0.03f * rank).up(0.035f * pose.wave() - 0.1f);
  cloud.egg({0, 0, -0.04}, {0.32, 0.36, 0.12}, soft(0xffffff));
  int puff = 0;
  for (const Model& side : cloud.around(7)) {
    // Each puff lags 0.4 of a cycle behind the one before, so they swell in turn, between 0.107
    // and 0.143, and not all at once.
    side.ball({0, 0.29, -0.03}, 0.125f + 0.018f * pose.wave(puff++ * 0.4f), soft(0xf4faff));
  }
  cloud.tube({{0, -0.3, -0.04}, {0, -0.52, -0.03}, {0, -0.68, 0.06f + 0.04f * pose.wave()}}, 0.11, 0.02,
             soft(0xf4faff));

  const Skeleton body =
      skeletonOf(cloud, {.legs = 0.3f, .girth = 0.155f, .shoulders = 0.17f, .thickness = 0.05f, .head = 0.26f}, pose);
  dress(body,
        {.skin = kBrownSkin, .shirt = soft(0xfffdf6), .sleeves = trim, .belt = trim, .hem = trim, .skirt = 0.85f});
  humanHead(body, {.skin = kBrownSkin.lighter(0.12f), .brows = 0x3a2a4a, .nose = 0.09f, .frown = -8, .lashes = true});
  wear::longHair(body.head, 0x45305c);
  int petal = 0;
  // The number of petals must be even for the two colours to alternate all the way round.
  for (const Model& side : body.head.pitch(22).around(10))
    side.ball({0, 0.9, 0.62}, 0.17, soft(petal++ % 2 ? trim : 0xffb3d0));
  for (const Model& side : body.trunk.at({0, -0.14, 0.26}).bothSides()) {
    // The wing turns about its root on the back before it is moved outward, so it beats like a
    // hinge, between 8 and 48 degrees back. Both sides are mirrored and beat together.
    wear::wing(side.turn(-28 - 20 * pose.wave()).at({0.08, 0, 0}).scaled(0.4f + 0.07f * rank),
               soft(trim.lighter(0.72f)));
  }
  if (rank == 2) body.head.pitch(15).ring({0, 0, 1.45}, 0.65, 0.08, glowing(0xffe066));

  const Model top = gear::staff(body.off, 0.45, rank ? kGold : Material(kWood)).up(0.12f);
  // A ring lies flat by default, so the pitch stands it upright around the light.
  top.pitch(90).ring({}, 0.12, 0.022, rank ? kGold : Material(kWood));
  gear::light(top, 0.065, kLight);
  // The light waits for nearly half the charge and then appears at a radius of 0.054, growing to
  // 0.12.
  if (pose.charge > 0.45f) gear::light(body.main.up(0.15f), 0.12f * pose.charge, kLight);
  return body.head;
}

}  // namespace stockade::art
