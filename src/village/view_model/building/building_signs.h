// What stands over a building in the map's info layer: a progress bar with its time and icon, and the name and level.
#pragma once

#include <string_view>
#include <vector>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"
#include "village/view_model/building/shown_building.h"

namespace stockade {

class BuildingHandles;
class ProgressBar;

// Times are seconds. Filling a bar that does not exist makes it. While buildings are under repair only the repair's own
// progress shows, and the others answer false.
class BuildingSigns {
 public:
  // False too for a negative total.
  bool createProgressAndTime(double total, double done, bool ofRepair = false);
  // A repair fills its own bar, which it makes with the call above: a missing one is made as any other is, and the
  // repairs hold it back.
  bool setTimePercent(double done, double total, bool ofRepair = false);
  // Also updates an existing bar during repairs.
  bool setTimeAndPercent(double secondsLeft, double fraction);
  // The icon is that of the unit being made; one that is showing changes only with `newIcon`.
  bool setTimePercentAndSprite(double percent, std::string_view time, std::string_view icon, bool newIcon = false);
  void removeProgress();
  void setHideProgress(bool bar, bool background);
  // Both null without a bar.
  const ProgressBar* progressBar() const;
  const Label* progressLabel() const { return progressLabel_.get(); }

  // While it is set, the bar belongs to the building's production and its works leave it alone.
  void StartProduce() { m_bIsProduce = true; }
  void StopProduce() { m_bIsProduce = false; }
  bool IsProduce() const { return m_bIsProduce; }

  void createTips();
  void removeTips();
  void resetTipsPosition();
  // The name, the level and the bar, as far as they show.
  std::vector<const Node*> shownSigns() const;

 protected:
  // The handles' answer buttons, while a building is being placed, keep the name and the level above them.
  BuildingSigns(const ShownBuilding& building, const BuildingHandles& handles, Node& info);
  ~BuildingSigns() = default;

  // Labels that are showing take the present row's name and level.
  void refreshTips();

 private:
  bool canShow() const { return infoNode_ && Weak<Node>(building_.site); }
  Point restingBase() const;  // The middle of the lowest sign.
  double hudDrop() const;     // Points of the map.
  double buttonsLift(Point base) const;
  bool ensureProgress();
  bool makeProgress();
  void fill(double fraction, std::string_view time);
  void followBuilding();

  const ShownBuilding& building_;
  const BuildingHandles& handles_;
  Weak<Node> infoNode_;
  bool m_bIsProduce = false;
  Weak<Node> progressNode_;
  ProgressBar* progress_ = nullptr;  // Good while its node is.
  Weak<Label> progressLabel_;
  Weak<Sprite> progressSprite_;
  Weak<Label> ccLabelName_;
  Weak<Label> ccLabelLevel_;
  Timer updateInfoFunc_;
};

}  // namespace stockade
