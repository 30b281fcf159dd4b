/*
 * Builds the five heroes from shared parts and hands them to the catalog. Each sculptor takes the
 * moves of a fighting style, lets poseFor turn them and the cue into a pose, and has skeletonOf
 * set this pose on a body of its own proportions. Clothes, head and gear then hang on the
 * skeleton's handles, so the skeleton has to come first. The rank goes unused. The head that each
 * returns is the handle by which bust aims and scales its camera.
 */
#include "figures/heroes.h"

#include "buildings/grade.h"
#include "figures/gear.h"
#include "figures/wardrobe.h"

namespace stockade::art {
namespace {

// A head taller than the troops.
constexpr float kStature = 1.3f;
constexpr Material kSilver = metal(0xe4eefa);

constexpr Material kBlade = polished(0xe4f0fc);

// Nothing calls this object by name: constructing it is what passes the recipe on.
const Recipe kHeroes([](Catalog& catalog) {
  constexpr float kFrame = 480;
  constexpr double kScale = 1.25;
  // One picture name for each rank, hence a single name for every hero.
  addFigures(catalog, {{captainRowan, {"general"}, kFrame, kScale},
                       {marshalBrann, {"commander"}, kFrame, kScale},
                       {dameIsolde, {"paladin"}, kFrame, kScale},
                       {brotherAlder, {"hieromonk"}, kFrame, kScale},
                       {wrenTheSwift, {"Ranger"}, kFrame, kScale}});
});

}  // namespace

Model captainRowan(const Model& m, int, const Cue& cue) {
  constexpr Rgba kHair = 0x5a3520, kCoat = 0x2456b8;
  Moves moves = slashing(5);
  // Only the ready stance changes here, but attacking blends out of it and back into it, so the
  // start and the end of a blow change as well.
  moves.ready.off = {{0.25, 0.15, -0.65}};
  // Proportions that are not named keep the defaults of the build.
  const Skeleton body =
      skeletonOf(m.scaled(kStature), {.legs = 0.32f, .torso = 0.39f, .head = 0.25f}, poseFor(cue, moves));
  dress(body, {.shirt = kCoat, .gloves = kCanvas, .trousers = kCanvas, .hem = kGold, .skirt = 0.42f});
  humanHead(body, {.brows = kHair, .iris = 0x3a8a4a, .frown = 10});
  wear::hair(body.head, kHair);
  const Model hat = body.head.roll(9);
  // The plume sits on the handle that the hat gives back, which was made from the tilted one, so
  // it leans along with the hat.
  wear::plume(wear::brimmedHat(hat, kCoat, kGold, 1.55, 0.7).at({0.7, 0.2, -0.35}).roll(-25), 0xffffff, body.pose,
              1.25);
  wear::cape(body, kRed);
  wear::sash(body, 0xffc93a);
  wear::pauldrons(body, kGold, kGold, 0.85);
  gear::sword(body.main, 0.62, kBlade, kGold);
  // The reach is set by hand and not taken from the sword; a longer blade or arm needs a new
  // number.
  gear::trail(body, 1);
  return body.head;
}

Model marshalBrann(const Model& m, int, const Cue& cue) {
  constexpr Rgba kHair = 0xe0561e;
  constexpr Material kBlackSteel = metal(0x555a70);
  Moves moves = slashing(5);
  // Holds the free hand farther out than captainRowan does, clear of the wider body.
  moves.ready.off = {{0.5, 0.25, -0.7}};

  const Skeleton body = skeletonOf(m.scaled(kStature),
                                   {.legs = 0.29f,
                                    .torso = 0.45f,
                                    .girth = 0.25f,
                                    .shoulders = 0.28f,
                                    .arm = 0.33f,
                                    .thickness = 0.078f,
                                    .head = 0.245f},
                                   poseFor(cue, moves));
  dress(body, {.skin = kTanSkin,
               .shirt = 0xc42a2a,
               .gloves = kBlackSteel,
               .trousers = 0x3c3040,
               .boots = kBlackSteel,
               .hem = kGold,
               .skirt = 0.4f});
  humanHead(body, {.skin = kTanSkin, .brows = kHair, .iris = 0x3a78c0, .nose = 0.18f, .frown = 20});
  // Set 0.3 lower than on brotherAlder, who wears no helmet over it.
  wear::tonsure(body.head.up(-0.3f), kHair);
  wear::beard(body.head, kHair, 0.55);
  wear::helmet(body.head, kBlackSteel, kGold);
  wear::horns(body.head, kGold, 0.95);
  wear::breastplate(body, kBlackSteel, kGold);
  wear::pauldrons(body, kBlackSteel, kGold, 1.1);
  wear::cape(body, 0xa81e2a);
  wear::collar(body, speckled(0xfff2dc, 0.3f), 0.3);
  // The scaling is about the grip, so the hand stays in place while the haft's top moves from 0.7
  // to 0.77.
  gear::battleAxe(body.main.scaled(1.1f), kBlade, kGold);
  gear::trail(body, 1.15, 0xffc8a0);
  return body.head;
}

Model dameIsolde(const Model& m, int, const Cue& cue) {
  constexpr Rgba kHair = 0xffd257, kCloth = 0x2fa4e8;
  const Skeleton body =
      skeletonOf(m.scaled(kStature),
                 {.legs = 0.31f, .torso = 0.4f, .girth = 0.2f, .shoulders = 0.23f, .thickness = 0.066f, .head = 0.25f},
                 poseFor(cue, slashing(5)));
  dress(body, {.shirt = kCloth,
               .gloves = kSilver,
               .trousers = kSteel,
               .boots = kSilver,
               .belt = kGold,
               .hem = kGold,
               .skirt = 0.5f});
  humanHead(body, {.brows = kHair.darker(0.35f), .iris = 0x2f7fd0, .nose = 0.09f, .frown = 10, .lashes = true});
  wear::braids(body, kHair, kCloth);
  wear::helmet(body.head, kSilver, kGold);
  // The wing is placed once, for one side, and bothSides gives the handle for each.
  for (const Model& side : body.head.bothSides())
    wear::wing(side.at({1, -0.1, 0.5}).turn(-35).roll(28), soft(0xffffff));
  wear::breastplate(body, kSilver, kGold);
  wear::pauldrons(body, kSilver, kGold, 1.15);
  wear::cape(body, soft(0xf6f9ff));
  gear::hammer(body.main, 0.5, kSilver, kGold);
  // The outline is 2.15 high before scaling, so a size of 0.33 makes a shield of about 0.71.
  gear::kiteShield(body.off, 0.33, kCloth, kGold);
  gear::trail(body, 0.95, 0xcfeeff);
  return body.head;
}

Model brotherAlder(const Model& m, int, const Cue& cue) {
  constexpr Rgba kHair = 0xeeeae4, kHolyFire = 0xffc83a;
  const Skeleton body = skeletonOf(m.scaled(kStature),
                                   {.legs = 0.29f,
                                    .torso = 0.42f,
                                    .girth = 0.245f,
                                    .shoulders = 0.25f,
                                    .arm = 0.3f,
                                    .thickness = 0.068f,
                                    .head = 0.26f},
                                   poseFor(cue, casting(5)));
  dress(body, {.skin = kBrownSkin,
               .shirt = soft(0xfff3d6),
               .sleeves = 0xf59a1e,
               .boots = kLeather,
               .belt = 0xb8322a,
               .hem = 0xf59a1e,
               .skirt = 0.75f});
  humanHead(body, {.skin = kBrownSkin.lighter(0.1f), .brows = kHair, .nose = 0.19f, .frown = -10});
  wear::tonsure(body.head, kHair);
  wear::beard(body.head, kHair, 0.15);
  wear::cape(body, 0xf59a1e, 0.85);
  // Twelve handles around one centre, each with its bead 0.95 out, make a necklace. The tilt of
  // -32 lets it hang lower in front.
  for (const Model& bead : body.chest.at({0, 0.3, 1.45}).pitch(-32).around(12))
    bead.ball({0, 0.95, 0}, 0.15, glossy(0xb8322a));
  // Tilted the other way from the beads, so that the front edge of the ring is the higher one.
  body.head.pitch(15).ring({0, 0, 1.4}, 0.7, 0.08, glowing(0xffe066));

  // The centre of the sun is 0.13 above the staff's top, less than its outer radius of 0.21, so
  // the two overlap and no gap shows.
  const Model sun = gear::staff(body.off, 0.62, kDarkWood).up(0.13f).turn(40);
  sun.slab({}, starOutline(8, 0.21, 0.13), 0.04, kGold);
  gear::light(sun, 0.085, 0xfff0a0);
  // The ready stance of casting has a charge of 0.4, so the hand is empty while he waits or walks.
  // The fire grows as the charge climbs to 1 in the wind-up. A skill multiplies the charge by
  // 1.25, and as 0.4 then becomes 0.5, its flame burns from the first picture to the last.
  if (body.pose.charge > 0.45f) gear::flame(body.main.up(0.17f), 0.14f * body.pose.charge, kHolyFire, body.pose.time);
  return body.head;
}

Model wrenTheSwift(const Model& m, int, const Cue& cue) {
  constexpr Rgba kHair = 0xe8ecff, kCoat = 0x5a3ab0, kScarf = 0x22d0c4;
  Moves moves = shooting(5);
  // Affects walking alone: it sets how far the feet go to the front and to the back.
  moves.stride = 0.9f;
  const Skeleton body =
      skeletonOf(m.scaled(kStature),
                 {.legs = 0.37f, .girth = 0.15f, .shoulders = 0.175f, .arm = 0.3f, .thickness = 0.05f, .head = 0.245f},
                 poseFor(cue, moves));
  dress(body, {.skin = kTanSkin,
               .shirt = kCoat,
               .sleeves = kTanSkin,
               .gloves = kDarkLeather,
               .trousers = 0x2c2c4c,
               .boots = kCoat,
               .hem = kScarf,
               .skirt = 0.25f});
  humanHead(body, {.skin = kTanSkin, .brows = 0x8a86b0, .iris = 0x18a89c, .nose = 0.09f, .frown = 14, .lashes = true});
  wear::ponytail(body, kHair, kScarf);
  wear::headband(body, kCoat);
  // On one side only, without bothSides, as an ornament of the headband.
  wear::wing(body.head.at({1, 0, 0.45}).turn(-50).roll(30), soft(kScarf));
  wear::scarf(body, kScarf);
  wear::quiver(body, kScarf);
  // The bow belongs in the off hand because shooting stretches that arm forward and draws with the
  // main one. The charge of the pose is the draw, so string, arrow and arms move together.
  gear::bow(body.off, 0.48, kGold, glowing(kScarf), body.pose.charge);
  return body.head;
}

}  // namespace stockade::art
