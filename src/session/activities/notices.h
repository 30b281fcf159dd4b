// What the notice board has to say beside its activities.
#pragma once

#include <vector>

#include "session/state.h"

namespace stockade {
namespace global {

// The notes of the latest updates, in the order shown; nothing changes it, so the notice button always opens the board.
inline auto& updates_ids = perRun(std::vector<int>{1, 2});
// Something on the board must not be missed: its button shows "!" in place of a count.
inline bool& emphasizeAnnouncements = perRun(false);

}  // namespace global
}  // namespace stockade
