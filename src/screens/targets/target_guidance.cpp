/*
 * Turns a target's row into a hint of where to act. doTargetGuide first clears marks of an earlier
 * guidance and stops at a notice if the player's level is too low; then the row's action picks a
 * helper, which leads to a building's action bar, a home screen button, the shop or another
 * screen. The choice rests on the player's records and the state of the buildings on the home
 * land, read afresh on each run. That is why the attack screen and the removal of an obstacle can
 * simply hand the target's id back to doTargetGuide.
 */
#include "screens/targets/target_guidance.h"

#include <functional>
#include <utility>

#include "foundation/diagnostics/log.h"
#include "screens/achievements/achievements_window.h"
#include "screens/action_bar/action_bar.h"
#include "screens/action_bar/action_tags.h"
#include "screens/targets/target_screen.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/progress/achieve_manager.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "village/land/selection.h"
#include "village/view_model/vm_base.h"
#include "widgets/bases/home_hud.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/guides/guide_pointers.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_social.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// A building without a stored state counts as normal, so not under work. Removal is not work here
// either, which is why isIdleObstacle tests for it separately.
bool isUnderWork(const obj_t& building) {
  const int state = building.data().is_building.value_or(STATE_NORMAL);
  return state == STATE_UPGRADING || state == STATE_CONSTRUCTION;
}

int stateOf(const obj_t& building) { return building.data().is_building.value_or(STATE_NORMAL); }

// An obstacle being built, upgraded or already being removed has no remove button to point at.
bool isIdleObstacle(const obj_t& building) {
  return building.is(BUILDING_TYPE_OBSTACLES) && !isUnderWork(building) && stateOf(building) != STATE_REMOVE;
}

void unfoldHome() {
  if (HomeHud* hud = homeHud()) hud->unfoldButtons();
}

// Selects the building and opens its bar, brings it to the middle of the screen, and points at its button: upgrade,
// or finish now while it is under work, or remove. The guide may take an action for its end.
void DoBuildingAttrGuide(obj_t& building, int guideId, std::function<void()> onFinish = {}) {
  land_t* land = land_t::homeLand();
  if (!land) return;
  if (land->selection().selectedObj() != &building) land->selection().touchAtObj(&building);
  Listeners<ActionBarListener>::notify(&ActionBarListener::createObjAttrBtnLayer, building);
  const Node& body = building.vm().getSpriteNode();
  Listeners<MapSceneListener>::notify(&MapSceneListener::bringToCentre, body.toWorld(body.size().center()));

  // Looked up only after the notification above, which asks for this building's bar; a pointer
  // taken earlier would not show its result.
  const ui_obj_attr_layer_t* bar = ui_obj_attr_layer_t::g_layer.get();
  // An upgrade guide turns into a finish guide if the building is busy or its bar offers no
  // upgrade. With no bar at all the id may stay as it is, since the check below then gives up.
  if (guideId == kUpgradeButtonGuide && (isUnderWork(building) || (bar && !bar->button(TAG_UPGRADE)))) {
    guideId = kFinishButtonGuide;
  }
  const ActionTag wanted = guideId == kUpgradeButtonGuide  ? TAG_UPGRADE
                           : guideId == kFinishButtonGuide ? TAG_FINISHNOW
                                                           : TAG_REMOVE;
  // Leaving here drops onFinish uncalled, so a guidance that was to run again afterwards ends at
  // this point.
  if (!bar || !bar->button(wanted)) {
    cclog("target guidance: the bar of building {} has no button {}", building.data().id, static_cast<int>(wanted));
    return;
  }
  guide::StartTargetGuide(guideId, building.configData->sub_type, kNoGuideParent, true);
  // The action is attached to the current guide, so it has to follow the start above.
  if (onFinish) guide::SetCurTargetGuideFinishFun(std::move(onFinish));
}

// Points the arrow of the home screen at the first button under the key; an attack key, at the attack screen's search
// or campaign attack. A screen that waits for the campaign's progress runs the target's whole guidance again once it
// has opened, since what the target asks may have changed by then.
void ShowUIGuide(std::string_view key, int targetId) {
  HomeHud* hud = homeHud();
  if (!hud) return;
  // Both attack keys share this branch and need no button on the home screen: "ATTACK_PVP" asks
  // for the search item, "ATTACK_PVE" for the attack item.
  if (key.find("ATTACK") != std::string_view::npos) {
    openScreen(
        to::BattleEntryGuide{.button = key.find("PVP") != std::string_view::npos ? "m_oSearchItem" : "m_oAttackItem",
                             .again = [targetId] { doTargetGuide(targetId); }});
    return;
  }
  const std::vector<Node*> buttons = hud->buttonsOf(key);
  if (buttons.empty() || !hud->hudNode()) return;
  hud->setTargetArrow(addArrowOver(*hud->hudNode(), *buttons.front()));
}

