/*
 * Checks how the counts of newly allowed buildings grow with each allowance, fall with each
 * placement and are read back from local storage, and when the developer's aid refuses to run.
 */
#include "session/shop/new_buildings.h"

#include "foundation/diagnostics/script_error.h"
#include "platform/storage/key_value_store.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kCannon = 501;
constexpr int kMine = 203;
constexpr int kHutForGems = 213;

calc::Allowance more(int offer, int count, int maxBuy) {
  return {.count = count, .maxBuy = maxBuy, .shopCfgId = offer};
}

using NewBuildings = AtHome;

TEST_F(NewBuildings, AddUpToTheLimitGoWithPlacementsAndAreStored) {
  EXPECT_EQ(shop::getNewBuildingsCount({more(kCannon, 1, 2), more(kMine, 2, 2), more(kHutForGems, 1, 5)}), 3);
  // The mine holds 2 and gets 2 more but stops at its limit of 3, and the cannon reaches 2, which
  // makes 5. The first sum, 3, leaves out the hut for gems.
  EXPECT_EQ(shop::getNewBuildingsCount({more(kCannon, 1, 3), more(kMine, 2, 3)}), 5);
  for (const int placed : {kCannon, kCannon, kCannon, kMine}) shop::cleanNewBuildingsCountMark(placed);

  village.hallLevel = 2;
  // The aid's counts are not stored: the call without arguments reads the store again and finds
  // just the 2 left for the mine.
  shop::testNewObj();
  EXPECT_GT(shop::newBuildingsOf(GOODS_TYPE_DEFENSE), 0);
  EXPECT_EQ(shop::getNewBuildingsCount(), 2);
  EXPECT_EQ(shop::newBuildingsOf(GOODS_TYPE_RESOURCE), 2);
  EXPECT_EQ(shop::newBuildingsOfOffer(kCannon), 0);

  LocalStorage::localStorageSetItem("tShopNewBuildingsDataStr", "{{");
  EXPECT_EQ(shop::getNewBuildingsCount(), 0);
}

// The aid reckons from the one town hall of the map: with none, or with two, it has no level to go by.
TEST_F(NewBuildings, TheDevelopersAidWantsExactlyOneTownHall) {
  for (const int halls : {0, 2}) {
    village.halls = halls;
    EXPECT_THAT([] { shop::testNewObj(); }, ThrowsMessage<ScriptError>(StrEq("error no townHall"))) << halls;
  }
}

}  // namespace
}  // namespace stockade
