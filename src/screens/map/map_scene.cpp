#include "screens/map/map_scene.h"

#include <cmath>

#include "foundation/listener.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "screens/home/home_listeners.h"
#include "session/mine/mine.h"
#include "session/net/connection_events.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/buttons.h"
#include "widgets/layout/panels.h"
#include "widgets/navigation/to_village.h"
#include "widgets/pictures/sprites.h"
#include "widgets/pieces/hud_pieces.h"

namespace stockade {
namespace {

// On the ground's picture. At the farthest zoom the ground just covers the window, so the door stands at one place of
// it, its upper part under the gem counter of the HUD, which takes the touches there; a zoom in or a drag brings the
// whole door clear. The door is where the ground's picture draws the cave, and neither the ground's size, the zoom's
// limit nor the counter's place is the door's to move. It is the cave's one way in: the mine's screen opens from this
// door alone, the HUD's buttons hold none for it, and what leads the player there is the sign beside the door.
constexpr Point kMineDoorAt{2480, 1597};
constexpr Size kMineDoorSize{185.75, 197.5};
constexpr Point kMineSignAt{2250, 1537};

constexpr double kSmallScreenZoom = 1.35;
constexpr double kDeadZone = 5;
constexpr double kSmallestStep = 0.1;
constexpr double kPinchPerZoom = 200;  // Points by which two fingers part for one more unit of zoom.
constexpr double kZoomPerWheelStep = 1.12;

}  // namespace

bool hasSmallScreen() { return IsNeedLarger(); }

ui_game_layer_base_t::ui_game_layer_base_t(VillageMode mode, const battleData* battle)
    : layer_base_t(Touches::Multi),
      ground_(add(createBigBgr())),
      land_(ground_.add(make<land_t>(mode, battle), ground_.size().center(), anchor::kCenter, 1)),
      scaleContainer_(ground_) {
  ground_.setPosition(-ground_.width() / 3, -ground_.height() / 3);
  // The HUD, its counters and whatever else a scene draws over the village take the touches that land on them.
  touchesOnlyOn(ground_);
  addMineEntrance();
  scaleContainer_.doScale(kBoard.center(), hasSmallScreen() ? kSmallScreenZoom : 1);
  keep(Listeners<MapSceneListener>::add(*this));
  g_layer = this;
}

void ui_game_layer_base_t::addMineEntrance() {
  ground_.add(sprite("sign.png"), kMineSignAt).setScale(0.6);
  if (!global::toOwnHome) return;
  // The door is a place of the map like the buildings: while a tutorial step lets only some taps of the map through,
  // it stays shut, or the cave would lead to screens whose ways out the step refuses.
  const auto enter = [] {
    if (Listeners<HomeTouchRules>::ask(true, &HomeTouchRules::mayTouchEverything)) openScreen(to::Mine{});
  };
  ground_.add(make<Button>(kMineDoorSize, enter), kMineDoorAt).setLetsDragsThrough(true);
  mine::getMineDataFromSvr(global::g_mainPlayer.playerId_);
}

void ui_game_layer_base_t::zoomTo(Point about, double scale) {
  scaleContainer_.doScale(about, std::max(scale, kBoard.height / ground_.height()));
}

void ui_game_layer_base_t::bringToCentre(Point world) { scaleContainer_.doDrag(kBoard.center(), world); }

void ui_game_layer_base_t::becomeCurrent() {
  replaceScene(this);
  onBecomeCurrent();
}

void ui_game_layer_base_t::onCleanup() {
  scaleContainer_.stopMoveForward();
  layer_base_t::onCleanup();
}

void ui_game_layer_base_t::touchesBegan(std::span<const Touch> touches) {
  curTouchCount_ += static_cast<int>(touches.size());
  scaleContainer_.stopMoveForward();
  step_ = {touches.front().at, gameClock().steadySeconds()};
  useTouchBegin(touches.front().at);
  m_bOnBegin = true;
}

void ui_game_layer_base_t::touchesMoved(std::span<const Touch> touches) {
  if (touches.empty()) return;
  // Only on Android does a trembling finger still tap.
  const bool jitter = isJitter(touches.front());
  if (!jitter || !g_is_android) gesture_.moved = true;
  if (jitter) return;

  m_bOnBegin = false;
  if (touches.size() == 1) drag(touches[0]);
  if (touches.size() == 2) pinch(touches[0], touches[1]);
}

// Before the first accepted move the finger must have travelled the dead zone from where it went down. That is
// measured to where it is now: measured from where it was at the event before, as the rule was first written, the first
// move of every drag was dropped however far it went, so that a quick drag lost most of its way.
// Once the map follows the finger, each axis compares the touch with where it was. Held against the last drag point,
// a slide straight up or down would lose every second step: the step after an accepted one starts at the drag point,
// so it would be dropped, and the map would keep half of the finger's travel.
bool ui_game_layer_base_t::isJitter(const Touch& touch) const {
  const double limit = m_bOnBegin || g_is_android ? kDeadZone : kSmallestStep;
  const double across = m_bOnBegin ? touch.at.x - step_.at.x : touch.previous.x - touch.at.x;
  const double up = m_bOnBegin ? touch.at.y - step_.at.y : touch.previous.y - touch.at.y;
  return std::abs(across) < limit && std::abs(up) < limit;
}

void ui_game_layer_base_t::drag(const Touch& touch) {
  if (useTouchMove(touch.at, touch.previous)) return;
  scaleContainer_.doDrag(touch.at, touch.previous);
  stepBefore_ = std::exchange(step_, {touch.at, gameClock().steadySeconds()});
  gesture_.dragged = true;
}

void ui_game_layer_base_t::pinch(const Touch& first, const Touch& second) {
  gesture_.dragged = false;
  gesture_.pinched = true;
  const double parted = (first.at - second.at).length() - (first.previous - second.previous).length();
  const Point middle = (first.at + second.at) / 2;
  scaleContainer_.doScale(middle, getScale() + parted / kPinchPerZoom);
  scaleContainer_.doDrag(middle, (first.previous + second.previous) / 2);
}

void ui_game_layer_base_t::touchesEnded(std::span<const Touch> touches) {
  global::lastOperateTime = 0;
  curTouchCount_ -= static_cast<int>(touches.size());
  if (curTouchCount_ != 0) {
    curTouchCount_ = std::max(curTouchCount_, 0);
    return;
  }
  useTouchEnd(touches.front().at);
  if (gesture_.dragged && !gesture_.pinched && touches.size() == 1) {
    scaleContainer_.startMoveForward(step_.at, stepBefore_.at, gameClock().steadySeconds() - stepBefore_.time);
  }
  gesture_ = {};
}

bool ui_game_layer_base_t::wheelTurned(const Wheel& wheel) {
  global::lastOperateTime = 0;
  scaleContainer_.stopMoveForward();
  zoomTo(wheel.at, getScale() * std::pow(kZoomPerWheelStep, wheel.steps));
  return true;
}

}  // namespace stockade
