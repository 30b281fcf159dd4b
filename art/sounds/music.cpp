// The three pieces of music. Each is a row of eight-bar strains, with eight beats to the bar.
#include <sstream>

#include "sounds/instruments.h"

namespace stockade::art::synth {
namespace {

constexpr int kBeatsPerBar = 8, kBarsPerStrain = 8;

// Both strings must fill the strain: eight chords, and a tune of 64 beats. A shorter tune leaves
// silence, and a longer one runs on into the next strain.
struct Strain {
  std::string chords;  // One for each bar: its root, and "m" after a minor one.
  std::string tune;
};

// How loud an instrument is, and where it sits from left (-1) to right (1).
struct Seat {
  double gain;
  double pan = 0;
};

// Plays one strain after another.
class Band {
 public:
  explicit Band(double beat) : beat_(beat) {}

  // Must come before the calls that play, since they read the current strain and count beats from
  // its start. With a beat of 0.29 seconds each strain takes 64 * 0.29 = 18.56. Only a pointer is
  // kept, so the strain must live until its last part is played.
  void next(const Strain& strain) {
    strain_ = &strain;
    start_ = end_;
    end_ += kBarsPerStrain * kBeatsPerBar * beat_;
  }

  void tune(Instrument instrument, Seat seat) { mix(play(instrument, strain_->tune, beat_), seat, 0); }

  // Plays the same figure over each bar's chord. A digit counts the chord's notes upwards from its root, a dash holds
  // the note and a dot rests.
  void figure(Instrument instrument, std::string_view pattern, int octavesUp, Seat seat) {
    std::istringstream chords(strain_->chords);
    int bar = 0;
    for (std::string chord; chords >> chord; ++bar) {
      const bool minor = chord.ends_with('m');
      // Drops the "m" of a minor chord, as pitchOf expects the octave to come last: "E2m" becomes
      // "E2".
      const double root = pitchOf(chord.substr(0, chord.size() - minor));
      const int triad[] = {0, minor ? 3 : 4, 7};
      for (size_t beat = 0; beat < pattern.size(); ++beat) {
        if (!std::isdigit(pattern[beat])) continue;
        // Digits past 2 climb into the next octave: 4 is the chord's second note (4 % 3 = 1)
        // raised by 12 semitones, so 16 above the root in a major chord.
        const int degree = pattern[beat] - '0';
        // Counts the note and the dashes after it: the 0 in "0--.2-.0" lasts three beats. When
        // dashes run to the end of the pattern the search finds nothing, and the pattern's size
        // takes over.
        const size_t beats = std::min(pattern.find_first_not_of('-', beat + 1), pattern.size()) - beat;
        const double pitch = root * semitones(triad[degree % 3] + 12 * (degree / 3 + octavesUp));
        // Notes on odd places are softer, which marks the pulse. A pattern should be one bar long,
        // as each bar starts at a multiple of eight beats whatever the pattern's size.
        mix(instrument(pitch, beats * beat_), {seat.gain * (beat % 2 ? 0.75 : 1), seat.pan}, bar * kBeatsPerBar + beat);
      }
    }
  }

  // Holds the chord's three notes for the whole bar, spread to the left, the right and the middle.
  // The strings ring past their length, which hides the change of chord.
  void pad(double gain) {
    figure(strings, "0-------", 1, {gain, -0.5});
    figure(strings, "1-------", 1, {gain, 0.5});
    figure(strings, "2-------", 1, {gain * 0.8});
  }

  // Repeats a pattern of strong (O) and weak (o) strokes.
  void rhythm(const Signal& stroke, std::string_view pattern, Seat seat) {
    // The pattern wraps round over the strain's 64 beats, so it may be shorter or longer than a
    // bar: "Oo" alternates, and one of sixteen marks spans two bars.
    for (size_t beat = 0; beat < kBarsPerStrain * kBeatsPerBar; ++beat) {
      const char mark = pattern[beat % pattern.size()];
      if (mark != '.') mix(stroke, {seat.gain * (mark == 'O' ? 1 : 0.5), seat.pan}, beat);
    }
  }

