// What the player sees between two maps: the two clouds, and the switch scene with its running duck.
#pragma once

#include "engine/scene/node.h"

namespace stockade::curtain {

inline constexpr double kCloseSeconds = 0.45;
inline constexpr double kOpenSeconds = 0.8;

// Each puts moving clouds over the scene, and answers the node that holds them.
Node& close(Node& scene);
Node& open(Node& scene);

// The sheets of the clouds and of the switch scene, asked for by the opening and given back at its end.
void askForSheets();
void giveBackSheets();

// Shown while the next map is on its way: a white board, which asks for its sheets as it is made.
Ref<Node> switchScene();
// The duck that runs on it from the moment the curtain has closed; cleanDuck gives its sheet back.
void runDuck(Node& parent);
void cleanDuck();

}  // namespace stockade::curtain
