/*
 * Steps a 64-bit counter and scrambles it into draws, from which fractions, bounded whole numbers
 * and hundredths are made; one draw moves the state one step.
 */
#include "foundation/random.h"

#include "foundation/diagnostics/script_error.h"

namespace stockade {

std::uint64_t Random::next() {
  state_ += 0x9e3779b97f4a7c15;
  std::uint64_t mixed = state_;
  mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9;
  mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111eb;
  return mixed ^ (mixed >> 31);
}

double Random::real() { return static_cast<double>(next() >> 11) * 0x1p-53; }

int Random::between(int low, int high) {
  require(low <= high, "interval is empty");
  // Widened first, as the full range of int holds 2^32 values, which would overflow an int.
  const auto count = static_cast<std::uint64_t>(std::int64_t{high} - low + 1);
  return static_cast<int>(low + static_cast<std::int64_t>(next() % count));
}

Random& sharedRandom() {
  static Random random;
  return random;
}

double tools::getRanDecimal(double low, double high) {
  return sharedRandom().between(static_cast<int>(low * 100), static_cast<int>(high * 100)) / 100.0;
}

}  // namespace stockade
