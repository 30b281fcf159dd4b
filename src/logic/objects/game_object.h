// The base of buildings, troops, spells and heroes in a simulation. What they do is up to their components.
#pragma once

#include <optional>
#include <string_view>

#include "foundation/objects/attribute.h"
#include "foundation/objects/base_object.h"
#include "logic/grid/cell_layer.h"
#include "logic/objects/state_listener.h"
#include "logic/objects/unit_camp.h"

namespace stockade {

class CLogicAvatar;
class CLogicBuilding;
class CLogicCharacter;
class CLogicGroup;
class CLogicHero;

enum LogicObjectKind : int {
  LOGICBUILDING = 1,
  LOGICCHARACTER = 2,
  LOGICHERO = 3,
};

constexpr Point toPoint(GridCell cell) { return {static_cast<double>(cell.x), static_cast<double>(cell.y)}; }

// The squared distance, which is what all rules compare.
constexpr double FastLen(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// An object lives as long as its avatar, also after its death, so pointers to it may be kept for that long. Its id is
// no identity: a revived hero is a new object under the old id.
class CLogicGameObject : public CBaseObject {
 public:
  static constexpr int kNoRefId = -1;

  CLogicAvatar& GetAvatar() const { return m_oAvatar; }
  LogicObjectKind kind() const { return kind_; }
  // Null when the object is of another kind. A hero is no character.
  CLogicBuilding* asBuilding();
  CLogicCharacter* asCharacter();
  CLogicHero* asHero();
  bool isWallBuilding();

  const CLogicUnitCamp& GetCamp() const { return m_oCamp; }
  bool IsEnemy() const { return m_oCamp.m_bEnemy; }
  // Whether `actor` may do this to the object now: it can be hit at all, is still there and is within that reach.
  bool suits(const CLogicUnitCamp& actor, CampAction action);

  // The housing space that it takes; 0 for a building.
  virtual int GetSpace() const = 0;
  // The unit type; 0 for a building.
  virtual int GetType() const = 0;
  // 0 when it has no weapon.
  virtual int GetSkillId() const = 0;
  virtual bool IsVisible() const { return true; }
  // Whether its drop and death are left out of the count of the attacker's units.
  virtual bool IsSkipRecorder() const { return true; }

  LogicState GetState() const { return m_nState; }
  virtual void SetState(LogicState state, bool killedByEjector = false);
  // Takes the object out of its groups and out of the village, once.
  void SetExpired() override;

  // "Sub grid" positions are in half tiles and "grid" positions in tiles. A building's position is its corner.
  // The first position, given with `initial`, enters the object into the village.
  void SetGridPosition(Point tile, bool initial = false) { SetSubGridPosition(tile * 2, initial); }
  void SetSubGridPosition(Point position, bool initial = false);
  Point GetSubGridPosition() const { return m_tSubGridPos; }
  GridCell GetSubGridPositionInt() const { return cellAt(m_tSubGridPos); }
  GridCell GetGridPosition() const { return cellAt(m_tSubGridPos * 0.5); }
  Point GetCenterSubGridPosition() const { return m_tSubGridPos + centerOffset_; }
  Point GetCenterGridPosition() const { return GetCenterSubGridPosition() * 0.5; }
  GridCell GetCenterGridPositionInt() const { return cellAt(GetCenterGridPosition()); }

  // Whether it has a hit-point component. Only such objects can be targeted.
  bool hasHitpoints() const { return m_oMaxHp.has_value(); }
  double GetHp() const { return m_nHp; }
  void SetHp(double hp) { m_nHp = hp; }

  // An attribute is null until the component that needs it has set it.
  CObjAttribute* GetDamage() { return present(m_oDamage); }
  CObjAttribute* GetDefense() { return present(m_oDefense); }
  CObjAttribute* GetSpeed() { return present(m_oSpeed); }
  CObjAttribute* GetAttackSpeed() { return present(m_oAttackSpeed); }
  CObjAttribute* GetMaxHp() { return present(m_oMaxHp); }
  void SetDamage(CObjAttribute attribute) { m_oDamage = attribute; }
  void SetDefenes(CObjAttribute attribute) { m_oDefense = attribute; }
  void SetSpeed(CObjAttribute attribute) { m_oSpeed = attribute; }
  void SetAttackSpeed(CObjAttribute attribute) { m_oAttackSpeed = attribute; }
  void SetMaxHp(CObjAttribute attribute) { m_oMaxHp = attribute; }

  // 3, 1, 4, 2, 5 and so on: spreads the attackers of one building around it.
  int GetSeed();

  // Permissions to cross walls are counted, since spells may overlap.
  void SetCanJump(bool canJump) { m_nJumpCnt += canJump ? 1 : -1; }
  bool IsCanJump() const { return m_nJumpCnt != 0; }

  CLogicGroup* GetGroup() const { return m_oGroup; }
  void SetGroup(CLogicGroup& group) { m_oGroup = &group; }
  void RemoveFromGroup() { m_oGroup = nullptr; }

  // The village's bookkeeping: the entry in the grid service, and whether the removal has begun.
  int GetRefId() const { return m_nObjRefId; }
  void SetRefId(int reference) { m_nObjRefId = reference; }
  bool isRemoved() const { return removed_; }
  void markRemoved() { removed_ = true; }

  // A listener that goes before the avatar does must take itself off.
  void SetObjectStateListener(CObjectStateListener* listener) { m_oListener = listener; }
  CObjectStateListener* GetObjectStateListener() const { return m_oListener; }

  // Calls the listener, if there is one.
  template <class Method, class... Args>
  void tell(Method method, const Args&... args) const {
    if (m_oListener) (m_oListener->*method)(args...);
  }
  void SetTarget(int targetId) const { tell(&CObjectStateListener::OnSetTarget, targetId); }
  void ChangeHp(double maxHp) const { tell(&CObjectStateListener::OnSetHp, maxHp, m_nHp); }
  void TakenDamage(double damage, int casterId, std::string_view hurtEffect) const {
    tell(&CObjectStateListener::OnTakenDamage, damage, casterId, hurtEffect);
  }
  void AddEffect(EffectHandle handle, std::string_view effect) const {
    tell(&CObjectStateListener::OnAddEffect, handle, effect);
  }
  void RemoveEffect(EffectHandle handle, std::string_view effect) const {
    tell(&CObjectStateListener::OnRemoveEffect, handle, effect);
  }

  // Talents, which only heroes have.
  virtual bool IsRritical() { return false; }
  virtual bool GetRritical() const { return false; }
  virtual double GetRriticalRate() const { return 1; }
  virtual bool IsUnmatched() { return false; }
  virtual void CheckUnmatched() {}
  virtual bool Relive() { return false; }

 protected:
  CLogicGameObject(CLogicAvatar& avatar, LogicObjectKind kind, int id, CLogicUnitCamp camp, Point centerOffset = {});

  // Runs when the object dies, after its listener has heard of it and before the village and the recorder do.
  virtual void onFalling() {}

  CLogicUnitCamp m_oCamp;

 private:
  static CObjAttribute* present(std::optional<CObjAttribute>& attribute) { return attribute ? &*attribute : nullptr; }

  CLogicAvatar& m_oAvatar;
  LogicObjectKind kind_;
  LogicState m_nState = OS_IDLE;
  Point m_tSubGridPos;
  Point centerOffset_;
  double m_nHp = 0;
  int m_nSeed = 0;
  int m_nSeedOffset = 3;
  int m_nJumpCnt = 0;
  int m_nObjRefId = kNoRefId;
  bool removed_ = false;
  CLogicGroup* m_oGroup = nullptr;
  CObjectStateListener* m_oListener = nullptr;
  std::optional<CObjAttribute> m_oMaxHp;
  std::optional<CObjAttribute> m_oDamage;
  std::optional<CObjAttribute> m_oDefense;
  std::optional<CObjAttribute> m_oSpeed;
  std::optional<CObjAttribute> m_oAttackSpeed;
};

}  // namespace stockade
