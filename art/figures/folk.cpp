/*
 * Sculpts the townsfolk and their kin along one shared path: moves and cue give a pose, the pose a
 * skeleton, and then clothes, face, hair and tools are hung on it. Since the hand and head handles
 * come from the posed skeleton, whatever is attached to them follows the motion without further
 * work. Each figure has a single look, so the rank is left unnamed and unused. The recipe pairs
 * sculpting functions with model names, frame sizes and scales for addFigures.
 */
#include "figures/folk.h"

#include "buildings/grade.h"
#include "figures/gear.h"
#include "figures/wardrobe.h"

namespace stockade::art {
namespace {

// Members left out, such as the torso here and the head in kStout, keep the defaults of Physique.
// Designated members must stand in the order of their declaration.
constexpr Physique kSlight{.legs = 0.29f, .girth = 0.16f, .shoulders = 0.175f, .thickness = 0.052f, .head = 0.26f};
constexpr Physique kStout{.legs = 0.24f, .torso = 0.38f, .girth = 0.215f, .shoulders = 0.23f, .thickness = 0.066f};

// Work takes no battle cry.
Moves working(int strikePicture) {
  // Starts from the slashing moves and changes only what differs, so the swing and its timing stay
  // those of slashing.
  Moves moves = slashing(strikePicture);
  moves.ready.off = {};
  moves.windUp.mood = Mood::Calm;
  moves.strike.mood = Mood::Glad;
  moves.strike.lunge = 0.3f;
  return moves;
}

void food(const Model& hand, Action meal) {
  constexpr Rgba kRoast = 0xc2622a;
  if (meal == Action::EatBread) {
    hand.limb({0, 0, 0.03}, {0, 0, 0.26}, 0.085, 0.085, bands(0xe8a648, 0xffe0a0, 0.06f));
    return;
  }
  // Whatever is not bread or meat is drawn as a drumstick, so callers must pass one of the three
  // meals.
  const bool joint = meal == Action::EatMeat;
  hand.limb({0, 0, -0.1}, {0, 0, joint ? 0.36 : 0.2}, 0.03, 0.03, kCanvas);
  // The knobs sit at the bare end of the bone: at 0.37, above the meat, for a joint, but at -0.11,
  // below the hand, for a drumstick, whose flesh covers the upper end.
  for (const Model& side : hand.bothSides()) side.ball({0.025, 0, joint ? 0.37 : -0.11}, 0.04, kCanvas);
  // A joint is equally thick throughout; a drumstick widens from 0.06 to 0.105.
  hand.limb({0, 0, 0.14}, {0, 0, 0.22}, joint ? 0.12 : 0.06, joint ? 0.12 : 0.105, glossy(joint ? 0xc8402e : kRoast));
}

Model miner(const Model& m, int, const Cue& cue) {
  constexpr Rgba kHair = 0x8a4a22;
  const Skeleton body = skeletonOf(m.scaled(1.3f), kStout, poseFor(cue, working(4)));
  dress(
      body,
      {.shirt = 0x3a6fc0, .sleeves = kRed, .gloves = 0xe0b060, .trousers = 0x3a6fc0, .hem = 0x3a6fc0, .skirt = 0.15f});
  humanHead(body, {.brows = kHair, .nose = 0.2f});
  wear::tonsure(body.head.up(-0.25f), kHair);
  wear::beard(body.head, kHair, 0.2);
  wear::brimmedHat(body.head, glossy(0xffc82a), kDarkLeather, 1.25);
  const Model lamp = onHead(body.head, 0, 52).pitch(-125);
  lamp.cylinder({}, 0.3, 0.35, kSteel);
  gear::light(lamp.up(0.3f), 0.22, 0xfff6b0);
  // Relies on the three meals standing next to each other in Action, from EatMeat to EatDrumstick.
  // An action inserted between them would put food in his hand instead of the pickaxe.
  if (cue.action >= Action::EatMeat && cue.action <= Action::EatDrumstick) {
    food(body.main, cue.action);
  } else {
    gear::pickaxe(body.main);
    gear::trail(body, 0.85);
  }
  return body.head;
}

// He stands to the left of his gun and is never mirrored at work, so he alone is drawn looking right.
Model gunner(const Model& m, int, const Cue& cue) {
  constexpr Rgba kHair = 0x4a4048;
  const Hand overEar{{0.45, 0.1, 0.85}, -15, 25};
  // He leans 16 forward to reach out with the match, then 12 back in a crouch, with both hands
  // sharing the overEar place.
  const Moves moves{
      .ready = {.main = {{0.5, 0.4, -0.5}, 8, 10}},
      .windUp = {.main = {{0.1, 1, 0.1}, 50}, .lean = 16, .twist = 25, .lunge = 0.3f},
      .strike = {.main = overEar, .off = overEar, .lean = -12, .lunge = -0.3f, .crouch = 0.35f, .mood = Mood::Beaming},
      .strikePicture = 4};
  const Skeleton body = skeletonOf(m.turn(-80).scaled(0.95f), kStout, poseFor(cue, moves));
  dress(body, {.shirt = 0xc8362e, .trousers = kCanvas, .belt = kInk, .hem = kGold});
  humanHead(body, {.brows = kHair, .nose = 0.19f});
  wear::hair(body.head, kHair);
  wear::moustache(body.head, kHair, 1.2);
  wear::helmet(body.head, kIron, kCopper).cone({0, 0, -0.05}, 0.2, 0, 0.5, kGold);
  wear::sash(body, kCanvas);
  body.main.limb({0, 0, -0.15}, {0, 0, 0.42}, 0.022, 0.026, kDarkWood);
  // The flame sits at 0.47, just past the stick's end at 0.42. Both hang on the main hand, so the
  // fire also goes along when he covers his ears.
  gear::flame(body.main.up(0.47f), 0.05, 0xff8a1c, body.pose.time);
  return body.head;
}

// A spirit of the woods behind a carved mask.
Model wildling(const Model& m, int, const Cue& cue) {
  constexpr Rgba kBark = 0x8a6a48;
  const Skeleton body = skeletonOf(m, kSlight, poseFor(cue, thrusting(4)));
  dress(body, {.skin = kBark,
               .shirt = thatch(kStraw, 0.5f),
               .sleeves = kBark,
               .trousers = kBark,
               .boots = kBark,
               .hem = kLeaf,
               .skirt = 0.5f});
  // This ball takes the place of humanHead and fills the head's radius of 1, so eyes, hood and
  // feathers are placed on it as on a face.
  body.head.ball({}, 1, soft(0xffe9c0));
  eyes(body.head, {.brows = kRed, .iris = 0xf0a81e, .frown = 22}, body.pose.mood);
  onHead(body.head, 0, -30).block({}, {0.6, 0.12, 0.2}, stripes(kInk, 0xffffff, 0.1f));
  wear::hood(body.head, speckled(0x2f8a48, 0.4f), kRed);
  // Seven feathers fan from -81 to 81 degrees. For negative odd i the remainder is -1, which still
  // counts as true, so the colours alternate across the middle.
  for (int i = -3; i <= 3; ++i)
    body.head.roll(27.f * i).egg({0, 0, 1.4}, {0.26, 0.1, 0.55}, i % 2 ? 0xffa02a : 0xe8483a);
  gear::spear(body.main);
  return body.head;
}

const Recipe kFolk([](Catalog& catalog) {
  // The strings are keys into the model descriptors, and one that is absent there makes the lookup
  // throw. Builder, gunner and wildling use the default frame and scale; the miner has both a
  // larger frame and twice the pixels per point.
  addFigures(catalog, {{villager, {"villager"}, 360},
                       {builder, {"worker"}},
                       {miner, {"digger"}, 440, 2},
                       {gunner, {"mortarman"}},
                       {wildling, {"aborigine"}}});
});

}  // namespace

// Her "attack" is to water whatever she has walked up to.
Model villager(const Model& m, int, const Cue& cue) {
  // Only the strike sets a charge, and the water further down depends on it, so the can pours when
  // it is tipped and not while she waits.
  const Moves moves{.ready = {.main = {{0.5, 0.3, -0.7}}},
                    .windUp = {.main = {{0.2, 0.9, 0}, 10}, .lean = 5, .twist = 15},
                    .strike = {.main = {{0.1, 1.05, 0.15}, 42},
                               .off = {{0.8, -0.4, -0.3}},
                               .lean = 14,
                               .twist = 25,
                               .charge = 1,
                               .mood = Mood::Beaming},
                    .strikePicture = 4,
                    .stride = 0.55f};
  const Skeleton body = skeletonOf(m, kSlight, poseFor(cue, moves));
  dress(body, {.shirt = 0xf0608a, .sleeves = soft(0xffffff), .belt = kCanvas, .hem = kCanvas, .skirt = 0.68f});
  humanHead(body, {.brows = 0xa8681e, .iris = 0x2f7fd0, .nose = 0.09f, .frown = -6, .lashes = true});
  wear::braids(body, 0xe8a03a, kRed);
  wear::kerchief(body.head, 0x4aa8f0);
  wear::apron(body, soft(0xffffff));

  // Hung 0.2 below the hand. Spout and drops are placed from this handle, so they tip with the
  // can.
  const Model can = body.main.at({0, 0.06, -0.2});
  can.cone({}, 0.1, 0.085, 0.15, kSteel);
  can.rod({0, 0.06, 0.03}, {0, 0.24, 0.15}, 0.022, 0.036, kSteel);
  // The charge is part of the loop's condition, so at 0.5 or less no drop is drawn at all.
  for (int drop = 0; drop < 3 && body.pose.charge > 0.5f; ++drop) {
    // Odd pictures move the drops on by half a gap: 0, 0.07 and 0.14 become 0.035, 0.105 and
    // 0.175. Alternating the two makes the water seem to run.
    const float fall = (drop + cue.picture % 2 * 0.5f) * 0.07f;
    // Height is lost with the square of the distance, which bends the stream: the farthest drop,
    // at 0.175, is about 0.06 lower than the spout's end.
    can.ball({0, 0.3f + fall, 0.16f - fall * fall * 2}, 0.028, flat(0x9fe4ff));
  }
  return body.head;
}

Model builder(const Model& m, int, const Cue& cue) {
  constexpr Rgba kHair = 0x7a4a26;
  const Skeleton body = skeletonOf(m, kStout, poseFor(cue, working(4)));
  dress(body, {.skin = kTanSkin, .shirt = soft(0xfff6e0), .trousers = 0x3a6fc0, .hem = 0x3a6fc0, .skirt = 0.15f});
  humanHead(body, {.skin = kTanSkin, .brows = kHair, .nose = 0.19f});
  wear::hair(body.head, kHair);
  wear::moustache(body.head, kHair, 1.1);
  wear::peakedCap(body.head, 0xff8a1e);
  wear::apron(body, 0xb5702f);
  wear::collar(body, kRed, 0.2);
  gear::hammer(body.main, 0.4, kWood, kIron);
  gear::trail(body, 0.75);
  return body.head;
}

Model alchemist(const Model& m, int, const Cue& cue) {
  // Wind-up and strike are left at their defaults; only the ready stance is set, with the flask
  // held up in front.
  const Moves moves{.ready = {.main = {{0.55, 0.7, -0.2}}, .off = {{0.15, 0.2, -0.65}}}, .windUp = {}, .strike = {}};
  const Skeleton body = skeletonOf(m, kSlight, poseFor(cue, moves));
  dress(body, {.shirt = 0x8a55d8, .sleeves = soft(0xffffff), .hem = kGold, .skirt = 0.72f});
  humanHead(body, {.iris = 0x2c9a58, .nose = 0.09f, .frown = -6, .lashes = true});
  wear::bun(body.head, 0xb8482a);
  wear::spectacles(body.head, kGold);
  wear::apron(body, soft(0xffffff));
  // Cone, neck and bubbles stack upwards from here: the glass ends at 0.23 and the first bubble
  // floats at 0.28.
  const Model flask = body.main.up(0.06f);
  flask.cone({}, 0.11, 0.045, 0.15, glowing(kElixir));
  flask.cylinder({0, 0, 0.15}, 0.04, 0.08, glossy(0xdff4ff));
  // The bubbles shrink as they climb, 0.03, 0.025 and 0.02, and the middle one stands a little to
  // the side.
  for (int i = 0; i < 3; ++i) gear::light(flask.at({0.03 * (i % 2), 0, 0.28 + 0.075 * i}), 0.03f - 0.005f * i, kElixir);
  return body.head;
}

}  // namespace stockade::art
