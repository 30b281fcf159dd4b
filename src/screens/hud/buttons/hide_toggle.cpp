#include "screens/hud/buttons/hide_toggle.h"

#include "screens/action_bar/action_bar_host.h"
#include "session/listeners/tutorial.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr double kTurn = 45;

}  // namespace

HideToggle::HideToggle(HudFrame& frame)
    : frame_(frame), cross_(frame.addButton(sprite("home_icon_2/cross_ground.png"), {}, SlotGrid::kCross)) {
  // Our cross, "home_icon_2/cross_hide.png" (64 by 64), is a bare white sign with nothing under it, which the map's
  // light ground would swallow: it lies on "home_icon_2/cross_ground.png" (84 by 84), the round face that every button
  // of the HUD has, so the button is as wide as that ground. Only the sign turns, so that the light on the ground stays
  // where it is.
  sign_ = &cross_.face()->add(sprite("home_icon_2/cross_hide.png"), cross_.size().at(0.5, 0.52));
  cross_.setPressScale(0.8).onTap([this] {
    if (isCanClick()) setBtnHide(true);
  });
  frame.file("HIDE", cross_).setZ(1);
}

void HideToggle::setBtnHide(bool movesActionBar) {
  if (!std::exchange(isEndSetBtnHide_, false)) return;
  const Action end = call([this] {
    isEndSetBtnHide_ = true;
    if (std::exchange(foldsWhenTurned_, false)) foldForBar();
  });
  if (frame_.slots.isFolded()) {
    const Action report = call(
        [this] { guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_CROSS_HIDE, {}, &frame_.layer); });
    frame_.slots.spread(guide::IsGuideOver());
    sign_->run(sequence(rotateBy(0.2, -kTurn), delay(0.1), end, report));
  } else {
    frame_.slots.fold();
    sign_->run(sequence(rotateBy(0.3, kTurn), delay(0.3), end));
    guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_CROSS_HIDE);
  }
  if (movesActionBar && ActionBarHost::g_layer) ActionBarHost::g_layer->giveWayToButtons(!frame_.slots.isFolded());
}

// The bar and the buttons take turns in one corner, where the bar's row stands across the spread bottom row. A fold
// that the rising bar asks for while the cross still turns is not dropped but made when the turn ends: dropped, the bar
// would stand over the spread buttons, and cover them from their taps, until the player touched the cross again.
void HideToggle::foldForBar() {
  if (!isEndSetBtnHide_) {
    foldsWhenTurned_ = true;
  } else if (!frame_.slots.isFolded()) {
    setBtnHide(false);
  }
}

}  // namespace stockade
