// Explosions, hits, dust and deaths. Where a descriptor offsets a sprite, the picture is shifted back onto the ground.
#include "effects/fire.h"
#include "effects/props.h"
#include "effects/reel.h"

namespace stockade::art::fx {
namespace {

// The blasts that use these colours are redder at the rim than the default `kFire`.
constexpr Heat kOilFire{0xd1281e, 0xff7a1a, 0xffd84d};

// One size serves every building, from a piece of wall to the town hall.
void collapse(Canvas& canvas, double t) {
  at(canvas, {0, 14}, 0, 0.8, [&] {
    dustRing(canvas, t, 66, 17, kDust, 3);
    at(canvas, {0, -8}, [&] { smoke(canvas, during(t, 0.1, 1), 56, 22, kDust.mix(kSmoke, 0.4f), 9); });
    // The blast has its whole life in the first 68 % of the clip: at t = 0.34 it is half over.
    // Past 0.68 the quotient would go above 1, so it is no longer drawn, while dust and debris run
    // on to the end.
    if (t < 0.68) explosion(canvas, t / 0.68, 44, 5);
    debris(canvas, t, 12, 78, 6.5, 2);
  });
}

void wisp(Canvas& canvas, double t) {
  const double sway = 7 * wave(t * 2);
  // The outline starts at the tip of the tail, climbs the left side, goes over the head in a half
  // turn and comes back down. The tip and the control point on its right follow `sway`, so the
  // tail swings while the head keeps its shape.
  cairo_move_to(canvas, sway, 40);
  cairo_curve_to(canvas, -6, 26, -18, 20, -18, 0);
  cairo_arc(canvas, 0, 0, 18, kTurn / 2, kTurn);
  cairo_curve_to(canvas, 18, 20, 6 + sway, 22, sway, 40);
  canvas.ellipse({-19, 10}, 6, 4).ellipse({19, 10}, 6, 4);
  canvas.fillOutlined(Ink::linear({0, 0}, {0, 40}, {{0, kWhite}, {1, kSky.lighter(0.5f)}}), 0x7fa8c9, 1.4);
  canvas.ellipse({-6.5, -1}, 2.4, 3.6).ellipse({6.5, -1}, 2.4, 3.6).ellipse({0, 8}, 2.2, 2.8).fill(0x3d5570);
  neon(canvas, kGold, 2, [&] { canvas.ellipse({0, -26}, 11, 3.5); });
}

// A puff of smoke, out of which a small spirit floats up.
void departure(Canvas& canvas, double t) {
  at(canvas, {8, 66}, [&] {
    const double flight = during(t, 0.12, 1);
    faded(canvas, 0.9 * fadeFrom(t, 0.6), [&] {
      // `at` drops a zoom of 0.02 or less, so there is no spirit until `popping` gives it some
      // size. The smoke is drawn after it and covers it as it comes out.
      at(canvas, {9 * wave(flight * 1.3), -135 * flight}, 0, popping(during(t, 0.1, 0.35)), [&] { wisp(canvas, t); });
    });
    if (t < 0.45) smoke(canvas, t / 0.45, 42, 14, kWhite, 4);
    // This needs no guard like the smoke's: `scatter` draws nothing once its time reaches 1, which
    // is here at t = 0.4.
    glitter(canvas, t / 0.4, {6, 52, 11, kGold});
  });
}

void kegBlast(Canvas& canvas, double t) {
  at(canvas, {0, 8}, [&] {
    explosion(canvas, t, 42, 11, kOilFire);
    debris(canvas, t, 6, 62, 6, 7);
  });
}

// A fireball falls from the upper right.
void meteor(Canvas& canvas, double t) {
  constexpr double kLands = 0.3;
  at(canvas, {-40, 13}, [&] {
    if (t >= kLands) return explosion(canvas, during(t, kLands, 1), 36, 21, kOilFire);
    // Falls from 1 to 0. At t = 0.15 it is 0.5: the ball is at {41, -75} and the ring on the
    // ground has shrunk from 46 to 33.
    const double height = 1 - t / kLands;
    flat(canvas, [&] { shockwave(canvas, 20 + 26 * height, kOrange); });
    // A slope of 82 across to 150 up is about 29 degrees from upright, so this turn lays the flame
    // back along the path of the fall.
    at(canvas, Xy{82, -150} * height, 29, 1, [&] {
      flame(canvas, t * 4, 14, 68, kOilFire);
      at(canvas, {0, 2}, [&] { ball(canvas, 8.5, 0x6b3a2e); });
    });
  });
}

void springTrap(Canvas& canvas, double height) {
  canvas.ellipse({}, 27, 20).fillOutlined(0x4a3320, kInk, 1.5);
  constexpr int kCoils = 5;
  for (int i = 0; i < kCoils; ++i) {
    const Xy centre{0, -height * i / kCoils};
    // The wide ink stroke goes first, and the narrower one over it leaves an ink edge of 1.3 on
    // either side.
    canvas.ellipse(centre, 14, 8).stroke(kInk, 6);
    canvas.ellipse(centre, 14, 8).stroke(0xc9d6e2, 3.4);
  }
  at(canvas, {0, -height - 3}, [&] {
    canvas.ellipse({0, 5}, 29, 20).fillOutlined(0x70431f, kInk, 1.5);
    canvas.ellipse({}, 29, 20).fillOutlined(slabInk(20, 0xc98a48), kInk, 1.2);
    canvas.ellipse({}, 17, 11.5).stroke(kRed, 4.5);
    canvas.ellipse({}, 5.5, 4).fill(kRed);
  });
}

void splash(Canvas& canvas, double t) {
  flat(canvas, [&] {
    shockwave(canvas, 52 * slowing(t), thinned(kSky, 1.1 - t));
    shockwave(canvas, 34 * during(t, 0.25, 1), thinned(kSky, 1.1 - t));
  });
  for (int i = 0; i < 9; ++i) {
    const Xy landing = onGround(i / 9.0, 40);
    const double height = 26 + 22 * cellNoise(i);
    // Each drop reaches from where it was 0.16 earlier to where it is now. `max` holds the tail at
    // the start until then, as a negative time would put it before the throw.
    streak(canvas, thrown(landing, height, std::max(0.0, t - 0.16)), thrown(landing, height, t), 9 * (1.15 - t),
           kSky.lighter(i % 2 ? 0.7f : 0.2f));
  }
}

const Recipe kBlasts([](Catalog& catalog) {
  const auto blast = [](double radius, int seed) -> Painter {
    // Captures by value, because `blast` has returned before the painter can run.
    return [=](Canvas& canvas, double t) { explosion(canvas, t, radius, seed); };
  };
  Reel(catalog, "big_explosion", 1).once(run("big_explosion_", 0, 10, 3), {300, 340}, blast(84, 1));
  Reel(catalog, "mortar_effect_bomb_1", 1.2).once(run("mortar_effect_bomb__", 0, 5, 5), {220, 250}, blast(62, 14));
  Reel(catalog, "cannon_effect_bomb_1").once(run("cannon_effect_bomb_", 0, 5, 5), {100, 110}, blast(26, 8));
  Reel(catalog, "bombduck_effect_attack_1", 1.5).once(run("bombduck_effect_attack_", 0, 8, 5), {160, 170}, kegBlast);
  Reel(catalog, "effect_buildbreaked_1", 1.8).once(run("effect_buildbreaked_a_", 1, 10, 5), {190, 180}, collapse);
  Reel(catalog, "buildingExplode", 1).once(run("buildingExplode_", 1, 8, 1), {190, 180}, collapse);
  Reel(catalog, "fire_spell_effect_1", 1.8).once(run("fire_spell_effect_", 0, 9, 5), {220, 380}, meteor);

  // Two sheets have frames of the same names. They are the same pictures, so it does not matter which is loaded first.
  const FrameNames departing = run("effect_dead___", 1, 15, 5);
  Reel(catalog, "effect_dead", 1.5).once(departing, {150, 250}, departure);
  // Each still is taken from the middle of one of fifteen equal parts of the clip: the first at
  // 0.033, the eighth at 0.5. Size and painter have to match the entry above, since the frame
  // names are shared.
  for (int i = 0; i < 8; ++i)
    Reel(catalog, "effect_dead_1", 1.5).still(departing[i], {150, 250}, departure, (i + 0.5) / 15);

  Reel(catalog, "effect_dust_1")
      .once(picks("effect_dust___", {0, 5, 12, 13, 17, 21}, 5), {110, 100},
            [](Canvas& canvas, double t) { dustRing(canvas, t, 38, 12, kDust, 1); });
  Reel(catalog, "clickdust", 1).once(run("clickdust_", 0, 7, 4), {240, 300}, [](Canvas& canvas, double t) {
    // It is placed at the top corner of the footprint.
    at(canvas, {0, 58}, [&] { dustRing(canvas, t, 96, 17, kDust.lighter(0.3f), 2); });
  });
  Reel(catalog, "effect_bullet_hurt_lv1")
      .once(run("effect_bullet_hurt_lv1_", 0, 3, 3), {72, 72},
            [](Canvas& canvas, double t) { burst(canvas, t * 0.85, 32, kGold, 3); });
  Reel(catalog, "effect_shuihua").once(run("shuihua_", 0, 7, 4), {110, 140}, splash);

  const Reel spring(catalog, "spring_effect_attack");
  spring.still("spring_layer1_0_0001.png", {110, 210}, [](Canvas& canvas, double) { springTrap(canvas, 2); });
  // The factor 1.1 - t falls from 1.1 to 0.1 and scales the bounce together with the height, so
  // the plate settles close to the low position of the still.
  spring.once(run("spring_layer2_0_", 1, 5, 4), {110, 210}, [](Canvas& canvas, double t) {
    dustRing(canvas, t, 42, 10, kDust, 5);
    springTrap(canvas, (44 + 32 * wave(2.5 * t)) * (1.1 - t));
  });
});

}  // namespace
}  // namespace stockade::art::fx
