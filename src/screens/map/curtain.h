// What the player sees between two maps: the two clouds, and the duck that runs over them while they stand closed.
#pragma once

#include "engine/scene/node.h"

namespace stockade::curtain {

inline constexpr double kCloseSeconds = 0.45;
inline constexpr double kOpenSeconds = 0.8;

// Each puts moving clouds over the scene, and answers the node that holds them.
Node& close(Node& scene);
Node& open(Node& scene);

// Shown while the next map is on its way.
Ref<Node> waitingScene();

}  // namespace stockade::curtain
