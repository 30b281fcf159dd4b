// What the notice board has to say beside its activities.
#pragma once

#include <vector>

#include "session/state.h"

namespace stockade {
namespace global {

// The news of the latest updates.
inline auto& updates_ids = perRun<std::vector<int>>();
// Something on the board must not be missed: its button shows "!" in place of a count.
inline bool& emphasizeAnnouncements = perRun(false);

}  // namespace global
}  // namespace stockade
