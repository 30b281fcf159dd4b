/*
 * Works on messages alone, without ticks. A hit passes through defence, critical rate and the cap
 * on hit points, is logged, and then either wounds the owner or kills it. Attackers announce
 * themselves by IncomingAttacker, and the list they form is used up on death, or on WallOff for a
 * wall, when the living ones are told.
 */
#include "logic/components/hitpoints.h"

#include <algorithm>
#include <cmath>

#include "config/tables/battle.h"
#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/objects/hero.h"
#include "logic/skills/skill_data.h"
#include "logic/village/attack_groups.h"

namespace stockade {
namespace {

// Attackers of a fallen target are told pauses up to this long, so that they do not all search in one tick.
constexpr int kLongestPause = 10;
constexpr int kPauseAfterWall = 1;

}  // namespace

// Damage 30 against defence 70 with a modifier of 1 gives 900 / 100 = 9; with a least of 12 it
// gives 12. The caller passes only positive damage, so a defence of 0 does not divide by 0.
double damageAfterDefence(double damage, double defence, double damageMod, double least) {
  return std::floor(std::max(damage * damage / (damage + defence) * damageMod, least));
}

CLogicHitpointComponent::CLogicHitpointComponent(CLogicGameObject& owner, const ArmyRow& row, double hp)
    : CComponent(kHitpointComponent), m_oOwner(owner), leastDamage_(config::damageFloor()) {
  owner.SetMaxHp(CObjAttribute(row.hp));
  owner.SetDefenes(CObjAttribute(row.defense));
  owner.SetHp(hp);
  RegisterMessage(&CLogicHitpointComponent::HandleCastDamage);
  RegisterMessage(&CLogicHitpointComponent::HandleIncomingAttacker);
  RegisterMessage(&CLogicHitpointComponent::HandleWallOff);
}

void CLogicHitpointComponent::HandleCastDamage(const LogicMessage::CastDamage& hit) {
  if (m_oOwner.IsExpired()) return;
  const bool ignored = hit.damage > 0 && m_oOwner.IsUnmatched();
  // Every hit draws, so that the caster's sequence does not depend on its target.
  const bool critical = hit.caster && hit.caster->IsRritical();
  // Only positive damage is ignored, so an unmatched owner can still be healed. The ignored hit is
  // logged with a change of 0.
  if (ignored) return record(hit, 0);

  double value = hit.damage;
  if (value > 0) value = damageAfterDefence(value, m_oOwner.GetDefense()->GetValue(), hit.damageMod, leastDamage_);
  if (critical) value *= hit.caster->GetRriticalRate();
  // Healing is negative damage, skips defence and is capped here: 90 of 100 hit points healed by
  // 20 gives min(110, 100) = 100.
  const double hp = std::min(GetHp() - value, GetMaxHp());

  // The new hit points are stored last: loot and invulnerability go by those from before the hit.
  record(hit, -value);
  m_oOwner.SendSyncMessage(LogicMessage::TakenDamage{value});
  if (GetHp() - value <= 0) {
    die(hit.skillData && hit.skillData->bByEjector);
    m_oOwner.SetHp(0);
  } else {
    m_oOwner.TakenDamage(value, hit.casterId, hit.hurtEffect);
    m_oOwner.CheckUnmatched();
    m_oOwner.SetHp(hp);
  }
}

void CLogicHitpointComponent::record(const LogicMessage::CastDamage& hit, double hpChange) {
  // A hit that brings its own log entry only has it filled in; otherwise a new record is written,
  // with the position turned from half tiles into tiles.
  if (hit.entry) {
    hit.entry->hp = hpChange;
    return;
  }
  const Point tile = m_oOwner.GetSubGridPosition() * 0.5;
  m_oOwner.GetAvatar().GetBattleRecorder().recordDemage(hit.casterId, {{m_oOwner.GetId(), {tile.x, tile.y, hpChange}}});
}

void CLogicHitpointComponent::die(bool byEjector) {
  if (m_oOwner.Relive()) m_oOwner.asHero()->scheduleRevival();
  // The state must be dead before the attackers are told, because the combat components judge a
  // target by it.
  m_oOwner.SetState(OS_DEAD, byEjector);
  NotifyAllAttackers();
}

void CLogicHitpointComponent::HandleIncomingAttacker(const LogicMessage::IncomingAttacker& message) {
  attackerIds_.push_back(message.attacker.GetId());
  if (CLogicGroup* group = message.attacker.GetGroup()) attackGroups_.push_back(group);
}

void CLogicHitpointComponent::NotifyAllAttackers() {
  // A separate list, so replies that announce new attackers cannot disturb the loop.
  const std::vector<CLogicGameObject*> attackers = livingAttackers();
  const int count = static_cast<int>(attackers.size());
  for (int i = 0; i < count; ++i) {
    // Three attackers get pauses of 3, 6 and 10 ticks; with twenty, the first gets 10 / 20 = 0.
    const int pause = m_oOwner.isWallBuilding() ? kPauseAfterWall : (i + 1) * kLongestPause / count;
    attackers[i]->SendSyncMessage(LogicMessage::TargetDead{pause, m_oOwner.GetId()});
  }
  forgetAttackers();
}

void CLogicHitpointComponent::HandleWallOff(const LogicMessage::WallOff&) {
  if (!m_oOwner.isWallBuilding()) return;
  for (const CLogicGameObject* attacker : livingAttackers()) attacker->SendSyncMessage(LogicMessage::ChangeToIdle{});
  forgetAttackers();
}

std::vector<CLogicGameObject*> CLogicHitpointComponent::livingAttackers() const {
  std::vector<CLogicGameObject*> living;
  for (const int id : attackerIds_) {
    // Ids can outlive their objects, so each is looked up again before use.
    CLogicGameObject* attacker = m_oOwner.GetAvatar().GetGameObjectManager().GetObjectById(id);
    if (attacker && !attacker->IsExpired()) living.push_back(attacker);
  }
  return living;
}

void CLogicHitpointComponent::forgetAttackers() {
  for (CLogicGroup* group : attackGroups_) group->Close();
  attackGroups_.clear();
  attackerIds_.clear();
}

}  // namespace stockade
