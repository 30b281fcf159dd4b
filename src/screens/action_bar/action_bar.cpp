#include "screens/action_bar/action_bar.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "config/pictures.h"
#include "config/text.h"
#include "foundation/constants/board.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "foundation/time/time_tools.h"
#include "screens/action_bar/offered_actions.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/heroes.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "session/village/seals.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "village/view_model/vm_building.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr std::string_view kSheets[] = {"ui/building_command/building_command.plist", "ui/tips/tips.plist"};

std::string sheetPath(std::string_view sheet) { return g_res_prefix + std::string(sheet); }

constexpr double kFinishNowPriceSeconds = 1;
// The last hour of work, which an open seal makes free to finish.
constexpr double kFreeFinishSeconds = 3600;

struct Face {
  std::string_view icon;
  std::string name;
  IconLook look;
};

struct PlainFace {
  ActionTag tag;
  std::string_view icon;
  std::string_view key;
  IconLook look;
};

// The re-arm icon would go 20 points down, but our art's arrows run to within 1 of its 48 units of its foot: 20 points
// down, its foot would be 30 points up the face, across the name whose middle is 25 up; 10 down keeps it clear.
constexpr double kRecoverIconLowered = 10 * WIN_HEIGHT;
// The buttons whose icon and name depend on nothing but the action.
constexpr PlainFace kPlainFaces[] = {
    {TAG_ROW_SELECT, "home_icon_2/select_row.png", "ui_objAttrLayer_rowSelectedButton"},
    {TAG_ROW_UPGRADE, "home_icon_2/upgrade.png", "the_whole_row_of_upgrade"},
    {TAG_FINISHNOW, "home_icon_2/jewel.png", "ui_objAttrLayer_upgradeImmediateButton"},
    {TAG_BOOST, "building_command/clock.png", "ui_objAttrLayer_boostButton"},
    {TAG_CANCEL, "home_icon_2/cancelUpgrade.png", "ui_objAttrLayer_cancelUpgradeButton"},
    {TAG_CLAN, "home_icon_2/alliance.png", "ui_obj_attr_layer_t_clanButton"},
    {TAG_REQUEST, "home_icon_2/request.png", "ui_obj_attr_layer_t_requestTroops"},
    {TAG_RESEARCH, "home_icon_2/magic.png", "ui_objAttrLayer_researchButton"},
    {TAG_SPELLS, "home_icon_2/magicka.png", "ui_obj_attr_layer_t_createSpells", {.scale = 0.7}},
    {TAG_HERO, "home_icon_2/hero.png", "ui_objAttrLayer_heroTitle"},
    {TAG_SELL, "home_icon_2/sell.png", "ui_objAttrLayer_sellButton"},
    {TAG_TRAIN, "home_icon_2/trainTroops.png", "ui_objAttrLayer_trainTroopsButton"},
    {TAG_RECOVER, "home_icon_2/renovate.png", "ui_obj_recover", {.scale = 0.8, .lowered = kRecoverIconLowered}},
    {TAG_RECOVER_CANCEL, "home_icon_2/renovate_cancel.png", "ui_obj_recover_cancel"},
    {TAG_HEROREVIVE, "home_icon_2/Resurrection.png", "ui_obj_revive"},
    {TAG_HEROREVIVECANCEL, "home_icon_2/Resurrection_cancel.png", "ui_obj_revive_cancel"},
};

Face faceOf(ActionTag tag, const obj_t& obj) {
  const auto face = [](std::string_view icon, std::string_view key) { return Face{icon, text(key)}; };
  switch (tag) {
    case TAG_UPGRADE:
      return face("home_icon_2/upgrade.png",
                  obj.configData->level == 0 ? "ui_objAttrLayer_openButton" : "ui_objAttrLayer_upgradeButton");
    case TAG_COLLECT:
      return face(config::getProductionTypeAndIconRes(*obj.configData)->icon, "ui_objAttrLayer_collectButton");
    case TAG_TRANSFORM:
      return {"home_icon_2/trainTroops.png", obj.armyConfig->transform_name};
    case TAG_REMOVE:
      return isBox(obj) ? face("building_command/key.png", "ui_objAttrLayer_openButton")
                        : face("building_command/remove.png", "ui_objAttrLayer_removeButton");
    default:
      break;
  }
  const auto plain = std::ranges::find(kPlainFaces, tag, &PlainFace::tag);
  return plain == std::end(kPlainFaces) ? face("home_icon_2/info.png", "ui_objAttrLayer_infoButton")
                                        : Face{plain->icon, text(plain->key), plain->look};
}

std::optional<Cost> priceOf(ActionTag tag, const obj_t& obj) {
  switch (tag) {
    case TAG_UPGRADE:
      return obj.nextConfig ? std::optional(config::getCostTypeAndVal(obj.nextConfig->build_cost)) : std::nullopt;
    case TAG_ROW_UPGRADE:
      return obj.land().wallRow().getWholeRowUpgradeCost();
    case TAG_RECOVER:
      return recoveryCost(obj);
    case TAG_REMOVE:
      return config::getCostTypeAndVal(obj.configData->build_cost);
    default:
      return {};
  }
}