void ShowAchieveStar(const TargetRow& row) {
  // A guide_id of zero or less means that the row names no achievement.
  const int achievementId = row.guide_id > 0 ? row.guide_id : kDefaultGuidedAchievement;
  const AchievementRow* achievement = config::achievement_cfg().find(achievementId);
  if (!achievement) return;
  // Obstacles are pointed at only while the count falls short: with 5 asked and 3 recorded an
  // obstacle is sought, with 5 recorded the achievements window opens.
  if (achievement->action == ACHIEVEMENT_TYPE_CLEAR_OBSTACLES &&
      g_mainPlayer.achieveRecords_[ACHIEVEMENT_TYPE_CLEAR_OBSTACLES][0].action_count < achievement->action_count) {
    land_t* land = land_t::homeLand();
    if (!land) return;
    obj_t* quickest = nullptr;
    for (const auto& [id, obstacle] : land->objects().buildings()) {
      if (!isIdleObstacle(*obstacle)) continue;
      // The strict comparison keeps the first of several obstacles with equal build times.
      if (!quickest || obstacle->configData->build_time < quickest->configData->build_time) quickest = obstacle;
    }
    // Once it is gone, the guidance runs again: to the next obstacle, or to the achievement.
    if (quickest) DoBuildingAttrGuide(*quickest, kRemoveButtonGuide, [id = row.id] { doTargetGuide(id); });
    return;
  }
  // The window chooses the group and starts the guide on the achievement's row.
  const bool challenge = achievement->group_id >= ui_achieve_t::kGuidedChallengesFrom;
  openOverBar(to::Achievements{.onClose = onCloseWindow, .tab = challenge ? 2 : 1, .guided = achievement->id});
}

// Without a home land the count is 0, which the callers take as too few buildings.
int countOnMap(int subType) {
  land_t* land = land_t::homeLand();
  return land ? land->objects().countOfBuildingByType(subType) : 0;
}

// Points at the first building still in its first construction; one being upgraded does not count,
// and with none nothing is shown.
void finishUnderConstruction(int subType) {
  land_t* land = land_t::homeLand();
  if (!land) return;
  for (obj_t* building : land->objects().getBuildingsByType(subType)) {
    if (stateOf(*building) == STATE_CONSTRUCTION) return DoBuildingAttrGuide(*building, kFinishButtonGuide);
  }
}

void ShowBuildingLv(const TargetRow& row) {
  const auto kind = g_mainPlayer.tTargetRecords.find(TARGET_TYPE_BUILDING_LV);
  const TargetRecord* record = nullptr;
  if (kind != g_mainPlayer.tTargetRecords.end()) {
    if (const auto found = kind->second.find(row.action_data); found != kind->second.end()) record = &found->second;
  }
  // The record decides before the map does. With 3 asked and 2 recorded, 2 on the map lead to the
  // shop, while 3 on the map lead to the one still under construction. Once 3 are recorded, the
  // level is what remains.
  if (!record || record->action_count < row.action_count) {
    if (countOnMap(row.action_data) < row.action_count) return openShopBySubType(row.action_data);
    return finishUnderConstruction(row.action_data);
  }
  // With an action_level of 5 and buildings of levels 3, 4 and 6, the one of level 4 is chosen,
  // the closest to the goal. If all have reached level 5 this gives null, and the search is
  // repeated without the bound.
  obj_t* building = GetBuildingByType(row.action_data, BuildingChoice::kHighest, row.action_level);
  if (!building) building = GetBuildingByType(row.action_data, BuildingChoice::kHighest);
  if (building) DoBuildingAttrGuide(*building, kUpgradeButtonGuide);
}

void ShowShopGuide(const TargetRow& row) {
  // A construct target goes to the shop however many stand on the map; an owning target does so
  // only while there are too few.
  if (row.action == TARGET_TYPE_BUILDING_CONSTRUCT || countOnMap(row.action_data) < row.action_count) {
    return openShopBySubType(row.action_data);
  }
  finishUnderConstruction(row.action_data);
}

void ShowLimitLv(const TargetRow& row) {
  tell({.title = text("target_guide_need_lv_title"),
        .content = text("target_guide_need_lv_content", row.need_lv),
        .button = text("target_guide_need_lv_sure")});
}

void ShowDeepGuide(const TargetRow& row) {
  if (row.action == TARGET_TYPE_UPGRADE_ARMY) {
    land_t* land = land_t::homeLand();
    const std::vector<obj_t*> labs = land ? land->objects().getBuildingsByType(LABORATORY_TYPE) : std::vector<obj_t*>{};
    if (!labs.empty() && stateOf(*labs.front()) == STATE_UPGRADING) {
      DoBuildingAttrGuide(*labs.front(), kFinishButtonGuide);
      guide::FinishTargetGuide();
      return;
    }
  }
  guide::StartTargetGuide(row.action == TARGET_TYPE_UPGRADE_ARMY ? kResearchGuide : kTrainGuide, row.action_data,
                          kNoGuideParent, true);
}

