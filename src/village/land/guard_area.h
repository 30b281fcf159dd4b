// The tiles around the defender's buildings on which no troop may be dropped, and their outline.
#pragma once

#include <optional>

#include "engine/actions/action.h"
#include "engine/actions/timer.h"
#include "logic/battle/guarded_tiles.h"
#include "village/land/pather.h"

namespace stockade {

enum class GuardStyle { Battle, Own };

class GuardArea {
 public:
  explicit GuardArea(land_t& land) : land_(land) {}

  // From the buildings that stand now. It does not follow later changes.
  void updateGuardArea(const obj_t* leftOut = nullptr);
  // Off the map everything is guarded; `skip` frees the rest.
  bool isGuardArea(Point tile, bool skip = false) const;
  // The tile on which a drop there lands; absent when it is refused. Spells `skip` the guard area.
  std::optional<GridCell> isTileCanSendArmy(Point tile, bool skip = false) const;

  // It fades in for a second, stays `seconds` and fades out; with 0 seconds it stays until it is removed. Nothing
  // happens while it shows already.
  void showGuardArea(GuardStyle style, double seconds = 0, bool fadeIn = true, bool fadeOut = true,
                     bool reload = false);
  // Removes it after so many seconds, in place of what the layer was running.
  void resetGuardArea(double seconds);
  // The wait of so many seconds and the removal that follows it. The fades of the display play no part in it.
  Action getGuardAction(double seconds);
  void removeGuardArea();
  bool isShowGuard() const { return isShowGuard_; }

 private:
  void draw(GuardStyle style);

  land_t& land_;
  GuardedTiles guardArea_;
  Timer m_oGuardTick;
  bool isShowGuard_ = false;
};

}  // namespace stockade
