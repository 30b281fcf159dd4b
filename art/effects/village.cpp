// Buildings at work, upgrades, and the coins and drops that fly when resources change hands.
#include <string>

#include "effects/fire.h"
#include "effects/props.h"
#include "effects/reel.h"

namespace stockade::art::fx {
namespace {

constexpr Rgba kElixir = 0xe84fc8, kDarkElixir = 0x4a3470;

// The painter runs after this function has returned, so it holds its own copies of radius and
// tilt. Half of t goes in as the coin's phase: t from 0 to 1 moves it from 0 to 0.5.
Painter spinningCoin(double radius, double tilt) {
  return [=](Canvas& canvas, double t) { at(canvas, {}, tilt, 1, [&] { coin(canvas, radius, t / 2); }); };
}

Painter wobblingDrop(Rgba color) {
  return [=](Canvas& canvas, double t) { droplet(canvas, 11, t, color); };
}

// It is placed at the top corner of the footprint.
void boost(Canvas& canvas, double t) {
  at(canvas, {0, 44}, [&] {
    rising(canvas, t, {5, 40, 74}, [&] {
      canvas.glow({}, 22, kGold.lighter(0.4f));
      upArrow(canvas, 12, kGold);
    });
    rising(canvas, t, {7, 48, 66, 3}, [&] { twinkle(canvas, {}, 10, kGold); });
  });
}

void harvest(Canvas& canvas, double t) {
  // The curve is sampled from 0.15 to 0.95 only, so the rays stop short of both its ends.
  rays(canvas, 90 * swell(0.15 + 0.8 * t), 14, t * 0.1, kGold);
  // The burst runs 1.8 times as fast as the rest and is held at its end from about t = 0.56, while
  // the coins are still in the air.
  burst(canvas, std::min(1.0, t * 1.8), 70, kGold, 2);
  constexpr int kCoins = 12;
  for (int i = 0; i < kCoins; ++i) {
    // 5 and 12 share no factor, so i * 5 % 12 gives each coin its own start between 0 and 0.22,
    // and neighbours do not leave in a row: coins 0 to 3 start at 0, 0.1, 0.2 and 0.06. With a
    // count divisible by 5, coins would share starts.
    const double age = during(t, 0.02 * (i * 5 % kCoins), 1);
    // 5.5 is half of kCoins - 1 and centres the row, from -77 to 77, so it has to change with the
    // count.
    const Xy landing{(i - 5.5) * 14, 24 + 26 * cellNoise(i)};
    // A coin has its full size while swell is above 1 / 3.5, about 0.29, and is smaller only near
    // the ends of its flight.
    at(canvas, thrown(landing, 55 + 45 * cellNoise(i, 2), age), 40 * i, std::min(1.0, 3.5 * swell(age)),
       [&] { coin(canvas, 10, age + i * 0.2); });
  }
}

// The shapes are measured in radii, so one painter serves the columns of 42, 56 and 70. Later
// calls paint over earlier ones: the wave on the ground, the pillar, the rings, then the twinkles
// and the arrow.
void upgradeColumn(Canvas& canvas, double t, double radius, Rgba color) {
  const double strength = swell(0.12 + 0.84 * t);
  flat(canvas, [&] { shockwave(canvas, radius * 1.45 * slowing(t), thinned(color, 1.1 - t)); });
  pillar(canvas, radius, radius * 2 * slowing(t), thinned(color, strength));
  for (int ring = 0; ring < 2; ++ring) {
    // Both rings take the same path, one from 0 to 0.75 and the other from 0.25 to 1, so the
    // second follows a quarter behind.
    const double age = during(t, ring * 0.25, 0.75 + ring * 0.25);
    neon(canvas, thinned(color, swell(age)), 2.2, [&] {
      // With a radius of 42, a ring travels 63 while its half-width shrinks from 42 to 33.6; its
      // half-height stays 21.
      canvas.ellipse({0, -radius * 1.5 * age}, radius * (1 - 0.2 * age), radius * 0.5);
    });
  }
  faded(canvas, strength, [&] {
    rising(canvas, t, {10, radius, radius * 1.8}, [&] { twinkle(canvas, {}, 11, color); });
    at(canvas, {0, -radius * (0.4 + 1.3 * t)}, [&] { upArrow(canvas, radius * 0.34, color); });
  });
}

void addUpgrades(Catalog& catalog) {
  const auto column = [](double radius, Rgba color) -> Painter {
    return [=](Canvas& canvas, double t) { upgradeColumn(canvas, t, radius, color); };
  };
  Reel(catalog, "effect_upgrade_1", 1).once(run("effect_upgrade_1_", 1, 7, 4), {130, 230}, column(42, kMint));
  Reel(catalog, "effect_upgrade_2", 1).once(run("effect_upgrade_2_", 0, 9, 5), {170, 300}, column(56, kSky));
  Reel(catalog, "effect_upgrade_3", 1).once(run("effect_upgrade_3_", 0, 12, 5), {210, 370}, column(70, kGold));
  // The miner's rise: its frames are numbered work_upgrade_000 to _009, then _0010 and _0011.
  FrameNames minerRise = run("work_upgrade_", 0, 9, 3);
  // The prefix brings two zeros of its own, so 10 gives work_upgrade_0010.png, four digits where
  // the run above has three. One run of a fixed width could not name both.
  for (const int frame : {10, 11}) minerRise.push_back("work_upgrade_00" + std::to_string(frame) + ".png");
  Reel(catalog, "work_upgrade", 1).once(minerRise, {170, 300}, column(56, kGold));
}

void addWorkshops(Catalog& catalog) {
  Reel(catalog, "levy_room_effect_working")
      .loop(run("levy_room_effect_working_", 1, 4, 1), {64, 64}, [](Canvas& canvas, double t) {
        crossedSwords(canvas, 46, 34 + 14 * wave(t + 0.1));
        twinkle(canvas, {0, -4}, 14 * wave(t - 0.4), kGold);
      });
  Reel(catalog, "laboratory_effect_working_1")
      .loop(run("laboratory_effect_working_4_", 0, 4, 5), {60, 130}, [](Canvas& canvas, double t) {
        canvas.glow({}, 24, kElixir.alpha(0.6f));
        rising(canvas, t, {6, 15, 46}, [&] { ball(canvas, 6, kElixir.lighter(0.3f)); });
      });
  Reel(catalog, "spellbook_effect_working_1", 1.5)
      .once(run("layer2_0__", 0, 14, 5), {100, 150}, [](Canvas& canvas, double t) {
        canvas.glow({}, 40, thinned(kPurple, 0.3 + 0.6 * swell(t)));
        for (int i = 0; i < 8; ++i) {
          // The windows are staggered by 0.05. The first opens at -0.05, so its twinkle is already
          // on its way at t = 0; the eighth closes at 1.01, just after the end.
          const double age = during(t, i * 0.05 - 0.05, 0.66 + i * 0.05);
          const Xy orbit = polar(age * 1.2 + i * 0.3, 34 * (1 - 0.6 * age));
          // Only the orbit's height is multiplied by 0.4, which flattens the circle into an
          // ellipse, and the whole ring climbs by 58 as it tightens.
          twinkle(canvas, {orbit.x, orbit.y * 0.4 - 58 * age}, 12 * swell(age), i % 2 ? kPink : kSky);
        }
      });
}

void addGains(Catalog& catalog) {
  constexpr Xy kToken{36, 36};
  // The animations that the particles of a collection or a robbery play.
  Reel(catalog, "gain_resource_effect")
      .loop(run("gainGoldEff1_", 1, 6, 1), kToken, spinningCoin(11, 0))
      .loop(run("gainGoldEff2_", 1, 6, 1), kToken, spinningCoin(9.5, 55))
      .loop(run("gainElixirEff_", 1, 6, 1), kToken, wobblingDrop(kElixir))
      .loop(run("gainEnergyEff_", 1, 6, 1), kToken, wobblingDrop(kDarkElixir));

  // One numbered sequence in two parts: frames 1 to 3 play once over a quarter of the phase, then
  // 4 to 7 repeat with the coin tilted.
  Reel(catalog.sheet("gold_effect_gain_1"))
      .once(run("gold_effect_gain_", 1, 3, 1), kToken, [](Canvas& canvas, double t) { coin(canvas, 12, t / 4); })
      .loop(run("gold_effect_gain_", 4, 7, 1), kToken, spinningCoin(12, 25));
  const FrameNames elixir{"elixir_effect_gain_1", "elixir_effect_gain_2", "elixir_effect_gain_3",
                          "elixir_effect_gain_4"};
  Reel(catalog, "elixir_effect_gain_1").loop(elixir, kToken, wobblingDrop(kElixir));

  FrameNames energy = run("energy_effect_gain_", 0, 10, 5);
  // The index equals the frame number only because the run starts at 0. This one name has a double
  // underscore, which the run cannot produce.
  energy[4] = "energy_effect_gain__00004.png";
  Reel(catalog, "energy_effect_gain_1").once(energy, {80, 110}, [](Canvas& canvas, double t) {
    glitter(canvas, t, {7, 30, 9, kPurple});
    at(canvas, {0, -30 * slowing(t)}, 0, std::min(1.0, 2.5 * swell(t)),
       [&] { droplet(canvas, 13, 2 * t, kDarkElixir); });
  });
}

const Recipe kVillage([](Catalog& catalog) {
  Reel(catalog, "effect_hardworking")
      .loop(picks("effect_hardworking_", {0, 2, 3, 4, 5, 6, 7, 8, 9}, 5), {130, 180}, boost);
  Reel(catalog, "effect_Harvest", 1.5).once(run("effect_Harvest_", 0, 10, 4), {200, 210}, harvest);
  addUpgrades(catalog);
  addWorkshops(catalog);
  addGains(catalog);
});

}  // namespace
}  // namespace stockade::art::fx
