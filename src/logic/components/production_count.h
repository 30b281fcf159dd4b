// How a collector counts its production second by second. The client counts as it plays, and the server counts again
// from the seconds that a collect request names, so both must do it with the same arithmetic.
#pragma once

namespace stockade {

struct ProductionCount {
  double unspent = 0;  // Seconds toward the next unit.
  double spent = 0;    // Seconds that went into the units made since the last collect.
  int made = 0;        // Those units.
};

// The seconds that one unit takes at so many an hour, sped up by a boost.
double unitTimeOf(int perHour, double speed);

// Counts one more second and answers the whole units that it completes.
int countOneSecond(ProductionCount& count, double unitTime);

// The spent seconds as a collect request names them: the nearest whole second. The server counts the seconds again
// from the time that the client carried over its last collect, less than one unit's; where a unit takes at most half a
// second, the nearest whole second then tells how many seconds the client counted, which cutting the fraction off does
// not, since two counts a second apart could end on the same whole second with units between them.
int reportedSeconds(double spent);

}  // namespace stockade
