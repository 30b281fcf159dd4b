// On which side an object stands and what it can reach.
#pragma once

#include "config/tables/army.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {

enum CampAction : int {
  CA_ATTACK = 1,
  CA_HEALTH = 2,
};

// Sides are named as the village sees them: the enemy is the attacker.
struct CLogicUnitCamp {
  bool m_bEnemy = false;
  bool m_bFlying = false;
  bool m_bAirTarget = false;
  bool m_bGroundTarget = false;

  static CLogicUnitCamp of(const ArmyRow& row, bool isEnemy) {
    return {isEnemy, row.is_flying, row.air_targets, row.ground_targets};
  }

  static bool IsCampSuitForAction(const CLogicUnitCamp& actor, const CLogicUnitCamp& target, CampAction action) {
    require(action == CA_ATTACK || action == CA_HEALTH, "you say what??");
    const bool sameSide = actor.m_bEnemy == target.m_bEnemy;
    return sameSide == (action == CA_HEALTH) && (target.m_bFlying ? actor.m_bAirTarget : actor.m_bGroundTarget);
  }
};

// A negative damage heals.
constexpr CampAction actionOfDamage(double damage) { return damage < 0 ? CA_HEALTH : CA_ATTACK; }

}  // namespace stockade
