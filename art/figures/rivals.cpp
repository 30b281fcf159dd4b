// The faces of the computer's chiefs, each put together by chance from the wardrobe.
#include <fmt/core.h>

#include "buildings/grade.h"
#include "figures/portrait.h"
#include "figures/wardrobe.h"
#include "paint/dice.h"

namespace stockade::art {
namespace {

// Both ends are included, which makes 31 chiefs.
constexpr int kFirstRival = 2, kLastRival = 32;
constexpr std::array<Rgba, 3> kSkins{kFairSkin, kTanSkin, 0xc58a5c};
constexpr std::array<Rgba, 6> kHairs{0x35262a, 0x7a4a26, 0xd9682a, 0xffd257, 0xeeeae4, 0xa8322a};
constexpr std::array<Rgba, 7> kDyes{0xe8483a, 0x3a86e6, 0x2fa85a, 0x9a55e0, 0xf5a21e, 0x22b8c4, 0xe85a9a};

void headgear(const Skeleton& body, int kind, Rgba dye) {
  const Model& head = body.head;
  switch (kind) {
    case 0:
      return wear::crown(head, kGold, dye);
    case 1:
      return wear::plume(wear::helmet(head, kSteel, kGold), dye, body.pose);
    case 2:
      return wear::hood(head, dye, kGold);
    case 3:
      return wear::featherCap(head, dye, 0xffffff);
    case 4:
      wear::helmet(head, kIron, kCopper);
      return wear::horns(head, kCanvas, 0.8);
    case 5:
      return wear::headband(body, dye);
    case 6:
      wear::brimmedHat(head, kStraw, dye, 1.5);
      return;
    case 7:
      return wear::goggles(head);
    case 8:
      return wear::pointedHat(body, dye, kGold, 1.6);
    case 9:
      return wear::kerchief(head, dye);
    default:
      return wear::spectacles(head, kGold);
  }
}

// The number seeds the dice, so a chief comes out the same on every run. The draws follow one
// another in a fixed order, and one added or moved in the middle changes whatever is drawn after
// it.
Model rival(const Model& m, int number, const Cue&) {
  constexpr int kKindsOfHeadgear = 11;
  Dice dice(number);
  const auto pick = [&](const auto& choices) { return choices[dice.below(std::ssize(choices))]; };
  // The dye comes from the number and not from the dice, so neighbours never share it. Seven dyes
  // and eleven kinds of headgear have no common factor, so a pairing comes back only after 77
  // numbers.
  const Rgba skin = pick(kSkins), hair = pick(kHairs), dye = kDyes[number % kDyes.size()];
  const bool woman = number % 2;
  const Mood mood = pick(std::array{Mood::Calm, Mood::Calm, Mood::Glad, Mood::Glad, Mood::Fierce, Mood::Beaming});
  const Skeleton body = skeletonOf(
      m, {}, {.main = {}, .off = {}, .sway = dice.between(-5, 5), .nod = 7, .look = dice.between(4, 30), .mood = mood});
  dress(body, {.skin = skin, .shirt = dye});
  humanHead(body,
            {skin, hair.darker(0.25f), pick(kDyes).darker(0.3f), woman ? 0.09f : 0.18f, dice.between(-8, 20), woman});
  const int style = dice.below(3);
  if (woman) {
    // Only style 0 gives braids, so long hair is the likelier. For a man, 0 means a bare face.
    style ? wear::longHair(body.head, hair) : wear::braids(body, hair, dye);
  } else {
    wear::hair(body.head, hair);
    if (style == 1) wear::moustache(body.head, hair, 1.3);
    if (style == 2) wear::beard(body.head, hair, 0.3);
  }
  // Kind 10 falls to the default case, the spectacles. Kinds 0 and 1 turn up twice among the
  // chiefs and the others three times.
  headgear(body, number % kKindsOfHeadgear, dye);
  dice.below(2) ? wear::collar(body, kCanvas) : wear::pauldrons(body, kSteel, kGold);
  return body.head;
}

const Recipe kRivals([](Catalog& catalog) {
  for (int number = kFirstRival; number <= kLastRival; ++number) {
    catalog.sheet("ui/thumb/thumb").add(fmt::format("thumb/{}.png", number), [number] {
      // The card takes the next dye along, so it never matches the clothes: chief 2 wears dye 2
      // before a lighter dye 3.
      return onCard(bust(rival, number, {72, 72}), kDyes[(number + 1) % kDyes.size()].lighter(0.3f));
    });
  }
});

}  // namespace
}  // namespace stockade::art
