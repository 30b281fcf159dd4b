/*
 * Builds the landmarks, plants and rocks of the map as solid models, each around its own origin
 * with z up. buildProp makes an empty Model, passes handles on it to a builder here or a helper of
 * the kit, and returns the root, which holds what the handles added. The variant tells plants,
 * rocks and cliffs apart, while the mine, pier and boat ignore it. mineSignpost works in the same
 * way but is no Prop, so its callers ask for it directly.
 */
#include "land/props.h"

#include "buildings/kit.h"
#include "buildings/nature.h"

namespace stockade::art {
namespace {

using namespace kit;

constexpr Rgba kCliff = 0xb4a48e;

void mineEntrance(const Model& m) {
  crag(m.at({0, -2.3, 0}), {3.1, 2.3, 3.4}, kCliff, 3);
  crag(m.at({-2.7, -0.7, 0}), {1.4, 1.3, 1.9}, kCliff.lighter(0.08f), 5);
  crag(m.at({2.7, -0.7, 0}), {1.3, 1.3, 1.6}, kCliff, 8);
  m.slab({0, -0.4, 0}, archOutline(3.3f, 3.3f), 1.3f, cobbles(kCliff.darker(0.1f), 0.6f));
  // A flat dark box before the arch passes for the tunnel, so nothing has to be hollowed out. It
  // is 2.3 high and ends where the lintel begins.
  m.box({0, 0, 0}, {2, 0.6, 2.3}, flat(0x1e1418));
  for (const Model& half : m.bothSides()) {
    half.box({1.1, 0.35, 0}, {0.36, 0.4, 2.4}, planks(kWood, 0.18f));
    half.beam({1, 0.4, 1.7}, {0.5, 0.4, 2.35}, 0.2f, kDarkWood);
    half.box({0.36, 1.9, 0.05}, {0.08, 3.4, 0.07}, kSteel);
    half.box({1.15, 0.7, 1.45}, {0.22, 0.22, 0.3}, glowing(0xffd86a, 0.9f));
    half.taper({1.15, 0.7, 1.75}, {0.3, 0.3, 0.14}, {0.05, 0.05}, kIron);
    half.halo({1.15, 0.7, 1.6}, 0.65f, rgba(0xffd86a, 0.45f));
  }
  m.box({0, 0.35, 2.3}, {3, 0.5, 0.42}, boards(kWood));
  // The sleepers lie from y 0.5 to 3.44, within the rails, which run from 0.2 to 3.6.
  for (int i = 0; i < 8; ++i) m.box({0, 0.5 + 0.42 * i, 0}, {1.1, 0.18, 0.06}, kDarkWood);
  const Model cart = m.at({0, 2.3, 0.28});
  cart.taper({}, {0.7, 0.85, 0.5}, {0.95, 1.1}, plates(0x76808f, 0.5f));
  for (const Model& axle : cart.corners(0.3f)) axle.rod({-0.14, 0, 0}, {0.14, 0, 0}, 0.17f, 0.17f, kIron);
  const Rgba gems[] = {0x5fe08a, 0x4fe3ff, 0xd36bff};
  for (int i = 0; const Model& spot : cart.up(0.4f).around(5))
    crystal(spot.at({0, 0.2, 0}).pitch(-25), 0.17f, 0.55f, gems[i++ % 3]);
  for (int i = 0; const Vec3 at : {Vec3(-2, 0.8, 0), Vec3(2, 0.8, 0), Vec3(0, 0.45, 2.7)}) {
    // gems is indexed without a remainder here, unlike on the cart: three spots use its three
    // colours, so a fourth spot would need a fourth colour.
    for (const int lean : {-30, 0, 30}) crystal(m.at(at).roll(lean), 0.2f, lean ? 0.7f : 1.05f, gems[i]);
    ++i;
  }
}

void pier(const Model& m) {
  m.box({0, 0, 0.3}, {1.3, 4.6, 0.1}, boards(kWood, 0.3f));
  for (const Model& half : m.bothSides()) {
    // At 0.68 the posts stand just outside the deck, whose half width is 0.65.
    for (const float y : {-2.f, 0.f, 2.1f}) half.cylinder({0.68, y, 0}, 0.11f, 0.7f, kDarkWood);
  }
  barrel(m.at({-0.25, 1.6, 0.4}), 0.22f);
  crate(m.at({-0.25, -1.2, 0.4}), 0.45f);
}

void boat(const Model& m) {
  // Stretching y turns the round lathe into a long hull. Seats, mast and sail hang on m instead
  // and keep their proportions.
  const Model hull = m.scaled({1, 2.3, 1});
  // The outline climbs the outside to the rim at 0.62, steps in to 0.54 and goes down again, which
  // leaves the boat open.
  hull.lathe({}, {{0.42, 0}, {0.62, 0.42}, {0.54, 0.42}, {0.42, 0.15}}, boards(kWood, 0.15f));
  hull.ring({0, 0, 0.42}, 0.58f, 0.05f, kRed);
  for (const float y : {-0.6f, 0.3f}) m.block({0, y, 0.32}, {1, 0.25, 0.06}, kDarkWood);
  flagpole(m.at({0, 0.3, 0}), 2.7f);
  side(m).slab({0.3, 0, 0.75}, {{-0.55, 0}, {0.85, 0}, {-0.55, 1.85}}, 0.04f, bands(kCanvas, kBlue, 0.37f));
}

}  // namespace

Model buildProp(Prop prop, int variant) {
  const Model model;
  // Runs from 0.95 at variant 0 to 1.4 at 5. leaves has six entries and is indexed directly, so
  // trees and bushes need a variant from 0 to 5.
  const Model m = model.scaled(0.95f + 0.09f * variant);
  const Rgba leaves[] = {0x4fae38, 0x8cc434, 0x3c9c3c, 0x62b432, 0x35923c, 0x4aa83a};
  const Rgba petals[] = {0xffffff, 0xffd83a, 0xff8ab8};
  switch (prop) {
    case Prop::Pine:
      pine(m.scaled(1.1f).turn(20.f * variant), Rgba(0x2c9450).darker(0.07f * (variant % 3)));
      break;
    case Prop::Tree:
      broadleaf(m, leaves[variant], variant);
      break;
    case Prop::Bush:
      bush(m, 0.42f, leaves[variant], variant);
      break;
    case Prop::Rock:
      m.rock({0, 0, 0.12}, {0.42, 0.36, 0.3}, speckled(kRock), variant);
      m.rock({0.4, 0.3, 0.05}, {0.18, 0.18, 0.13}, kRock.lighter(0.15f), variant + 9);
      break;
    case Prop::Cliff:
      crag(m, {1.7, 1.6, 1.6 + 0.2 * (variant % 3)}, kCliff.darker(0.04f * (variant % 3)), variant + 20);
      break;
    case Prop::Flowers:
      for (const Model& spot : model.around(3, 50.f * variant)) {
        tuft(spot.at({0.2, 0.15, 0}));
        // where gives the point in the frame of the model, so the flower stands at its spot
        // without taking over the turn of that spot. Built on model, not m, flowers keep one size.
        flower(model.at(spot.where({0, 0.25, 0})), 0.16f, 0.1f, petals[variant % 3]);
      }
      break;
    case Prop::Mine:
      mineEntrance(model);
      break;
    case Prop::Pier:
      pier(model);
      break;
    case Prop::Boat:
      boat(model);
      break;
  }
  return model;
}

Model mineSignpost() {
  // The parts go in through the turned handle m, but model is returned, as the root that holds
  // them.
  const Model model, m = model.turn(-30);
  m.box({}, {0.2, 0.2, 1.9}, planks(kDarkWood, 0.1f));
  m.slab({0, 0.14, 1.4}, {{-0.8, -0.42}, {0.6, -0.42}, {1.05, 0}, {0.6, 0.42}, {-0.8, 0.42}}, 0.12f,
         boards(kWood.lighter(0.2f), 0.28f));
  const Model pick = m.at({-0.25, 0.24, 1.38}).roll(-35);
  pick.rod({0, 0, -0.36}, {0, 0, 0.3}, 0.045f, 0.045f, kDarkWood);
  for (const Model& half : pick.bothSides())
    half.tube({{0, 0, 0.27}, {0.2, 0, 0.24}, {0.36, 0, 0.1}}, 0.07f, 0.015f, kIron);
  crystal(m.at({0.45, 0.25, 1.12}), 0.17f, 0.55f, 0x5fe08a);
  bush(m.at({0.2, 0.1, 0}), 0.3f);
  return model;
}

}  // namespace stockade::art
