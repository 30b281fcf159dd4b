/*
 * Passes requests to the home HUD when there is one, and then also replaces the screen opened
 * before with the new one.
 */
#include "widgets/bases/home_hud.h"

#include "session/village/home.h"
#include "widgets/bases/modal.h"
#include "widgets/bases/scenes.h"

namespace stockade {

bool isCanClick() { return homeHud() && homeHud()->isCanClick(); }

void setObjAttrBtnHide(bool hide) {
  if (HomeHud* hud = homeHud()) hud->setObjAttrBtnHide(hide);
}

void addOpenLayer(Ref<Node> screen) {
  // Weak, so a screen that has already gone leaves nothing to remove here.
  static Weak<Node> opened;
  if (homeHud()) {
    opened.remove();
    opened = screen;
    homeHud()->onOpenLayer();
    if (auto* modal = dynamic_cast<ui_layer_base_t*>(screen.get())) modal->setHoldsNotices(true);
    global::cache_achieve = true;
  }
  nowSceneObj().add(std::move(screen));
}

}  // namespace stockade
