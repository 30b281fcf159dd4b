// How stars are divined, merged and worn, reckoned as the client reckons them.
#pragma once

#include <vector>

#include "foundation/random.h"
#include "server/player/player.h"

namespace stockade::server {

inline constexpr int kBoothPlaces = 16;
inline constexpr int kStarsPerRow = 5;
inline constexpr int kMostStarRows = 4;
inline constexpr int kWornPerTarget = 4;
inline constexpr int kFreeDivinesPerDay = 3;
inline constexpr int kAdvancedDivineGems = 20;
inline constexpr int kAdvancedStargazer = 4;
inline constexpr int kTopStargazer = 5;
inline constexpr int kMisfortuneGold = 4000;

int bagCount(const Stars& stars);
int bagRoom(const Stars& stars);
// Null when the player owns no such star.
OwnedStar* ownedStar(Stars& stars, int id);
const OwnedStar* ownedStar(const Stars& stars, int id);
// The row of a first-level star that the stargazer of that level finds, and the level that it opens, or 0.
struct Divination {
  int rowId = 0;
  int opened = 0;
};
Divination divine(int stargazer, Random& random);
// `kept` takes in the others one by one; experience beyond the top level is lost.
void absorb(OwnedStar& kept, const OwnedStar& other);
// Whether a star of that row may be worn on that kind of target beside the ones already worn there.
bool canWear(const Stars& stars, int rowId, int equipType, int ignoredId = 0);

}  // namespace stockade::server
