/*
 * Puts a village on a real map without the game's own screens. Records added with put go into
 * global::homeData, and showVillage counts them, builds a fresh map and lays them out; battles and
 * replays bring their own data to the same showMap. Input is then played through the land's
 * selection, and time passes in frames that move the session and the engine together.
 */
#include "tests/support/village/test_village.h"

#include <cmath>

#include <gtest/gtest.h>

#include "config/prepare.h"
#include "logic/battle/battlefield.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/ai/ai_base.h"
#include "village/factory/obj_factory.h"
#include "village/land/home_layout.h"
#include "village/presentation/building/game_building.h"
#include "widgets/bases/scenes.h"
#include "widgets/layout/panels.h"

namespace stockade {

void FakeMapScene::settle(std::string call) {
  calls.push_back(std::move(call));
  // Without a purchase in hand only the call is noted.
  if (!bought) return;
  Selection& selection = bought->land().selection();
  selection.isConfirmBuy = false;
  selection.settleBuyBuilding();
  selection.touchAtObj(bought.get());
  // Forgotten once settled, so a second confirmation does not settle the same building again.
  bought.reset();
}

void FakeMapScene::sureBuyHeroStation() {
  // Kept apart because settle clears bought; being weak, it is empty if the building went away
  // meanwhile.
  const Weak<obj_t> station = bought;
  settle("sureBuyHeroStation");
  if (station) station->building().startConstruction();
}

void FakeMapScene::cancelBuyBuilding() {
  calls.push_back("cancelBuyBuilding");
  if (bought) bought->land().selection().cancelBuyBuilding();
}

void FakeMapScene::createObjAttrBtnLayer(obj_t& obj) {
  calls.push_back(fmt::format("createObjAttrBtnLayer {}", obj.id()));
}

void FakeMapScene::resetObjAttrBtnLayer(obj_t& obj) {
  calls.push_back(fmt::format("resetObjAttrBtnLayer {}", obj.id()));
}

void FakeMapScene::ShowBattleEnd(bool won, bool recordStarted) {
  calls.push_back(fmt::format("ShowBattleEnd {} {}", won, recordStarted));
}

void FakeMapScene::addLostArmy(int unitType, bool, int level) {
  calls.push_back(fmt::format("addLostArmy {} {}", unitType, level));
}

TestVillage::TestVillage(std::vector<std::string> overrides) : TestSession(std::move(overrides)) {
  config::prepareForGame();
  logIn();
  // Seeded after the login, so the numbers a test draws do not depend on how many were drawn
  // before.
  sharedRandom().seed(1);
}

objData& TestVillage::put(int subType, int level, GridCell tile) {
  // The record is held by a shared pointer, so the returned reference stays good when later calls
  // grow the list. A map already shown does not gain the building here.
  return *global::homeData.buildingsData.emplace_back(std::make_shared<objData>(objData{
      .id = ++global::homeData.maxBuildingId, .buildingId = buildingRowId(subType, level), .x = tile.x, .y = tile.y}));
}

land_t& TestVillage::showMap(VillageMode mode, const battleData* battle) {
  // The waiting list was made for the land about to be replaced, so it goes first.
  waitingList_.reset();
  global::toOwnHome = mode == VILLAGEMODE_HOME;
  global::isInHome = mode == VILLAGEMODE_HOME || mode == VILLAGEMODE_VISIT;
  const auto next = make<Scene>();
  Node& ground = next->add(createBigBgr());
  land_ = ground.add(make<land_t>(mode, battle), ground.size().center(), anchor::kCenter);
  replaceScene(next);
  lookAt({MAP_WIDTH_IN_GRASS / 2, MAP_HEIGHT_IN_GRASS / 2});
  return land();
}

void TestVillage::countBuildersAndHousing() {
  player_t& player = global::g_mainPlayer;
  // Started from zero, so showing the village again does not count its huts and housing twice.
  player.builderAmount_ = player.builderFree_ = 0;
  player.maxPopulation_ = player.usedPopulation_ = player.trainPopulation_ = 0;
  for (const ObjDataPtr& record : global::homeData.buildingsData) {
    if (config::buildings().at(record->buildingId).sub_type == HUTOFBUILDER_TYPE) player.addBuilder();
    player.addCapacity(record->buildingId, record->is_building);
  }
}

land_t& TestVillage::showVillage(bool isOther) {
  countBuildersAndHousing();
  global::homeData.isOther = isOther;
  layOutHome(showMap(isOther ? VILLAGEMODE_VISIT : VILLAGEMODE_HOME, nullptr), global::homeData);
  if (!isOther) {
    // Only the own home has a waiting list. The frame callback checks for it because leave() drops
    // it before the land.
    waitingList_.emplace(land());
    land().everyFrame([this] {
      if (waitingList_) waitingList_->update();
    });
  }
  frames(1);
  return land();
}

land_t& TestVillage::showBattle(const battleData& battle) {
  layOutBattle(showMap(VILLAGEMODE_BATTLE, &battle).avatar(), battle);
  land().guard().updateGuardArea();
  frames(1);
  return land();
}

land_t& TestVillage::showReplay(const replayData& replay) {
  layOutReplay(showMap(VILLAGEMODE_REPLAY, nullptr).avatar(), replay);
  frames(1);
  return land();
}

void TestVillage::leave() {
  waitingList_.reset();
  replaceScene(make<Scene>());
  frames(1);
}

obj_t& TestVillage::obj(int id) const {
  obj_t* found = land().objects().getBuildingById(id);
  require(found, "the map has no building {}", id);
  return *found;
}

// Stands the building on the map as a purchase not yet confirmed, and hands it to the fake scene,
// whose sureBuy or cancel call then decides on it.
obj_t& TestVillage::buy(int subType, int level, GridCell tile, std::optional<int> goodsId) {
  const auto record = std::make_shared<objData>(player_t::createNewBuildingData(
      land().objects().genBuildingID(), config::getBuildingConfig(subType, level), goodsId));
  record->x = tile.x;
  record->y = tile.y;
  obj_t& building = obj_factory::createBuildingAtHome(land(), record, false);
  building.ai()->state_ = STATE_NOT_START;
  land().objects().addBuilding(building, true);
  above.bought = building;
  return building;
}

void TestVillage::lookAt(Point tile, double zoom) {
  Node& ground = land().parent()->setScale(zoom);
  // The scale is set first because touchAt must measure at the new zoom. The ground then moves by
  // what the tile lacks to the centre: a tile seen 100 to the right of it shifts the ground 100 to
  // the left.
  ground.setPosition(ground.position() + kBoard.center() - touchAt(tile));
  above.zoom = zoom;
}

void TestVillage::dragSelected(GridCell by) {
  Selection& selection = land().selection();
  const obj_t& building = *selection.selectedObj();
  // Begins at the traced tile if there is one, else at the building's origin, and half a tile in
  // to hit the middle. From (20, 20) by (2, 0), the drag runs from (20.5, 20.5) to (22.51, 20.51).
  const Point from = toPoint(selection.tracedTile().value_or(building.origin())) + Point{0.5, 0.5};
  ASSERT_TRUE(selection.beginDragAt(touchAt(from)));
  // A little further than asked, so that rounding cannot leave it in the tile before.
  selection.touchMoveBuilding(touchAt(from + toPoint(by) + Point{0.01, 0.01}), touchAt(from));
  selection.touchAtAfterMoved();
}

void TestVillage::frames(int count) {
  for (int frame = 0; frame < count; ++frame) {
    // Session time and timers go before the engine's frame, so the frame shows their effect.
    advance(kFrameSeconds);
    KitEngine::frames(1);
  }
}

// Rounded, since a quotient a hair below a whole number would otherwise lose a frame.
void TestVillage::play(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrameSeconds))); }

}  // namespace stockade
