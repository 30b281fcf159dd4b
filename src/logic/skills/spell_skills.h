// The four spells. Each works for a while, in strikes or pulses, on squares around the tile where it was dropped.
#pragma once

namespace stockade {

class CLogicSkillManager;

void registerSpellSkills(CLogicSkillManager& skills);

}  // namespace stockade
