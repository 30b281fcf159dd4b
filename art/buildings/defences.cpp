// Guns and towers.
#include "buildings/design.h"
#include "buildings/kit.h"

namespace stockade::art {
namespace {

using namespace kit;
using Kind = MovingPart::Kind;

// Guns turn on a deck of this height. They change with the tier only, so that levels share their 36 pictures.
constexpr float kDeck = 0.42f;
// Guns that shoot steeply upward look right with half the pictures, which saves texture memory.
constexpr int kFineAim = 36;
// addLayers still names 36 frames. With 18, neighbouring frames share a pose: 5 and 6 both aim at
// 0 degrees, 7 and 8 at 20.
constexpr int kRoughAim = 18;
// The building table puts the guards at this height.
constexpr float kGuardDeck = 2;

Material gunMetal(const Grade& g) {
  constexpr int kColors[] = {0x5a606c, 0xc9873c, 0x56647e, 0x3c8ea0, 0x3c3a50, 0x2c5cc0};
  return metal(kColors[g.tier]);
}
Material gunBands(const Grade& g) {
  return g.tier == kTimber ? metal(0x8a929e) : g.tier == kSandstone ? kIron : g.tier == kGranite ? kSteel : g.trim;
}
float gunSize(const Grade& g) { return 1.12f + 0.04f * static_cast<int>(g.tier); }

// Gives the yard around the deck. Capped posts mark the later levels of a tier, and the last level of all, so that
// no level looks plainer than the one before it.
Model emplacement(const Model& m, const Grade& g, int sides) {
  const Model yard = plinth(m, 2.6f, g);
  // The drum stands on the plinth, so the plinth's height comes off its own. Its top then lies at
  // kDeck above m, where the guns start with m.up(kDeck).
  const Model deck = drum(yard, sides == 4 ? 1.2f : 0.95f, kDeck - kPlinthHeight, g, sides);
  deck.cylinder({}, 0.66f, 0.03f, planks(kDarkWood));
  deck.ring({}, 0.68f, 0.045f, gunBands(g));
  // A cannon's ten levels have the tiers 0, 0, 1, 2, 2, 3, 3, 4, 4, 5. Levels 2, 5, 7 and 9 have a
  // rung above 0; level 10 is alone in marble and gets its posts through top.
  if (g.rung > 0 || g.top) {
    for (const Model& corner : yard.corners(0.98f)) {
      corner.taper({}, {0.32, 0.32, 0.26}, {0.25, 0.25}, g.tier == kTimber ? Material(kDarkWood) : g.masonry);
      corner.taper({0, 0, 0.26}, {0.3, 0.3, 0.13}, {0.08, 0.08}, gunBands(g));
    }
  }
  // The yard goes back to the caller, not the deck, so that shot, barrels and crates are placed on
  // the plinth beside the drum.
  return yard;
}

// A muzzle-loader along z.
void gunBarrel(const Model& m, float radius, float length, const Grade& g) {
  const float r = radius;
  // Each point is a radius and a height along z. The barrel is widest at z = 0, its round breech
  // reaches r below that and its mouth lies at length, so a caller's pitch swings it about the
  // breech.
  m.lathe({},
          {{0, -r},
           {r * 0.6, -r * 0.8},
           {r * 0.93, -r * 0.35},
           {r, 0},
           {r * 0.78, length * 0.82},
           {r * 0.98, length * 0.9},
           {r * 0.98, length}},
          gunMetal(g));
  m.cylinder({0, 0, length}, r * 0.66f, 0.006f, flat(g.tier == kMarble ? g.gem.darker(0.5f) : Rgba(0x16141c)));
  m.ring({0, 0, length - 0.03}, r * 0.88f, r * 0.2f, gunBands(g));
  m.ring({0, 0, length * 0.1}, r * 0.97f, r * 0.13f, gunBands(g));
  if (g.tier >= kGranite) m.ring({0, 0, length * 0.5}, r * 0.86f, r * 0.13f, gunBands(g));
  if (g.tier >= kSlate) m.ball({0, -r * 0.85, length * 0.3}, r * 0.3f, glowing(g.gem));
}

void cannonBase(const Model& m, const Grade& g) { shot(emplacement(m, g, 0).at({1.08, 0.35, 0}), 0.11f); }

// The barrel must point to +y, the front that Building::posed turns to the aim before it calls
// this. The float is the aim already used for that turn, so using it here would turn the gun
// twice.
void cannon(const Model& m, const Grade& g, float) {
  const Model gun = m.up(kDeck).scaled(gunSize(g));
  for (const Model& half : gun.bothSides()) {
    // The outline lies in x and z. The quarter turn lays its x along y, so the cheek reaches 0.35
    // to the front and 0.55 to the rear.
    half.at({0.3, 0, 0.05})
        .turn(90)
        .slab({}, {{-0.55, 0}, {0.35, 0}, {0.25, 0.42}, {-0.1, 0.42}}, 0.13f, boards(kRed.darker(0.1f), 0.14f));
    wheel(half.at({0.44, 0.05, 0.3}).turn(90), 0.3f, g.tier == kTimber ? Material(kDarkWood) : gunBands(g), kWood);
  }
  // An upright barrel pitched by -83 degrees ends 7 degrees above level. The bombard's -32 leaves
  // 58 degrees, and the rack's -25 leaves 65.
  const Model tube = gun.at({0, -0.25, 0.48}).pitch(-83);
  gunBarrel(tube, 0.3f, 1.15f, g);
  tube.ball({0, 0, -0.34}, 0.09f, gunBands(g));
}

void bombardBase(const Model& m, const Grade& g) {
  const Model yard = emplacement(m, g, 8);
  shot(yard.at({0.3, 1.1, 0}), 0.13f);
  barrel(yard.at({1.1, -0.3, 0}), 0.16f, planks(kRed, 0.12f));
}

void bombard(const Model& m, const Grade& g, float) {
  const Model gun = m.up(kDeck).scaled(gunSize(g));
  for (const Model& half : gun.bothSides()) {
    half.at({0.5, -0.05, 0.03})
        .turn(90)
        .slab({}, {{-0.42, 0}, {0.42, 0}, {0.15, 0.55}, {-0.15, 0.55}}, 0.14f, boards(kDarkWood, 0.18f));
    half.ball({0.57, -0.05, 0.42}, 0.1f, gunBands(g));
  }
  gunBarrel(gun.at({0, -0.1, 0.45}).pitch(-32), 0.48f, 0.72f, g);
}

void rocket(const Model& m, Rgba color) {
  m.cylinder({0, 0, -0.3}, 0.115f, 1.05f, bands(kCanvas, color, 0.17f));
  m.cone({0, 0, 0.73}, 0.155f, 0, 0.4f, glossy(color));
  for (const Model& fin : m.around(2))
    fin.slab({}, {{0.1, -0.3}, {0.24, -0.42}, {0.22, -0.15}, {0.1, 0}}, 0.03f, color);
}

void rackBase(const Model& m, const Grade& g) { crate(emplacement(m, g, 4).at({0.3, 1.08, 0}), 0.3f); }

void rocketRack(const Model& m, const Grade& g, float) {
  const Model gun = m.up(kDeck).scaled(gunSize(g));
  gun.cone({}, 0.42f, 0.2f, 0.5f, gunMetal(g), 8);
  const Model rack = gun.up(0.62f).pitch(-25);
  const int across = g.tier >= kGranite ? 3 : 2;
  constexpr int kRows = 2;
  const Rgba color = g.tier == kMarble ? kBlue : g.tier == kSlate ? Rgba(0xa850e8) : kRed;
  rack.block({0, 0, -0.02}, {0.36 * across + 0.1, 0.34 * kRows + 0.08, 0.3},
             g.tier <= kSandstone ? boards(kWood, 0.15f) : gunMetal(g));
  rack.block({0, 0, 0.13}, {0.36 * across + 0.16, 0.34 * kRows + 0.14, 0.08}, gunBands(g));
  for (int i = 0; i < across * kRows; ++i) {
    // Centres the rockets on the rack: three across stand at -0.36, 0 and 0.36, two at -0.18 and
    // 0.18. The 2.0 matters, since (2 - 1) / 2 in whole numbers is 0 and would push the pair to
    // one side.
    rocket(rack.at({0.36 * (i % across - (across - 1) / 2.0), 0.34 * (i / across - (kRows - 1) / 2.0), 0}), color);
  }
}

void ballistaBase(const Model& m, const Grade& g) { emplacement(m, g, 6); }

void ballista(const Model& m, const Grade& g, float elevation, Rgba color) {
  const Model gun = m.up(kDeck).scaled(gunSize(g) * 0.88f);
  gun.cone({}, 0.45f, 0.24f, 0.5f, gunMetal(g), 8);
  // The stock lies along y, unlike the upright gun barrels, so a positive pitch raises its front
  // by that many degrees.
  const Model stock = gun.up(0.6f).pitch(elevation);
  stock.block({0, 0, 0}, {0.26, 1.6, 0.2}, planks(kDarkWood, 0.13f));
  stock.block({0, 0.55, 0}, {0.46, 0.26, 0.3}, gunBands(g));
  for (const Model& half : stock.bothSides()) {
    half.tube({{0.1, 0.6, 0}, {0.55, 0.52, 0}, {0.92, 0.18, 0}}, 0.12f, 0.06f, glossy(color));
    half.ball({0.92, 0.18, 0}, 0.1f, gunBands(g));
    half.rod({0.92, 0.18, 0.03}, {0, -0.5, 0.14}, 0.022f, 0.022f, Material(kCanvas).unlined());
    wheel(half.at({0.22, -0.65, 0}).turn(90), 0.2f, gunBands(g), kWood);
  }
  stock.rod({0, -0.5, 0.18}, {0, 0.85, 0.18}, 0.05f, 0.05f, 0xf0d09a);
  stock.rod({0, 0.8, 0.18}, {0, 1.15, 0.18}, 0.14f, 0, glowing(g.gem, 0.3f), 4);
}

// A Pose is a plain function pointer and cannot carry an angle or a colour, so the two ballistas
// have a function each.
void levelBallista(const Model& m, const Grade& g, float) { ballista(m, g, 3, kRed); }
void skyBallista(const Model& m, const Grade& g, float) { ballista(m, g, 36, kBlue); }

void watchtower(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.4f, g), deck = m.up(kGuardDeck);
  // Height of the stone base: none at levels 1 and 2, then 0.55, 1.15 from level 5 and 1.85 from
  // level 7. The walls, the coping and the start of the braces follow from it.
  const float stone = g.from(7) ? 1.85f : g.from(5) ? 1.15f : g.from(3) ? 0.55f : 0;
  if (stone > 0) {
    yard.taper({}, {1.6, 1.6, stone}, {1.6 - 0.22 * stone, 1.6 - 0.22 * stone}, g.masonry);
    yard.box({0, 0, stone - 0.08}, {1.7 - 0.22 * stone, 1.7 - 0.22 * stone, 0.1}, g.coping);
  }
  for (const Model& face : yard.around(4)) {
    // Each face builds the post at one of its corners, so four faces make four posts. From level 7
    // the stone takes the timber's place and low buttresses stand there instead.
    if (g.from(7)) {
      face.taper({0.68, 0.68, 0}, {0.42, 0.42, 0.8}, {0.16, 0.16}, bricks(g.coping.color));
      continue;
    }
    face.beam({0.68, 0.68, 0}, {0.52, 0.52, 1.85}, 0.19f, kDarkWood);
    for (const Model& half : face.bothSides()) half.beam({0.62, 0.64, stone + 0.15}, {-0.54, 0.55, 1.65}, 0.1f, kWood);
  }
  if (g.from(5)) {
    // The wall leans in by 0.11 for each unit of height, which is about 6 degrees. The door leans
    // with it.
    door(yard.at({0, 0.78, 0}).pitch(6), 0.4f, 0.62f, g);
  } else {
    const Model ladder = yard.at({0, 1.1, 0}).pitch(12);
    for (const Model& half : ladder.bothSides()) half.box({0.16, 0, 0}, {0.06, 0.06, 1.9}, kWood.lighter(0.25f));
    for (int i = 1; i < 7; ++i) ladder.block({0, 0, 0.26 * i}, {0.32, 0.05, 0.05}, kWood.lighter(0.25f));
  }
  deck.taper({0, 0, -0.24}, {1.25, 1.25, 0.2}, {1.55, 1.55}, g.trim);
  deck.box({0, 0, -0.07}, {1.55, 1.55, 0.07}, planks(kWood.lighter(0.1f)));
  if (g.from(5)) {
    battlements(deck, 1.6f, 4, g.coping);
  } else {
    for (const Model& edge : deck.around(4)) {
      stake(edge.at({0.7, 0.7, 0}), 0.09f, 0.45f);
      edge.block({0, 0.72, g.from(2) ? 0.12 : 0.2}, {1.4, 0.07, g.from(2) ? 0.24 : 0.07}, planks(0x3fa04a));
    }
  }
  if (g.from(4)) banner(side(deck).at({0, 0.8, 0}), 0x3fa04a, 0.8f);
  if (g.from(6)) banner(deck.at({0, 0.8, 0}), 0x3fa04a, 0.7f);
  for (const Model& corner : deck.up(0.27f).corners(0.71f)) {
    if (g.from(10)) {
      crystal(corner, 0.1f, 0.4f, g.gem);
    } else if (g.from(8)) {
      corner.taper({}, {0.28, 0.28, g.from(9) ? 0.36 : 0.16}, {0.02, 0.02}, g.trim);
    }
  }
}

void runeSpire(const Model& m, const Grade& g) {
  const Model yard = plinth(m, 2.4f, g), deck = m.up(kGuardDeck);
  const Rgba glow = g.tier >= kLimestone ? g.gem : Rgba(0xff8a3c), cloth = 0x7a48d0;
  yard.cone({}, 1.02f, 0.9f, 0.2f, g.coping, 8);
  yard.lathe({}, {{0.85, 0.1}, {0.62, 0.6}, {0.52, 1.2}, {0.56, 1.55}, {0.76, 1.8}}, g.masonry);
  yard.ring({0, 0, 0.58}, 0.64f, 0.06f, g.trim);
  deck.cylinder({0, 0, -0.14}, 0.8f, 0.12f, g.trim);
  deck.cylinder({0, 0, -0.1}, 0.7f, 0.1f, cloth);
  deck.ring({}, 0.46f, 0.025f, flat(glow.lighter(0.4f)));
  for (const Model& face : yard.around(8)) face.slab({0, 0.59, 0.88}, starOutline(2, 0.19f, 0.09f), 0.06f, flat(glow));
  for (const Model& horn : deck.around(4)) {
    horn.tube({{0, 0.62, -0.4}, {0, 0.88, -0.05}, {0, 0.84, 0.2 + 0.03 * g.level}}, 0.13f, 0.07f, g.coping);
    // The crystal starts 0.05 below the horn's tip and both rise by 0.03 a level, so the two
    // formulas must change together.
    crystal(horn.at({0, 0.84, 0.15 + 0.03 * g.level}), 0.09f + 0.006f * g.level, 0.3f + 0.025f * g.level, glow);
  }
  for (int i = 0; i < g.level; ++i) {
    // The crystals fan out from -45 degrees, between the two faces that show, in steps of 52 to
    // alternate sides: -45, 7, -97, 59, -149, 111. The first ones are thus in view.
    crystal(yard.turn(-45 + 52.f * ((i + 1) / 2) * (i % 2 ? 1 : -1)).at({0, 0.92, 0.05}).pitch(-20), 0.13f,
            0.45f + 0.1f * (i % 3), glow);
  }
}

// It rises from a hatch.
void stormPylon(const Model& m, const Grade& g, float risen) {
  constexpr Rgba kSpark = 0x8fe6ff;
  m.box({}, {1.5, 1.5, 0.1}, g.masonry);
  m.cylinder({0, 0, 0.1}, 0.56f, 0.01f, flat(kHollow));
  m.ring({0, 0, 0.11}, 0.58f, 0.06f, gunBands(g));
  for (const Model& half : m.bothSides()) {
    // The leaves are fully open once a third of the rise is done. With four frames the poses are
    // 0, 1/3, 2/3 and 1, so the second frame already shows them folded back.
    const float open = std::min(risen * 3, 1.f), width = 0.6f - 0.25f * open;
    const Model leaf = half.at({0.6, 0, 0.16}).roll(-105 * open);
    leaf.box({-0.3, 0, 0}, {width, 1.1, 0.05}, planks(kWood));
    // Iron straps and a pull ring, so that the shut hatch reads as a door and not as a deck.
    for (const float y : {-0.34f, 0.34f}) leaf.box({-0.3, y, 0.05}, {width, 0.09, 0.015}, gunBands(g));
    leaf.ring({-0.3 - width / 2 + 0.09, 0, 0.07}, 0.055f, 0.018f, gunBands(g));
  }
  const float height = 1.25f + 0.07f * g.level;
  // At risen 0 the mast is sunk by height + 0.4. The orb's top is at height + 0.34 + 0.01 per
  // level, so at level 6 it just comes down to z = 0; a bigger orb needs a deeper drop.
  const Model mast = m.up((risen - 1) * (height + 0.4f));
  mast.cone({}, 0.42f, 0.2f, 0.5f, gunMetal(g), 6);
  mast.cylinder({}, 0.11f, height, kCopper);
  const int coils = 2 + g.level / 2;
  for (int i = 0; i < coils; ++i) {
    mast.ring({0, 0, 0.58 + (height - 0.75) * i / coils}, 0.34f - 0.14f * i / coils, 0.06f,
              g.tier >= kSlate ? kGold : kCopper);
  }
  orb(mast, {0, 0, height + 0.1}, 0.24f + 0.01f * g.level, glowing(kSpark, 0.5f));
  // The last frame's pose is 3 / 3 and whole() passes 1, so this exact comparison holds for both.
  if (risen == 1) mast.halo({0, 0, height + 0.1}, 0.5f, kSpark.alpha(0.45f));
}

// crossbow_air names no picture, so addBuildings makes no lone picture for it. Names are compared
// whole, so rows of crossbow do not match it.
const Recipe kDefences([](Catalog& catalog) {
  addBuildings(catalog,
               {
                   {.name = "cannon",
                    .body = cannonBase,
                    .parts = {{Kind::Gun, cannon, kFineAim}},
                    .levels = 10,
                    .picture = "cannon/cannon_#"},
                   {.name = "mortar",
                    .body = bombardBase,
                    .parts = {{Kind::Gun, bombard, kRoughAim}},
                    .levels = 7,
                    .picture = "montor/mortar_#"},
                   {.name = "air_defense",
                    .body = rackBase,
                    .parts = {{Kind::Gun, rocketRack, kRoughAim}},
                    .levels = 6,
                    .picture = "airdefense/airdefense_#"},
                   {.name = "crossbow",
                    .body = ballistaBase,
                    .parts = {{Kind::Gun, levelBallista, kFineAim}},
                    .levels = 3,
                    .firstTier = kLimestone,
                    .picture = "crossbow/crossbow_#"},
                   {.name = "crossbow_air",
                    .body = ballistaBase,
                    .parts = {{Kind::Gun, skyBallista, kRoughAim}},
                    .levels = 3,
                    .firstTier = kLimestone},
                   {.name = "watchtower", .body = watchtower, .levels = 10, .picture = "archertower/archertower_#"},
                   {.name = "magic_tower",
                    .body = runeSpire,
                    .levels = 6,
                    .firstTier = kSandstone,
                    .picture = "wizardtower/wizardtower_#"},
                   {.name = "hidden_tower",
                    .parts = {{Kind::Rise, stormPylon, 4}},
                    .levels = 6,
                    .firstTier = kSandstone,
                    .picture = "tesla/tesla_#"},
               });
});

}  // namespace
}  // namespace stockade::art
