// The five stargazers of the divination screen, from the goatherd who reads the sky by habit to the oracle.
#include "baker/catalog.h"
#include "buildings/grade.h"
#include "figures/gear.h"
#include "figures/portrait.h"
#include "figures/wardrobe.h"

namespace stockade::art {
namespace {

constexpr Physique kReader{.legs = 0.28f, .girth = 0.17f, .shoulders = 0.18f, .thickness = 0.054f, .head = 0.27f};
constexpr Rgba kNight = 0x2c3a78;
constexpr Rgba kStarlight = 0xfff2a0;

// Standing still with the staff in the main hand and the other raised to the sky.
Skeleton gazing(const Model& m, const Cue& cue) {
  Moves moves = casting(5);
  // A positive z lifts the hand above the shoulder. The reach is 0.64 long, so the elbow stays
  // well bent. Tip and splay go back to 0, which puts a light moved up from this grip above the
  // hand and not in front of it. The wind-up and strike keep the arms that casting gave them.
  moves.ready.off = {{0.2, 0.25, 0.55}};
  return skeletonOf(m, kReader, poseFor(cue, moves));
}

Model goatherd(const Model& m, int, const Cue& cue) {
  const Skeleton body = gazing(m, cue);
  dress(body, {.shirt = 0x8c6a3a, .trousers = 0x5a4632, .hem = 0x5a4632, .skirt = 0.35f});
  humanHead(body, {.brows = 0x5a3a1a, .nose = 0.16f});
  wear::beard(body.head, 0x7a5a3a, 0.12f);
  wear::brimmedHat(body.head, soft(0xc89a58), kDarkLeather, 1.1f);
  gear::staff(body.main, 1.25f, kDarkWood);
  return body.head;
}

Model navigator(const Model& m, int, const Cue& cue) {
  const Skeleton body = gazing(m, cue);
  dress(body, {.shirt = 0x2f6fb0, .sleeves = soft(0xffffff), .trousers = 0x30364a, .hem = kGold, .skirt = 0.4f});
  humanHead(body, {.brows = 0x2a2a2a, .iris = 0x3a7ab8});
  wear::moustache(body.head, 0x2a2a2a);
  wear::peakedCap(body.head, soft(0x24345a));
  // The grip's z runs on from the raised hand, so the light hovers over it. The main hand stays
  // empty.
  gear::light(body.off.up(0.1f), 0.08f, kStarlight);
  return body.head;
}

Model almanacKeeper(const Model& m, int, const Cue& cue) {
  const Skeleton body = gazing(m, cue);
  dress(body, {.shirt = 0x6e8a40, .trousers = 0x4a5a30, .hem = kGold, .skirt = 0.8f});
  humanHead(body, {.brows = 0xc8c8c8, .nose = 0.15f, .frown = -4});
  wear::spectacles(body.head, kGold);
  wear::beard(body.head, 0xe8e8e8, 0.35f);
  wear::hood(body.head, soft(0x556b30), kGold);
  // The book moves with the main hand, lifted a little along the grip.
  const Model book = body.main.up(0.05f);
  book.box({0, 0, 0.06}, {0.16, 0.05, 0.12}, soft(0x8a2a2a));
  return body.head;
}

Model courtAstronomer(const Model& m, int, const Cue& cue) {
  const Skeleton body = gazing(m, cue);
  dress(body, {.shirt = kNight, .sleeves = soft(0x3a4a98), .hem = kGold, .skirt = 0.85f});
  humanHead(body, {.brows = 0x3a2a1a, .iris = 0x2c9a58, .lashes = true});
  wear::longHair(body.head, 0x3a2a1a);
  wear::pointedHat(body, soft(kNight), kGold, 1.1f);
  // The pitch comes on top of the tip and lean that the grip already has, and aims the tube 60
  // degrees further forward. The wider end piece starts at 0.42, just where the tube stops.
  const Model glass = body.main.pitch(-60);
  glass.cylinder({}, 0.035, 0.42, kGold);
  glass.cylinder({0, 0, 0.42}, 0.05, 0.06, kSteel);
  return body.head;
}

Model oracle(const Model& m, int, const Cue& cue) {
  const Skeleton body = gazing(m, cue);
  // dress shortens this skirt to 0.92 of the legs or less, but the flare still counts the full
  // 0.95 and widens the hem to 1.495 belly radii.
  dress(body, {.shirt = soft(0xf4f0ff), .sleeves = soft(0xe8e0ff), .hem = kGold, .skirt = 0.95f});
  humanHead(body, {.brows = 0xd8c070, .iris = 0x8a55d8, .lashes = true});
  wear::braids(body, 0xf0d070, kGold);
  wear::crown(body.head, kGold, 0x8a55d8);
  wear::cape(body, soft(0x8a55d8), 0.9f);
  gear::staff(body.main, 1.35f, kGold);
  gear::light(body.off.up(0.12f), 0.1f, kStarlight);
  return body.head;
}

// Ties a sculptor to the name its picture has in the sheet. The name need not describe the figure,
// so the pairing is the only link between them.
struct Stargazer {
  Sculptor sculpt;
  const char* frame;
};

constexpr Stargazer kStargazers[] = {{goatherd, "astrology_warrior.png"},
                                     {navigator, "astrology_wisemen.png"},
                                     {almanacKeeper, "astrology_angel.png"},
                                     {courtAstronomer, "astrology_athena.png"},
                                     {oracle, "astrology_zeus.png"}};

const Recipe kStargazerPictures([](Catalog& catalog) {
  const SheetRecipe sheet = catalog.sheet("ui/astrology/astrology");
  for (const Stargazer& gazer : kStargazers) {
    // The gazer is captured by value, so the callback does not depend on the loop variable. The 0
    // fills the number that all five sculptors ignore.
    sheet.add(gazer.frame, [gazer] { return fullLength(gazer.sculpt, 0, {110, 130}); });
  }
});

}  // namespace
}  // namespace stockade::art