void ShowCrossGuide(const TargetRow& row) {
  unfoldHome();
  guide::StartTargetGuide(row.action == TARGET_TYPE_GOD_WISH ? kWishGuide : kLuckStarGuide, {}, kNoGuideParent, true);
}

// Runs ahead of the level check too, so an arrow on the open action bar goes even when only the
// notice follows.
void CleanGuide() {
  if (HomeHud* hud = homeHud()) hud->onOpenLayer();
  if (ui_obj_attr_layer_t* bar = ui_obj_attr_layer_t::g_layer.get()) bar->oTargetArrow.remove();
}

}  // namespace

obj_t* GetBuildingByType(int subType, std::optional<BuildingChoice> choice, std::optional<int> belowLevel) {
  land_t* land = land_t::homeLand();
  if (!land) return nullptr;
  obj_t* highest = nullptr;
  obj_t* lowest = nullptr;
  for (obj_t* building : land->objects().getBuildingsByType(subType)) {
    const int level = building->configData->level;
    // Taken before the bound is applied, so the lowest may lie at or above it.
    if (!lowest || level < lowest->configData->level) lowest = building;
    if (belowLevel && level >= *belowLevel) continue;
    // At equal levels a later building wins only if it is upgrading, so among several upgrading
    // ones the last is kept.
    if (!highest || level > highest->configData->level ||
        (level == highest->configData->level && stateOf(*building) == STATE_UPGRADING)) {
      highest = building;
    }
  }
  // Without a choice, a bound of 5 and levels 6 and 7 leave no highest, so 6 is returned. An
  // explicit kHighest returns null there, which ShowBuildingLv relies on for its second search.
  if (choice == BuildingChoice::kLowest || (!choice && !highest)) return lowest;
  return highest;
}

void doTargetGuide(int targetId) {
  const TargetRow& row = config::target_config().at(targetId);
  CleanGuide();
  // A need_lv of zero or less sets no condition, and an equal level passes: 8 needed at level 8
  // goes on.
  if (row.need_lv > 0 && row.need_lv > g_mainPlayer.getPlayerLevel()) return ShowLimitLv(row);
  // There is no default case, so an action not named here shows nothing.
  switch (row.action) {
    case TARGET_TYPE_ACHIEVEMENT_STAR:
      return ShowAchieveStar(row);
    case TARGET_TYPE_SOLDIER_PRODUCE:
    case TARGET_TYPE_UPGRADE_ARMY:
      return ShowDeepGuide(row);
    case TARGET_TYPE_LUCK_STAR_COUNT:
    case TARGET_TYPE_GOD_WISH:
      return ShowCrossGuide(row);
    case TARGET_TYPE_PVE:
      return ShowUIGuide("ATTACK_PVE", targetId);
    case TARGET_TYPE_PVP_COUNT:
      return ShowUIGuide("ATTACK_PVP", targetId);
    case TARGET_TYPE_HERO_LV:
      return ShowUIGuide("ACHIEVEMENT", targetId);
    case TARGET_TYPE_UNDERSTAND_MARS:
      return ShowUIGuide("MARS", targetId);
    case TARGET_TYPE_BUILDING_LV:
      return ShowBuildingLv(row);
    case TARGET_TYPE_BUILDING_UPGRADE:
    case TARGET_TYPE_STORAGE:
      if (obj_t* building = GetBuildingByType(row.action_data, BuildingChoice::kHighest)) {
        DoBuildingAttrGuide(*building, kUpgradeButtonGuide);
      }
      return;
    case TARGET_TYPE_OWN_BUILDING:
    case TARGET_TYPE_BUILDING_CONSTRUCT:
      return ShowShopGuide(row);
    case TARGET_TYPE_ADD_FRIENDS:
      openOverBar(to::Friends{.actionBar = true, .search = true});
      return;
  }
}

// The daily tasks send players to a target's guide by its row.
const Route<to::TargetGuide> kTargetGuide([](const to::TargetGuide& to) -> Ref<Node> {
  doTargetGuide(to.row);
  // The guide opens whatever it needs by itself, so the route has no node to give.
  return nullptr;
});

TargetScreens::TargetScreens() : subscription_(Listeners<TargetGuideHost>::add(*this)) {}

const GuideParent* TargetScreens::prepareHomeForGuide() {
  if (ui_target_t::g_layer) ui_target_t::g_layer->close();
  unfoldHome();
  HomeHud* hud = homeHud();
  // Each call replaces the parent kept in home_, so a pointer into the former one must not be used
  // after the next call. A missing home screen is passed on as a null node.
  return home_.emplace(hud ? hud->hudNode() : nullptr).get();
}

}  // namespace stockade
