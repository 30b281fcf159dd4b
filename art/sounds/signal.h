// Mono sound in memory, and the few ways of making it that all instruments are built from. Times are in seconds and
// pitches in hertz. Everything made here starts and ends in silence, so nothing clicks.
#pragma once

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "baker/catalog.h"

namespace stockade::art::synth {

inline constexpr int kRate = 44100;

class Signal {
 public:
  Signal() = default;
  explicit Signal(double seconds) : samples(static_cast<size_t>(seconds * kRate)) {}

  // Mixes `other` in, growing to hold it.
  Signal& add(const Signal& other, double gain = 1, double start = 0);

  std::vector<float> samples;
};

// A value over the life of a sound, which runs from 0 to 1.
using Curve = std::function<double(double)>;
// Even to the ear: by equal ratios.
inline Curve glide(double from, double to) {
  return [=](double t) { return from * std::pow(to / from, t); };
}
// Out to `peak` and on to `to`.
inline Curve arch(double from, double peak, double to) {
  return [=](double t) { return t < 0.3 ? glide(from, peak)(t / 0.3) : glide(peak, to)((t - 0.3) / 0.7); };
}

// Rises for `attack`, falls by e^-decay over the sound's length, and closes over the last `release`.
struct Envelope {
  double attack = 0.003;
  double decay = 5;
  double release = 0.02;
};

// "A4" is 440; "F#3" and "Bb2" are understood.
double pitchOf(std::string_view note);
inline double semitones(double count) { return std::exp2(count / 12); }

// A struck or plucked body: each mode rings at `ratio` times the pitch and dies away within its share of the time.
struct Mode {
  double ratio, gain, life;
};
Signal ring(double pitch, double seconds, const std::vector<Mode>& modes, double attack = 0.002);

// A blown or bowed tone with these strengths of its harmonics. The upper ones come and go with its loudness.
Signal tone(const Curve& pitch, double seconds, const std::vector<double>& harmonics, Envelope envelope,
            double vibrato = 0);

// Noise in a band about a moving pitch; a higher `sharpness` narrows it. Its level does not depend on the band.
Signal hiss(const Curve& pitch, double sharpness, double seconds, Envelope envelope, int seed);

// The echoes alone, of a room in which a sound dies away in `seconds`. Two rooms give the two ears.
Signal reverberation(const Signal& dry, double seconds, int room = 0);

// An effect: its loudest tenth of a second lies at `decibels` below full scale, unless its peak would come too high.
Waveform mastered(Signal sound, double decibels);
// A seamless loop of `seconds` whose mean level is `decibels`. What rings on past the end sounds under the start.
Waveform looped(Signal left, Signal right, double seconds, double decibels);

}  // namespace stockade::art::synth
