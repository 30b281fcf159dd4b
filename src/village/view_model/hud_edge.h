// Where the HUD's top counters and banners end, so that what floats over the map can keep out from under them.
#pragma once

#include "foundation/constants/board.h"
#include "foundation/geometry.h"
#include "session/village/repairs.h"

namespace stockade {

// The player's plates on the left and the purse on the right reach further down than the builders and the shield in
// the middle, unless the repair banner stands there.
inline double hudBottomAt(double x) {
  constexpr double kStatusRight = 360;
  constexpr double kPurseLeft = 740;
  constexpr double kStatusBand = 142;
  constexpr double kCountersBand = 66;
  constexpr double kBannerBand = 132;
  constexpr double kPurseBand = 190;
  if (x < kStatusRight) return kArtBoard.height - kStatusBand;
  if (x > kPurseLeft) return kArtBoard.height - kPurseBand;
  return kArtBoard.height - (global::g_repairBuildingData.empty() ? kCountersBand : kBannerBand);
}

// For a box on the board: whether its middle lies under the HUD.
inline bool isUnderHud(const Rect& box) { return box.center().y > hudBottomAt(box.center().x); }

}  // namespace stockade
