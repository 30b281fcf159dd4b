// The two contents of the building panel. Each covers the panel's window from its lower left.
#pragma once

#include <functional>

#include "config/formulas/calc.h"
#include "screens/info/panel_parts.h"
#include "village/land/obj.h"
#include "widgets/controls/buttons.h"
#include "widgets/pieces/unit_grid.h"

namespace stockade {

// A cell of what a town hall's next level allows: the picture of the building and how many more. Past the entries
// (null), an empty place of the same size.
Ref<Node> createNewObjCellNode(const calc::Allowance* entry);

// The building as it is. Its bars and its units follow changes.
class BuildingInfoPage final : public Node {
 public:
  explicit BuildingInfoPage(obj_t& building);

 private:
  Ref<Node> housedUnits();
  void refreshAttrBar();

  Weak<obj_t> obj_;
  AttributeBars* bars_;
  ui_soldier_list_layer_t* m_tUnitNode = nullptr;
  int m_nCurUsedPopulation;
};

// Its next level, which must exist: what that gains and unlocks, and what it takes.
class BuildingUpgradePage final : public Node {
 public:
  // An upgrade without a price hands over an amount of 0.
  BuildingUpgradePage(const obj_t& building, std::function<void(Cost)> onUpgrade);

  Button& upgradeButton() const { return *upgradeButton_; }

 private:
  void addCostButton(const obj_t& building, std::function<void(Cost)> onUpgrade);

  Button* upgradeButton_ = nullptr;
};

}  // namespace stockade
