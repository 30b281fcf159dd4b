/*
 * Makes sounds as rows of samples at kRate and brings them to their final loudness. ring, tone and
 * hiss generate, Signal::add layers the results, and shape fades them in and out. Levels are free
 * to go past 1 on the way, because mastered and looped scale the finished sound. Those two come
 * last: they filter, set the level and wrap the samples in a Waveform, with one channel or two.
 */
#include "sounds/signal.h"

#include <algorithm>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "paint/dice.h"

namespace stockade::art::synth {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kHighestPartial = 11000;
constexpr double kPeakCeiling = 0.7;  // Leaves room for several sounds at once.

// Eases from 0 to 1 and is flat at both ends, so a fade starts and stops without a corner. The
// clamp holds it at 1 once a fade is over.
double smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Attack counts from the first sample and release back from the last, both in seconds and both
// above zero. Decay is spread over the whole sound instead: 1.6 leaves exp(-1.6), about 0.2, near
// the end, however long it lasts.
double levelAt(const Envelope& envelope, size_t sample, size_t length) {
  const double elapsed = static_cast<double>(sample) / kRate, left = static_cast<double>(length - 1 - sample) / kRate;
  return smooth(elapsed / envelope.attack) * smooth(left / envelope.release) *
         std::exp(-envelope.decay * static_cast<double>(sample) / length);
}

void shape(Signal& signal, const Envelope& envelope) {
  for (size_t i = 0; i < signal.samples.size(); ++i) signal.samples[i] *= levelAt(envelope, i, signal.samples.size());
}

Signal lowPassed(Signal signal, double cutoff) {
  const double share = 1 - std::exp(-kTurn * cutoff / kRate);
  double level = 0;
  for (float& sample : signal.samples) sample = level += share * (sample - level);
  return signal;
}

Signal highPassed(Signal signal, double cutoff) { return signal.add(lowPassed(signal, cutoff), -1); }

// Takes off what is too low to hear and rounds the top.
Signal softened(Signal signal) { return lowPassed(highPassed(std::move(signal), 35), 8000); }

// Slides a window of `length` samples along and returns the root mean square of its loudest
// position. A sound shorter than the window is still divided by the full length, so it counts as
// quieter: two samples of 1 in a window of 4 give about 0.71.
double loudestStretch(const std::vector<float>& samples, size_t length) {
  double sum = 0, most = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    sum += samples[i] * samples[i] - (i >= length ? samples[i - length] * samples[i - length] : 0);
    most = std::max(most, sum);
  }
  return std::sqrt(most / length);
}

void bringTo(std::vector<float>& samples, double level, double decibels) {
  const double peak = std::abs(std::ranges::max(samples, {}, [](float sample) { return std::abs(sample); }));
  // The lower of two gains wins. For -20 decibels and a level of 0.05 loudness asks for 0.1 / 0.05
  // = 2, but a peak of 0.5 allows only 0.7 / 0.5 = 1.4.
  const double gain = std::min(std::pow(10, decibels / 20) / level, kPeakCeiling / peak);
  for (float& sample : samples) sample *= gain;
}

}  // namespace

// Grows to make room for the other sound but does not shrink. The start is in seconds, must not be
// negative and is cut to a whole sample.
Signal& Signal::add(const Signal& other, double gain, double start) {
  const auto offset = static_cast<size_t>(start * kRate);
  samples.resize(std::max(samples.size(), offset + other.samples.size()));
  for (size_t i = 0; i < other.samples.size(); ++i) samples[offset + i] += other.samples[i] * gain;
  return *this;
}

double pitchOf(std::string_view note) {
  // A letter's place in the string is its distance from C in semitones, and A stands at 9. "Bb4"
  // thus gives 11 - 1 - 9 = 1 semitone above 440. The octave is a single digit at the end.
  const size_t letter = std::string_view("C D EF G A B").find(note.at(0));
  if (letter == std::string_view::npos) throw std::runtime_error("no such note: " + std::string(note));
  const int accidental = note.at(1) == '#' ? 1 : note[1] == 'b' ? -1 : 0;
  return 440 * semitones(static_cast<int>(letter) + accidental - 9 + 12 * (note.back() - '4'));
}

Signal ring(double pitch, double seconds, const std::vector<Mode>& modes, double attack) {
  constexpr double kDecayToSilence = 5.5;
  Signal signal(seconds);
  for (const auto& [ratio, gain, life] : modes) {
    if (pitch * ratio > kHighestPartial) continue;
    // Each step turns the phasor by one sample's angle and shrinks it a little, so a mode is down
    // to exp(-5.5), about 0.004, after its life.
    const auto step = std::polar(std::exp(-kDecayToSilence / (life * seconds * kRate)), kTurn * pitch * ratio / kRate);
    std::complex<double> phasor = gain;
    for (float& sample : signal.samples) {
      sample += phasor.imag();
      phasor *= step;
      // std::norm is the squared size, so this stops at an amplitude of a millionth.
      if (std::norm(phasor) < 1e-12) break;
    }
  }
  shape(signal, {attack, 0, seconds * 0.2});
  return signal;
}

