/*
 * Turns a press on the action bar into its effect. ActionBarHost::dispatch looks the tag up
 * through handlerOf, runs the function it gets with the bar's building, and then updates the faces
 * of a bar that is still there. Handlers that ask first return as soon as their dialog is up. The
 * deed runs later from the dialog's callback, so such callbacks hold the building through its
 * lifetime guard or a Weak and do nothing once it has gone. The revival handlers work on the
 * resting hero instead of the building they are given.
 */
#include "screens/action_bar/action_handlers.h"

#include <cmath>

#include "config/tables/heroes.h"
#include "foundation/text/text_format.h"
#include "foundation/time/time_tools.h"
#include "screens/action_bar/action_bar.h"
#include "screens/action_bar/offered_actions.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "session/village/building_requests.h"
#include "session/village/heroes.h"
#include "session/village/repairs.h"
#include "session/village/seals.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "village/view_model/vm_building.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/navigation/to_social.h"
#include "widgets/navigation/to_village.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// After OK the bar stays away. A building that has gone meanwhile is left alone.
ui_okCancelLayer_t& confirm(obj_t& obj, std::string title, std::string content, std::function<void(obj_t&)> act) {
  // The guard is what makes the captured reference usable: the dialog can outlast the building.
  // The selection is looked at after the act, since the act itself may end it, as a sale can; only
  // then is the bar told to go for good.
  const auto onOk = obj.lifetime().guard([&obj, act = std::move(act)] {
    act(obj);
    if (!obj.land().selection().selectedObj()) {
      Listeners<ActionBarListener>::notify(&ActionBarListener::removeObjAttrBtnLayer);
    }
  });
  auto& dialog = openLayer<ui_okCancelLayer_t>(
      Question{.title = std::move(title), .content = std::move(content), .onOk = onOk, .actionBar = true});
  setObjAttrBtnHide(true);
  return dialog;
}

// The dialog comes back without a price or an OK callback; the caller sets both on it.
ui_sureLayer_t& offer(std::string title, std::string content) {
  auto& dialog = openLayer<ui_sureLayer_t>(
      SureOptions{.title = std::move(title), .content = std::move(content), .actionBar = true});
  setObjAttrBtnHide(true);
  return dialog;
}

// True does not prove that work has begun: for a boosted building it only means that the question
// is up, and the upgrade starts from its OK.
bool upgrade(obj_t& obj) {
  if (!obj.data().isBoost_) return obj.building().startUpgrade();
  ask({.title = text("attentionTitle"),
       .content = text("upgrade_will_abolish_boost"),
       .onOk = obj.lifetime().guard([&obj] { obj.building().startUpgrade(); }),
       .actionBar = true});
  return true;
}

// The building is held weakly because the screen may outlast it; the callback then answers false.
// The cost that the screen passes is not used.
void objUpgradeLayer(obj_t& obj) {
  openOverBar(
      to::BuildingInfo{obj.id(), [building = Weak<obj_t>(obj)](Cost) { return building && upgrade(*building); }});
}

// The gems go first: when they cannot be taken, the record, the effect and the server are left
// untouched.
void doBoost(obj_t& obj) {
  const BuildingRow& row = *obj.configData;
  if (!g_mainPlayer.addGems(-row.boost_cost)) return ui_factory_t::createIntoShopTips();
  objData& record = obj.data();
  record.isBoost_ = true;
  record.boostTime_ = row.boost_time;
  record.boostSpeed_ = row.boost_speed;
  obj.buildingView().addBoostEffect();
  resmng::sendGsData(gamesvr::packBuildingBoost(obj.id()));
}

// Nothing is charged here. doBoost takes the gems on OK, so the balance that counts is the one at
// that moment.
void objBoostLayer(obj_t& obj) {
  if (obj.data().isBoost_) return showColorTips(text("in_the_acceleration"));
  const BuildingRow& row = *obj.configData;
  ui_sureLayer_t& dialog =
      offer(text("ui_boost_production_title"),
            text("ui_boost_production_content_format", tools::convertTimeSecondsToStr(row.boost_time)));
  dialog.setCostAndType(row.boost_cost);
  dialog.setOkCallback(obj.lifetime().guard([&obj] { doBoost(obj); }));
}

void objCancelLayer(obj_t& obj) {
  confirm(obj, {}, {}, [](obj_t& site) { site.building().cancelUpgrade(); }).cancelUpgradeType(obj.configData->name);
}

