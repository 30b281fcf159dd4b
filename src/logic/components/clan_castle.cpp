/*
 * Turns a stored list of troops into characters on the map, at most one a tick. Tick waits for its
 * trigger, an owner on the enemy side or a foe within range, and from then on SendArmyOnTick uses
 * up the owner's own list from the front. Attacking troops are also counted in the battle
 * recorder.
 */
#include "logic/components/clan_castle.h"

#include <algorithm>

#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/components/combat.h"
#include "logic/objects/character.h"
#include "logic/village.h"

namespace stockade {

CLogicClanCastleComponent::CLogicClanCastleComponent(CLogicGameObject& owner, std::vector<UnitEntry>& troops,
                                                     double triggerRange)
    : CComponent(kClanCastleComponent), m_oOwner(owner), troops_(troops), triggerRange_(triggerRange) {}

void CLogicClanCastleComponent::Tick() {
  if (troops_.empty() || m_oOwner.GetAvatar().GetVillage().IsReplay()) return;
  if (sending_) return SendArmyOnTick();
  // This tick only sets the flag, so the first troop comes out on the next one. Nothing clears it
  // again: the release goes on even if the foe leaves.
  sending_ = m_oOwner.IsEnemy() || seesFoe();
}

bool CLogicClanCastleComponent::seesFoe() const {
  return findUnitAround(m_oOwner, triggerRange_, [this](const CLogicGameObject* unit) {
    return unit->hasHitpoints() && unit->IsEnemy() != m_oOwner.IsEnemy();
  });
}

void CLogicClanCastleComponent::SendArmyOnTick() {
  // A copy, because the front entry may be erased before its type is read. A count of 1 drops to 0
  // and removes the entry, while the copy still says 1 and lets that last troop out.
  const UnitEntry next = troops_.front();
  // Counts arrive as signed numbers. One below 0 ends its entry like an empty one: counted down, it would never
  // reach 0 and the castle would release a troop on every tick for the rest of the battle.
  if (--troops_.front().unit_count <= 0) troops_.erase(troops_.begin());
  if (next.unit_count <= 0) return;

  CLogicAvatar& avatar = m_oOwner.GetAvatar();
  CLogicVillage& village = avatar.GetVillage();
  const bool isAttacker = m_oOwner.IsEnemy();
  const ArmyRow& row = config::army_config().at(next.unit_type);
  CLogicBuilding* castle = m_oOwner.asBuilding();
  const Point tile = castle ? standPointOf(*castle).tile : toPoint(m_oOwner.GetGridPosition());

  CLogicCharacter& troop =
      avatar.createCharacter(row, {isAttacker ? village.GenAtkSoldierId() : village.GenDefSoldierId()});
  troop.SetIsDonate(true);
  if (isAttacker) avatar.GetBattleRecorder().AddOneCoutTotal();
  troop.SetGridPosition(tile, true);
  if (isAttacker) avatar.GetBattleRecorder().tallies().CalBattleArmy(true, true, row.type_id, row.lv);
  village.CreateGraphiObj(troop, tile, isAttacker);
}

}  // namespace stockade
