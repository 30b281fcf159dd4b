// The generator from which one hero draws its critical hits. The server seeds it, and can draw the same numbers.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace stockade {

// Wichmann and Hill's generator. Seeds of 0 make every draw 0.
class HeroRandom {
 public:
  void seed_put(int first, int second, int third) { m_tSeed = {first, second, third}; }
  void seed0() { *this = {}; }

  // From 0 up to, but not including, 1.
  double uniform() {
    double sum = 0;
    for (std::size_t i = 0; i < m_tSeed.size(); ++i) {
      const auto [factor, modulus] = kStreams[i];
      m_tSeed[i] = (m_tSeed[i] * factor % modulus + modulus) % modulus;
      sum += static_cast<double>(m_tSeed[i]) / static_cast<double>(modulus);
    }
    return sum - std::floor(sum);
  }

  // What the next draw will be.
  double getUniform() const { return HeroRandom(*this).uniform(); }

 private:
  struct Stream {
    std::int64_t factor;
    std::int64_t modulus;
  };
  static constexpr std::array<Stream, 3> kStreams{{{171, 30269}, {172, 30307}, {170, 30323}}};

  std::array<std::int64_t, 3> m_tSeed{3172, 9814, 20125};
};

}  // namespace stockade
