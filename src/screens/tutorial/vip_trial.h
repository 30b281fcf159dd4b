// The popup of a guide's step that offers an hour of VIP: its button spends the trial card and opens the VIP screen.
#pragma once

#include "engine/scene/ref.h"

namespace stockade {

class Node;

inline constexpr int kVipTrialCard = 106;

// Over the running scene.
Node& openVipTrial();

}  // namespace stockade
