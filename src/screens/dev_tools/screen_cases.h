// The start of the screen cases: under the developer switch g_isForTest the client runs one case as its first scene,
// in place of the login. The setting g_testCase names it.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"
#include "platform/settings.h"

namespace stockade::screen_cases {

// Makes its scene, or the layer that a new scene is made around.
using CaseMaker = std::function<Ref<Node>()>;

struct ScreenCase {
  std::string_view name;
  CaseMaker make;
};

const std::vector<ScreenCase>& allCases();

// The case that the settings name: g_testCase, or else the battle-effect case under g_tTestEffect, or else the
// battle case. An unknown name is logged and starts the battle case.
std::string_view chosenCase(const Settings& settings);

// Runs the case as the first scene, and answers that scene.
Ref<Node> startTestCase(std::string_view name);

// A map scene takes the place of the current scene and is told so; any other node becomes the only layer of a new
// scene.
Ref<Node> startScene(Ref<Node> node);

}  // namespace stockade::screen_cases
