// The celebration of a new player level: a banner with the number, and fireworks around it.
#pragma once

#include <functional>

#include "engine/scene/node.h"

namespace stockade {

// Answers the banner, which has gone when `done` is called.
Node& playLevelUp(Node& scene, int level, std::function<void()> done);

// There are three kinds of firework, which `number` goes round from 0.
void showFire(Node& scene, int number, Point at);

}  // namespace stockade
