/*
 * Keeps three things in step: the player's population totals, the space and unit records of each
 * camp, and the soldier figures on the map. addCampSoldier() changes all three, while
 * addSoldierToCamp() only makes the figure, so a caller that uses it directly does the counting
 * itself. Training space is counted apart from housed space and drives the reminder that the camps
 * are full.
 */
#include "village/land/housing.h"

#include <algorithm>

#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/random.h"
#include "platform/device/message_push.h"
#include "session/player/player.h"
#include "village/ai/npc_camp_soldier.h"
#include "village/ai/production_queue.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/view_model/vm_building.h"

namespace stockade {
namespace {

// Donated troops come in on this row, somewhere in the first so many columns.
constexpr int kArrivalRow = 1;
constexpr int kArrivalColumns = 6;

// This can be negative, because findCampWithFreePlace() may overfill a camp.
int roomIn(const obj_t& camp) { return camp.configData->housing_space - camp.data().space_used; }

}  // namespace

void Housing::addTrainPopulation(int space, bool homeStart) {
  const bool full = global::g_mainPlayer.addTrainPopulation(space).ok;
  // The state is kept before the own-home check, so it follows every change of training space on
  // this map.
  const bool wasFull = std::exchange(m_bTrainState_, full);
  if (!land_.isOwnHome()) return;

  MessagePush& reminders = MessagePush::getMessagePushInstance();
  const std::string key = fmt::format("{}_troops", global::g_mainPlayer.playerId_);
  // While the camps stay booked up, each further change sends the reminder again under the same
  // key with the new waiting time.
  if (full && !homeStart) {
    // At the start of a home a reminder is cancelled if the camps are full already. Later it is
    // cancelled only on the change from full to not full.
    reminders.push_message(text("message_push_troops_full"), getMaxTrainTime(), key);
  } else if (homeStart ? full : wasFull) {
    reminders.cancel_push(key);
  }
}

double Housing::getMaxTrainTime() const {
  double longest = 0;
  for (const obj_t* barracks : land_.objects().getBuildingsByType(BARRACKS_TYPE)) {
    // The barracks train side by side, so queues of 300 and 120 seconds give 300, not 420. Without
    // barracks the result is 0.
    longest = std::max(longest, barracks->aiAs<ProductionQueue>()->totalTime());
  }
  return longest;
}

void Housing::addPopulation(int space) {
  // The total is changed first in every case; the bubbles follow only if that succeeded and the
  // space was not 0.
  if (global::g_mainPlayer.addPopulation(space) && space != 0) refreshFullTips();
}

void Housing::refreshFullTips() {
  const bool full = !global::g_mainPlayer.hasFreePlace(1);
  for (const obj_t* camp : land_.objects().getBuildingsByType(ARMYCAMP_TYPE)) {
    camp->buildingView().addFullTips(full ? std::optional(text("ui_vm_building_full")) : std::nullopt);
  }
}

void Housing::changeCapacityTipsByType(int subType) {
  for (const obj_t* building : land_.objects().getBuildingsByType(subType)) {
    building->buildingView().refreshCapacityShow();
  }
}

bool Housing::addCampSoldier(std::optional<Point> pixel, int unitType, int level, obj_t* preferredCamp) {
  const int space = config::getArmyConfig(unitType, level).housing_space;
  // The camp is found before anything is counted, so a refusal leaves all records as they were.
  obj_t* camp = findCampWithFreePlace(space, preferredCamp);
  if (!camp) {
    cclog("no free camp");
    return false;
  }
  camp->data().space_used += space;
  camp->addSoldierData(unitType);
  addPopulation(space);
  addSoldierToCamp(pixel.value_or(land_.grids().cornerOf(camp->origin())), *camp, unitType, level);
  return true;
}

obj_t* Housing::findCampWithFreePlace(int space, obj_t* preferredCamp) const {
  if (!global::g_mainPlayer.hasFreePlace(space)) return nullptr;
  std::vector camps = land_.objects().getBuildingsByType(ARMYCAMP_TYPE);
  // A camp that is only being placed may yet be given up, and would take its troops with it.
  if (land_.selection().isBuying()) std::erase(camps, land_.selection().selectedObj());
  // A camp under its first construction houses nothing yet: its room is not in the army's total
  // (`PlayerPurse::addCapacity`, `SessionView::startedBuildings`), and the server houses troops only in camps that
  // stand, so a unit filed in it would stand in a camp that the server holds empty.
  std::erase_if(camps, [](const obj_t* camp) { return camp->data().is_building == STATE_CONSTRUCTION; });
  // Put in front, the preferred camp wins whenever it passes the search below. That it may be
  // listed twice does no harm.
  if (preferredCamp) camps.insert(camps.begin(), preferredCamp);

  // The first pass wants a camp that holds the whole unit, the second any camp with 1 free. With 3
  // and 4 free and a unit of 5, the army has room for 7, so the first camp takes it and ends 2
  // over.
  for (const int needed : {space, 1}) {
    const auto found = std::ranges::find_if(camps, [&](const obj_t* camp) { return roomIn(*camp) >= needed; });
    if (found != camps.end()) return *found;
  }
  return nullptr;
}

obj_t& Housing::addSoldierToCamp(Point pixel, obj_t& camp, int unitType, int level) {
  obj_t& soldier = obj_factory::createNpcAtHome(land_, {NPC_CAMPSOLDIER, unitType, level, &camp});
  land_.objects().addNpcAtHome(soldier, pixel, true);
  // Filed by type and id, so that the camp can find its own figures again.
  camp.npcs_[unitType][soldier.id()] = &soldier;
  return soldier;
}

void Housing::addSoldierToClan(int unitType, int level) {
  const std::vector castles = land_.objects().getBuildingsByType(ALLIANCE_CASTLE_TYPE);
  if (castles.empty()) return;
  obj_t& soldier = obj_factory::createNpcAtHome(land_, {NPC_RECEIVESOLDIER, unitType, level, castles.back()});
  const GridCell arrival{sharedRandom().between(1, kArrivalColumns), kArrivalRow};
  // Without the camp soldier mark the figure stays out of defNPCs(), so
  // refreshSoldierToNextLevel() passes it by.
  land_.objects().addNpcAtHome(soldier, land_.grids().cornerOf(arrival));
  soldier.aiAs<ai_npc_camp_soldier_t>()->receiveFromUnion();
}

void Housing::refreshSoldierToNextLevel() {
  for (const auto& [id, soldier] : land_.objects().defNPCs()) soldier->refreshNpcToNewLevel();
}

}  // namespace stockade
