#include "village/presentation/game_figure.h"

#include "logic/components/movement.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {

std::string_view hero_effect_halos(int haloType) {
  constexpr std::string_view kHalos[] = {"hero_effect_halo_1", "hero_effect_halo_2", "hero_effect_halo_3"};
  return haloType >= 1 && haloType <= std::ssize(kHalos) ? kHalos[haloType - 1] : "";
}

CGameFigure::CGameFigure(obj_t& obj, LineWalk::TakeOff takeOff)
    : CGameObject(obj), walk_(obj.unitView(), obj.land().village(), takeOff), view_(obj.unitView()) {
  position.Watch<&CGameFigure::OnPositionChange>(*this);
}

bool CGameFigure::IsFly() const { return obj().armyConfig->is_flying; }

double CGameFigure::GetFlyOffset() const { return obj().armyConfig->type_id == ARMY_HEALER ? 0 : 30; }

double CGameFigure::stepOf(double frameTime) const { return land().isOnWar() ? 1.0 / ONE_SECOND_FRAMES : frameTime; }

void CGameFigure::OnPositionChange(const Placement& place) {
  world_position.Set(kMapGrid.tileToPixelCoords(place.tile));
  if (CLogicGameObject* logic = GetLogicObject()) logic->SetGridPosition(place.tile, place.initial);
}

void CGameFigure::RefPos() {
  world_position.Set(kMapGrid.tileToPixelCoords(GetLogicObject()->GetCenterGridPosition()));
}

void CGameFigure::followLogic(double seconds, bool heedsStops) {
  CLogicGameObject& logic = *GetLogicObject();
  auto* movement = logic.GetComponent<CLogicMovementComponent>();
  if (logic.IsExpired() || !movement) return;

  const bool moves = logic.GetState() == OS_MOVETO;
  if (!moves) walk_.dropLine();
  if (!moves && !(heedsStops && logic.GetState() == OS_IDLE)) return;

  const auto [line, stopped] = movement->GetNewLine();
  if (moves && line) {
    walk_.begin(*line, logic.IsCanJump(), seconds);
  } else if (heedsStops && stopped) {
    // A stop ends the line as well: stepping on along it would take the view away from where the logic stands.
    walk_.end();
    view_.setPosition(logic.GetCenterGridPosition());
  } else if (double distance = movement->GetMoveSpeed() * seconds; walk_.hasLine() && distance > 0) {
    walk_.advance(distance, logic.IsCanJump(), seconds);
  }
}

void CGameFigure::OnStateChanged(LogicState state, bool killedByEjector) {
  // Between two targets a fighter keeps its pose.
  if (state == OS_ATTACK || (state == OS_IDLE && m_nPreLogicState != OS_ATTACK)) view_.stop();
  // A new state ends a jump with the line, as a stop does, which puts the view on the ground: a jump kept would have
  // the next line begin at a height that the view no longer shows.
  if (state != OS_MOVETO) walk_.end();
  m_nPreLogicState = state;
  showState(state, killedByEjector);
  if (state == OS_DEAD) land().objects().onObjDead(obj());
}

void CGameFigure::OnSetTarget(int targetId) {
  if (std::exchange(m_bAimed, true)) return;
  if (const CLogicGameObject* target = land().avatar().GetGameObjectManager().GetObjectById(targetId)) {
    GetAvatar().addAimAtTile(target->GetCenterGridPosition());
  }
}

void CGameFigure::OnPreUseSkill(int, int, int targetId, const SkillData&) {
  if (const CLogicGameObject* target = land().avatar().GetGameObjectManager().GetObjectById(targetId)) {
    view_.attackWithTargetTileCoordinate(target->GetCenterGridPosition(), GetLogicObject()->GetRritical());
  }
}

void CGameFigure::OnTakenDamage(double damage, int, std::string_view hurtEffect) {
  // A troop's hurt effect is not placed on its picture, unlike a building's, which plays at its centre.
  if (!hurtEffect.empty()) view_.AddEffectUnplaced(hurtEffect);
  view_.beHurt(damage, GetLogicObject()->IsEnemy());
}

// Our figures' pictures are square, with the feet at the middle, where the ring of a halo belongs; so it is centred as
// other effects are, rather than set at the shadow's height from the picture's corner.
EffectId CGameFigure::playHalo(std::string_view effect) { return view_.AddEffectToNode(effect, -1); }

}  // namespace stockade
