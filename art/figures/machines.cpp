/*
 * Builds an airship with its pilot, a clockwork shark and a clan banner, and enters them in the
 * catalog. The two flyers use the same poses as people do, but read lean, lunge, wave and time as
 * movements of a hull; only the pilot has a skeleton. The rank picks colours and trimmings from
 * arrays, so it has to stay below their length. Each sculptor returns a scaled handle that tells a
 * portrait where to look and how much to show.
 */
#include "figures/machines.h"

#include "buildings/grade.h"
#include "figures/gear.h"
#include "figures/wardrobe.h"

namespace stockade::art {
namespace {

// Its z runs along the handle's y, for hulls.
Model lengthwise(const Model& m) { return m.pitch(-90); }

void propeller(const Model& hub, float radius, float time) {
  hub.ball({}, radius * 0.25f, kGold);
  // Three blades look the same after every 120 degrees, so a whole step of time brings back the
  // same picture and a loop closes without a jump.
  for (const Model& blade : lengthwise(hub).around(3, 120 * time + 20)) {
    blade.egg({0, radius * 0.6f, 0}, Vec3(0.22, 0.5, 0.08) * radius, kWood);
  }
}

void firePot(const Model& m, float time) {
  m.lathe({}, {{0.06, -0.11}, {0.125, -0.04}, {0.12, 0.04}, {0.075, 0.09}, {0.095, 0.12}}, glossy(0x4a4050));
  // The flame starts just above the rim, which is at 0.12.
  gear::flame(m.up(0.14f), 0.075, 0xff7a1c, time);
}

// A clockwork shark that swims through the air.
Model clockShark(const Model& m, int rank, const Cue& cue) {
  // One colour for each of the three names in kMachines. The index is not checked, so another rank
  // needs another colour here.
  const Material hull = metal(std::array<Rgba, 3>{0x6fa4d8, 0xd4763a, 0x4a4f6e}[rank]);
  const Material trim = rank ? kGold : kIron;
  const Pose pose = poseFor(cue, thrusting(5));
  // In an attack the lean works the jaw: the wind-up's -13 opens it to 0.95, the strike's 20 gives
  // -0.7.
  const float gape = cue.action == Action::Attack ? 0.3f - pose.lean / 20 : 0.25f;
  const Model body =
      m.scaled(1 + 0.06f * rank).at({0, pose.lunge * 0.5f, 0.5f + 0.04f * pose.wave()}).turn(5 * pose.wave());
  body.egg({}, {0.3, 0.62, 0.3}, hull);
  for (const float y : {-0.28f, 0.f}) lengthwise(body).ring({0, 0, y}, 0.29f + y * 0.1f, 0.03, trim);
  // A negative gape counts as 0, the closed jaw at -10 degrees; at 0.95 it hangs at -38.5.
  const Model jaw = body.at({0, 0.05, -0.1}).pitch(-10 - 30 * std::max(gape, 0.f));
  jaw.egg({0, 0.22, -0.02}, {0.23, 0.34, 0.12}, kSteel);
  // Seven teeth on an arc from -84 to 84 degrees, which follows the front edge of the jaw.
  for (int i = -3; i <= 3; ++i)
    jaw.cone({0.18f * sinDeg(28 * i), 0.25f + 0.26f * cosDeg(28 * i), 0.02}, 0.04, 0, 0.11, soft(0xffffff));
  const std::vector<Vec2> fin{{0.15, 0}, {-0.05, 0.28}, {-0.2, 0.36}, {-0.17, 0}};
  body.turn(90).slab({0, 0, 0.24}, fin, 0.06, trim);
  // The tail swings a quarter of a wave apart from the body, which makes the shark seem to swim
  // and not just to rock.
  const Model tail = body.at({0, -0.55, 0}).turn(90 + 28 * pose.wave(0.25f));
  // The negative factor mirrors the fin downwards and makes the lower lobe smaller.
  for (const float way : {1.f, -0.7f}) tail.scaled({1, 1, way}).slab({-0.08, 0, 0}, fin, 0.06, hull);
  for (const Model& side : body.bothSides()) {
    side.at({0.24, 0.05, -0.08}).roll(-110).turn(90).slab({}, fin, 0.05, hull);
    gear::light(side.at({0.19, 0.38, 0.1}), 0.06, 0xff4a3a);
  }
  return body.at({0, 0.3, 0}).scaled(0.3f);
}

const Recipe kMachines([](Catalog& catalog) {
  // The number of names is the number of ranks: four for the airship, as many as its cloth
  // colours, and three for the shark.
  addFigures(catalog, {{fireBlimp, {"fireballoon_1_2", "fireballoon_3_4", "fireballoon_5", "fireballoon_6"}, 480},
                       {clockShark, {"cybershark_1", "cybershark_2", "cybershark_3"}}});
  // The game lays the clan's icon on the cloth, a quarter of the frame above its centre.
  catalog.sheet("model/clan_castle_symbol", 1).add("clan_castle_symbol/clan_castle_symbol.png", [] {
    // Has no names of its own, since the picture is added to its sheet by hand, at rank 0.
    return paintFigure({clanBanner, {}, 220}, 0, {Action::Wait});
  });
});

}  // namespace

Model fireBlimp(const Model& m, int rank, const Cue& cue) {
  const Rgba cloth = std::array<Rgba, 4>{0xf58a24, 0xe03a32, 0x7a3fc8, 0x34304e}[rank];
  const Rgba stripe = rank == 3 ? 0xff6a24 : rank == 2 ? 0xffd86a : kCanvas;
  const Material trim = rank >= 2 ? kGold : rank ? kCopper : Material(kDarkWood);
  // Shared by the moves and by the choice of where the pot is, so the throw and the drop stay in
  // the same picture.
  constexpr int kDropPicture = 6;
  const bool attacking = cue.action == Action::Attack;
  const Moves moves{.ready = {.main = {{0.7, 0.6, -0.1}}},
                    .windUp = {.main = {{0.8, 0.5, 0.8}}, .off = {{0.8, 0.3, 0.7}}, .lean = -10, .mood = Mood::Fierce},
                    .strike = {.main = {{0.5, 1.1, 0}}, .lean = 22, .mood = Mood::Beaming},
                    .strikePicture = kDropPicture};
  // The pilot stands in a basket, so travelling takes the waiting pose and not a walk.
  const Pose pose = poseFor(cue.action == Action::Move ? Cue{Action::Wait} : cue, moves);
  // Leaning back lowers the ship and lifts its nose. The strike's lean of 22 raises it by 0.066
  // and tips the nose down by 4.4 degrees.
  const Model ship = m.scaled(1 + 0.03f * rank).up(pose.lean * 0.003f - 0.25f).pitch(-pose.lean * 0.2f);

  const Model bag = ship.at({0, -0.12, 1.4});
  // Half an oval from end to end, with radius 0 at both ends so that the bag is closed. The sine
  // term makes the front half fuller than the rear.
  std::vector<Vec2> profile;
  for (int angle = -90; angle <= 90; angle += 10)
    profile.emplace_back(0.46f * cosDeg(angle) * (1 + 0.12f * sinDeg(angle)), 0.8f * sinDeg(angle));
  lengthwise(bag).lathe({}, profile, stripes(cloth, stripe, 0.24f));
  for (const float y : {-0.3f, 0.3f}) lengthwise(bag).ring({0, 0, y}, 0.43f + y * 0.07f, 0.028, trim);
  lengthwise(bag).cone({0, 0, 0.73}, 0.2, rank >= 2 ? 0 : 0.08, rank >= 2 ? 0.3 : 0.1, trim);
  for (const Model& fin : lengthwise(bag).around(4)) {
    fin.slab({}, {{0.1, -0.75}, {0.3, -0.45}, {0.52, -0.7}, {0.52, -0.92}}, 0.05, cloth);
  }
  // The rank is part of the loop's condition, so only the last rank gets these three spikes.
  for (int i = 0; rank == 3 && i < 3; ++i) bag.cone({0, 0.3 - 0.3 * i, 0.42}, 0.08, 0, 0.22, kGold);

  ship.scaled({1, 1.45, 1})
      .lathe({}, {{0.14, 0}, {0.26, 0.1}, {0.3, 0.28}}, boards(rank == 3 ? 0x6a5a70 : kWood, 0.09f));
  // Needs the same stretch as the basket, or the rim would leave its oval edge.
  ship.scaled({1, 1.45, 1}).ring({0, 0, 0.28}, 0.29, 0.035, trim);
  for (const Model& side : ship.bothSides()) {
    for (const float y : {-0.28f, 0.24f})
      side.rod({0.23, y, 0.28}, {0.33, y * 1.3f - 0.1f, 1.15}, 0.016, 0.016, Material(kDarkLeather).unlined());
  }
  // Three times the time makes 360 degrees, one full turn in a cycle.
  propeller(ship.at({0, -0.5, 0.18}), 0.22, pose.time * 3);

  // Hangs on the ship's handle, so the pilot tilts with the ship besides leaning by himself.
  const Skeleton pilot = skeletonOf(ship.at({0, 0.08, 0.14}).scaled(0.72f), {.legs = 0.15f}, pose);
  dress(pilot, {.shirt = 0x3a86e6});
  humanHead(pilot, {.nose = 0.17f});
  wear::hair(pilot.head, kLeather);
  wear::goggles(pilot.head);
  wear::scarf(pilot, soft(0xffffff));
  // Before the drop, and outside an attack, the pot is in the hand. In the drop picture it falls
  // in front of the basket, and after that there is none until the attack is over.
  if (!attacking || cue.picture < kDropPicture) {
    firePot(pilot.main.up(0.14f).scaled(1.25f), pose.time);
  } else if (cue.picture == kDropPicture) {
    firePot(ship.at({0.2, 0.55, 0.05}).pitch(20), pose.time);
  }
  // Between basket and bag. With this unit a bust shows 3.9 * 0.58, about 2.3 of the ship's own
  // units, in height.
  return ship.at({0, 0, 0.95}).scaled(0.58f);
}

Model clanBanner(const Model& m, int, const Cue& cue) {
  const Model front = m.turn(cue.action == Action::Portrait ? 0 : -38);
  front.cone({}, 0.2, 0.1, 0.12, kRock, 6);
  front.limb({}, {0, 0, 1.95}, 0.04, 0.035, kDarkWood);
  front.lathe({0, 0, 1.95}, {{0.03, 0}, {0.08, 0.07}, {0, 0.22}}, kGold);
  front.limb({-0.44, 0.05, 1.86}, {0.44, 0.05, 1.86}, 0.04, 0.04, kGold);
  const std::vector<Vec2> cloth{{0, -0.62}, {0.38, -0.36}, {0.38, 0.42}, {-0.38, 0.42}, {-0.38, -0.36}};
  const Model middle = front.at({0, 0.07, 1.44});
  middle.slab({}, cloth, 0.03, polished(0xffc22e));
  // Smaller than the gold cloth beneath and a little in front of it, so that a gold border
  // remains.
  middle.scaled({0.85, 1, 0.9}).slab({0, 0.015, 0.02}, cloth, 0.04, soft(0x2a62d8));
  middle.slab({0, 0.04, 0.03}, starOutline(4, 0.24, 0.09), 0.04, polished(0xffd23c));
  return middle.scaled(0.34f);
}

}  // namespace stockade::art
