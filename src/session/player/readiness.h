// What the loading scene waits for before it shows the village; it clears them when it goes on.
#pragma once

#include "session/state.h"

namespace stockade::global {

inline bool& isDataReady = perAccount(false);
inline bool& isAchieveReady = perAccount(false);
inline bool& isVipReady = perAccount(false);

}  // namespace stockade::global
