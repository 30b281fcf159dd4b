// The weapons of troops, heroes, defences and traps. Each hits at once or by a projectile; a negative damage heals.
#pragma once

namespace stockade {

class CLogicSkillManager;

void registerAttackSkills(CLogicSkillManager& skills);

}  // namespace stockade
