// A statistic of a logic object, scaled by the multipliers that buffs and spells put on it.
#pragma once

#include <algorithm>

namespace stockade {

// The value is not bounded: multipliers below -1 make it negative.
class CObjAttribute {
 public:
  explicit CObjAttribute(double base) : base_(base) {}

  // The order of the sum decides its rounding, which battle results depend on.
  double GetValue() const { return base_ * (1 + increase_ + decrease_ + direct_); }

  // Direct multipliers add up; adding the negated one takes an effect away again.
  void Direct_Increase_Mult(double multiplier) { direct_ += multiplier; }

  // Of these, only the strongest increase and the strongest decrease count, and they stay.
  void Increase_Mult(double multiplier) {
    increase_ = std::max(increase_, multiplier);
    decrease_ = std::min(decrease_, multiplier);
  }

  void SetBase(double base) { base_ = base; }

 private:
  double base_;
  double increase_ = 0;
  double decrease_ = 0;
  double direct_ = 0;
};

}  // namespace stockade
