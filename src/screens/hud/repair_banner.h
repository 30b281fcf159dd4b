// After a raid: the ruins on the map, and the banner that counts their repair and offers to finish it for gems.
#pragma once

#include <functional>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"

namespace stockade {

class AmountLabel;
class ProgressBar;
class land_t;

// Takes itself away when all is whole again.
class RepairBanner final : public Node {
 public:
  // Calls `onRepaired` when the village is whole: at once, and without a banner, if there is nothing worth showing.
  static void createRepairBuilding(Node& hud, land_t& land, std::function<void()> onRepaired);

  RepairBanner(land_t& land, std::function<void()> onRepaired);

 private:
  void tick();
  void talk();
  void showProgress();
  void finish(bool told = false);

  Weak<land_t> land_;
  std::function<void()> onRepaired_;
  std::vector<int> ruins_;  // Building ids.
  Sprite* portrait_;
  Label* line_;
  AmountLabel* price_;
  ProgressBar* bar_;
};

}  // namespace stockade
