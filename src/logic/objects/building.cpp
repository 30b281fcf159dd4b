#include "logic/objects/building.h"

#include "foundation/diagnostics/script_error.h"
#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/components/air_trap.h"
#include "logic/components/building_combat.h"
#include "logic/components/clan_castle.h"
#include "logic/components/hitpoints.h"
#include "logic/components/resource_production.h"
#include "logic/components/resource_storage.h"
#include "logic/objects/logic_message.h"
#include "logic/village.h"

namespace stockade {
namespace {

// In tiles from the building's corner: who hears of its reveal or its fall.
constexpr double kNeighbourhood = 4;

bool isAirTrap(BuildingSubType type) {
  return type == MAGA_AIR_TRAP_TYPE || type == AIR_TRAP_TYPE || type == AIR_HUMAN_BOMB;
}

void tellNeighbours(const CLogicBuilding& building, GridObjectKind kind, const auto& message) {
  const TileBox box = TileBox::around(toPoint(building.GetGridPosition()), kNeighbourhood);
  for (const CLogicGameObject* neighbour : building.GetAvatar().GetVillage().GetGridMap().QueryGameObjects(box, kind)) {
    neighbour->SendSyncMessage(message);
  }
}

}  // namespace

CLogicBuilding::CLogicBuilding(CLogicAvatar& avatar, bool isEnemy, const BuildingRow& row, const ArmyRow* body,
                               ObjDataPtr record)
    : CLogicGameObject(avatar, LOGICBUILDING, record->id, {.m_bEnemy = isEnemy}, toPoint({row.width, row.height})),
      m_tData(row),
      body_(body),
      m_tServerData(std::move(record)),
      m_bVisible(!row.hidden) {
  addComponents();
  if (isMainBuilding()) avatar.GetBattleRecorder().setMainHallExp(body_->destruction_xp);
}

void CLogicBuilding::addComponents() {
  // The tutorial's raid on the player's own village needs its defences armed at home.
  const bool onBattlefield =
      GetAvatar().GetVillage().IsOnWar() || (IsDefense() && GetAvatar().circumstances().isTutorialRunning());

  if (!m_tData.resource_per_hour.empty()) AddComponent<CLogicResProductionComponent>(*this).SetEnable(!onBattlefield);
  if (!m_tData.max_stored.empty()) AddComponent<CLogicResStorageComponent>(*this);
  // Other buildings without an army row simply go unarmed, but an air trap left so would lie on the field armed with
  // nothing and never go off, a silent fault; so the trap's own rule, that its row must exist, holds over going
  // unarmed, and a missing row is reported here as the data's fault when a raid arms the trap.
  if (onBattlefield && isAirTrap(m_tData.sub_type)) {
    require(body_, "air trap {} has no army row {}", m_tData.id, m_tData.army_id);
  }
  if (!body_) return;

  if (onBattlefield) {
    m_oCamp = CLogicUnitCamp::of(*body_, IsEnemy());
    if (isAirTrap(m_tData.sub_type)) {
      AddComponent<CLogicAirTrapComponent>(*this, *body_);
    } else if (body_->damage != 0) {
      AddComponent<CLogicBuildingCombatComponent>(*this, *body_);
    }
    if (m_tData.sub_type == ALLIANCE_CASTLE_TYPE) {
      AddComponent<CLogicClanCastleComponent>(*this, m_tServerData->unit, body_->attack_range);
    }
  }
  if (body_->hp != 0 || body_->is_damage_self) AddComponent<CLogicHitpointComponent>(*this, *body_, body_->hp);
}

const BuildingRow& CLogicBuilding::GetLogicData() const {
  return m_tServerData->buildingId == m_tData.id ? m_tData : config::buildings().at(m_tServerData->buildingId);
}

bool CLogicBuilding::isMainBuilding() const {
  return body_ && (m_tData.sub_type == TOWNHALL_TYPE || m_tData.sub_type == GOBLIN_MAIN_BUILDING_TYPE);
}

Size CLogicBuilding::GetBuildingSize() const {
  return {static_cast<double>(m_tData.width), static_cast<double>(m_tData.height)};
}

Size CLogicBuilding::GetBlockSize() const { return m_tData.place ? Size{m_tData.place->w, m_tData.place->h} : Size{}; }

Point CLogicBuilding::GetBlockXY() const { return m_tData.place ? Point{m_tData.place->x, m_tData.place->y} : Point{}; }

void CLogicBuilding::AddBlock() { GetAvatar().GetVillage().AddBuildingBlock(*this); }

void CLogicBuilding::ReleaseBlock() { GetAvatar().GetVillage().RemoveBuildingBlock(*this); }

void CLogicBuilding::SetVisible() {
  if (m_bVisible) return;
  m_bVisible = true;
  GetAvatar().GetBattleRecorder().recordShowOne(GetId());
  if (m_tData.sub_type == TESLA_TOWER_TYPE) tellNeighbours(*this, OT_OTHER, LogicMessage::ShowBuilding{});
}

void CLogicBuilding::SetState(LogicState state, bool killedByEjector) {
  if (state == OS_ATTACK) SetVisible();
  // A building falls once: a second fall would free the cells of whatever has been built where it stood, and wake the
  // walls around it again.
  const bool falls = state == OS_DEAD && GetState() != OS_DEAD;
  CLogicGameObject::SetState(state, killedByEjector);
  if (falls) {
    GetAvatar().GetVillage().RemoveMoveBlock(*this);
    tellNeighbours(*this, OT_BUILDING, LogicMessage::WallOff{});
  }
}

void CLogicBuilding::onFalling() {
  if (isMainBuilding()) GetAvatar().GetBattleRecorder().addGainExp(body_->destruction_xp);
}

void CLogicBuilding::setWork(bool underWork, bool isNew, bool componentsEnabled) {
  m_bUpgrading = underWork;
  m_bIsNew = isNew;
  for (const auto& component : components()) {
    component->SetEnable(componentsEnabled);
    if (componentsEnabled) component->UpdateFromOwner();
  }
}

void CLogicBuilding::StartConstruction(bool isNew) { setWork(true, isNew, false); }

void CLogicBuilding::FinishConstruction() { setWork(false, false, true); }

void CLogicBuilding::CancelConstruction() {
  setWork(false, false, false);
  SetExpired();
}

void CLogicBuilding::Tick(double frameTime) {
  if (!m_bUpgrading) CLogicGameObject::Tick(frameTime);
}

CollectResult CLogicBuilding::CollectResource(bool byTouch) {
  auto* production = GetComponent<CLogicResProductionComponent>();
  if (!production) return {};
  if (byTouch && !production->CanTouchCollect()) {
    production->SetCollectIconVisible(false);
    return {};
  }
  return production->Collect();
}

void CLogicBuilding::OnResourceChange(CostType resource, int capacity, int stored) const {
  tell(&CObjectStateListener::OnResourceChange, resource, capacity, stored);
}

void CLogicBuilding::RobbedResource(CostType resource, int amount) {
  CBattleRecorder& recorder = GetAvatar().GetBattleRecorder();
  if (recorder.GetBattleMode() == BATTLE_MODE_ARENA) return;
  recorder.AddRobbed(resource, amount);
  recorder.tallies().CalRobBuildingRes(*this, resource, amount);

  const bool showsOnlyGold = recorder.GetBattleMode() == BATTLE_MODE_PVP || GetAvatar().GetVillage().IsReplay();
  if (resource == COST_GOLD || !showsOnlyGold) tell(&CObjectStateListener::OnRobbedResource, resource, amount);
}

}  // namespace stockade