  void crash(double gain) { mix(cymbal(2), {gain, 0.3}, 0); }

  Waveform finish(double decibels) {
    constexpr double kHallSeconds = 1.7, kHallShare = 0.22;
    // Taken before any echo is added, so that the right side's echo does not contain the left's.
    const Signal both = Signal().add(left_, 0.5).add(right_, 0.5);
    left_.add(reverberation(both, kHallSeconds, 0), kHallShare);
    // Another room number changes the delays, so the two sides get unlike echoes of the same sound
    // and the hall seems wide.
    right_.add(reverberation(both, kHallSeconds, 1), kHallShare);
    // What rings on past end_ is folded back onto the start. The sides are moved out, so the band
    // is spent after this.
    return looped(std::move(left_), std::move(right_), end_, decibels);
  }

 private:
  // The squares of the two factors add up to 2 wherever the seat is, so moving an instrument keeps
  // its power. A pan of 0.6 gives about 0.63 on the left and 1.26 on the right.
  void mix(const Signal& sound, Seat seat, double beat) {
    left_.add(sound, seat.gain * std::sqrt(1 - seat.pan), start_ + beat * beat_);
    right_.add(sound, seat.gain * std::sqrt(1 + seat.pan), start_ + beat * beat_);
  }

  double beat_;
  double start_ = 0;
  double end_ = 0;
  const Strain* strain_ = nullptr;
  Signal left_, right_;
};

// A stroll in G major.
Waveform home() {
  // Four bars, half a strain, shared by the question and the answer. The bar line at its end lets
  // the other half follow directly.
  const std::string opening =
      "B4:2 D5 G5:2 F#5 G5 D5 | F#5:3 E5 D5:2 A4:2 | B4:2 E5 G5:2 F#5 G5 B5 | G5:3 E5 C5:2 r:2 | ";
  const Strain question{"G2 D2 E2m C2 G2 C2 D2 D2",
                        opening + "D5:2 B4 D5 G5:2 D5:2 | E5:2 C5 E5 G5:2 E5:2 | F#5:2 A5:2 G5 F#5 E5 F#5 | D5:6 r:2"};
  const Strain answer{"G2 D2 E2m C2 A2m D2 G2 G2",
                      opening + "A5:2 E5 C5 E5:2 A5:2 | F#5:2 D5 E5 F#5:2 A5:2 | G5:6 r:2 | r:8"};
  const Strain middle{"C3 G2 A2m E2m C3 G2 A2m D2",
                      "E5:3 G5 E5:2 C5:2 | D5:3 G5 D5:2 B4:2 | C5:2 E5:2 A5:3 G5 | G5:2 E5:2 B4:4 | "
                      "C5 D5 E5:2 G5:2 E5:2 | B4 C5 D5:2 G5:2 B5:2 | A5:3 G5 E5:2 C5:2 | D5:2 E5:2 F#5:2 A5:2"};
  Band band(0.29);
  // Moves on to the strain as well as playing under it, so the lead that belongs to it has to be
  // added after this call. `drive` in battle() works the same way.
  const auto accompany = [&](const Strain& strain, std::string_view harpFigure) {
    band.next(strain);
    band.figure(harp, harpFigure, 1, {0.3, -0.4});
    band.figure(bass, "0--.2-.0", 0, {0.36});
  };

  accompany(question, "0.232.4.");
  band.tune(marimba, {0.8, 0.2});

  accompany(answer, "02343234");
  band.tune(flute, {0.36, 0.15});
  band.rhythm(shaker(1), "o.Ooo.Oo", {0.05, 0.6});

  accompany(middle, "0.2.4.32");
  band.tune(bell, {0.5, 0.3});
  band.pad(0.085);

  accompany(answer, "02343234");
  band.tune(flute, {0.36, 0.15});
  band.figure(pizzicato, "..4...5.", 1, {0.24, 0.5});
  band.pad(0.06);
  band.rhythm(shaker(1), "o.Ooo.Oo", {0.05, 0.6});
  band.rhythm(woodKnock(784), "..o...O.", {0.1, -0.6});
  return band.finish(-29);
}

// On tiptoe, in D minor, so that the battle's music can take over from it.
Waveform battlePlan() {
  const Strain sneak{"D2m D2m Bb1 A1 D2m G2m Bb1 A1",
                     "A4:3 F4 D4:4 | r:4 E4 F4 G4 A4 | Bb4:3 F4 D4:4 | C#4:2 E4:2 A4:4 | "
                     "D5:3 A4 F4:4 | G4:2 Bb4:2 D5:3 Bb4 | F4:3 G4 F4:2 D4:2 | E4:6 r:2"};
  Band band(0.33);
  // The same strain is played twice, and the lead is compared by its function to pick a gain that
  // suits it.
  for (const Instrument lead : {marimba, flute}) {
    band.next(sneak);
    band.tune(lead, {lead == flute ? 0.34 : 0.7, 0.2});
    band.figure(pizzicato, "0.2.3.21", 1, {0.42, -0.4});
    band.figure(strings, "0-------", 0, {0.12});
    band.figure(drum, "0..0....", 1, {0.3});
    band.rhythm(snare(1), "......oo......O.", {0.08, 0.4});
  }
  // The second round is still the current strain here, so the harp and the pad join in that one
  // only.
  band.figure(harp, "......45", 2, {0.16, 0.6});
  band.pad(0.05);
  return band.finish(-30);
}

// A quick march in D minor.
Waveform battle() {
  const Strain charge{"D2m D2m Bb1 C2 D2m F2 G2m A1",
                      "D4:3 A4 A4:4 | G4 F4 E4 F4 D4:4 | F4:3 Bb4 Bb4:2 D5:2 | C5:3 G4 E4:2 G4:2 | "
                      "A4:3 D5 D5:4 | C5 Bb4 A4 Bb4 C5:2 A4:2 | G4:2 Bb4:2 D5:2 Bb4:2 | A4:4 C#5:2 E5:2"};
  const Strain rally{"Bb1 F2 C2 D2m Bb1 F2 G2m A1",
                     "F5:3 D5 Bb4:4 | C5:3 A4 F4:2 A4:2 | G4:2 C5:2 E5:3 C5 | D5:6 r:2 | "
                     "D5:3 F5 D5:2 Bb4:2 | A4:3 C5 F5:4 | G5:2 F5 E5 D5:2 Bb4:2 | C#5:2 E5:2 A4:4"};
  Band band(0.215);
  const auto drive = [&](const Strain& strain, std::string_view stringFigure) {
    band.next(strain);
    band.figure(pizzicato, stringFigure, 1, {0.42, -0.45});
    band.figure(bass, "0-.0-.3.", 0, {0.36});
    band.rhythm(thump(80, 0.28), "O..oO...", {0.45});
    // Sixteen marks, so the roll at the end comes in every second bar.
    band.rhythm(snare(1), "..O...O...O..oOo", {0.18, 0.25});
  };

  drive(charge, "33233243");
  band.tune(horn, {0.5, 0.15});
  band.crash(0.1);

  drive(rally, "02320232");
  band.tune(flute, {0.38, 0.2});
  band.pad(0.1);

  drive(charge, "3..3..2.");
  band.tune(marimba, {0.9, 0.2});
  band.figure(drum, "0.0...22", 1, {0.3, -0.2});
  band.rhythm(shaker(2), "Oo", {0.07, 0.6});

  drive(rally, "33233243");
  band.tune(horn, {0.46, 0.15});
  band.tune(bell, {0.2, -0.3});
  band.pad(0.09);
  band.rhythm(shaker(2), "Oo", {0.07, 0.6});
  band.crash(0.1);
  return band.finish(-28);
}

// Nothing refers to this object; it exists for what its constructor does with the function. The
// pieces are handed over as functions and are not composed here.
const Recipe kMusic([](Catalog& catalog) {
  catalog.sound("audio/background/home", home);
  catalog.sound("audio/background/battle_plan", battlePlan);
  catalog.sound("audio/background/battle", battle);
});

}  // namespace
}  // namespace stockade::art::synth
