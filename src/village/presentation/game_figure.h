// What the presentations of characters and heroes share: following a logic object that walks and fights.
#pragma once

#include <optional>

#include "foundation/listener.h"
#include "village/presentation/game_object.h"
#include "village/presentation/line_walk.h"

namespace stockade {

// The effect of a halo type; empty for a type without one.
std::string_view hero_effect_halos(int haloType);

class CGameFigure : public CGameObject {
 public:
  vm_move_npc_t& view() const { return view_; }
  bool IsFly() const override;
  // Pixels above its flying height at which shots hit it.
  double GetFlyOffset() const;

  void OnStateChanged(LogicState state, bool killedByEjector) final;
  // Only its first target is marked.
  void OnSetTarget(int targetId) override;
  void OnPreUseSkill(int skillId, int casterId, int targetId, const SkillData& skill) override;
  void OnTakenDamage(double damage, int casterId, std::string_view hurtEffect) override;
  // Units and heroes store nothing.
  void OnResourceChange(CostType, int, int) override {}

 protected:
  CGameFigure(obj_t& obj, LineWalk::TakeOff takeOff);

  // After the view has stopped for the new state, and before the map hears of a death.
  virtual void showState(LogicState state, bool killedByEjector) = 0;

  // Battles count frames, whatever time they take.
  double stepOf(double frameTime) const;
  // Runs the view along the lines that the logic object hands over. With `heedsStops` it also jumps back to where the
  // logic object has stopped.
  void followLogic(double seconds, bool heedsStops);
  // Brings `world_position` to where the logic object stands.
  void RefPos();
  // Plays it behind the figure.
  EffectId playHalo(std::string_view effect);
  std::optional<LogicState> reportedState() const { return m_nPreLogicState; }

  LineWalk walk_;
  Lifetime lifetime_;

 private:
  void OnPositionChange(const Placement& place);

  vm_move_npc_t& view_;
  std::optional<LogicState> m_nPreLogicState;
  bool m_bAimed = false;
};

}  // namespace stockade
