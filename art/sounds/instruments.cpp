/*
 * Builds instruments and noises by layering three generators: ring for struck and plucked things,
 * tone for sustained ones and hiss for breath and noise. The instruments share one signature, so
 * play can take any of them, even those that ignore the length they are given. Noise is seeded by
 * an argument, a constant or the pitch.
 */
#include "sounds/instruments.h"

#include <sstream>

#include "paint/dice.h"

namespace stockade::art::synth {
namespace {

Curve steady(double pitch) { return glide(pitch, pitch); }

// A string whose harmonics weaken by this power, and die the sooner the higher they are.
std::vector<Mode> stringModes(int count, double rolloff) {
  // Mode 4 with a rolloff of 1.6 gets a gain of about 0.11 and lives for about 0.35 of the time.
  std::vector<Mode> modes;
  for (int n = 1; n <= count; ++n) modes.push_back({1.0 * n, std::pow(n, -rolloff), std::pow(n, -0.75)});
  return modes;
}

// Two players, slightly apart in pitch.
Signal pair(double pitch, double seconds, const std::vector<double>& harmonics, Envelope envelope) {
  // At a pitch of 440 the two are about 1.5 hertz apart, which is heard as a slow beating.
  return Signal()
      .add(tone(steady(pitch * 0.9985), seconds, harmonics, envelope, 0.003), 0.65)
      .add(tone(steady(pitch * 1.002), seconds, harmonics, envelope), 0.35);
}

}  // namespace

Signal harp(double pitch, double) { return ring(pitch, 1.7, stringModes(7, 1.6), 0.004); }
Signal pizzicato(double pitch, double) { return ring(pitch, 0.45, stringModes(8, 1.15), 0.005); }
Signal marimba(double pitch, double) { return ring(pitch, 0.75, {{1, 1, 1}, {4, 0.28, 0.2}, {9.2, 0.06, 0.07}}); }
Signal bell(double pitch, double) {
  return ring(pitch, 1.3, {{1, 1, 1}, {2, 0.16, 0.6}, {3, 0.08, 0.35}, {4.1, 0.09, 0.15}, {5.4, 0.04, 0.08}});
}

// The note runs 0.06 seconds past its length, so that its release overlaps the start of the next
// one.
Signal bass(double pitch, double seconds) {
  return tone(steady(pitch), seconds + 0.06, {1, 0.55, 0.28, 0.12, 0.05}, {0.012, 1.6, 0.09});
}

Signal flute(double pitch, double seconds) {
  const Envelope breath{0.04, 0.35, 0.09};
  return tone(steady(pitch), seconds + 0.03, {1, 0.24, 0.11, 0.03}, breath, 0.005)
      .add(hiss(steady(pitch * 2), 3, seconds + 0.03, breath, static_cast<int>(pitch)), 0.025);
}

Signal horn(double pitch, double seconds) {
  return pair(pitch, seconds + 0.02, {0.8, 0.62, 0.42, 0.26, 0.15, 0.08, 0.04, 0.02}, {0.035, 0.45, 0.07});
}

// Of the release of 0.5 seconds, 0.4 fall after the note's length, so one chord melts into the
// next.
Signal strings(double pitch, double seconds) {
  return pair(pitch, seconds + 0.4, {1, 0.42, 0.26, 0.14, 0.08, 0.04}, {0.35, 0.1, 0.5});
}

Signal drum(double pitch, double) {
  return ring(pitch, 0.7, {{1, 1, 1}, {1.5, 0.45, 0.6}, {2, 0.3, 0.4}, {2.44, 0.15, 0.25}}, 0.004)
      .add(hiss(glide(700, 250), 0.8, 0.09, {}, 1), 0.4);
}

Signal play(Instrument instrument, std::string_view notes, double beat) {
  Signal line;
  std::istringstream words{std::string(notes)};
  double time = 0;
  for (std::string word; words >> word;) {
    if (word == "|") continue;
    const size_t colon = word.find(':');
    // With a beat of 0.3 seconds, "E5:2" lasts 0.6 and a bare "E5" 0.3.
    const double seconds = beat * (colon == std::string::npos ? 1 : std::stod(word.substr(colon + 1)));
    std::istringstream chord(word.substr(0, colon));
    // A rest ends the loop before a note is added, but the time still moves on by its length.
    for (std::string note; std::getline(chord, note, '+') && note != "r";) {
      // Depends on the time alone, so the notes of a chord are equally loud.
      const double touch = 0.85 + 0.15 * cellNoise(static_cast<int>(time * 100));
      line.add(instrument(pitchOf(note), seconds), touch, time);
    }
    time += seconds;
  }
  return line;
}

Signal shaker(int seed) { return hiss(steady(5200), 1.4, 0.1, {0.015, 4}, seed); }
Signal snare(int seed) { return hiss(glide(2400, 1500), 0.7, 0.17, {}, seed).add(thump(200, 0.09), 0.6); }
Signal cymbal(double seconds) { return hiss(glide(5200, 4200), 0.9, seconds, {0.02, 4.5, seconds / 3}, 7); }

Signal thump(double pitch, double seconds) {
  // Here t runs from 0 to 1 over the sound: a pitch of 80 starts at 80 * 1.8 = 144 and sinks to
  // about 56.
  const Curve drop = [pitch](double t) { return pitch * (0.7 + 1.1 * std::exp(-9 * t)); };
  return tone(drop, seconds, {1, 0.3, 0.1}, {});
}

Signal woodKnock(double pitch) { return ring(pitch, 0.14, {{1, 1, 1}, {2.3, 0.45, 0.5}, {3.9, 0.2, 0.25}}, 0.0015); }

Signal stoneKnock(double pitch, int seed) {
  return ring(pitch, 0.08, {{1, 0.8, 1}, {1.62, 0.5, 0.7}, {2.7, 0.3, 0.4}}, 0.0015)
      .add(hiss(steady(pitch * 1.8), 1, 0.07, {}, seed), 0.6);
}

Signal metalRing(double pitch, double seconds) {
  return ring(pitch, seconds, {{1, 1, 1}, {1.51, 0.5, 0.7}, {2.37, 0.35, 0.5}, {3.2, 0.14, 0.3}}, 0.0015);
}

Signal bubble(double pitch) { return tone(glide(pitch * 0.7, pitch * 1.6), 0.11, {1, 0.08}, {0.006, 3.5}); }

Signal whoosh(double fromPitch, double toPitch, double seconds) {
  return hiss(glide(fromPitch, toPitch), 1.8, seconds, {seconds * 0.4, 1, seconds * 0.55}, static_cast<int>(toPitch));
}

Signal boom(double pitch, double seconds, int seed) {
  return thump(pitch, seconds * 0.55)
      .add(hiss(glide(pitch * 6, pitch * 1.2), 0.6, seconds, {0.005, 4.5, seconds / 3}, seed), 0.9)
      .add(hiss(glide(pitch * 20, pitch * 5), 0.7, seconds * 0.25, {}, seed + 1), 0.4);
}

Signal voice(const Curve& pitch, double seconds, double lowResonance, double highResonance) {
  std::vector<double> harmonics;
  for (int n = 1; n <= 14; ++n) {
    // Gives 1 at the resonance and half of that a quarter away from it: with a pitch of 200 and a
    // resonance of 800, harmonic 4 gets 1 and harmonic 5 gets 0.5. The pitch at 0.3 of the way
    // sets these weights for the whole sound, even if it glides.
    const auto near = [&](double resonance) { return 1 / (1 + std::pow((n * pitch(0.3) / resonance - 1) * 4, 2)); };
    harmonics.push_back(0.4 / n / n + near(lowResonance) + 0.45 * near(highResonance));
  }
  return tone(pitch, seconds, harmonics, {0.018, 1.2, seconds * 0.45}, 0.012);
}

Signal patter(int count, double seconds, int seed, const std::function<Signal(double, int)>& one) {
  Dice dice(seed);
  Signal all;
  for (int i = 0; i < count; ++i) {
    // The random part stays below one step, so the order is kept. The power widens the gaps
    // towards the end: a share of 0.5 starts at about 0.41 of the time, with a gain of 0.625.
    const double share = (i + dice.between(0, 0.7f)) / count;
    const double pitchFactor = semitones(dice.between(-6, 6));
    all.add(one(pitchFactor, i), 1 - 0.75 * share, seconds * std::pow(share, 1.3));
  }
  return all;
}

}  // namespace stockade::art::synth
