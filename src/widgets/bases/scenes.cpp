/*
 * Passes scene access and changes to the engine, and logs a null scene instead of switching.
 */
#include "widgets/bases/scenes.h"

#include "engine/engine.h"
#include "foundation/diagnostics/log.h"

namespace stockade {

Node& nowSceneObj() { return engine().nextScene(); }

void replaceScene(Ref<Node> scene) {
  if (!scene) return cclog("replaceScene 参数错误");
  engine().replaceScene(std::move(scene));
}

}  // namespace stockade
