// The emblems that flash up over a whole screen. They speak in pictures, so that both editions share them.
#include "effects/fire.h"
#include "effects/props.h"
#include "effects/reel.h"

namespace stockade::art::fx {
namespace {

// Pops `emblem` up before a wheel of light by the time `shown`, and fades it from the time `leaving`.
void flourish(Canvas& canvas, double t, double shown, double leaving, double radius, Rgba light,
              const std::function<void()>& emblem) {
  const double arrival = during(t, 0, shown), exit = during(t, leaving, 1.04);
  faded(canvas, 1 - exit, [&] {
    canvas.glow({}, radius * 0.9, thinned(light, 0.7));
    rays(canvas, radius * slowing(arrival), 16, t * 0.12, light);
    shockwave(canvas, radius * slowing(during(t, 0, shown * 1.8)), thinned(light, 1 - during(t, 0, shown * 1.8)));
    glitter(canvas, t * 0.9, {12, radius * 0.95, radius * 0.15, light, 5});
    at(canvas, {}, 0, popping(arrival) * (1 + 0.1 * exit), emblem);
  });
}

void brokenKeep(Canvas& canvas) {
  constexpr Rgba kStone = 0xcfcabd;
  const std::vector<Xy> crack{{2, -24}, {-6, -8}, {5, 4}, {-4, 16}, {1, 32}};
  for (const double side : {-1.0, 1.0}) {
    std::vector<Xy> half = crack;
    for (const Xy corner :
         {Xy{24, 32}, {20, -10}, {27, -16}, {27, -36}, {16, -36}, {16, -27}, {7, -27}, {7, -36}, {2, -36}}) {
      half.push_back({side * corner.x, corner.y});
    }
    at(canvas, {side * 6, 0}, side * 9, 1, [&] {
      canvas.polygon(half).fillOutlined(slabInk(36, side < 0 ? kStone : kStone.darker(0.18f)), kInk, 2.5);
      canvas.rect({side * 13 - 2.5, -6}, 5, 12, 2.5).fill(kInk);
    });
  }
}

// `number` counts the pictures from 0 to 18; those after 10 show only when the hero gains experience. The star stands
// alone: the pictures carry no words but the gain, so no empty banner is drawn under it.
void hallFalls(Canvas& canvas, int number) {
  const double t = (number + 0.7) / 19;
  flourish(canvas, t, 0.24, 0.72, 150, kGold, [&] {
    at(canvas, {0, -8}, [&] { plumpStar(canvas, 88, kGold); });
    at(canvas, {0, -6}, [&] { brokenKeep(canvas); });
    at(canvas, {0, 92}, 0, popping(during(number, 10, 12.5)), [&] { caption(canvas, "+EXP", {}, 42, kMint); });
  });
}

void heroFalls(Canvas& canvas, double t, bool again) {
  const Rgba color = again ? kPurple : kRed;
  flourish(canvas, t, 0.25, 0.8, 135, again ? kPink : kOrange, [&] {
    at(canvas, {0, 34}, [&] { ribbon(canvas, 104, 20, color); });
    at(canvas, {0, -12}, [&] { crossedSwords(canvas, 220, 42 * popping(during(t, 0.05, 0.35))); });
    shield(canvas, 50, color);
    const double topple = slowing(during(t, 0.25, 0.55));
    at(canvas, {2 * topple, -6 + 6 * topple}, 24 * topple, 1, [&] { crown(canvas, 26); });
    neon(canvas, kWhite.alpha(static_cast<float>(swell(during(t, 0.2, 0.5)))), 3, [&] {
      canvas.line({{52, -52}, {-52, 52}});
    });
    if (again) at(canvas, {72, 58}, -8, popping(during(t, 0.3, 0.5)), [&] { caption(canvas, "×2", {}, 58, kGold); });
  });
}

// The screen puts the level's digits to the right of the letters.
void levelUp(Canvas& canvas, double t) {
  flourish(canvas, t, 0.2, 0.8, 160, kGold, [&] {
    at(canvas, {0, -14}, [&] {
      at(canvas, {0, -64}, [&] { crown(canvas, 40); });
      ribbon(canvas, 170, 42, kBlue);
      at(canvas, {-122, -8 - 5 * wave(2 * t)}, [&] { upArrow(canvas, 44, 0x8df03c); });
      caption(canvas, "Lv.", {-26, 0}, 64, kGold);
    });
  });
}

// The screen counts the gain up to the right of the plus sign. The last picture stays.
void powerGain(Canvas& canvas, double t) {
  const double reach = 300 * slowing(t);
  const auto band = [&](Rgba color) {
    return Ink::linear({-reach, 0}, {reach, 0},
                       {{0, color.alpha(0)}, {0.2, color}, {0.75, color}, {1, color.alpha(0)}});
  };
  canvas.rect({-reach, -42}, 2 * reach, 84).fill(band(rgba(0x4a1408, 0.72f)));
  canvas.rect({-reach, -44}, 2 * reach, 3).rect({-reach, 41}, 2 * reach, 3).fill(band(kGold));
  at(canvas, {-140, 0}, 0, popping(during(t, 0, 0.5)), [&] {
    at(canvas, {0, 10}, [&] { flame(canvas, t * 2, 46, 112, kFire); });
    crossedSwords(canvas, 140, 42);
    shield(canvas, 38, kRed);
    plumpStar(canvas, 19, kGold);
    sparks(canvas, t * 1.1, {12, 104, 7, kGold});
  });
  at(canvas, {-30, 0}, 0, popping(during(t, 0.2, 0.6)), [&] { cross(canvas, 21, kGold); });
}

Painter critical(double radius, Rgba color, const char* marks) {
  return [=](Canvas& canvas, double t) {
    flourish(canvas, t, 0.3, 0.72, radius, color, [&] {
      canvas.star({}, 11, radius * 0.62, radius * 0.42, 8).fillOutlined(ballInk(radius * 0.6, color), kInk, 2.5);
      canvas.star({}, 11, radius * 0.46, radius * 0.33, 8).fill(kGold.lighter(0.3f));
      at(canvas, {}, 10, 1, [&] { caption(canvas, marks, {}, radius * 0.58, kWhite); });
    });
  };
}

const Recipe kBanners([](Catalog& catalog) {
  constexpr double kScale = 1.2;  // They are large and soon gone, so they save memory.
  const Reel hall(catalog, "destroycity", kScale);
  for (const int number : {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 15, 17, 18}) {
    hall.still(numbered("destroycity_", number, 3), {380, 310},
               [number](Canvas& canvas, double) { hallFalls(canvas, number); });
  }
  Reel(catalog, "killhero_1", kScale).once(run("killhero_1_", 1, 12, 3), {310, 280}, [](Canvas& canvas, double t) {
    heroFalls(canvas, t, false);
  });
  Reel(catalog, "killhero_2", kScale).once(run("killhero_2_", 0, 11, 3), {310, 280}, [](Canvas& canvas, double t) {
    heroFalls(canvas, t, true);
  });
  Reel(catalog, "effect_upgrade_words", kScale).once(run("effect_upgrade_words_", 0, 10, 4), {520, 330}, levelUp);
  Reel(catalog, "Numerical_strength", kScale).once(run("Numerical_strength_", 0, 7, 3), {610, 250}, powerGain);
  Reel(catalog, "Small_crit", kScale).once(run("Small_crit_", 0, 8, 4), {170, 170}, critical(80, kOrange, "!"));
  Reel(catalog, "Big_crit", kScale).once(run("Big_crit_", 0, 8, 4), {240, 240}, critical(115, kRed, "!!!"));
  Reel(catalog, "effect_perfectfinsh", kScale)
      .once(run("effect_perfectfinsh_", 1, 8, 3), {270, 270}, [](Canvas& canvas, double t) {
        flourish(canvas, t, 0.35, 0.75, 130, kGold, [&] {
          for (const double side : {-1.0, 1.0})
            at(canvas, {side * 62, 14}, side * 18, 1, [&] { plumpStar(canvas, 36, kGold); });
          at(canvas, {0, -8}, [&] { plumpStar(canvas, 52, kGold); });
        });
      });
});

}  // namespace
}  // namespace stockade::art::fx
