// Fireworks, and the glints that screens lay over their buttons and bars.
#include <array>

#include "effects/props.h"
#include "effects/reel.h"

namespace stockade::art::fx {
namespace {

void firework(Canvas& canvas, double t, Rgba outer, Rgba inner, int seed) {
  canvas.glow({}, 100, thinned(outer, 0.55 * (1 - t)));
  // Sparks run at 0.86 of the time, so they are cut short before their own end. Both sets keep one
  // seed throughout and so move on from frame to frame.
  sparks(canvas, t * 0.86, {22, 112, 11, outer, seed, 22});
  sparks(canvas, t * 0.86, {13, 68, 9, inner, seed + 1, 18});
  // The time goes into this seed, so unlike the sparks the glitter changes its places as it goes.
  if (t > 0.35) glitter(canvas, t, {14, 104, 22, inner, seed + static_cast<int>(t * 20), 24});
  flash(canvas, 56 * (1 - during(t, 0, 0.3)), inner, seed);
}

void addFireworks(Catalog& catalog) {
  constexpr std::array<std::pair<Rgba, Rgba>, 3> kColors{{{0xff5a4a, kGold}, {kSky, kMint}, {kPink, 0xc9a0ff}}};
  for (int kind = 1; kind <= 3; ++kind) {
    const auto add = [&](const std::string& family, Rgba outer, Rgba inner) {
      const std::string name = family + std::to_string(kind);
      // The painter copies the colours and the kind, which change with each pass of the loop. The
      // third kind has one frame more than the others.
      Reel(catalog, name, 1)
          .once(run(name + "_", 1, kind == 3 ? 11 : 10, 3), {270, 300},
                [=](Canvas& canvas, double t) { firework(canvas, t, outer, inner, kind); });
    };
    const auto [first, second] = kColors[kind - 1];
    add("effect_fireworks", first, second);
    add("effect_firework", second, first);
  }
}

// Glints that come and go at fixed places of a box, in a loop.
void shimmer(Canvas& canvas, double t, Xy halfSize, int count, double radius) {
  for (int i = 0; i < count; ++i) {
    // Steps of 0.382 turns, close to the golden angle, with a square root for the distance spread
    // the glints evenly without lining them up. The last lies on the edge of the ellipse that fits
    // the box. The places do not depend on t.
    const Xy place = polar(i * 0.382, std::sqrt((i + 1.0) / count));
    twinkle(canvas, {place.x * halfSize.x, place.y * halfSize.y}, radius * wave(t + i * 0.29), kGold);
  }
}

// A pulsing outline with two glints that chase each other round it, in a loop.
Painter beckoning(Xy halfSize, double corner) {
  return [=](Canvas& canvas, double t) {
    const auto [w, h] = halfSize;
    neon(canvas, thinned(kGold, 0.75 + 0.25 * wave(t)), 2.8, [&] { canvas.rect({-w, -h}, 2 * w, 2 * h, corner); });
    // One glint covers the top and then the right side, half the way round, and its mirror image
    // covers the rest. At t = 1 they have swapped places, so the loop closes. With a half size of
    // 58 the first is at (0, -58) at t = 0.25 and at (58, 0) at 0.75.
    const double along = 2 * (w + h) * t;
    const Xy glint = along < 2 * w ? Xy{along - w, -h} : Xy{w, along - 2 * w - h};
    for (const double side : {-1.0, 1.0}) twinkle(canvas, glint * side, 14, kGold);
  };
}

void addStars(Catalog& catalog) {
  constexpr std::array<Rgba, 6> kColors{kGold, kOrange, kSky, kPink, kMint, 0xc9a0ff};
  for (int i = 0; i < 6; ++i) {
    Reel(catalog, "star_effects")
        .still(numbered("star_effects_", i), {56, 56}, [i, color = kColors[i]](Canvas& canvas, double) {
          // The glow stops at 27 of the 28 to the edge, since still throws for a picture that
          // shows at its border.
          canvas.glow({}, 27, color);
          at(canvas, {}, 12 * i, 1, [&] { plumpStar(canvas, 14, color); });
          twinkle(canvas, {8, -9}, 8, kWhite);
        });
  }
}

const Recipe kSparkles([](Catalog& catalog) {
  addFireworks(catalog);
  addStars(catalog);
  Reel(catalog, "impact_effects").once(run("impact_effects_", 0, 4, 4), {120, 120}, [](Canvas& canvas, double t) {
    burst(canvas, t * 0.9, 54, kGold, 6);
    glitter(canvas, t, {6, 46, 13, kGold});
  });
  Reel(catalog, "click_button_effects", 1)
      .once(run("click_button_effects_", 0, 13, 4), {190, 190}, [](Canvas& canvas, double t) {
        // Light gathers first, then bursts into the stars that the screen sends flying.
        constexpr double kGathered = 0.55;
        // The argument runs from 0.1 to 0.95 rather than 0 to 1, so the rays are not blank at
        // either end. They are largest at about t = 0.47.
        rays(canvas, 90 * swell(0.1 + 0.85 * t), 12, t * 0.2, kGold);
        // Time runs backwards here, from 0.8 down to 0 at kGathered, to draw the glitter inwards.
        glitter(canvas, 0.8 * (1 - t / kGathered), {10, 84, 14, kSky, 3});
        twinkle(canvas, {}, 46 * swell(0.1 + 0.85 * t), kGold);
        // The burst gets a clock of its own that starts at kGathered. Of the 14 frames the last
        // six show it, the first of them at about 0.13.
        if (t > kGathered) burst(canvas, during(t, kGathered, 1), 88, kGold, 4);
      });
  Reel(catalog, "effect_cuptwinkle").loop(run("effect_cuptwinkle_", 0, 5, 3), {140, 140}, [](Canvas& canvas, double t) {
    shimmer(canvas, t, {48, 48}, 7, 19);
  });
  Reel(catalog, "effect_unlock_words")
      .once(run("effect_unlock_words_", 0, 9, 5), {300, 90}, [](Canvas& canvas, double t) {
        for (int i = 0; i < 6; ++i) {
          // Each follower lags by up to 20 more than the one before. The lag is 0 at both ends, so
          // the tail stretches in mid flight and closes up again: at t = 0.5 the lead is at x 0
          // and the last at -100.
          const double x = -120 + 240 * t - 20 * i * swell(t);
          twinkle(canvas, {x, i * 4 * wave(i * 0.4 + t)}, (32 - 4.5 * i) * swell(0.08 + 0.84 * t), kGold);
        }
      });
  Reel(catalog, "effect_loading").loop(run("effect_loading_", 0, 10, 3), {100, 48}, [](Canvas& canvas, double t) {
    // It is anchored at four fifths of its width.
    for (int i = 0; i < 7; ++i) {
      // The seven are evenly spaced in age. Each shrinks to nothing as it drifts left, so its jump
      // back to the start does not show.
      const double age = wrapped(t + i / 7.0);
      twinkle(canvas, {26 - 70 * age, 26 * (cellNoise(i) - 0.5)}, 9 * (1 - age), kGold);
    }
    // In a frame 100 wide, x 30 from the centre is the anchor at four fifths.
    twinkle(canvas, {30, 0}, 18 + 2 * wave(2 * t), kGold);
  });
  Reel(catalog, "effect_cupframe").loop(run("effect_cupframe_", 0, 6, 3), {150, 150}, beckoning({58, 58}, 12));
  Reel(catalog, "target_tips").loop(run("target_tips_", 0, 14, 5), {90, 90}, [](Canvas& canvas, double t) {
    // swell is 0 at both ends, which hides the ring's jump from 44 back to 20.
    shockwave(canvas, 20 + 24 * t, thinned(kGold, swell(t)));
    shimmer(canvas, t, {26, 26}, 5, 14);
  });
  Reel(catalog, "vip_button_effect").loop(run("vip/vip_effect_", 0, 10, 4), {240, 90}, [](Canvas& canvas, double t) {
    shimmer(canvas, t, {98, 26}, 9, 17);
  });
});

}  // namespace
}  // namespace stockade::art::fx
