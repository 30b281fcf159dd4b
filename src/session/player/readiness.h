// What the loading scene waits for before it shows the village; it clears them when it goes on. A login reply clears
// them too, so that a village that came for a loading scene which gave up is not taken for the next login's.
#pragma once

#include "session/state.h"

namespace stockade::global {

inline bool& isDataReady = perAccount(false);
inline bool& isAchieveReady = perAccount(false);
inline bool& isVipReady = perAccount(false);

}  // namespace stockade::global
