// Spells and the marks of a hero. Spells lie over the troops, so they are mostly rim and let the ground show through.
#include "effects/fire.h"
#include "effects/props.h"
#include "effects/reel.h"

namespace stockade::art::fx {
namespace {

// A spell's range of three tiles, in points of the map.
constexpr double kSpellRadius = 119;
// Where a figure's feet are, from the centre of its sprite.
constexpr Xy kFeet{0, 7};

// A double ring with `count` signs between the two, which turn by one place in a loop.
void magicCircle(Canvas& canvas, double t, double radius, Rgba color, int count, const std::function<void()>& sign) {
  flat(canvas, [&] {
    canvas.circle({}, radius).fill(Ink::radial({}, radius, {{0.2, thinned(color, 0.1)}, {1, thinned(color, 0.5)}}));
    // `swell` takes this ring out at both ends of the loop, so its jump from full size back to a
    // fifth does not show.
    shockwave(canvas, radius * 0.78 * (0.2 + 0.8 * t), thinned(color, 0.7 * swell(t)));
    neon(canvas, color, radius * 0.028, [&] { canvas.circle({}, radius); });
    neon(canvas, color, radius * 0.014, [&] { canvas.circle({}, radius * 0.76); });
    for (int i = 0; i < count; ++i) {
      // At t = 1 each sign stands where the next one stood at t = 0, so the loop closes as long as
      // all the signs look alike. With 12 signs it moves by 30 degrees.
      const double turns = (i + t) / count;
      // The extra 90 degrees point the top of a sign outwards and its x axis the way it travels.
      // Signs are drawn for a ring of radius 100, so one of radius 50 shows them at half size. The
      // distance 0.88 is midway between the two rings.
      at(canvas, polar(turns, radius * 0.88), turns * 360 + 90, radius / 100, sign);
    }
  });
}

void healingCircle(Canvas& canvas, double t, double radius) {
  const Rgba light = kGold.lighter(0.3f);
  pillar(canvas, radius, radius * 0.3, thinned(light, 0.7));
  magicCircle(canvas, t, radius, light, 14, [&] { canvas.star({}, 4, 9, 3).fill(kWhite); });
  rising(canvas, t, {9, radius * 0.75, radius * 0.55}, [&] { cross(canvas, radius * 0.075, kMint); });
  // The seed of 4 differs from the default used for the crosses, so the glints do not rise from
  // the same places.
  rising(canvas, t, {8, radius * 0.85, radius * 0.5, 4}, [&] { twinkle(canvas, {}, radius * 0.08, light); });
}

// Points along x, which `magicCircle` turns into the direction of travel.
void chevron(Canvas& canvas) { canvas.line({{-4, -6}, {3, 0}, {-4, 6}}).stroke(kWhite, 3.4); }

void warCry(Canvas& canvas, double t) {
  constexpr double kRadius = kSpellRadius / 3;
  constexpr Rgba kRage = 0xff4a3a;
  at(canvas, {0, 20}, [&] {
    magicCircle(canvas, t, kRadius, kRage, 18, [&] { chevron(canvas); });
    for (int i = 0; i < 10; ++i) {
      // `onGround` sets the foot on the flattened ring, while the flame is drawn outside `flat`
      // and so stands upright. The added 0.4 per flame keeps them from flickering in step.
      at(canvas, onGround(i / 10.0 + 0.05, kRadius), [&] { flame(canvas, t + i * 0.4, 2.1, 9, kFire); });
    }
    rising(canvas, t, {7, kRadius * 0.7, 16}, [&] { upArrow(canvas, 2.8, kOrange); });
  });
}

void whirlwind(Canvas& canvas, double t) {
  constexpr int kBands = 8;
  constexpr Rgba kWind = 0xc8fff0;
  magicCircle(canvas, t, kSpellRadius / 2, thinned(kTeal.lighter(0.25f), 0.55), 8, [&] {
    streak(canvas, {-20, 2}, {6, 0}, 6, kWhite.alpha(0.7f));
  });
  for (int band = 0; band < kBands; ++band) {
    // The bands widen faster the higher they are: 7 at the foot, 33.3 for the eighth, which lies
    // 45.5 above it. That gives the funnel its flare.
    const double radius = 7 + band * (1.8 + 0.28 * band);
    canvas.placed({3 * wave(t + band * 0.12), -6.5 * band}, 0, {1, 0.4}, [&] {
      shockwave(canvas, radius, kWind.alpha(0.5f));
      // A gust is a run of arcs that thicken towards its head.
      for (int piece = 0; piece < 10; ++piece) {
        // Two whole turns in a loop bring the gust back to its start, and a fraction would make it
        // jump. The step of 0.05 equals the length of one arc, so the ten arcs join up into half a
        // turn.
        const double angle = (2 * t + band * 0.37 + piece * 0.05) * kTurn;
        cairo_arc(canvas, 0, 0, radius, angle, angle + 0.05 * kTurn);
        canvas.stroke(kWind.lighter(0.1f * piece), 0.5 + 0.42 * piece);
      }
    });
  }
  for (int i = 0; i < 6; ++i) {
    // The leaves are spread over the loop by a sixth each. They circle out from 14 to 40 while
    // rising 52, and `swell` hides them where the age starts again.
    const double age = wrapped(t + i / 6.0);
    const Xy orbit = polar(age * 1.5 + i * 0.4, 14 + 26 * age);
    at(canvas, {orbit.x, orbit.y * 0.4 - 52 * age}, 500 * age, swell(age),
       [&] { canvas.ellipse({}, 3.4, 1.7).fillOutlined(0xd6f05a, 0x3d7a26, 0.5); });
  }
}

void addHalos(Catalog& catalog) {
  // One row for each halo. `sign` is a plain function pointer, so the lambdas that fill it cannot
  // capture anything.
  struct Halo {
    const char* frames;
    int digits;
    Xy offset;  // The descriptor's, with y up.
    Rgba color;
    void (*sign)(Canvas&);
  };
  const Halo halos[] = {{"a_",
                         5,
                         {-5, 0},
                         0xff5a36,
                         [](Canvas& canvas) {
                           canvas.polygon({{-11, 8}, {0, -32}, {11, 8}}).fill(0xffe08a);
                         }},
                        {"b_", 3, {-5, -15}, 0x47a8ff, [](Canvas& canvas) { shield(canvas, 17, kSky); }},
                        {"c_", 3, {-5, -15}, 0xffd83d, [](Canvas& canvas) { cross(canvas, 15, kMint); }}};
  // The number starts at 1 and grows with each row, so the order of the rows decides which name a
  // halo gets.
  for (int number = 1; const Halo& halo : halos) {
    Reel(catalog, "hero_effect_halo_" + std::to_string(number++), 1.5)
        .loop(run(std::string("hero_effect_halo_") + halo.frames, 0, 10, halo.digits), {140, 116},
              [halo](Canvas& canvas, double t) {
                // Undoes the descriptor's shift. Its y points up and the canvas's points down, so
                // x changes its sign and y does not: {-5, -15} becomes {5, -15}, which with the
                // feet added gives {5, -8}.
                at(canvas, kFeet + Xy{-halo.offset.x, halo.offset.y},
                   [&] { magicCircle(canvas, t, 50, halo.color, 6, [&] { halo.sign(canvas); }); });
              });
  }
}

void bubbleShield(Canvas& canvas, double t) {
  at(canvas, {2, -24}, [&] {
    const double radius = 62 + 1.5 * wave(t);
    canvas.circle({}, radius).fill(kSky.alpha(0.14f));
    shockwave(canvas, radius + 4, kSky);
    for (int i = 0; i < 2; ++i) {
      // Each band takes two loops from the bottom to the top, and the two are half that way apart,
      // so at t = 1 one has taken the other's place. The width is that of the sphere at this
      // height: at y = 0.6 it is 0.8 of the radius.
      const double y = 1 - 2 * wrapped((t + i) / 2), across = radius * std::sqrt(1 - y * y);
      neon(canvas, kSky.alpha(0.5f), 1.4, [&] { canvas.ellipse({0, y * radius * 0.94}, across, across * 0.22); });
    }
    cairo_arc(canvas, 0, 0, radius * 0.78, 0.56 * kTurn, 0.68 * kTurn);
    canvas.stroke(kWhite.alpha(0.75f), 5);
    for (int i = 0; i < 3; ++i) twinkle(canvas, polar((i + t) / 3, radius), 12, kSky);
  });
}

// The last picture stays for two seconds, so it is a calm one.
void mending(Canvas& canvas, double t) {
  at(canvas, {3, 26}, [&] {
    // The ring never gets weaker than 0.35, so it is what remains in the last picture.
    flat(canvas, [&] { shockwave(canvas, 36, thinned(kMint, 0.35 + 0.5 * swell(t))); });
    for (int i = 0; i < 5; ++i) {
      // The crosses start 0.08 apart and take 0.6 each, so the last one ends at t = 0.92 and none
      // is cut off.
      const double age = during(t, i * 0.08, 0.6 + i * 0.08);
      // Multiplying by 3 and taking the rest by 5 mixes the columns without using one twice: x is
      // -26, 13, -13, 26 and 0 in turn.
      at(canvas, {-26 + 13.0 * (i * 3 % 5), -12 - 62 * age}, 0, swell(age), [&] { cross(canvas, 8, kMint); });
    }
  });
}

void revival(Canvas& canvas, double t) {
  at(canvas, kFeet + Xy{0, 30}, [&] {
    // The argument runs from 0.1 to 0.97 and so stops short of both ends of `swell`, which leaves
    // something to see in the first and the last picture.
    const double strength = swell(0.1 + 0.87 * t);
    flat(canvas, [&] { shockwave(canvas, 76 * slowing(t), thinned(kGold, 1.1 - t)); });
    pillar(canvas, 38, 40 + 110 * slowing(t), thinned(kGold, strength));
    faded(canvas, strength, [&] {
      for (const double side : {-1.0, 1.0}) {
        // Goes from the shortest feather, 34 long, to the longest, 66, so that the longer ones lie
        // on top.
        for (int feather = 4; feather >= 0; --feather) {
          // At first all feathers point the same way and have no length. As `slowing` grows they
          // lengthen and fan out, each 0.05 of a turn further than the one before. `side` mirrors
          // the x for the other wing.
          const Xy root{side * 10, -56},
              span = polar(-0.16 + 0.05 * feather * slowing(t), (66 - 8 * feather) * slowing(t));
          const Xy tip = root + Xy{side * span.x, span.y};
          streak(canvas, root, tip, 17, kGold);
          streak(canvas, root, tip, 13, kWhite);
        }
      }
      rising(canvas, t, {9, 40, 120}, [&] { twinkle(canvas, {}, 12, kGold); });
    });
  });
}

void dizziness(Canvas& canvas, double t) {
  at(canvas, {0, -50}, [&] {
    neon(canvas, kGold.alpha(0.55f), 3, [&] { canvas.ellipse({}, 62, 22); });
    for (int i = 0; i < 3; ++i) {
      const Xy orbit = polar((i + t) / 3, 1);
      // A turn of 72 degrees brings a five-pointed star back onto itself, so the loop has no jump.
      // The stars follow the neon ellipse and grow to 1.25 at the front and shrink to 0.75 at the
      // back.
      at(canvas, {62 * orbit.x, 22 * orbit.y}, 72 * t, 1 + 0.25 * orbit.y, [&] { plumpStar(canvas, 19, kGold); });
    }
  });
}

void snore(Canvas& canvas, double t) {
  for (int i = 0; i < 3; ++i) {
    // The letters start at -0.12, 0.1 and 0.32, so the first is already on its way when the clip
    // begins. The third would end at 1.04 and is still there at the close.
    const double age = during(t, i * 0.22 - 0.12, i * 0.22 + 0.6);
    // Doubling and capping keeps a letter fully opaque through the middle of its way and fades it
    // near the ends.
    faded(canvas, std::min(1.0, 2 * swell(age)), [&] {
      at(canvas, {18 + 44 * age + 6 * wave(age), 92 - 82 * age}, -12, 0.6 + 0.7 * age,
         [&] { caption(canvas, "Z", {}, 30, kSky.lighter(0.3f)); });
    });
  }
}

const Recipe kMagic([](Catalog& catalog) {
  Reel(catalog, "effect_magicarea", 2.5)
      .loop(run("effect_magicarea_", 0, 10, 5), {134, 164}, [](Canvas& canvas, double t) {
        // The ring is 119 across and its widest neon stroke adds 3.3 on each side, so it takes
        // 125.7 of the 134 points of the frame. A larger radius needs a wider frame.
        at(canvas, {0, 30}, [&] { healingCircle(canvas, t, kSpellRadius / 2); });
      });
  Reel(catalog, "effect_magicarea2", 2)
      .loop(run("effect_magicarea_2_", 0, 10, 5), {134, 140}, [](Canvas& canvas, double t) {
        at(canvas, {0, -11}, [&] {
          magicCircle(canvas, t, kSpellRadius / 2, 0xc43cff, 12, [&] { canvas.star({}, 3, 8, 4).fill(kWhite); });
          rising(canvas, t, {10, 46, 22}, [&] { twinkle(canvas, {}, 6, kPink); });
        });
      });
  Reel(catalog, "holy_spell_effect", 1)
      .loop(run("holy_spell_effect_", 2, 12, 5), {140, 230}, [](Canvas& canvas, double t) {
        at(canvas, {0, 30}, [&] {
          pillar(canvas, 46, 104 + 8 * wave(t), kGold.lighter(0.3f));
          rising(canvas, t, {10, 42, 100}, [&] { twinkle(canvas, {}, 10, kGold); });
        });
      });
  Reel(catalog, "assault_spell_effect", 4).loop(picks("assault_spell_effect_", {1, 3, 5, 7, 9}, 5), {92, 112}, warCry);
  Reel(catalog, "whirlwind_spell_effect", 2.5).loop(run("whirlwind_spell_effect_", 0, 9, 5), {134, 140}, whirlwind);

  addHalos(catalog);
  Reel(catalog, "Energy_shield", 1).loop(run("Energy_shield_", 0, 9, 4), {160, 200}, bubbleShield);
  Reel(catalog, "hero_cure", 1.5).once(run("hero_cure_", 0, 10, 5), {90, 120}, mending);
  Reel(catalog, "effects_rescue", 1).once(run("effects_rescue_", 0, 10, 4), {170, 290}, revival);
  Reel(catalog, "hero_effect_swirl", 1).loop(run("hero_effect_dead_", 0, 6, 5), {180, 190}, dizziness);
  Reel(catalog, "sleep")
      .once(run("sleep_", 0, 7, 5), {160, 220}, snore)
      .once(run("sleep_", 9, 12, 5), {160, 220}, snore);
});

}  // namespace
}  // namespace stockade::art::fx
