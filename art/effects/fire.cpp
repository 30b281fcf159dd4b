/*
 * Builds smoke, dust, fire and rubble out of circles, curves and polygons, each picture worked out
 * afresh from a time `t`. Nothing is kept between frames: where chance is wanted, a `Dice` is made
 * anew from the seed, so a piece has the same angle and size in every frame and `t` alone moves
 * it. The order of the draws is therefore part of the look, and one added or moved changes those
 * after it. `billow` turns time into a list of puffs, `cloud` or `fillPuffs` paints such a list in
 * layers, and `explosion` stacks ring, smoke, fire, flash and sparks from back to front.
 */
#include "effects/fire.h"

namespace stockade::art::fx {
namespace {

// All the circles go into one path with one fill, so they merge without seams. `shift` counts in
// radii of each puff: with a share of 0.85 and a shift of {-0.06, -0.12}, a puff of 20 is painted
// at 17, moved 1.2 left and 2.4 up.
void fillPuffs(Canvas& canvas, const std::vector<Puff>& puffs, double share, Xy shift, Rgba color) {
  for (const auto& [centre, radius] : puffs) canvas.circle(centre + shift * radius, radius * share);
  canvas.fill(color);
}

// A cauliflower of puffs that spread as `t` grows; each shrinks away at its own time after `decay`.
std::vector<Puff> billow(double t, double radius, double rise, double decay, int seed) {
  constexpr int kOuter = 8, kInner = 3;
  Dice dice(seed);
  std::vector<Puff> puffs;
  for (int i = 0; i < kOuter + kInner; ++i) {
    const bool outer = i < kOuter;
    // The inner puffs have i = 8 to 10, so their angles start at 8/3 of a turn. Whole turns drop
    // out, which leaves three places a third of a turn apart.
    const double angle = (i + dice.between(-0.3f, 0.3f)) / (outer ? kOuter : kInner);
    const double distance = outer ? dice.between(0.55f, 0.72f) : dice.between(0.12f, 0.3f);
    const double size = outer ? dice.between(0.26f, 0.42f) : dice.between(0.4f, 0.5f);
    const double end = dice.between(0.92f, 1.15f);
    const double lift = dice.between(0.6f, 1.2f);
    const double growth = 0.3 + 0.7 * slowing(std::min(1.0, t * 1.5));
    // `growth` stops at t = 2/3, where its time is capped. The term 0.18 * t keeps the puffs
    // drifting apart after that.
    const Xy spread = polar(angle, radius * distance * (growth + 0.18 * t));
    const double left = 1 - std::pow(during(t, decay, end), 1.5);
    puffs.push_back({{spread.x, spread.y * 0.85 - rise * lift * t}, radius * size * growth * left});
  }
  return puffs;
}

// Adds a drop shape to the path without filling it, so that a caller can merge several in one
// fill. The control points beside the middle lie at 0.2 of the radius on the right and 0.6 on the
// left, which gives the tongue its bend.
void tongue(Canvas& canvas, Xy base, double radius, Xy tip) {
  const double middle = (base.y + tip.y) / 2;
  cairo_move_to(canvas, tip.x, tip.y);
  cairo_curve_to(canvas, base.x + radius * 0.2, middle, base.x + radius, base.y - radius * 1.1, base.x + radius,
                 base.y);
  cairo_arc(canvas, base.x, base.y, radius, 0, kTurn / 2);
  cairo_curve_to(canvas, base.x - radius, base.y - radius * 1.1, base.x - radius * 0.6, middle, tip.x, tip.y);
  cairo_close_path(canvas);
}

}  // namespace

void cloud(Canvas& canvas, const std::vector<Puff>& puffs, Rgba color) {
  // The darkest layer is full size and the lighter ones are smaller and moved up and left. On a
  // puff of 20 the dark edge is 0.6 wide at the top and 5.4 at the bottom.
  fillPuffs(canvas, puffs, 1, {}, color.darker(0.24f));
  fillPuffs(canvas, puffs, 0.85, {-0.06, -0.12}, color);
  fillPuffs(canvas, puffs, 0.45, {-0.2, -0.38}, color.lighter(0.3f));
}

void smoke(Canvas& canvas, double t, double radius, double rise, Rgba color, int seed) {
  // Lets callers start late by passing a time that is not yet above 0. `billow` would already give
  // puffs at 0, since its growth begins at 0.3.
  if (t <= 0) return;
  faded(canvas, 0.55 + 0.42 * fadeFrom(t, 0.65), [&] { cloud(canvas, billow(t, radius, rise, 0.4, seed), color); });
}

void dustRing(Canvas& canvas, double t, double radius, double puffSize, Rgba color, int seed) {
  // The number follows from the size, so the ring stays equally dense: a radius of 66 with puffs
  // of 17 gives 17 of them.
  const int count = static_cast<int>(4.5 * radius / puffSize);
  Dice dice(seed);
  std::vector<Puff> puffs;
  for (int i = 0; i < count; ++i) {
    const double angle = (i + dice.between(-0.35f, 0.35f)) / count;
    const double distance = radius * dice.between(0.88f, 1) * (0.45 + 0.55 * slowing(t));
    const double size = puffSize * dice.between(0.55f, 1) * swell(0.25 + 0.7 * t);
    puffs.push_back({onGround(angle, distance) + Xy{0, -puffSize * 0.7 * t}, size});
  }
  faded(canvas, 0.5 + 0.42 * fadeFrom(t, 0.5), [&] { cloud(canvas, puffs, color); });
}

void flame(Canvas& canvas, double t, double radius, double length, const Heat& heat) {
  canvas.glow({}, radius * 1.9, thinned(heat.body, 0.6));
  const std::pair<double, Rgba> layers[] = {{1, heat.rim}, {0.78, heat.body}, {0.52, heat.core}, {0.28, kWhite}};
  for (const auto& [share, color] : layers) {
    const double r = radius * share, reach = length * share;
    // The smaller, hotter layers sit lower. With a radius of 14 the core layer is 7.28 wide and
    // 3.02 down, so it ends at 10.3, still inside the rim.
    const Xy base{0, (radius - r) * 0.45};
    tongue(canvas, base, r, {r * 0.45 * wave(t), -reach * (0.9 + 0.1 * wave(2 * t + 0.2))});
    for (const double side : {-1.0, 1.0}) {
      const double flicker = wave(t + side * 0.3);
      tongue(canvas, base + Xy{side * r * 0.42, -r * 0.15}, r * 0.55,
             {side * r * (0.85 + 0.15 * flicker), -reach * (0.52 + 0.14 * flicker)});
    }
    canvas.fill(color);
  }
  for (int i = 0; i < 3; ++i) {
    // The three sparks are a third of a loop apart and shrink to nothing as their age nears 1,
    // which hides the jump back to 0.
    const double age = wrapped(t + i / 3.0);
    canvas.circle({radius * 0.7 * (i - 1), -length * (0.6 + 0.45 * age)}, radius * 0.16 * (1 - age)).fill(heat.core);
  }
}

void debris(Canvas& canvas, double t, int count, double reach, double size, int seed) {
  Dice dice(seed);
  for (int i = 0; i < count; ++i) {
    const double angle = (i + dice.between(0, 0.8f)) / count;
    const Xy landing = onGround(angle, reach * dice.between(0.6f, 1));
    const double height = reach * dice.between(0.35f, 0.75f);
    const double spin = dice.between(-500, 500);
    // Pieces keep their full size until t = 0.825 and then shrink to 0.3 of it as they land.
    const double zoom = size * dice.between(0.06f, 0.1f) * std::min(1.0, 0.3 + (1 - t) * 4);
    at(canvas, thrown(landing, height, t), spin * t + 50 * i, zoom, [&] {
      const Rgba color = i % 3 ? 0xb7b3a8 : 0xb9793c;
      if (i % 3) {
        canvas.polygon({{-9, -3}, {-3, -9}, {7, -6}, {9, 3}, {1, 9}, {-7, 6}});
      } else {
        canvas.polygon({{-15, -4}, {12, -4}, {16, -1}, {12, 0}, {14, 4}, {-15, 4}});
      }
      canvas.fillOutlined(Ink::linear({0, -8}, {0, 8}, {{0, color.lighter(0.35f)}, {1, color.darker(0.25f)}}), kInk,
                          1.6);
    });
  }
}

void explosion(Canvas& canvas, double t, double radius, int seed, const Heat& heat) {
  flat(canvas, [&] {
    canvas.glow({}, radius * 1.1, kInk.alpha(static_cast<float>(0.45 * swell(t))));
    shockwave(canvas, radius * 1.65 * slowing(std::min(1.0, t * 1.3)), thinned(heat.core, 1 - during(t, 0.15, 0.7)));
  });
  at(canvas, {0, -radius * 0.3}, [&] {
    // The smoke gets the unshifted `t`, so when it first shows it has already grown to part of its
    // size behind the fire.
    if (t > 0.22)
      smoke(canvas, t, radius * 1.05, radius * 0.55, kSoot.lighter(static_cast<float>(0.7 * during(t, 0.5, 0.95))),
            seed);

    // The fire burns out from within the smoke, its hottest layer first.
    const double burn = t / 0.72;
    if (burn < 1) {
      canvas.glow({}, radius * 1.45, thinned(heat.body, 0.75 * (1 - burn)));
      // The inner balls run on faster clocks than this one. The last puffs of the white one are
      // gone by 1.15 / 1.7 of the burn, or t = 0.49, those of the core by t = 0.69. The core
      // shares this seed, so its puffs lie in the same directions as the outer ones.
      const std::vector<Puff> fire = billow(burn * 1.12, radius * 0.98, radius * 0.3, 0.45, seed + 1);
      fillPuffs(canvas, fire, 1, {}, heat.rim);
      fillPuffs(canvas, fire, 0.84, {-0.03, -0.08}, heat.body);
      fillPuffs(canvas, billow(burn * 1.2, radius * 0.68, radius * 0.3, 0.3, seed + 1), 1, {}, heat.core);
      fillPuffs(canvas, billow(burn * 1.7, radius * 0.4, radius * 0.2, 0.3, seed + 2), 1, {}, heat.core.lighter(0.8f));
    }
    if (t < 0.17) flash(canvas, radius * (0.85 + 2.5 * t), heat.core, seed);
    sparks(canvas, t, {10, radius * 1.4, radius * 0.09, heat.core, seed, radius * 0.35});
  });
}

}  // namespace stockade::art::fx
