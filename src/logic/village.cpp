/*
 * Keeps the parts of the village's state in step: the grid with its blocks, the roster of who is
 * present and the areas between walls. MoveObjectTo brings objects in and shifts them, and
 * RemoveObject takes them out; arrivals and removals are passed on to the recorder and the global
 * buffs. A ref id ties an object to its grid entry, so the two change together. The first enemy
 * unit to enter starts the war for the heroes already there.
 */
#include "logic/village.h"

#include <algorithm>
#include <utility>

#include "config/tables/heroes.h"
#include "config/tables/stars.h"
#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/objects/building.h"
#include "logic/objects/character.h"
#include "logic/objects/hero.h"
#include "logic/village/footprint.h"
#include "logic/village/global_buffs.h"
#include "protocol/battle/battle_data.h"

namespace stockade {
namespace {

// Filing an object and taking it off both go by this kind, so the answer must stay the same while
// the object is on the grid.
GridObjectKind gridKindOf(const CLogicGameObject& object) {
  return object.kind() == LOGICBUILDING ? OT_BUILDING : OT_OTHER;
}

}  // namespace

void CLogicVillage::InitVillage(int width, int height, VillageMode mode) {
  m_nGridWidth = width;
  m_nGridHeight = height;
  m_iVillageMode = mode;
  m_oGripMap = std::make_unique<GridMap>(width, height);
}

void CLogicVillage::ClearVillage() {
  roster_ = {};
  areas_ = {};
  // Empty ground rather than none: what showed the village may still take its buildings off it.
  InitVillage(m_nGridWidth, m_nGridHeight, m_iVillageMode);
}

bool CLogicVillage::isOpenGround(Point position) const {
  const GridCell cell = cellAt(position);
  // A cell that nothing blocks still isn't open ground if its weight is above 0.
  return !m_oGripMap->IsBlock(cell, MOVEBLOCK) && m_oGripMap->GetWeight(cell) <= 0;
}

void CLogicVillage::AddBuildingBlock(const CLogicBuilding& building, std::optional<GridCell> tile) {
  setFootprint(*this, building, tile.value_or(building.GetGridPosition()), true);
}

void CLogicVillage::RemoveBuildingBlock(const CLogicBuilding& building, std::optional<GridCell> tile) {
  setFootprint(*this, building, tile.value_or(building.GetGridPosition()), false);
}

void CLogicVillage::RemoveMoveBlock(const CLogicBuilding& building) {
  setBlockCells(*this, building, building.GetGridPosition(), false);
}

void CLogicVillage::SplitArea() {
  areas_ = WallAreas(m_nGridWidth, m_nGridHeight, [this](GridCell tile) {
    // A wall counts here with or without hit points, whereas wallAt asks for them.
    return std::ranges::any_of(GetSectionSet(tile), &CLogicGameObject::isWallBuilding);
  });
}

std::vector<CLogicGameObject*> CLogicVillage::GetSectionSet(GridCell tile) const {
  return m_oGripMap->QueryGameObjects(TileBox::around(toPoint(tile), 0), OT_ALL);
}

std::optional<std::vector<CLogicGameObject*>> CLogicVillage::QueryGridGameObjects(GridCell tile,
                                                                                  bool allObjects) const {
  // An empty optional means that the tile was refused; a valid tile with nothing on it gives an
  // empty list.
  if (IndexError(tile.x, tile.y, BUILDBLOCK)) return std::nullopt;
  std::vector<CLogicGameObject*> objects = GetSectionSet(tile);
  if (!allObjects) std::erase_if(objects, [](const CLogicGameObject* object) { return !object->hasHitpoints(); });
  return objects;
}

CLogicBuilding* CLogicVillage::wallAt(GridCell tile) const {
  for (CLogicGameObject* object : GetSectionSet(tile)) {
    if (object->hasHitpoints() && object->isWallBuilding()) return object->asBuilding();
  }
  return nullptr;
}

void CLogicVillage::MoveObjectTo(CLogicGameObject& object, GridCell oldTile, GridCell newTile, bool initial) {
  // What was removed stays off the grid wherever it is put: its removal is done once, so an entry or a footprint
  // filed now would stay there for good, and whatever asks the grid would find a dead object again.
  if (object.isRemoved() || (!initial && oldTile == newTile)) return;
  // Entering comes before filing, so the recorder, the roster and the buffs are told while the
  // object has no entry on this grid.
  if (initial) enter(object);

  // The old entry must go first, because AddObject's new id overwrites the one by which it is
  // found. An object without a ref id passes through untouched.
  leaveGrid(object, oldTile);
  object.SetRefId(m_oGripMap->AddObject(newTile, object, object.GetId(), gridKindOf(object)));
  if (const CLogicBuilding* building = object.asBuilding()) {
    // The old footprint is lifted before the new one is laid, so tiles that both cover end up
    // blocked. Both tiles are named, so the position that the building holds at this moment
    // doesn't matter.
    if (!initial) RemoveBuildingBlock(*building, oldTile);
    AddBuildingBlock(*building, newTile);
  }
}

void CLogicVillage::enter(CLogicGameObject& object) {
  if (object.kind() != LOGICBUILDING) AddCharacter(object);
  roster_.add(object);
  m_oAvatar.GetLogicGlobalBuffManager().OnObjectEnter(object);
}

void CLogicVillage::AddCharacter(CLogicGameObject& unit) {
  CBattleRecorder& recorder = m_oAvatar.GetBattleRecorder();
  // A unit that is no character has to be a hero, since the answer of asHero is used at once.
  if (const CLogicCharacter* character = unit.asCharacter()) {
    recorder.sendSoldier(*character);
  } else if (CLogicHero* hero = unit.asHero(); hero->IsEnemy()) {
    hero->SendToWar();
    if (!hero->IsCreateByRelive()) recorder.SendHero(*hero, false);
  }
  if (unit.IsEnemy()) startWar();
}

void CLogicVillage::startWar() {
  // exchange sets the flag and answers its old value, so later enemies stop here.
  if (std::exchange(m_bWarStarted, true)) return;
  for (const auto& [id, hero] : roster_.friendHeroes()) {
    hero->SendToWar();
    m_oAvatar.GetBattleRecorder().SendHero(*hero, true);
  }
}

void CLogicVillage::RemoveObject(CLogicGameObject& object) {
  if (object.isRemoved()) return;
  // Marked before anyone is told, so a second removal called for during the steps below returns at
  // once.
  object.markRemoved();
  object.SetExpired();

  if (CLogicBuilding* building = object.asBuilding()) {
    RemoveBuilding(*building);
  } else {
    m_oAvatar.GetBattleRecorder().SoldierDie(object);
    roster_.remove(object);
  }
  m_oAvatar.GetLogicGlobalBuffManager().OnObjectOut(object);
  leaveGrid(object, object.GetGridPosition());
}

void CLogicVillage::RemoveBuilding(CLogicBuilding& building) {
  // The building leaves the roster first, so whatever reads the roster while the loss is counted
  // no longer finds it.
  roster_.remove(building);
  if (!roster_.everHeld(building.GetBuildingType())) return;
  CBattleRecorder& recorder = m_oAvatar.GetBattleRecorder();
  recorder.tallies().CalDestroyBuilding(building);
  // Walls enter the tallies above but aren't passed on as damaged buildings.
  if (!building.IsWall()) recorder.DamageBuilding(building);
}

void CLogicVillage::leaveGrid(CLogicGameObject& object, GridCell tile) {
  // The id is cleared below, so a second call ends here. The tile must be the one under which the
  // object was filed.
  if (object.GetRefId() == CLogicGameObject::kNoRefId) return;
  m_oGripMap->RemoveObject(tile, object.GetRefId(), gridKindOf(object));
  object.SetRefId(CLogicGameObject::kNoRefId);
}

CLogicHero* CLogicVillage::GetMyHero() const { return GetHeroByBelongType(HERO_SELF); }

CLogicHero* CLogicVillage::GetClanHero() const { return GetHeroByBelongType(HERO_CALL); }

void CLogicVillage::AddResource(CostType resource, int amount) {
  // The amount is spread before the listener is considered, so it is stored even if nobody
  // listens. The stock is read afterwards and holds the new total.
  if (!spreadOverStores(roster_, resource, amount) || !m_oListener) return;
  const ResourceStock stock = GetResource(resource);
  m_oListener->OnResourceChange(resource, stock.stored, stock.capacity);
}

StandPoint CLogicVillage::GenBuildingPointById(int id) const {
  CLogicBuilding* building = nullptr;
  // During a war the id is a player's building id, otherwise that of an object. An id of 0, an
  // unknown one or an object that is no building leaves the pointer null, and the landmark takes
  // over.
  if (id != 0 && IsOnWar()) {
    building = roster_.byPlayerBuildingId(id);
  } else if (CLogicGameObject* object = m_oAvatar.GetGameObjectManager().GetObjectById(id); id != 0 && object) {
    building = object->asBuilding();
  }
  if (!building) building = roster_.landmark();
  // With no landmark either, the answer is the middle of the grid, (20, 20) for 40 by 40 tiles,
  // and no building.
  if (!building) return {toPoint({m_nGridWidth, m_nGridHeight}) * 0.5, nullptr};
  return standPointOf(*building);
}

void CLogicVillage::AddWish(int wishId, bool isAttacker) {
  for (const SideEffect& effect : config::wish_config().at(wishId).effect) {
    // An effect names its side as the wish's owner sees it, and the selectors are the defender's view.
    const int named = effect.nDstType.value_or(ALL);
    // A defender's side passes unchanged. An attacker's FRIEND becomes ENEMY, because the
    // attacker's own troops are enemies in the defender's view.
    const int side = !isAttacker ? named : named == FRIEND ? ENEMY : FRIEND;
    m_oAvatar.GetLogicGlobalBuffManager().CreateBuff(effect.nType, static_cast<CampSelector>(side),
                                                     effect.nValue.value_or(0));
  }
}

void CLogicVillage::AddStar(const tStar& star, bool isAttacker) {
  // A missing bonus becomes a default StarBonus, and CreateBuff is called with it all the same.
  const StarBonus bonus = config::star_luck_config().at(star.StarLuckConfigId).effect.bonus().value_or(StarBonus{});
  m_oAvatar.GetLogicGlobalBuffManager().CreateBuff(bonus.effectType, isAttacker ? ENEMY : FRIEND, bonus.effectRatio,
                                                   star.EquipType);
}

}  // namespace stockade
