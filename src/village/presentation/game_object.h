// The base of the presentation objects, which follow their logic objects and turn what these report into pictures.
#pragma once

#include <map>

#include "foundation/geometry.h"
#include "foundation/objects/base_object.h"
#include "foundation/objects/property.h"
#include "logic/objects/state_listener.h"
#include "widgets/effects/graphic_obj.h"

namespace stockade {

class CGameStateControl;
class CLogicGameObject;
class land_t;
class obj_t;

// It has no equality, so setting the same tile again still reaches the watchers.
struct Placement {
  Point tile;
  bool initial = false;
};

// A subclass is made from its map object alone, which has its view and its AI by then. It has that object's id.
class CGameObject : public CBaseObject, public CObjectStateListener {
 public:
  obj_t& obj() const { return m_oOldObj; }
  land_t& land() const;
  CGameStateControl& GetAvatar() const;

  // Null for a figure at home, and for a building that has not been paid for. Every kind must answer, so the compiler
  // refuses one that does not; each makes its logic object in its own way, so there is no common operation for that.
  virtual CLogicGameObject* GetLogicObject() const = 0;
  virtual bool IsFly() const { return false; }
  // Its view has been cleaned up.
  virtual void OnVMRelease() {}
  void Release() override {}

  void OnUseSkill(int skillId, int casterId, int targetId, const SkillData& skill, double flightTime) override;
  void OnAddEffect(EffectHandle handle, std::string_view effect) override;
  void OnRemoveEffect(EffectHandle handle, std::string_view effect) override;
  void OnSetHp(double maxHp, double hp) override;

  Property<Placement> position;    // Set by the map object; each subclass watches it.
  Property<Point> world_position;  // In pixels: where effects and projectiles attach.
  Property<Point> vm_position;     // In half tiles: where a figure at home stands.

 protected:
  // Links itself to the map object.
  explicit CGameObject(obj_t& obj);

 private:
  obj_t& m_oOldObj;
  std::map<EffectHandle, EffectId> m_tHandle2Effect;
};

// What shows a logic object; null while nothing does.
CGameObject* presentationOf(const CLogicGameObject& object);

}  // namespace stockade
