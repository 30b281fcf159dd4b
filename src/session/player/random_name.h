// Names for players who have not chosen one, and for robots.
#pragma once

#include <string>

namespace stockade {

enum PlayerSex : int { SEX_MALE = 1, SEX_FEMALE = 2 };

inline constexpr int kLongestPlayerName = 8;  // In characters, not counting the spaces between parts.

// Two or three parts, drawn from the shared generator until they fit a name and the word filter lets them pass; spaced
// in the regional edition.
std::string randomGainName(int sex);

}  // namespace stockade
