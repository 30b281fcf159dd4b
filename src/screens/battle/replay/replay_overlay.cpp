#include "screens/battle/replay/replay_overlay.h"

#include "foundation/diagnostics/log.h"
#include "screens/battle/replay/replay_scene.h"
#include "widgets/controls/buttons.h"
#include "widgets/pictures/sprites.h"

namespace stockade {

ui_replay_layer_t::ui_replay_layer_t(std::shared_ptr<replayData> replay) : ColorRect(COLOR_BLACK.withAlpha(100)) {
  const auto onReplay = [replay = std::move(replay)] {
    cclog("onReplay");
    make<ui_replay_battle_t>(replay)->becomeCurrent();
  };
  // The green face alone, which no pressed face shrinks; the press shrinks the button itself, as it does every button
  // of the kit but the tabs.
  add(createButton(onReplay, sprite(face::kGreen)), kBoard.center());
}

}  // namespace stockade