// The price is a function, not a number, because it follows the time left. The dialog can ask for
// it again while it is open, and the press pays what it gives then, not what it gave at the
// opening. It is 0 once the building has gone.
void objFinishNowLayer(obj_t& obj) {
  const Weak<obj_t> site(obj);
  const auto price = [site] { return site ? seals::finishNowPrice(site->building().upgradeLeftTime()) : 0; };
  if (price() > g_mainPlayer.gem_) {
    setObjAttrBtnHide(true);
    return ui_factory_t::createIntoShopTips();
  }

  ui_sureLayer_t& dialog = offer(text("ui_finish_now_title"), text("ui_finish_now_content_format", price()));
  dialog.setContentTemplate(text("ui_finish_now_content_format"));
  dialog.setCostAndTypeForTime(price);
  dialog.setOkCallbackKeepingBar([site, price] { return site && site->building().finishNow(price()); });
  guide::Achieve(GUIDE_ADDSCENE, "UI_SURELAYER", {}, &dialog);
}

// The space is checked before startRequest, so a full castle starts no cool-down. A false from
// startRequest means that an earlier request still cools down, and then nothing is noted.
void onRequestTroops(obj_t& castle) {
  if (!tools::checkClanObjSpace()) return showColorTips(text("allianceIsFull"));
  if (!castle.building().startRequest(config::requestDonateCoolingTime, true))
    return showColorTips(text("inTheCooling"));
  showColorTips(text("ui_obj_attr_layer_t_requestTroops"));
  tools::noteTroopRequest();
}

void objResearchLayer(obj_t& obj) {
  if (Node* screen = openOverBar(to::Laboratory{obj.id()})) guide::Achieve(GUIDE_ADDSCENE, "UI_LABORATORY", {}, screen);
}

// A type other than the three stored ones gets the word for gems.
std::string resourceName(CostType type) {
  const bool stored = type == COST_GOLD || type == COST_ELIXIR || type == COST_DARKELIXIR;
  return stored ? storedResourceWord(type) : text("ui_buy_tips_gem");
}

void sellDes(obj_t& obj) {
  const Cost price = config::saleCostOf(obj.configData->build_cost);
  // Dividing by 10.0 keeps the fraction: 2,500 gives 250, shown as grouped digits, while 2,505
  // gives 250.5, which goes to shownNumber because rounding would misstate it. The figure is only
  // for the question; sellDecos does the sale.
  const double tenth = price.amount / 10.0;
  const std::string refund = tenth == std::floor(tenth) ? groupedDigits(std::llround(tenth)) : shownNumber(tenth);
  confirm(obj, text("ui_sell_title"), text("ui_sell_content", obj.configData->name, refund, resourceName(price.type)),
          [](obj_t& sold) { sold.building().sellDecos(); });
}

// A box differs from other obstacles only in its wording; both end in toRemove.
void objRemoveLayer(obj_t& obj) {
  confirm(obj, text(isBox(obj) ? "ui_objAttrLayer_openButton" : "ui_homeIcon_remove_title"),
          text(isBox(obj) ? "ui_homeIcon_remove_box_text" : "ui_homeIcon_remove_text"),
          [](obj_t& obstacle) { obstacle.building().toRemove(); });
}

void objCancelRemove(obj_t& obj) {
  confirm(obj, text("ui_homeIcon_cancel_remove_title"), text("ui_homeIcon_cancel_remove_text"),
          [](obj_t& obstacle) { obstacle.building().cancelRemove(); });
}

// Without the gems it offers the shop instead.
bool canPayForRevival() {
  // True as well when no hero rests, as there is nothing to pay. Callers must therefore check
  // restingHero() themselves before they use it.
  const OwnHeroListener* hero = restingHero();
  if (!hero || g_mainPlayer.hasEnoughResource(COST_GEMS, hero->GetRestNowCost())) return true;
  const auto openShop = [] { openOverBar(to::Shop{.onClose = onCloseWindow}); };
  openLayer<ui_okCancelLayer_t>(Question{.content = text("tipBuyGem"), .onOk = openShop});
  return false;
}

void objResetNow(obj_t&) {
  // Either source is enough: one revival left by seal lets the press through even when the VIP
  // level gives none.
  if (const Revivals left = revivalsLeft(); left.bySeal == 0 && !left.anyByVipLevel()) {
    return showColorTips(text("updateVip"));
  }
  if (!restingHero() || !canPayForRevival()) return;
  restingHero()->ResetNow();
  if (ui_obj_attr_layer_t::g_layer) ui_obj_attr_layer_t::g_layer->setRemoveHeroRestNow();
}

// Unlike objResetNow, this does not accept revivals by seal. With no hero at rest it only sends
// the switch to the server; otherwise it also revives the resting hero at once.
void HeroAutoReviveCallBack(obj_t&) {
  if (!revivalsLeft().anyByVipLevel()) return showColorTips(text("updateVip"));
  if (!canPayForRevival()) return;
  resmng::sendGsData(gamesvr::packageAutoResumeHp(AUTO_RESUME_ON));
  if (OwnHeroListener* hero = restingHero()) {
    hero->ResetNow();
    if (ui_obj_attr_layer_t::g_layer) ui_obj_attr_layer_t::g_layer->setRemoveHeroRestNow();
  }
}

