/*
 * Gives a unit its components by its army type as it is made, and has its tombstone recorded when
 * it dies.
 */
#include "logic/objects/character.h"

#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/components/character_combat.h"
#include "logic/components/clan_castle.h"
#include "logic/components/hitpoints.h"
#include "logic/components/movement.h"
#include "logic/components/spell_combat.h"

namespace stockade {

CLogicCharacter::CLogicCharacter(CLogicAvatar& avatar, bool isEnemy, const ArmyRow& row, UnitRecord record)
    : CLogicGameObject(avatar, LOGICCHARACTER, record.id, CLogicUnitCamp::of(row, isEnemy)),
      m_tData(row),
      m_tServerData(std::move(record)) {
  // This holds one permission from the start, so a spell that grants another and takes it back
  // leaves the count at 1.
  if (!isEnemy) SetCanJump(true);

  if (row.type_id == ARMY_ALLIANCE_CASTLE) {
    // `record` has been moved from by now, so the units come from the member.
    AddComponent<CLogicClanCastleComponent>(*this, m_tServerData.unit, row.attack_range);
  } else if (row.type_id < ARMY_SPELL_START) {
    AddComponent<CLogicMovementComponent>(*this, row);
    AddComponent<CLogicCharacterCombatComponent>(*this, row);
    AddComponent<CLogicHitpointComponent>(*this, row, row.hp);
  } else {
    AddComponent<CLogicSpellCombatComponent>(*this, row);
  }
}

void CLogicCharacter::onFalling() {
  if (!leavesTomb()) return;
  // Half a tile is added to round to the nearest: a centre at 7.6 becomes 8.1 and gives tile 8.
  const GridCell nearestTile = cellAt(GetCenterGridPosition() + Point{0.5, 0.5});
  GetAvatar().GetBattleRecorder().tallies().CalBattleTomb(nearestTile);
}

}  // namespace stockade
