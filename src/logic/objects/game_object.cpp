/*
 * Carries the state, position and end that all kinds of object share. A death runs through
 * SetState, which tells the listener, calls onFalling and then lets SetExpired take the object out
 * of its groups and the village. An object can also expire without dying.
 */
#include "logic/objects/game_object.h"

#include "logic/avatar.h"
#include "logic/objects/building.h"
#include "logic/objects/character.h"
#include "logic/objects/hero.h"
#include "logic/village.h"
#include "logic/village/attack_groups.h"

namespace stockade {

CLogicGameObject::CLogicGameObject(CLogicAvatar& avatar, LogicObjectKind kind, int id, CLogicUnitCamp camp,
                                   Point centerOffset)
    : CBaseObject(id), m_oCamp(camp), m_oAvatar(avatar), kind_(kind), centerOffset_(centerOffset) {}

CLogicBuilding* CLogicGameObject::asBuilding() {
  // The cast rests on kind_ alone, so a derived class must pass its own kind to the constructor.
  return kind_ == LOGICBUILDING ? static_cast<CLogicBuilding*>(this) : nullptr;
}

CLogicCharacter* CLogicGameObject::asCharacter() {
  return kind_ == LOGICCHARACTER ? static_cast<CLogicCharacter*>(this) : nullptr;
}

CLogicHero* CLogicGameObject::asHero() { return kind_ == LOGICHERO ? static_cast<CLogicHero*>(this) : nullptr; }

bool CLogicGameObject::isWallBuilding() { return asBuilding() && asBuilding()->IsWall(); }

bool CLogicGameObject::suits(const CLogicUnitCamp& actor, CampAction action) {
  return CLogicUnitCamp::IsCampSuitForAction(actor, m_oCamp, action) && hasHitpoints() && !IsExpired();
}

void CLogicGameObject::SetState(LogicState state, bool killedByEjector) {
  // Death is final: no later state replaces it, and onFalling cannot run twice.
  if (state == m_nState || m_nState == OS_DEAD) return;
  m_nState = state;
  tell(&CObjectStateListener::OnStateChanged, state, killedByEjector);
  if (state == OS_DEAD) {
    onFalling();
    SetExpired();
  }
}

void CLogicGameObject::SetExpired() {
  if (IsExpired()) return;
  // Marked before the releases, so that a call coming back from them stops at the check above.
  CBaseObject::SetExpired();
  m_oAvatar.GetGroupMgr().ReleaseGroupByTarget(*this);
  m_oAvatar.GetVillage().RemoveObject(*this);
}

void CLogicGameObject::SetSubGridPosition(Point position, bool initial) {
  // Must be read before the position is overwritten, since the tile is derived from it.
  const GridCell oldTile = GetGridPosition();
  m_tSubGridPos = position;
  m_oAvatar.GetVillage().MoveObjectTo(*this, oldTile, GetGridPosition(), initial);
}

int CLogicGameObject::GetSeed() {
  // Steps of +3 and -2 alternate, a gain of 1 every two calls, so values recur: the sixth call
  // gives 3 again.
  m_nSeed += m_nSeedOffset;
  m_nSeedOffset = m_nSeedOffset == 3 ? -2 : 3;
  return m_nSeed;
}

}  // namespace stockade
