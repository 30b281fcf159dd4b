// The current scene, and the change to another. Any node can be a scene.
#pragma once

#include "engine/scene/node.h"

namespace stockade {

// The scene on display; from the call of replaceScene on, the one that is about to be.
Node& nowSceneObj();

void replaceScene(Ref<Node> scene);

// Makes a screen or a dialog and puts it over the current scene.
template <typename Screen, typename... Args>
Screen& show(Args&&... args) {
  return nowSceneObj().add(make<Screen>(std::forward<Args>(args)...));
}

}  // namespace stockade
