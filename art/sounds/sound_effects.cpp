// Every sound effect, by the file name that the sound table gives it. The village's are in G major, as its music is.
#include "sounds/instruments.h"

namespace stockade::art::synth {
namespace {

// Levels in decibels. What sounds many times a second is kept well below what sounds once.
constexpr double kFrequent = -24, kOrdinary = -20, kEvent = -17;

// One row of the tables below. Nothing is synthesised while a table is built; the work starts when
// `make` is called.
struct SoundEffect {
  const char* name;
  // In decibels, handed to `mastered` after the echoes are in, so it sets the loudness of the
  // finished sound whatever gains its recipe uses inside.
  double level;
  // A plain function pointer, so only lambdas that capture nothing fit here. They give no return
  // type: the `Signal&` that `add` answers is deduced as a `Signal` by value, and the sound is
  // copied out before the temporary it was mixed in dies.
  Signal (*make)();
};

// The square root halves the spread of the pitches in ratio: a factor of 1.21 lifts 2300 Hz to
// 2530 rather than to 2783, so the coins stay alike.
Signal coins(int count, double seconds) {
  return patter(count, seconds, 3, [](double factor, int) { return metalRing(2300 * std::sqrt(factor), 0.2); });
}

// A piece whose number leaves 2 when divided by three is wood and the others are stone. At a pitch
// of 600 and a factor of 1 the stones knock at 600 Hz and the wood at 420.
Signal rubble(int count, double seconds, double pitch) {
  return patter(count, seconds, count, [pitch](double factor, int i) {
    return i % 3 == 2 ? woodKnock(pitch * 0.7 * factor) : stoneKnock(pitch * factor, i);
  });
}

// About 22 short puffs of noise a second, cut to a whole number: 0.18 seconds give 3 and 0.35 give
// 7. Below a twenty-second of a second there would be none. The number of the puff seeds its
// noise, so that the puffs are not copies of one another.
Signal rustle(double seconds) {
  return patter(static_cast<int>(seconds * 22), seconds, 5, [](double factor, int i) {
    return hiss(glide(2800 * factor, 2000), 1.2, 0.1, {0.02, 3}, i);
  });
}

// Climbs a major chord over an octave and a third: from 392 Hz it is G4, B4, D5, G5, B5. The last
// bubble starts after four gaps, at 0.22 seconds for a gap of 0.055, and the callers place their
// closing bell just behind that.
Signal bubbling(double pitch, double gap) {
  Signal all;
  for (int i = 0; const double step : {0, 4, 7, 12, 16}) all.add(bubble(pitch * semitones(step)), 1, gap * i++);
  return all;
}

// Starts a quarter above its pitch and slides down to it, as a string does when it is let go: 294
// begins at 367.5 Hz.
Signal twang(double pitch, double seconds) {
  return tone(glide(pitch * 1.25, pitch), seconds, {1, 0.6, 0.4, 0.25, 0.12}, {0.002, 6});
}

// A swing, and then what it hits.
Signal blow(double swingPitch, double swingSeconds, const Signal& hit) {
  // The hit comes in at six tenths of the swing, while the whoosh still sounds: a swing of 0.12
  // seconds lands at 0.072. Starting from an empty Signal lets the swing itself be mixed in at a
  // quarter of its strength.
  return Signal().add(whoosh(swingPitch, swingPitch * 2, swingSeconds), 0.25).add(hit, 1, swingSeconds * 0.6);
}

// A cry, and then a body on the grass.
Signal fall(const Signal& cry, double weight) {
  // Weight makes the thump deeper, longer and later at once: 1.7 gives 76 Hz for 0.31 seconds,
  // 0.29 after the cry begins. It must be above zero, as the pitch is divided by it.
  return Signal(cry).add(thump(130 / weight, 0.18 * weight), 0.9, 0.17 * weight);
}

Signal quack(double pitch, double seconds) {
  return voice(arch(pitch, pitch * 1.2, pitch * 0.75), seconds, 1150, 2300);
}

// The three parts share one beat and all start at zero, so they stay together only while the
// lengths written in them add up alike. A part that enters late must open with a rest.
Signal fanfare(const char* tune, const char* chords, const char* drums, double beat) {
  return play(horn, tune, beat).add(play(horn, chords, beat), 0.4).add(play(drum, drums, beat), 0.8);
}

const SoundEffect kInterface[] = {
    {"select_hall", kOrdinary, [] { return play(marimba, "G4 D5+G5", 0.07).add(thump(150, 0.12), 0.5); }},
    {"select_resource", kOrdinary, [] { return bubble(520).add(marimba(pitchOf("B5"), 0), 0.5, 0.05); }},
    {"select_army", kOrdinary,
     [] { return snare(1).add(snare(2), 0.7, 0.07).add(marimba(pitchOf("D4"), 0), 1.2, 0.07); }},
    {"select_defence", kOrdinary, [] { return woodKnock(294).add(metalRing(pitchOf("G5"), 0.3), 0.45, 0.05); }},
    {"select_hut", kOrdinary, [] { return woodKnock(392).add(woodKnock(494), 1, 0.09); }},
    {"select_wall", kOrdinary, [] { return stoneKnock(440, 1).add(thump(170, 0.1), 0.7); }},
    {"select_ornament", kOrdinary, [] { return play(harp, "D5 G5", 0.06); }},
    {"select_obstacle", kFrequent, [] { return woodKnock(330).add(rustle(0.18), 0.5); }},
    {"construction_start", kOrdinary,
     [] {
       Signal hammering;
       // Three blows, 0.16 seconds apart, each 45 Hz higher than the last: 350, 395 and 440. The
       // last falls at 0.32, which leaves the tune at 0.5 clear of it.
       for (int i = 0; i < 3; ++i) hammering.add(woodKnock(350 + 45 * i).add(metalRing(1570, 0.1), 0.25), 1, 0.16 * i);
       return hammering.add(play(marimba, "D5 G5", 0.09), 0.5, 0.5);
     }},
    {"upgrade_finished", kEvent,
     [] { return play(harp, "G4 B4 D5 G5 r B4+D5+G5", 0.085).add(play(bell, "r:5 B5 D6 G6", 0.085), 0.6); }},
    {"wall_upgraded", kOrdinary,
     [] { return stoneKnock(400, 2).add(thump(140, 0.15)).add(play(bell, "r D5 G5", 0.07), 0.45); }},
    {"collect_gold", kOrdinary, [] { return play(bell, "D6 G6", 0.07).add(coins(7, 0.35), 0.45); }},
    {"collect_elixir", kOrdinary, [] { return bubbling(392, 0.055).add(bell(pitchOf("D6"), 0), 0.2, 0.27); }},
    {"collect_dark_elixir", kOrdinary, [] { return bubbling(196, 0.075).add(bell(pitchOf("D5"), 0), 0.25, 0.36); }},
    {"obstacle_removed", kOrdinary,
     [] { return bubble(260).add(rustle(0.35), 0.45).add(play(marimba, "B4 D5 G5", 0.07), 0.6, 0.15); }},
    {"level_up", kEvent,
     [] {
       // Tune, chords and drums each fill six beats before their last note, and the bell rests for
       // six, so that all four meet on the final chord.
       return fanfare("D4 G4 B4 D5:2 B4 G5:7", "r:3 G4+B4:3 G3+D4+B4:7", "G2:3 D3:3 G2", 0.11)
           .add(play(bell, "r:6 G5 B5 D6 G6", 0.11), 0.5);
     }},
    {"game_start", kEvent,
     [] { return play(harp, "G3 D4 G4 A4 B4 D5 G5 B5", 0.07).add(play(flute, "r:7 D5:2 G5:9", 0.07), 0.8); }},
    {"troop_drop", kFrequent, [] { return bubble(330).add(thump(160, 0.1), 0.7); }},
    // The burst of the daily shelling, which its screen plays by this name.
    {"monster_armedtortoise_atk", kEvent,
     [] { return boom(110, 0.6, 4).add(play(bell, "G6 D6 B5 G5", 0.08), 0.16, 0.15); }},
};

// Small offsets from the three levels set neighbours apart: `kFrequent - 2` is -26 decibels, for
// shots and hits that come in swarms.
const SoundEffect kBattle[] = {
    {"clan_horn", kEvent, [] { return play(horn, "D3+D4:2 A3+A4:1 D4+A4:6", 0.12); }},
    {"cannon_shot", kOrdinary, [] { return boom(105, 0.42, 1); }},
    {"arrow_shot", kFrequent - 2, [] { return twang(294, 0.12).add(whoosh(3000, 1500, 0.16), 0.4); }},
    {"rocket_launch", kFrequent, [] { return thump(130, 0.16).add(whoosh(500, 1900, 0.4), 0.55); }},
    {"explosion", kEvent, [] { return boom(72, 1, 2).add(rubble(5, 0.45, 600), 0.1, 0.18); }},
    {"ballista_shot", kFrequent,
     [] { return twang(147, 0.16).add(woodKnock(420), 0.6).add(whoosh(2200, 1100, 0.14), 0.3); }},
    {"sword_hit", kFrequent, [] { return blow(1100, 0.08, woodKnock(310).add(metalRing(1480, 0.22), 0.5)); }},
    {"dagger_hit", kFrequent - 2, [] { return blow(1800, 0.06, woodKnock(560).add(metalRing(2350, 0.11), 0.4)); }},
    {"cleaver_hit", kFrequent + 1,
     [] { return blow(600, 0.11, thump(135, 0.18).add(woodKnock(230), 0.8).add(metalRing(880, 0.2), 0.25)); }},
    {"heavy_punch", kOrdinary, [] { return blow(350, 0.12, thump(95, 0.3).add(stoneKnock(300, 4), 0.7)); }},
    {"keg_blast", kEvent, [] { return boom(90, 0.75, 3).add(rubble(7, 0.4, 520), 0.2, 0.08); }},
    {"fire_pot", kOrdinary,
     [] { return stoneKnock(950, 5).add(boom(85, 0.6, 5), 1.2).add(whoosh(900, 350, 0.55), 0.5); }},
    {"fireball", kFrequent,
     [] {
       // The tone climbs an octave along with the whoosh. Its slow attack of 0.05 seconds keeps it
       // from being heard as a note struck on its own.
       return whoosh(320, 1000, 0.34).add(tone(glide(294, 587), 0.26, {1, 0.3}, {0.05, 3}), 0.35);
     }},
    {"heal_chime", kFrequent - 2, [] { return play(bell, "D5 A5 D6", 0.07); }},
    {"beam_shot", kFrequent,
     [] {
       // Falls two octaves by equal ratios, so it passes 588 Hz at half its time, not the 735 of a
       // straight line.
       return tone(glide(1175, 294), 0.24, {1, 0.1, 0.22}, {0.006, 3.5}, 0.05);
     }},
    {"soldier_falls", kFrequent, [] { return fall(voice(arch(200, 235, 130), 0.24, 560, 950), 1); }},
    {"archer_falls", kFrequent, [] { return fall(voice(arch(370, 440, 270), 0.24, 850, 1350), 0.9); }},
    {"brute_falls", kOrdinary - 2, [] { return fall(voice(arch(115, 130, 72), 0.42, 430, 780), 1.7); }},
    {"duck_quack", kFrequent, [] { return quack(300, 0.12).add(quack(270, 0.19), 0.9, 0.14); }},
    {"hero_falls", kOrdinary,
     [] {
       // The body lands at 0.27 seconds, 0.17 times its weight of 1.6, and the horn waits until
       // 0.35 so that it does not cover the thump.
       return fall(voice(arch(160, 190, 95), 0.45, 680, 1080), 1.6).add(play(horn, "A4 F4 D4:4", 0.14), 0.7, 0.35);
     }},
    {"building_collapse", kEvent, [] { return boom(66, 1.1, 6).add(rubble(16, 0.85, 430), 0.45, 0.05); }},
    {"wall_collapse", kOrdinary - 2, [] { return thump(110, 0.22).add(rubble(7, 0.36, 480), 0.7); }},
    {"victory", kEvent,
     [] {
       // The parts count fifteen beats before the closing chord. The cymbal's start of 15 * 0.125
       // and the bell's rest of 15 are that same count, and have to change with the tune.
       return fanfare("A4 A4 A4 D5:3 A4:2 D5 E5:3 C#5:2 E5 F#5:10", "r:3 D4+F#4:6 C#4+A4:6 D3+A4+D5:10",
                      "A2 A2 A2 D3:6 A2:3 A2 A2 A2 D3", 0.125)
           .add(cymbal(1.6), 0.3, 15 * 0.125)
           .add(play(bell, "r:15 D5 F#5 A5 D6", 0.125), 0.5);
     }},
    {"defeat", kOrdinary,
     [] { return fanfare("A4:2 G4 F4 E4:3 C#4 D4:7", "D3+F3:4 A2+A3:4 D3+F3:7", "D2:4 A2:4 D2", 0.2); }},
};

// The recipe holds its own copy of the row, two pointers and a number, and so needs nothing of
// this loop when it runs.
void addAll(Catalog& catalog, const auto& effects) {
  for (const SoundEffect& effect : effects) {
    catalog.sound(std::string("audio/effect/") + effect.name, [effect] {
      Signal sound = effect.make();
      // `reverberation` answers the echoes alone, made from the dry sound before `add` changes it,
      // so the dry sound keeps its full strength beneath them. Mastering comes last, or the echoes
      // would raise the level again.
      return mastered(sound.add(reverberation(sound, 0.7), 0.14), effect.level);
    });
  }
}

// A new table has to be passed to `addAll` here as well, or its sounds are never offered to the
// catalog.
const Recipe kSoundEffects([](Catalog& catalog) {
  addAll(catalog, kInterface);
  addAll(catalog, kBattle);
});

}  // namespace
}  // namespace stockade::art::synth
