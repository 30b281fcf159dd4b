// Random numbers that are the same on every machine for the same seed.
#pragma once

#include <cstdint>

namespace stockade {

// A counter that is scrambled by two rounds of multiplying and shifting.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : state_(seed) {}

  void seed(std::uint64_t seed) { state_ = seed; }

  std::uint64_t next();
  // From 0 up to, but not including, 1.
  double real();
  // A whole number with both bounds included. An empty range is a ScriptError.
  int between(int low, int high);

 private:
  std::uint64_t state_;
};

// The generator that the simulation, the home AIs and the screens all draw from.
Random& sharedRandom();

// What the shared generator is seeded with before a raid, so that its replay draws alike.
inline constexpr std::uint64_t kBattleSeed = 654321;

namespace tools {

// A number of whole hundredths between the bounds, from the shared generator.
double getRanDecimal(double low, double high);

}  // namespace tools

}  // namespace stockade
