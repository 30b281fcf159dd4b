// Projectiles, which are drawn pointing down, and what shows at the muzzle.
#include <array>

#include "effects/fire.h"
#include "effects/props.h"
#include "effects/reel.h"

namespace stockade::art::fx {
namespace {

constexpr Rgba kIron = 0x4c5563, kWood = 0xc98a48, kSteel = 0xd5e0ea;
constexpr Heat kArcaneFire{0x7a35d6, 0xd85cf0, 0xffc8f5}, kWhiteFire{0xd1281e, 0xffb020, 0xfff6b0},
    kBlueFire{0x2468d8, 0x4fc0ff, 0xd5f6ff};

// The blur behind something fast.
void wake(Canvas& canvas, double from, double length, double width, Rgba color) {
  // Projectiles point down, so the wake runs up from `from` and fades to clear at its far end.
  const Xy head{0, from}, tail{0, from - length};
  streak(canvas, tail, head, width, Ink::linear(head, tail, {{0, color}, {1, color.alpha(0)}}));
}

// 100 long.
void arrow(Canvas& canvas, Rgba feathers, Rgba head) {
  canvas.rect({-2.8, -48}, 5.6, 80, 2).fillOutlined(kWood, kInk, 2);
  canvas.polygon({{0, -24}, {11, -34}, {11, -52}, {0, -43}, {-11, -52}, {-11, -34}}).fillOutlined(feathers, kInk, 2);
  // The shaft ends at y 32 and the head is notched at 29, so the head has to be painted after the
  // shaft to cover its end.
  canvas.polygon({{0, 50}, {11, 24}, {0, 29}, {-11, 24}}).fillOutlined(head, kInk, 2);
  canvas.polygon({{0, 50}, {0, 29}, {-11, 24}}).fill(head.lighter(0.6f));
}

void addArrows(Catalog& catalog) {
  struct Look {
    Rgba feathers, head;
    // Null for an arrow that does not burn. The painter copies this pointer and not the colours,
    // so it must point to a constant that outlives the painter.
    const Heat* fire;
  };
  constexpr std::array<Look, 4> kLooks{
      {{kWhite, kSteel, nullptr}, {kRed, kSteel, nullptr}, {kGold, kOrange, &kFire}, {kPurple, kSky, &kBlueFire}}};
  const Reel reel(catalog, "effect_arrow", 1);
  // The number goes into the frame names, so the order of kLooks decides which arrow gets which
  // name.
  for (int number = 1; const Look& look : kLooks) {
    reel.loop(
        run("effect_arrow" + std::to_string(number++) + "_", 1, 4, 3), {70, 220}, [look](Canvas& canvas, double t) {
          // At t = 0.25 the wake is 98 long and ends at y -108, with the top of the frame at -110.
          // A longer one needs a taller frame.
          wake(canvas, -10, 88 + 10 * wave(t), 18, kWhite.alpha(0.65f));
          if (look.fire) at(canvas, {0, 36}, [&] { flame(canvas, t, 17, 66, *look.fire); });
          canvas.placed({}, 0, {1.05 + 0.12 * wave(t + 0.1), 1}, [&] { arrow(canvas, look.feathers, look.head); });
        });
  }
}

void addRockets(Catalog& catalog) {
  constexpr std::array<Rgba, 6> kBodies{kRed, kOrange, kTeal, kBlue, kPurple, kGold};
  const Reel reel(catalog, "air_pao_zidan");
  for (int level = 1; level <= 6; ++level) {
    reel.still(numbered("air_pao_", level, 1), {48, 110}, [level, body = kBodies[level - 1]](Canvas& canvas, double) {
      // Level 1 is drawn at 0.96 of the size and level 6 at 1.16.
      at(canvas, {}, 0, 0.92 + 0.04 * level, [&] {
        // These are stills, so the level picks the moment of the flame and each rocket gets a
        // different one. It is painted first to lie behind the fins and hull.
        at(canvas, {0, -18}, [&] { flame(canvas, 0.1 * level, 6, 25, kFire); });
        canvas.polygon({{0, 4}, {13, -12}, {13, -20}, {0, -14}, {-13, -20}, {-13, -12}})
            .fillOutlined(body.darker(0.2f), kInk, 1.3);
        canvas.rect({-7, -16}, 14, 28, 3);
        canvas.fillOutlined(Ink::linear({-7, 0}, {7, 0}, {{0, kWhite}, {0.4, 0xfff4d6}, {1, 0xc9b48a}}), kInk, 1.3);
        canvas.rect({-7, -5}, 14, 5).fill(body);
        canvas.polygon({{-9, 10}, {9, 10}, {0, 27}}).fillOutlined(body, kInk, 1.3);
      });
    });
  }
}

void muzzleSmoke(Canvas& canvas, double t, double radius, double rise) {
  smoke(canvas, t, radius, rise, kSmoke, 6);
  // The layers end at different times: the sparks reach their own 1 at t = 0.625 and the flash has
  // shrunk to nothing at 0.36. With six frames the flash is in the first two, at t = 0.083 and
  // 0.25, and the smoke carries on alone at the end.
  sparks(canvas, t * 1.6, {7, radius * 1.35, radius * 0.13, kGold, 2});
  flash(canvas, radius * 1.7 * (1 - during(t, 0, 0.36)), kOrange.lighter(0.2f), 4);
}

void addCannon(Catalog& catalog) {
  Reel(catalog, "cannon_effect_attack_1")
      .once(run("cannon_effect_attack_LV1_", 0, 6, 5), {36, 120}, [](Canvas& canvas, double t) {
        wake(canvas, 0, 34 + 22 * t, 21, kGold.lighter(static_cast<float>(t)).alpha(0.75f));
        ball(canvas, 10.5, kIron);
      });
  Reel(catalog, "cannon_effect_attack_2")
      .loop(run("cannon_effect_attack_a_", 0, 6, 5), {60, 130}, [](Canvas& canvas, double t) {
        // Three cycles in one loop. The factor has to stay whole for the last frame to lead back
        // into the first.
        flame(canvas, 3 * t, 15, 56, kFire);
        ball(canvas, 10.5, 0x6b3a2e);
      });
  Reel(catalog, "cannon_effect_mouth_1", 1.5)
      .once(run("cannon_effect_attack_3_", 1, 6, 4), {110, 130},
            [](Canvas& canvas, double t) { muzzleSmoke(canvas, t, 33, 22); });
}

void addMortar(Catalog& catalog) {
  const Reel shells(catalog, "mortar_shell");
  shells.still("mortar_shell_2.png", {40, 40}, [](Canvas& canvas, double) {
    ball(canvas, 12, kIron);
    canvas.line({{-11, -2}, {-5, 1}, {5, 1}, {11, -2}}).stroke(kGold.darker(0.1f), 2.6);
  });
  shells.still("mortar_shell_3.png", {60, 60}, [](Canvas& canvas, double) {
    canvas.glow({}, 28, kOrange);
    // The notches of the star, at 11, lie under the ball of 13, so just its tips show, as separate
    // spikes.
    canvas.star({}, 8, 19, 11).fillOutlined(kOrange, kInk, 1.2);
    ball(canvas, 13, 0x8c2f24);
  });
  Reel(catalog, "mortar_effect_smoke", 1)
      .once(run("mortar_effect_smoke_", 0, 4, 5), {200, 260},
            [](Canvas& canvas, double t) { muzzleSmoke(canvas, t, 60, 55); });
  Reel(catalog, "mortar_effect_attack_1").once(run("pao_", 0, 4, 5), {100, 140}, [](Canvas& canvas, double t) {
    at(canvas, {0, -12}, [&] { smoke(canvas, t, 24, 30, kSoot.lighter(0.4f), 3); });
    // The flame shrinks as it burns out. Of the five frames the first three have it, and at t =
    // 0.5 it is down to 8.5 by 31.
    if (t < 0.6) flame(canvas, t, 17 * (1 - t), 62 * (1 - t), kFire);
  });
}

void addFireballs(Catalog& catalog) {
  const auto fireball = [](double radius, Heat heat) -> Painter {
    // Captures by value, because radius and heat are gone by the time the painter runs.
    return [=](Canvas& canvas, double t) { flame(canvas, t, radius, radius * 3.6, heat); };
  };
  // These numbers just name the frames. Reel times them by position, so the four are still evenly
  // spaced, at 0, 0.25, 0.5 and 0.75.
  const std::vector<int> everySecond{0, 2, 4, 6};
  Reel(catalog, "mage_effect_attack_1").loop(run("mage_lv1_", 0, 3, 3), {56, 110}, fireball(13, kFire));
  Reel(catalog, "mage_effect_attack_2").loop(picks("mage_lv2_", everySecond, 3), {64, 130}, fireball(16, kArcaneFire));
  Reel(catalog, "mage_effect_attack_3").loop(picks("mage_lv3_", everySecond, 3), {84, 170}, fireball(21, kWhiteFire));
  Reel(catalog, "dragonfire_1").loop(run("dragonfire_", 1, 4, 4), {84, 170}, fireball(21, kFire));
}

void arcs(Canvas& canvas, int count, double reach, double width, int seed) {
  for (int i = 0; i < count; ++i) {
    // Each bolt starts from its own share of the circle and the noise shifts it from there.
    // Swapping the arguments of the second call keeps the length from simply following the angle.
    // The same seed gives the same arcs again.
    const Xy end = polar((i + cellNoise(i, seed)) / count, reach * (0.7 + 0.3 * cellNoise(seed, i)));
    lightning(canvas, {}, end, width, kSky, seed + i);
  }
}

void addStormTower(Catalog& catalog) {
  const std::string name = "hidden_tower_effect_attack";
  // A new seed in each frame makes the lightning jump. Six frames of once give 4, 12, 20, 29, 37
  // and 45. arcs uses up to five seeds counting up from this one, so the steps of 8 or more keep a
  // bolt from turning up again in the next frame.
  const auto seedAt = [](double t) { return static_cast<int>(t * 50); };
  Reel(catalog, name)
      .loop(picks(name + "_3__", {0, 2, 4, 5}, 5), {60, 170},
            [=](Canvas& canvas, double t) {
              lightning(canvas, {0, -36 - 55 * t}, {}, 3.2, kBlue.lighter(0.2f), seedAt(t));
              arcs(canvas, 4, 19, 1.4, seedAt(t));
              twinkle(canvas, {}, 22, kSky);
            })
      .once(run(name + "_2_", 0, 5, 5), {130, 130},
            [=](Canvas& canvas, double t) {
              // The arcs reach outwards with time here, from 24 to 58, while in the last set they
              // draw in. Subtracting from 1.05 rather than 1 keeps some width to the end: the last
              // frame, at t = 0.917, still has 0.43.
              arcs(canvas, 5, 24 + 34 * t, 3.2 * (1.05 - t), seedAt(t));
              burst(canvas, t, 52, kSky, 2);
            })
      .once(run(name + "_1_", 0, 5, 5), {100, 100}, [=](Canvas& canvas, double t) {
        arcs(canvas, 4, 42 * (1.1 - 0.6 * t), 2.6 * (1.1 - t), seedAt(t));
        twinkle(canvas, {}, 38 * (1.05 - t), kSky);
      });
}

// A great arrow inside two spirals of wind.
void galeArrow(Canvas& canvas, double t) {
  wake(canvas, 30, 135, 40, kTeal.lighter(0.5f).alpha(0.8f));
  for (const double strand : {0.0, 0.5}) {
    std::vector<Xy> spiral;
    // The spiral widens towards the tail, from a radius of about 13 at y 44 to 32.8 at y -80. It
    // turns twice in a loop, so it closes, and the strands stay half a turn apart, on opposite
    // sides. Multiplying by 1.0 is needed since braces do not accept an int variable for a double.
    for (int y = 44; y > -84; y -= 4) spiral.push_back({(20 - y * 0.16) * wave(y / 90.0 + 2 * t + strand), 1.0 * y});
    neon(canvas, kSky.alpha(0.6f), 2.4, [&] { canvas.line(spiral); });
  }
  at(canvas, {}, 0, 1.1, [&] { arrow(canvas, kTeal, kGold); });
  twinkle(canvas, {0, 50}, 24 + 5 * wave(2 * t), kSky);
}

void addBlessing(Catalog& catalog) {
  Reel(catalog, "holygirl_shot_lv1").loop(run("holygirl_shot_", 1, 4, 3), {44, 90}, [](Canvas& canvas, double t) {
    wake(canvas, 0, 40, 15, kGold.lighter(0.5f).alpha(0.8f));
    rising(canvas, t, {3, 7, 34}, [&] { twinkle(canvas, {}, 6, kMint); });
    twinkle(canvas, {}, 16 + 3 * wave(t), kGold);
  });
  Reel(catalog, "holygirl_ring_lv1").once(run("holygirl_ring_", 0, 6, 3), {160, 170}, [](Canvas& canvas, double t) {
    at(canvas, {-10, 26}, [&] {
      flat(canvas, [&] { shockwave(canvas, 66 * slowing(t), thinned(kGold.lighter(0.4f), 1.15 - t)); });
      // The crosses start to fade at half time. The 0.15 keeps them faintly visible in the last
      // frame, where t is 0.929 and the factor about 0.29.
      faded(canvas, 0.15 + fadeFrom(t, 0.5), [&] {
        rising(canvas, t * 0.6, {6, 40, 56}, [&] { cross(canvas, 9, kMint); });
      });
      twinkle(canvas, {0, -18}, 36 * (1 - t), kGold);
    });
  });
}

const Recipe kShots([](Catalog& catalog) {
  addArrows(catalog);
  addRockets(catalog);
  addCannon(catalog);
  addMortar(catalog);
  addFireballs(catalog);
  addStormTower(catalog);
  addBlessing(catalog);
  Reel(catalog, "herowoman1", 1).loop(run("herowoman2_", 1, 8, 5), {100, 220}, galeArrow);
  Reel(catalog, "care_gun_effect_attack_zidan")
      .once(run("care_gun_effect_attack_zidan_", 0, 5, 5), {28, 120}, [](Canvas& canvas, double t) {
        // The wake starts at y 8, behind the arrow that is painted over it. It could grow to 66
        // long and end at y -58, which just fits the 60 above the centre.
        wake(canvas, 8, 36 + 30 * t, 10, kGold.lighter(0.4f).alpha(0.85f));
        // The arrow is squeezed more in length than in width, which makes it stubby, with its tip
        // at y 20.
        canvas.placed({}, 0, {0.52, 0.4}, [&] { arrow(canvas, kBlue, kGold); });
      });
});

}  // namespace
}  // namespace stockade::art::fx
