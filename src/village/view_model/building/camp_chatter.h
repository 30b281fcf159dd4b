// What the troops of an army camp say when it is selected.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/scene/node.h"

namespace stockade {

class obj_t;

class CampChatter {
 public:
  // Call it with the time of each of the camp's ticks.
  void updateSoldiersDlg(double seconds);

 protected:
  CampChatter() = default;
  ~CampChatter() = default;

  // Up to three of them speak, unless some still do. What they say keeps clear of `signs` and of each other.
  void createSoldiersDlg(const obj_t& camp, const std::vector<const Node*>& signs);

 private:
  std::optional<double> leftTime;
  std::map<int, Weak<Node>> dlgLab_;
};

}  // namespace stockade
