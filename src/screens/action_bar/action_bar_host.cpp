#include "screens/action_bar/action_bar_host.h"

#include <algorithm>

#include <fmt/format.h>

#include "config/pictures.h"
#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/action_bar/action_bar.h"
#include "screens/action_bar/action_handlers.h"
#include "screens/action_bar/offered_actions.h"
#include "session/listeners/tutorial.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "widgets/animation/animations.h"

namespace stockade {
namespace {

using Watchers = Listeners<ActionBarWatcher>;

// A hero has no bar of its own. Null for one whose station the village lacks.
obj_t* barOwnerOf(obj_t& touched) {
  require(touched.isBuilding() || touched.isHero(), "only buildings and heroes have an action bar");
  return touched.isHero() ? touched.land().objects().getBuildingById(touched.heroRecord()->HeroBuildingId) : &touched;
}

}  // namespace

ActionBarHost::ActionBarHost() {
  g_layer = this;
  keep(Listeners<ActionBarListener>::add(*this));
}

ui_obj_attr_layer_t* ActionBarHost::bar() const { return objAttrBtnLayer_.get(); }

obj_t* ActionBarHost::touchedObj() const { return touchedObj_.get(); }

void ActionBarHost::createObjAttrBtnLayer(obj_t& obj) { raise(obj, Away::No); }

void ActionBarHost::raise(obj_t& obj, Away away) {
  obj_t* owner = barOwnerOf(obj);
  if (!owner) return removeObjAttrBtnLayer();
  objAttrBtnLayer_.remove();
  Watchers::notify(&ActionBarWatcher::onBarPresent, true);
  touchedObj_ = obj;
  objAttrBtnLayer_ = add<ui_obj_attr_layer_t>(*owner, [this](ActionTag tag) { onTouchBtn(tag); });
  offerHalo(*owner);
  away_ = away;
  if (away != Away::No) {
    slide_ = Slide::Ended;
    bar()->setPosition({0, ActionRow::kLoweredY});
    return bar()->reportGone();
  }
  slide_ = Slide::In;
  move(ani_factory_t::objAttrBtnShowAni([this] { slide_ = Slide::Ended; }));
  Watchers::notify(&ActionBarWatcher::onBarRaised);
}

void ActionBarHost::resetObjAttrBtnLayer(obj_t& obj) {
  if (!bar() || isLeaving()) return;
  if (slide_ == Slide::In) return createObjAttrBtnLayer(obj);
  // A new bar rises, but not over buttons that the player spread.
  const Away away = away_ == Away::ForTheButtons ? Away::ForTheButtons : Away::No;
  // The object stays the touched one when nothing is selected any more, and the HUD hears of no end of the
  // selection: that is for removeObjAttrBtnLayer.
  slideOut(Slide::OutForSuccessor, [this, next = Weak<obj_t>(obj), away] {
    if (next && (next->land().selection().selectedObj() || next->land().selection().selectedHero())) raise(*next, away);
  });
}

void ActionBarHost::removeObjAttrBtnLayer() {
  if (!bar() || slide_ == Slide::OutForGood) return;
  slideOut(Slide::OutForGood, [this] { touchedObj_.reset(); });
  Watchers::notify(&ActionBarWatcher::onBarPresent, false);
}

void ActionBarHost::updateObj() {
  if (touchedObj_) resetObjAttrBtnLayer(*touchedObj_);
}

void ActionBarHost::setObjAttrBtnHide(bool hide) {
  if (!bar() || isLeaving() || away_ == Away::ForTheButtons) return;
  hide ? putAway(Away::UnderAScreen) : bringBack();
}

void ActionBarHost::giveWayToButtons(bool giveWay) {
  if (!bar() || isLeaving()) return;
  giveWay ? putAway(Away::ForTheButtons) : bringBack();
}

void ActionBarHost::putAway(Away why) {
  slide_ = Slide::Ended;
  away_ = why;
  move(ani_factory_t::objAttrBtnHideAni(ActionRow::kLoweredY));
  bar()->reportGone();
}

void ActionBarHost::bringBack() {
  // What changed meanwhile, such as work that a screen started, is not offered by the bar that comes back.
  if (touchedObj_ && bar()->obj() && !bar()->fitsObject()) return createObjAttrBtnLayer(*touchedObj_);
  slide_ = Slide::Ended;
  away_ = Away::No;
  move(ani_factory_t::objAttrBtnShowAni());
  Watchers::notify(&ActionBarWatcher::onBarRaised);
  bar()->reportBack();
}

void ActionBarHost::slideOut(Slide kind, std::function<void()> then) {
  slide_ = kind;
  move(ani_factory_t::objAttrBtnHideAni(ActionRow::kLoweredY, [this, then = std::move(then)] {
    objAttrBtnLayer_.remove();
    then();
  }));
}

// The slide before it stops, and its end never runs.
void ActionBarHost::move(const Action& slide) {
  bar()->stopActions();
  bar()->run(slide);
}

void ActionBarHost::onTouchBtn(int tag) {
  // A bar that is sliding out may offer what its building no longer allows.
  obj_t* obj = isLeaving() ? nullptr : bar()->obj();
  if (!obj) return;
  // Work that began since the last poll may have taken the action away, such as the crossbow's second form.
  if (std::ranges::count(offeredActions(*obj), static_cast<ActionTag>(tag)) == 0) return updateObj();
  dispatch(static_cast<ActionTag>(tag), *obj);
}

// The halo has no button on the bar: the HUD offers it beside the hero's, and its press goes the way of the bar's.
void ActionBarHost::offerHalo(obj_t& station) {
  if (std::ranges::count(bar()->tags(), TAG_HERO) == 0) return;
  const CGameHero* hero = station.building().GetLinkHero();
  if (!hero || !hero->GetServerData().configData) return;
  // The station's hero's own halo, not another's.
  const std::string_view picture = global::haloIconOf(hero->GetServerData().configData->halo_type);
  const auto button = make<ActionButton>(picture, text("ui_objAttrLayer_haloTitle"), [this] {
    if (obj_t* obj = isLeaving() ? nullptr : bar()->obj()) dispatch(TAG_HALO, *obj);
  });
  bar()->keepBeside(button);
  haloButton_ = *button;
}

void ActionBarHost::dispatch(ActionTag tag, obj_t& obj) {
  if (!guide::Achieve(GUIDE_CLICKBUTTON, fmt::format("OBJ_ATTR_{}", static_cast<int>(tag)))) return;
  const ActionHandler handler = handlerOf(tag);
  if (!handler) return cclog("no handler for action {}", static_cast<int>(tag));
  guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_OBJ_ATTR, static_cast<int>(tag));
  handler(obj);
  if (bar() && !isLeaving() && bar()->obj()) bar()->updateFaces();
}

void ActionBarHost::poll() {
  if (!bar() || isLeaving()) return;
  if (!touchedObj_ || !bar()->obj()) return removeObjAttrBtnLayer();
  bar()->fitsObject() ? bar()->refreshFaces() : updateObj();
}

}  // namespace stockade
