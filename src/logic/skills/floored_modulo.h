// The remainder by which skills derive a choice from an id. The defender's ids are negative.
#pragma once

namespace stockade {

// From 0 up to the divisor, which is positive: -3 and 10 give 7.
constexpr int flooredModulo(int value, int divisor) { return (value % divisor + divisor) % divisor; }

}  // namespace stockade