Signal tone(const Curve& pitch, double seconds, const std::vector<double>& harmonics, Envelope envelope,
            double vibrato) {
  constexpr double kVibratoRate = 5.3, kVibratoOnset = 0.35;
  constexpr size_t kBlock = 16;  // The pitch moves slowly, so it is worked out once for so many samples.
  Signal signal(seconds);
  const size_t length = signal.samples.size();
  std::complex<double> phasor = 1, step;
  double hertz = 0;
  for (size_t i = 0; i < length; ++i) {
    if (i % kBlock == 0) {
      const double time = static_cast<double>(i) / kRate;
      hertz =
          pitch(time / seconds) * (1 + vibrato * smooth(time / kVibratoOnset) * std::sin(kTurn * kVibratoRate * time));
      // Only the step changes with the pitch; the phasor turns on from where it was, so a glide
      // makes no clicks.
      step = std::polar(1.0, kTurn * hertz / kRate);
    }
    phasor *= step;
    // A quieter moment is also duller: at level 0.5 each harmonic gets 0.86 of the weight of the
    // one below, at full level all of it.
    const double level = levelAt(envelope, i, length), brightness = 0.72 + 0.28 * level;
    double sum = 0, weight = level, below = 0, sine = phasor.imag();
    for (size_t n = 0; n < harmonics.size() && hertz * (n + 1) < kHighestPartial; ++n) {
      sum += harmonics[n] * weight * sine;
      weight *= brightness;
      // The next harmonic follows from the last two by sin((n + 1)x) = 2 cos(x) sin(nx) - sin((n -
      // 1)x), which saves a sine for each.
      below = std::exchange(sine, 2 * phasor.real() * sine - below);
    }
    signal.samples[i] = sum;
  }
  return signal;
}

Signal hiss(const Curve& pitch, double sharpness, double seconds, Envelope envelope, int seed) {
  // A resonant filter whose state carries over from sample to sample while its pitch moves.
  // Multiplying by the damping keeps the gain at its centre at 1, whatever the sharpness.
  struct BandPass {
    double band = 0, low = 0;
    double operator()(double in, double warp, double damping) {
      const double out = (band + warp * (in - low)) / (1 + warp * (warp + damping));
      low += 2 * warp * out;
      band = 2 * out - band;
      return out * damping;
    }
  } first, second;

  Signal signal(seconds);
  for (size_t i = 0; i < signal.samples.size(); ++i) {
    const double hertz = pitch(static_cast<double>(i) / signal.samples.size());
    const double warp = std::tan(kTurn / 2 * hertz / kRate);
    const double white = 2 * cellNoise(static_cast<int>(i), seed) - 1;
    // A sharper or lower band lets less of the noise through, so it is raised to match: four times
    // the sharpness doubles the gain.
    const double evenLevel = 0.6 * std::sqrt(kRate * sharpness / hertz);
    signal.samples[i] = second(first(white, warp, 1 / sharpness), warp, 1 / sharpness) * evenLevel;
  }
  shape(signal, envelope);
  return signal;
}

Signal reverberation(const Signal& dry, double seconds, int room) {
  constexpr double kDamping = 0.35, kDiffusion = 0.5;
  Signal in = highPassed(dry, 220);
  // Silence at the end gives the echoes room to die away.
  in.samples.resize(in.samples.size() + static_cast<size_t>(seconds * kRate));
  Signal wet;
  wet.samples.resize(in.samples.size());

  for (const int delay : {1123, 1277, 1427, 1583, 1741, 1907}) {
    std::vector<double> line(delay + 31 * room);
    // Sets the echo to fall to a thousandth in the given time. A line that is passed ten times in
    // that time keeps about half at each pass.
    const double feedback = std::pow(0.001, line.size() / (seconds * kRate));
    double damped = 0;
    for (size_t i = 0; i < in.samples.size(); ++i) {
      double& slot = line[i % line.size()];
      wet.samples[i] += slot / 4;
      // High tones lose more at each pass, as they do in a real room.
      damped += (1 - kDamping) * (slot - damped);
      slot = in.samples[i] + damped * feedback;
    }
  }
  // These run one after another on the echoes themselves and smear each into many, without
  // favouring a pitch.
  for (const int delay : {557, 349, 211}) {
    std::vector<double> line(delay + 13 * room);
    for (size_t i = 0; i < wet.samples.size(); ++i) {
      double& slot = line[i % line.size()];
      const double fed = wet.samples[i] + slot * kDiffusion;
      wet.samples[i] = slot - fed * kDiffusion;
      slot = fed;
    }
  }
  return wet;
}

Waveform mastered(Signal sound, double decibels) {
  constexpr double kInaudible = 0.001, kBarelyHeardBelow = 120;
  sound = softened(std::move(sound));
  // Loudness is judged by the loudest tenth of a second, on a copy without the deep tones, so a
  // boom is not held down by what is barely heard. It must come before the trimming, whose
  // threshold is meant for the final level.
  bringTo(sound.samples, loudestStretch(highPassed(sound, kBarelyHeardBelow).samples, kRate / 10), decibels);
  while (std::abs(sound.samples.back()) < kInaudible) sound.samples.pop_back();
  // The cut may have left a step at the new end, which this short fade removes.
  shape(sound, {0.001, 0, 0.02});
  return {kRate, 1, std::move(sound.samples)};
}

Waveform looped(Signal left, Signal right, double seconds, double decibels) {
  const auto length = static_cast<size_t>(seconds * kRate);
  Waveform loop{kRate, 2, std::vector<float>(2 * length)};
  for (size_t channel = 0; const Signal& side : {softened(std::move(left)), softened(std::move(right))}) {
    // The tail wraps round to the start, so the echo carries on over the seam. With 100 frames,
    // sample 103 lands in frame 3.
    for (size_t i = 0; i < side.samples.size(); ++i) loop.samples[2 * (i % length) + channel] += side.samples[i];
    ++channel;
  }
  // The window is the whole loop, so the level is an average over the piece and not its loudest
  // moment.
  bringTo(loop.samples, loudestStretch(loop.samples, loop.samples.size()), decibels);
  return loop;
}

}  // namespace stockade::art::synth