std::string titleOf(const obj_t& obj) {
  const BuildingRow& row = *obj.configData;
  std::string title = obj.data().isBreaken ? text("ui_objAttrLayer_repairBuilding_titleinfo") + row.name : row.name;
  // The bar sets its level apart with blanks inside the brackets, unlike the windows' "Barracks (Level 3)".
  return row.level > 0 ? formatText("%s ( %s %d )", title, text("ui_building_level_info"), row.level) : title;
}

}  // namespace

ui_obj_attr_layer_t::ui_obj_attr_layer_t(obj_t& building, OnAction onAction)
    : ActionRow(titleOf(building), std::move(onAction)),
      obj_(building),
      id_(building.id()),
      subType_(building.configData->sub_type),
      remembered_(currentState()) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(sheetPath(sheet));
  g_layer = this;
  for (const ActionTag tag : offeredActions(building)) addAction(tag);
  updateFaces();
  followFinishNowPrice();

  // Wherever the player may clear, at home or helping a friend, the own repairs hold the removal back.
  const bool mayClear = building.land().isOwnHome() || global::g_canHelpFriend;
  if (building.is(BUILDING_TYPE_OBSTACLES) && mayClear && !global::g_repairBuildingData.empty()) {
    showColorTips(text("ui_objAttrLayer_repairBuilding_repair_busy_stock"));
  }
  if (building.data().isBreaken) showColorTips(text("ui_objAttrLayer_repairBuilding_repair_buildingTips"));
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_BUILDING_ID, id_);
}

obj_t* ui_obj_attr_layer_t::obj() const { return obj_.get(); }

bool ui_obj_attr_layer_t::fitsObject() const {
  State now = currentState();
  now.isUnderRepair = remembered_.isUnderRepair;
  return now == remembered_;
}

ui_obj_attr_layer_t::State ui_obj_attr_layer_t::currentState() const {
  const obj_t& obj = *obj_;
  return {.rowId = obj.configData->id,
          .is_building = obj.data().is_building,
          .canPayUpgrade = obj.nextConfig && g_mainPlayer.hasResourceByCostConfig(obj.nextConfig->build_cost),
          .isRowSelected = obj.land().wallRow().isSelected(),
          // The list stays through a visit, where the host's buildings keep their Info.
          .isUnderRepair = obj.land().isOwnHome() && !global::g_repairBuildingData.empty()};
}

void ui_obj_attr_layer_t::addAction(ActionTag tag) {
  if (tag == TAG_INFO && remembered_.isUnderRepair) return addRepairNow();
  if (tag == TAG_RESET_NOW) return addRevival();
  const Face face = faceOf(tag, *obj_);
  ActionButton& added = addButton(tag, face.icon, face.name, face.look);
  if (tag == TAG_BOOST) added.putTimeAcrossLowerMiddle();
  if (tag == TAG_REQUEST) added.putTimeAcrossTop();
}

// The server decides whether the gems suffice. While ruins stand this is a building's only button, the clan keep's
// too: the whole game waits for the village first. The attack button answers "Your village must be repaired first.",
// the chat's clan tab "Repair your village before you visit the clan." and an obstacle's bar the busy tip, and the
// keep's bar, the other way into the clan, agrees with them by offering the repair that opens it again. Its price is
// the banner's, which falls as the repair runs, so it follows the banner's every second.
void ui_obj_attr_layer_t::addRepairNow() {
  ActionButton& repair = addButton(TAG_INFO, "home_icon_2/jewel.png", text("ui_objAttrLayer_repairBuilding_repair"));
  repair.setPrice({COST_GEMS, global::g_repairBuildNeedGem}, ActionButton::PriceForm::kFigure);
  // The bar keeps its one button, bare, until it is made again; a bare face sends nothing more.
  repair.onTap([this] {
    gamesvr::repairBuildingNow();
    if (ActionButton* sent = button(TAG_INFO)) {
      sent->clearFace();
      sent->setEnabled(false);
    }
  });
  every(kFinishNowPriceSeconds, [this] {
    if (ActionButton* shown = button(TAG_INFO); shown && shown->enabled() && remembered_.isUnderRepair) {
      shown->setPrice({COST_GEMS, global::g_repairBuildNeedGem}, ActionButton::PriceForm::kFigure);
    }
  });
}

void ui_obj_attr_layer_t::addRevival() {
  const Revivals left = revivalsLeft();
  const int free = left.bySeal + left.free;
  isFreeRecoveryStatus_ = free > 0;
  followsRest_ = true;
  showsRevivalPrice_ = free == 0 && left.paid > 0;
  // With no revive left the face names it in the player's own edition, from the texts as every other face does: a
  // fixed Chinese literal would stand untranslated in both the English and the Vietnamese edition.
  const char* name = free > 0 ? "freeRecovery" : showsRevivalPrice_ ? "ui_hero_resetNow" : "ui_hero_noRevivalLeft";
  ActionButton& revive = addButton(TAG_RESET_NOW, "home_icon_2/HP.png", text(name));
  if (free > 0) revive.setCorner(fmt::format("{}{} ", free, text("number_of_times")));
}

