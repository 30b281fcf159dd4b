// Traps.
#include "buildings/design.h"
#include "buildings/kit.h"

namespace stockade::art {
namespace {

using namespace kit;

// The cord starts at the origin of the model, so callers pass one already moved to where the fuse
// leaves the body. The spark sits just past the cord's end.
void fuse(const Model& m) {
  facing(m).tube({{}, {0.03, 0, 0.14}, {0.16, 0, 0.2}}, 0.028f, 0.022f, 0xead8a8);
  facing(m).at({0.18, 0, 0.21}).pitch(40).slab({}, starOutline(6, 0.1f, 0.045f), 0.02f, flat(0xffd23c));
}

// Like the other traps it ignores the grade, which is there because a body takes one.
void powderPot(const Model& m, const Grade&) {
  m.lathe({}, {{0.2, 0}, {0.34, 0.14}, {0.36, 0.3}, {0.26, 0.45}, {0.16, 0.5}, {0.21, 0.58}}, glossy(0xc8602e));
  m.ring({0, 0, 0.26}, 0.35f, 0.03f, Material(kCanvas).unlined());
  m.dome({0, 0, 0.57}, 0.16f, 0.06f, 0x34303a);
  // The fuse starts at 0.6, inside the lid that spans 0.57 to 0.63, so its root is hidden.
  fuse(m.up(0.6f));
}

void flipboard(const Model& m, const Grade&) {
  m.box({}, {0.8, 0.8, 0.07}, planks(kDarkWood));
  // The four rings form the spring. The highest is at 0.31, just under the tilted board, which is
  // at about 0.34 there.
  for (int i = 0; i < 4; ++i) m.ring({0, 0.14, 0.1 + 0.07 * i}, 0.14f, 0.028f, kSteel);
  // The origin moves to the rear edge before the tilt, so the board turns about its hinge and not
  // about its middle. The parts below are placed from that edge, and the iron rod lies on it.
  const Model board = m.at({0, -0.36, 0.1}).pitch(26);
  board.box({0, 0.35, 0}, {0.62, 0.7, 0.06}, planks(kWood.lighter(0.2f), 0.16f));
  board.prism({0, 0.35, 0.06}, {{-0.2, -0.18}, {0, -0.04}, {0.2, -0.18}, {0.2, 0.04}, {0, 0.22}, {-0.2, 0.04}}, 0.01f,
              flat(kRed));
  board.rod({-0.36, 0, 0}, {0.36, 0, 0}, 0.05f, 0.05f, kIron);
}

void powderBarrel(const Model& m, const Grade&) {
  m.box({}, {1.35, 1.35, 0.07}, planks(kDarkWood));
  barrel(m.at({-0.08, -0.08, 0.07}), 0.46f, planks(0xd8402e, 0.2f));
  facing(m).slab({0, 0.36, 0.58}, starOutline(8, 0.2f, 0.1f), 0.04f, flat(0xffd23c));
  // It repeats the x and y of the large barrel, which stands off centre to leave room for the
  // small one and the shot.
  fuse(m.at({-0.08, -0.08, 1.08}).scaled(1.5f));
  barrel(m.at({0.5, -0.3, 0.07}), 0.17f);
  shot(m.at({-0.15, 0.52, 0.07}), 0.09f);
}

void skyLantern(const Model& m, const Grade&) {
  m.cylinder({}, 0.17f, 0.14f, planks(kWood, 0.08f));
  // The cords run from inside the basket's rim to just above the mouth of the bag, at its radius
  // of 0.2, so both ends are covered.
  for (const Model& cord : m.around(4)) cord.rod({0, 0.15, 0.1}, {0, 0.2, 0.38}, 0.014f, 0.014f, kDarkWood);
  m.lathe({0, 0, 0.36}, {{0.2, 0}, {0.33, 0.2}, {0.36, 0.4}, {0.27, 0.56}, {0.1, 0.62}},
          glowing(0xf8583a, 0.45f).with(Pattern::Stripes, 0.19f, 0xffb040));
  // The cap starts at 0.96, a little below the bag's top at 0.98, and so closes its open end.
  m.cylinder({0, 0, 0.96}, 0.12f, 0.05f, kGold);
  m.ring({0, 0, 0.36}, 0.2f, 0.03f, kGold);
  m.halo({0, 0, 0.5}, 0.4f, rgba(0xffe090, 0.35f));
}

void thunderKite(const Model& m, const Grade&) {
  m.cylinder({}, 0.17f, 0.13f, bands(kCanvas, kWood, 0.03f));
  m.cylinder({0, 0, 0.13}, 0.22f, 0.04f, kDarkWood);
  m.cylinder({}, 0.018f, 0.5f, kCanvas);
  // Tilted by 30 degrees, the lower corner, 0.48 from the centre, drops by about 0.24. That brings
  // it to 0.48, where the line, 0.5 high, ends.
  const Model kite = facing(m).up(0.72f).pitch(30).roll(-12);
  kite.slab({}, {{0, -0.48}, {0.38, 0.1}, {0, 0.4}, {-0.38, 0.1}}, 0.04f, glossy(0x3448a8));
  kite.slab({0, 0.03, 0}, {{0.1, 0.28}, {-0.15, 0}, {-0.02, 0}, {-0.08, -0.28}, {0.16, 0.08}, {0.03, 0.08}}, 0.02f,
            flat(0xffe23c));
  // The copper balls mark the side corners of the kite, so their x has to follow the 0.38 in its
  // outline.
  for (const Model& half : kite.bothSides()) half.ball({0.38, 0, 0.1}, 0.05f, kCopper);
}

void fireworkHawk(const Model& m, const Grade&) {
  m.cone({}, 0.26f, 0.08f, 0.14f, kDarkWood, 6);
  m.cylinder({}, 0.04f, 0.45f, kDarkWood);
  // Everything on the bird is placed in this tilted model. The perch ends at 0.45, inside the
  // body, whose radius is 0.12.
  const Model bird = m.up(0.52f).pitch(22);
  bird.rod({0, -0.3, 0}, {0, 0.2, 0}, 0.12f, 0.13f, bands(kRed, kCanvas, 0.1f));
  bird.ball({0, 0.28, 0.04}, 0.14f, kCanvas);
  bird.rod({0, 0.38, 0.04}, {0, 0.55, -0.02}, 0.07f, 0, 0xffb020);
  for (const Model& half : bird.bothSides()) {
    // One wing is outlined and the other is its mirror image. Both start at x = 0.08, within the
    // body, so the roll opens no gap at the root.
    half.roll(22).prism({}, {{0.08, 0.16}, {0.5, 0.1}, {0.56, -0.18}, {0.38, -0.08}, {0.33, -0.2}, {0.08, -0.12}},
                        0.04f, 0x22a898);
    half.ball({0.1, 0.35, 0.1}, 0.028f, flat(kHollow));
  }
  // The fuse leaves from the tail end of the body, at y = -0.3, and tilts with the bird.
  fuse(bird.at({0, -0.3, 0}));
}

void gildedKeg(const Model& m, const Grade&) {
  barrel(m, 0.3f, kGold.with(Pattern::Planks, 0.15f), glossy(0x8e3ad0));
  facing(m).rock({0, 0.3, 0.34}, {0.09, 0.06, 0.1}, glowing(kRed, 0.4f));
  fuse(m.up(0.66f));
}

// No trap names parts or levels, so these keep their defaults. The last two name no picture
// either.
const Recipe kTraps([](Catalog& catalog) {
  addBuildings(catalog, {
                            {.name = "powder_pot", .body = powderPot, .picture = "xiaozhadan"},
                            {.name = "flipboard", .body = flipboard, .picture = "tanghuang"},
                            {.name = "powder_barrel", .body = powderBarrel, .picture = "dazhadan"},
                            {.name = "sky_lantern", .body = skyLantern, .picture = "fangkongpao1"},
                            {.name = "thunder_kite", .body = thunderKite, .picture = "fangkongpao2"},
                            {.name = "firework_hawk", .body = fireworkHawk},
                            {.name = "gilded_keg", .body = gildedKeg},
                        });
});

}  // namespace
}  // namespace stockade::art
