// Lets donated troops out, one a tick: from the defender's castle once an attacker is near, from the attacker's bundle
// at once.
#pragma once

#include <vector>

#include "logic/objects/game_object.h"
#include "protocol/village/obj_data.h"

namespace stockade {

// In a replay it releases nothing, because the log brings these troops back like any others.
class CLogicClanCastleComponent final : public CComponent {
 public:
  // `troops` belongs to the owner's record and is used up. The range is in tiles.
  CLogicClanCastleComponent(CLogicGameObject& owner, std::vector<UnitEntry>& troops, double triggerRange);

  void Tick() override;

 private:
  bool seesFoe() const;
  void SendArmyOnTick();

  CLogicGameObject& m_oOwner;
  std::vector<UnitEntry>& troops_;
  double triggerRange_;
  bool sending_ = false;
};

}  // namespace stockade