void ui_obj_attr_layer_t::followFinishNowPrice() {
  if (!button(TAG_FINISHNOW)) return;
  showFinishNowPrice();
  const bool isFreeBySeal = seals::isOpen(SEAL_FREE_FINISH) && obj_->building().upgradeLeftTime() <= kFreeFinishSeconds;
  if (!isFreeBySeal) every(kFinishNowPriceSeconds, [this] { showFinishNowPrice(); });
}

void ui_obj_attr_layer_t::showFinishNowPrice() {
  ActionButton* finish = button(TAG_FINISHNOW);
  if (finish && obj_) {
    finish->setPrice({COST_GEMS, seals::finishNowPrice(obj_->building().upgradeLeftTime())},
                     ActionButton::PriceForm::kFigure);
  }
}

void ui_obj_attr_layer_t::updateFaces() {
  for (const ActionTag tag : tags()) {
    if (const std::optional<Cost> price = priceOf(tag, *obj_)) {
      button(tag)->setPrice(*price,
                            tag == TAG_REMOVE ? ActionButton::PriceForm::kWhole : ActionButton::PriceForm::kShort);
    }
  }
  showFaces(facesNow(), true);
}

void ui_obj_attr_layer_t::refreshFaces() { showFaces(facesNow(), false); }

ui_obj_attr_layer_t::Faces ui_obj_attr_layer_t::facesNow() const {
  const objData& record = obj_->data();
  Faces faces{.isCollectable = record.producted_resource >= GAIN_GOLD_OIL_SELECT_MIN,
              .isBoosted = record.isBoost_,
              .boostSeconds = record.isBoost_ ? static_cast<int>(std::floor(record.boostTime_)) : 0};
  if (button(TAG_REQUEST) && obj_->buildingView().isRequest()) {
    faces.requestSeconds = static_cast<int>(std::floor(obj_->buildingView().requestTimeLeft()));
  }
  if (followsRest_) {
    if (const OwnHeroListener* hero = restingHero()) faces.restSeconds = hero->GetRemainingRestTime();
  }
  return faces;
}

// Every face whose figure changed since the last poll is written in that poll. Answering one change a poll and then
// remembering them all would lose the others for good: a boost started in the same poll as the mine fills past the
// collect threshold would light the collect face and leave the boost face bright, as if it could still be bought, for
// the whole boost, since its flag would no longer differ from the remembered one until the boost ended.
void ui_obj_attr_layer_t::showFaces(const Faces& now, bool isWhole) {
  const obj_t& obj = *obj_;
  const objData& record = obj.data();
  const Faces was = std::exchange(shown_, now);
  if (ActionButton* collect = button(TAG_COLLECT); collect && (isWhole || now.isCollectable != was.isCollectable)) {
    collect->setDimmed(!now.isCollectable);
  }
  if (ActionButton* boost = button(TAG_BOOST);
      boost && (isWhole || now.isBoosted != was.isBoosted || now.boostSeconds != was.boostSeconds)) {
    boost->setDimmed(now.isBoosted);
    boost->setTime(now.isBoosted ? tools::convertSecToStr(record.boostTime_)
                                 : tools::convertTimeSecondsToStr(obj.configData->boost_time));
  }
  if (ActionButton* request = button(TAG_REQUEST); request && (isWhole || now.requestSeconds != was.requestSeconds)) {
    request->setDimmed(now.requestSeconds.has_value());
    request->setTime(now.requestSeconds ? tools::convertTimeSecondsToStr(obj.buildingView().requestTimeLeft()) : "");
  }
  // Free revives do not follow the rest: that button stays until the bar is made again. A button already taken out by
  // a reset-now leaves its place empty until then.
  if (followsRest_ && !isFreeRecoveryStatus_ && (isWhole || now.restSeconds != was.restSeconds)) {
    if (!now.restSeconds) return removeButton(TAG_RESET_NOW);
    if (ActionButton* revive = button(TAG_RESET_NOW); revive && showsRevivalPrice_) {
      revive->setPrice({COST_GEMS, restingHero()->GetRestNowCost()}, ActionButton::PriceForm::kShort,
                       ActionButton::PriceColour::kStays);
    }
  }
}

void ui_obj_attr_layer_t::setRemoveHeroRestNow() { takeOutButton(TAG_RESET_NOW); }

void ui_obj_attr_layer_t::reportGone() const {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_BUILDING_ATTR, subType_);
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_BUILDING_ID, id_);
}

void ui_obj_attr_layer_t::reportBack() {
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_BUILDING_ATTR, subType_, this);
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_BUILDING_ID, id_);
}

void ui_obj_attr_layer_t::onCleanup() {
  reportGone();
  if (g_is_android && g_mainPlayer.tDoneTargetList == std::set{1, 2, 3}) global::oTargetGuideSprite.remove();
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(sheetPath(sheet));
}

}  // namespace stockade