// A trap that was armed again ahead of the server's answer. It lies on the map until that comes. A refusal gives the
// price back and leaves the trap in its ruin: the server takes the price only with its yes.
class PaidRecovery final : public Node, private AutoRecoverListener {
 public:
  PaidRecovery(obj_t& trap, Cost paid) : trap_(trap), paid_(paid) { keep(Listeners<AutoRecoverListener>::add(*this)); }

 private:
  void onAutoRecoverAnswered(int id, bool accepted) override {
    // Answers reach every listener, so one for another trap is passed over. Once the trap has gone
    // its id cannot be compared, and the next answer of any kind ends the wait.
    if (trap_ && trap_->id() != id) return;
    if (trap_ && !accepted) trap_->buildingView().undoRecovery(paid_);
    remove();
  }

  Weak<obj_t> trap_;
  // Kept from the payment, so that a refusal returns exactly what was taken.
  Cost paid_;
};

void showAutoRecover(obj_t& trap) {
  gamesvr::packSetAutoRecoverBuilding(trap.id());
  if (const std::optional<Cost> paid = trap.buildingView().payForRecovery()) {
    // The wait hangs on the land, not on the bar, so it goes on when the bar is rebuilt or
    // removed.
    trap.land().add<PaidRecovery>(trap, *paid);
    showColorTips(text("ui_obj_recover_success"));
  }
}

void showHeroDetail(obj_t& station) {
  const CGameHero* hero = station.building().GetLinkHero();
  if (!isCanClick() || !hero) return;
  const to::HeroDetail window{station.id()};
  station.land().isOwnHome() && station.HeroBelongType == HERO_SELF ? openScreen(window) : showScreen(window);
}

void showHaloLayer(obj_t& station) {
  const CGameHero* hero = station.building().GetLinkHero();
  if (!isCanClick() || !hero) return;
  // This read needs configData; ActionBarHost::offerHalo makes the halo button only for a hero
  // that has it. A type of 0 means no halo, and gets a tip instead of the window.
  if (hero->GetServerData().configData->halo_type == 0) return showColorTips(text("multi_hero_no_halo_tips"));
  openScreen(to::HeroDetail{.buildingId = station.id(), .halo = true});
}

void objClickRowButton(obj_t& wall) {
  if (WallRow& row = wall.land().wallRow(); !row.isSelected()) row.setRowSelectedWalls(wall);
}

// The wall only leads to its land's row; what is upgraded is the selection that objClickRowButton
// made there.
void objClickRowUpgrade(obj_t& wall) {
  if (WallRow& row = wall.land().wallRow(); row.isSelected()) row.doRowSelectedWallsUpgrade();
}

// The order is free as long as a tag stands here once: the search takes the first match. The
// entries are plain function pointers, so a lambda here cannot capture anything.
constexpr std::pair<ActionTag, ActionHandler> kHandlers[] = {
    {TAG_INFO, [](obj_t& obj) { openOverBar(to::BuildingInfo{obj.id()}); }},
    {TAG_UPGRADE, objUpgradeLayer},
    {TAG_BOOST, objBoostLayer},
    {TAG_TRAIN, [](obj_t& obj) { openOverBar(to::Training{obj.id()}); }},
    {TAG_COLLECT, [](obj_t& obj) { obj.building().CollectResource(); }},
    {TAG_CANCEL, objCancelLayer},
    {TAG_FINISHNOW, objFinishNowLayer},
    {TAG_CLAN, [](obj_t&) { openOverBar(to::Clan{.actionBar = true}); }},
    {TAG_REQUEST, onRequestTroops},
    {TAG_RESEARCH, objResearchLayer},
    {TAG_SPELLS, [](obj_t& obj) { openOverBar(to::SpellProduction{obj.id()}); }},
    {TAG_SELL, sellDes},
    {TAG_REMOVE, objRemoveLayer},
    {TAG_CANCEL_REMOVE, objCancelRemove},
    {TAG_RESET_NOW, objResetNow},
    {TAG_HERO, showHeroDetail},
    {TAG_ROW_SELECT, objClickRowButton},
    {TAG_HALO, showHaloLayer},
    {TAG_TRANSFORM, [](obj_t& obj) { obj.building().Transform(); }},
    {TAG_ROW_UPGRADE, objClickRowUpgrade},
    {TAG_RECOVER, showAutoRecover},
    {TAG_RECOVER_CANCEL, [](obj_t& obj) { gamesvr::packCancelAutoRecoverBuilding(obj.id()); }},
    {TAG_HEROREVIVE, HeroAutoReviveCallBack},
    {TAG_HEROREVIVECANCEL, [](obj_t&) { resmng::sendGsData(gamesvr::packageAutoResumeHp(AUTO_RESUME_OFF)); }},
};

}  // namespace

ActionHandler handlerOf(ActionTag tag) {
  const auto* found = std::ranges::find(kHandlers, tag, &std::pair<ActionTag, ActionHandler>::first);
  return found == std::end(kHandlers) ? nullptr : found->second;
}

}  // namespace stockade
