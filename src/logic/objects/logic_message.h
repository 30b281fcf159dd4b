// The messages through which components and skills act on a logic object. Positions are in half tiles.
#pragma once

#include <optional>
#include <string_view>

#include "foundation/geometry.h"

namespace stockade {

class CLogicGameObject;
class GridPath;
struct SkillData;
struct TargetEffect;

// The components of one object hear a message in this order.
enum LogicComponentId : int {
  kAirTrapComponent = 1,
  kBuildingCombatComponent,
  kCharacterCombatComponent,
  kClanCastleComponent,
  kHeroDefCombatComponent,
  kHeroRestComponent,
  kHitpointComponent,
  kMovementComponent,
  kResProductionComponent,
  kResStorageComponent,
  kSpellCombatComponent,
};

namespace LogicMessage {

struct CastDamage {
  CLogicGameObject* caster = nullptr;  // It may be dead by now. Without one a hit is never critical.
  double damage = 0;                   // Negative heals.
  int casterId = 0;
  double damageMod = 1;
  TargetEffect* entry = nullptr;  // Takes the change, when the sender logs the hit itself.
  std::string_view hurtEffect;
  const SkillData* skillData = nullptr;
};

// Sent to the hit object itself, while it still has the hit points from before the hit.
struct TakenDamage {
  double damage;
};

struct MoveTo {
  Point goal;
};

struct MoveToPath {
  const GridPath& path;
};

struct StopMove {
  std::optional<int> idleTicks;  // To wait before looking for a target again.
};

// There is no path to the goal.
struct MoveError {};

// The walk has ended, at its goal or before a wall.
struct Attack {
  std::optional<int> targetId;
};

// The path crosses this wall, which has to fall first.
struct ChangeTarget {
  CLogicGameObject& target;
};

// Asks for a TargetDead when the receiver dies.
struct IncomingAttacker {
  CLogicGameObject& attacker;
};

struct TargetDead {
  int idleTicks;
  int targetId;
};

// A building nearby has fallen, so a wall sends its attackers ChangeToIdle: there may be a better way now.
struct WallOff {};
struct ChangeToIdle {};

// A hidden tower nearby has shown itself.
struct ShowBuilding {};

// The object enters or leaves a jump spell.
struct JumpStart {};
struct JumpStop {};

}  // namespace LogicMessage
}  // namespace stockade
