/*
 * Watches over a resting hero in peace: full hit points end the rest, once for this component, and
 * until then the hero follows its station whenever that is moved. Both cases first open the
 * station's block, and the countdown in ticksUntilBlock_ closes it again.
 */
#include "logic/components/hero_rest.h"

#include "logic/avatar.h"
#include "logic/objects/building.h"
#include "logic/objects/hero.h"
#include "logic/objects/logic_message.h"
#include "logic/village.h"

namespace stockade {
namespace {

constexpr int kOpenTicks = 5;

}  // namespace

// The present centre is noted here, so a walk to the station comes only after the station has
// moved.
CLogicHeroRestComponent::CLogicHeroRestComponent(CLogicHero& owner)
    : CComponent(kHeroRestComponent), m_oOwner(owner), lastStationCentre_(stationCentre()) {}

void CLogicHeroRestComponent::Tick() {
  if (m_oOwner.IsOnWar()) return;
  // Stands before the check of restDone_, since the block must still come back after the rest has
  // ended. Set to 5, the count reaches 0 on the fifth tick after that.
  if (ticksUntilBlock_ && --*ticksUntilBlock_ <= 0) AddStationBlock();
  if (restDone_) return;

  if (m_oOwner.GetHp() >= m_oOwner.GetMaxHp()->GetValue()) {
    restDone_ = true;
    RemoveStationBlock();
    m_oOwner.SendSyncMessage(LogicMessage::StopMove{});
    m_oOwner.EndRest();
  } else if (const std::optional<GridCell> centre = stationCentre(); centre && centre != lastStationCentre_) {
    lastStationCentre_ = centre;
    MoveToStationCenter();
  }
}

CLogicBuilding* CLogicHeroRestComponent::station() const {
  return m_oOwner.GetAvatar().GetVillage().GenBuildingPointById(m_oOwner.GetServerData().HeroBuildingId).building;
}

std::optional<GridCell> CLogicHeroRestComponent::stationCentre() const {
  const CLogicBuilding* building = station();
  return building ? std::optional(building->GetCenterGridPositionInt()) : std::nullopt;
}

void CLogicHeroRestComponent::MoveToStationCenter() {
  RemoveStationBlock();
  m_oOwner.SendSyncMessage(LogicMessage::MoveTo{toPoint(*lastStationCentre_) * 2});
}

void CLogicHeroRestComponent::RemoveStationBlock() {
  if (CLogicBuilding* building = station()) building->ReleaseBlock();
  ticksUntilBlock_ = kOpenTicks;
}

void CLogicHeroRestComponent::AddStationBlock() {
  if (CLogicBuilding* building = station()) building->AddBlock();
  ticksUntilBlock_.reset();
}

}  // namespace stockade
