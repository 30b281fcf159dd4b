// What the loading scene waits for before it shows the village; it clears them when it goes on. They last until the
// next login reply, as the data of a login that was given up must not count for the next: the village would show
// what the last attempt brought, maybe another account's, before the new one has come.
#pragma once

#include "session/state.h"

namespace stockade::global {

inline bool& isDataReady = perAccount(false);
inline bool& isAchieveReady = perAccount(false);
inline bool& isVipReady = perAccount(false);

}  // namespace stockade::global
