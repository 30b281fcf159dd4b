// The tutorial's own lines: a list of texts, each with one number, the count so far.
#pragma once

#include <string>

namespace stockade {

// The line that counts the troops of a training step.
inline constexpr int kTrainingCountTip = 4;

bool hasGuideTip(int key);
std::string guideTip(int key, int count = 0);

}  // namespace stockade
