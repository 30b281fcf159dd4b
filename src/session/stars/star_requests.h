// The requests about lucky stars, and the screens that their replies go to. The stars are in the player record.
#pragma once

#include <string>
#include <string_view>

#include "protocol/packet.h"
#include "session/player/stars.h"
#include "session/state.h"

namespace stockade {

inline constexpr int kStarsPerBagRow = 5;
// The equipment screen counts the bag's places first, so its equipment holes begin after this.
inline constexpr int kStarBagPlaces = 20;
inline constexpr int kStarHolesPerTarget = 4;

// The divination screen and the exchange screen.
class DivinationListener {
 public:
  virtual ~DivinationListener() = default;
  // Which stargazers are open may have changed.
  virtual void updateStargazerItemStatus() {}
  // Shows the tip `before` + the star's name in the colour of its grade + `after`. Unless a listener answers true,
  // the tip is shown plainly.
  virtual bool showDivinedStar(const std::string& /*before*/, const StarRow& /*star*/, const std::string& /*after*/) {
    return false;
  }
  // Misfortune stars have been turned into gold.
  virtual void updateStargazerCostLabelColor() {}
  // True for the divination screen, which shows what a pick-up turned into gold.
  virtual bool showsDivination() { return false; }
  virtual void onStarPointsChanged() {}
};

// The equipment screen.
class StarEquipListener {
 public:
  // kNoEntry: nothing shows at the place the star left; kNoStar: what shows there is no star of the record; kRedraw:
  // the place shows another star, or the target is not in view, so the screen is drawn afresh.
  enum class Move { kDone, kRedraw, kNoEntry, kNoStar };

  virtual ~StarEquipListener() = default;
  // Redraws every place from the player record.
  virtual void updatedBatchNode() = 0;
  // Moves the star from a place to another, just before the record follows; or says why the screen cannot. The star
  // goes to the worn stars of `equipType`, an EquipStarType, or to the bag for none.
  virtual Move moveStar(int starId, int fromPlace, int toPlace, int equipType) = 0;
  // A move was refused: the dragged star goes back, if that kind of target is still shown.
  virtual void slideBack(int place, int equipType) = 0;
  virtual void closeStarEquipment() = 0;
};

namespace global {

// During the tutorial's divination the player's true booth is held back here, over a login of the same player (see
// docs/session.md).
inline bool& nGuideHideStar = perPlayer(false);
inline auto& tGuideStarBooth = perPlayer<StarList>();

}  // namespace global

namespace gamesvr {

Packet packRequestStarBooth();
Packet packRequestStarBag();
Packet packDivine(int stargazer, bool paid);
Packet packOneKeyPickup();
// `stars` holds the one that remains too.
Packet packStarMerge(int keptId, const StarList& stars, bool manual = false, bool keepsPlace = false);
// The hole counts from 1.
Packet packStarEquip(int starId, int equipType, int hole);
Packet packStarUnEquip(int starId);
Packet packStarLock(int starId);
Packet packStarExchange(int starLuckId);
Packet packOpenStarRow();

// The equipment screen is out of step with the record: reports that, closes it, and asks for the stars again.
void starHandleError(std::string_view error, const std::string& label);

}  // namespace gamesvr
}  // namespace stockade
