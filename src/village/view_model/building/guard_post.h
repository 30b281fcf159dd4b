// The figures who stand on some defences and work their weapons.
#pragma once

#include <memory>
#include <vector>

#include "village/view_model/building/shown_building.h"

namespace stockade {

class vm_move_npc_t;

class GuardPost {
 public:
  // Those that the row names for the village's mode; nothing while they stand.
  void createGuards();
  void cleanupGuards();
  const std::vector<std::unique_ptr<vm_move_npc_t>>& guards() const { return m_tGuards; }

 protected:
  explicit GuardPost(const ShownBuilding& building);
  ~GuardPost();

  // They take turns.
  void letGuardAttack(Point aimPixel);

 private:
  const ShownBuilding& building_;
  std::vector<std::unique_ptr<vm_move_npc_t>> m_tGuards;
  std::size_t m_nAttackGuardIndex = 0;
};

}  // namespace stockade
