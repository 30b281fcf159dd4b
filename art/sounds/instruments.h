// The band that plays the music and the jingles, and the noises that effects are put together from.
#pragma once

#include <string_view>

#include "sounds/signal.h"

namespace stockade::art::synth {

// Plays one note. Those that are struck or plucked ring on for their own time.
using Instrument = Signal (*)(double pitch, double seconds);

Signal harp(double pitch, double seconds);
Signal pizzicato(double pitch, double seconds);
Signal marimba(double pitch, double seconds);
Signal bell(double pitch, double seconds);
Signal bass(double pitch, double seconds);
Signal flute(double pitch, double seconds);
Signal horn(double pitch, double seconds);
Signal strings(double pitch, double seconds);
Signal drum(double pitch, double seconds);

// Plays "C5 E5:2 r C5+G5:4 |": notes, rests and chords, each one beat long unless it says otherwise. Bar lines are for
// the reader.
Signal play(Instrument instrument, std::string_view notes, double beat);

Signal shaker(int seed);
Signal snare(int seed);
Signal cymbal(double seconds);

// A soft, heavy blow whose pitch drops.
Signal thump(double pitch, double seconds);
Signal woodKnock(double pitch);
Signal stoneKnock(double pitch, int seed);
Signal metalRing(double pitch, double seconds);
Signal bubble(double pitch);
Signal whoosh(double fromPitch, double toPitch, double seconds);
Signal boom(double pitch, double seconds, int seed);
// A cartoon voice on a vowel with these two resonances.
Signal voice(const Curve& pitch, double seconds, double lowResonance, double highResonance);
// `count` of something at random pitches within half an octave, thinning out over the time.
Signal patter(int count, double seconds, int seed, const std::function<Signal(double pitchFactor, int index)>& one);

}  // namespace stockade::art::synth
