/*
 * Builds one simulation, wires its parts to the logic clock and takes them apart again. The create
 * methods hand new objects to the object manager, StepFrame moves the whole on by a frame, and
 * questions about the battle are passed to the recorder.
 */
#include "logic/avatar.h"

#include "foundation/objects/commands.h"
#include "logic/battle/recorder.h"
#include "logic/objects/building.h"
#include "logic/objects/character.h"
#include "logic/objects/hero.h"
#include "logic/skills/skill_manager.h"
#include "logic/village.h"
#include "logic/village/attack_groups.h"
#include "logic/village/global_buffs.h"

namespace stockade {

// Members are set up in the order the header declares them, whatever the order here. The buff and
// group managers take the village by reference, so it must be declared before them. Constructors
// that get `*this` must not reach for parts declared later.
CLogicAvatar::CLogicAvatar(const battleData* battle, VillageMode mode, SimulationServices services)
    : spawner_(services.spawner),
      circumstances_(services.circumstances),
      random_(services.random),
      m_oCommandMgr(std::make_unique<CCommandManager>()),
      m_oVillage(std::make_unique<CLogicVillage>(*this)),
      m_oSkillMgr(std::make_unique<CLogicSkillManager>(*this)),
      m_oLogicGlobalBuffManager(std::make_unique<CLogicGlobalBuffManager>(*m_oVillage)),
      m_oBattleRecorder(std::make_unique<CBattleRecorder>(*this, battle, mode, services.reports)),
      m_oGroupMgr(std::make_unique<CLogicGroupManager>(*m_oVillage)) {
  m_oVillage->InitVillage(MAP_WIDTH_IN_GRASS, MAP_HEIGHT_IN_GRASS, mode);
  // The clock keeps bare pointers in this order and walks them so in both the Tick and the SubTick
  // pass.
  m_oTickMgr.AddTicker(m_oObjectMgr);
  m_oTickMgr.AddTicker(*m_oSkillMgr);
  m_oTickMgr.AddTicker(*m_oVillage);
  if (m_oVillage->IsOnWar()) m_oTickMgr.AddTicker(*m_oBattleRecorder);
}

// Defined here because a unique_ptr can delete only a complete type, and the header merely
// declares the parts.
CLogicAvatar::~CLogicAvatar() = default;

CLogicBuilding& CLogicAvatar::createBuilding(const ObjDataPtr& record) {
  const BuildingRow& row = config::buildings().at(record->buildingId);
  auto& building =
      m_oObjectMgr.CreateObject<CLogicBuilding>(*this, false, row, config::army_config().find(row.army_id), record);

  // A hero station is never under work, whatever its record says.
  const bool isNew = record->is_building == STATE_CONSTRUCTION;
  if (m_oVillage->IsOnWar() && row.sub_type != HERO_STATION && (isNew || record->is_building == STATE_UPGRADING)) {
    building.StartConstruction(isNew);
  }
  return building;
}

CLogicCharacter& CLogicAvatar::createCharacter(const ArmyRow& row, UnitRecord record) {
  // Id 7 makes an enemy; 0 and -7 do not.
  const bool isEnemy = record.id > 0;
  return m_oObjectMgr.CreateObject<CLogicCharacter>(*this, isEnemy, row, std::move(record));
}

CLogicHero& CLogicAvatar::createHero(const HeroRecordPtr& record) {
  return m_oObjectMgr.CreateObject<CLogicHero>(*this, record);
}

bool CLogicAvatar::IsBattleEnd() { return m_oBattleRecorder->isBattleEnd(); }

void CLogicAvatar::StepFrame() {
  m_oBattleRecorder->PlayReplayDrops();
  // Asked after the drops are played. Once the replay is over the clock stands still, so neither
  // frames nor deferred calls advance.
  if (!m_oBattleRecorder->IsReplayOver()) m_oTickMgr.TickWithTime();
}

void CLogicAvatar::StopCurrentBattle(bool timeout, bool userStop) {
  m_oBattleRecorder->StopCurrentBattle(timeout, userStop);
}

bool CLogicAvatar::IsBattleStarted() const { return m_oBattleRecorder->IsBattleStarted(); }

bool CLogicAvatar::IsBattleRecordStarted() const { return m_oBattleRecorder->IsBattleRecordStarted(); }

bool CLogicAvatar::IsBattleTimeout() const { return m_oBattleRecorder->IsBattleTimeout(); }

void CLogicAvatar::Clear() {
  // Neither clock is touched here: registered tickers, deferred calls and count-downs stay.
  m_oCommandMgr->ClearAllCommands();
  m_oObjectMgr.DeleteAllObjects();
  m_oVillage->ClearVillage();
  m_oSkillMgr->Clear();
}

void CLogicAvatar::Release() {
  // RemoveTicker ignores a ticker that is not listed, so a second Release finds nothing to take
  // off.
  m_oTickMgr.RemoveTicker(m_oObjectMgr);
  m_oTickMgr.RemoveTicker(*m_oSkillMgr);
  m_oTickMgr.RemoveTicker(*m_oVillage);
  Clear();
}

}  // namespace stockade
