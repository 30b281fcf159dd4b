#include "village/presentation/game_object.h"

#include "logic/objects/game_object.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_base.h"

namespace stockade {

CGameObject::CGameObject(obj_t& obj) : CBaseObject(obj.id()), m_oOldObj(obj) {
  obj.SetGameObj(*this);
  obj.vm().whenReleased([this] { OnVMRelease(); });
}

land_t& CGameObject::land() const { return m_oOldObj.land(); }

CGameStateControl& CGameObject::GetAvatar() const { return land().control(); }

void CGameObject::OnUseSkill(int skillId, int casterId, int targetId, const SkillData& skill, double flightTime) {
  if (flightTime != 0) {
    GetAvatar().CreateProjectile(skillId, casterId, targetId, skill, flightTime);
  } else {
    GetAvatar().CreateSkillEffect(skillId, casterId, targetId, skill);
  }
}

void CGameObject::OnAddEffect(EffectHandle handle, std::string_view effect) {
  if (effect.empty()) return;
  // A handle given again before its removal gives up the effect it held: that one would play on, out of reach of the
  // one removal to come, and the buff would still show on the body after it ended.
  releaseEffect(std::exchange(m_tHandle2Effect[handle], m_oOldObj.vm().AddEffectToNode(effect)));
}

void CGameObject::OnRemoveEffect(EffectHandle handle, std::string_view) {
  if (const auto shown = m_tHandle2Effect.extract(handle)) releaseEffect(shown.mapped());
}

void CGameObject::OnSetHp(double maxHp, double hp) { m_oOldObj.vm().setHp(maxHp, hp); }

CGameObject* presentationOf(const CLogicGameObject& object) {
  return dynamic_cast<CGameObject*>(object.GetObjectStateListener());
}

}  // namespace stockade
