/*
 * Checks how the troops of one kind in a village are counted, apart for those in training and
 * those ready, from a list of buildings made by hand.
 */
#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "session/tutorial/housed_troops.h"

namespace stockade {
namespace {

// The building ids must be those that housedTroops itself recognises, since the building id
// decides whether a building's lists count. The troop kinds only have to differ from each other.
constexpr int kCamp = 10801;
constexpr int kBarracks = 10901;
constexpr int kLaboratory = 11001;
constexpr int kSwordhand = 1;
constexpr int kBowman = 2;

ObjDataPtr building(int buildingId, std::vector<UnitEntry> training, std::vector<UnitEntry> ready) {
  auto data = std::make_shared<objData>(objData{.buildingId = buildingId});
  data->unit = std::move(training);
  data->extra_unit = std::move(ready);
  return data;
}

TEST(HousedTroopsTest, CountsOneKindInBarracksAndCampsOnly) {
  // Mixes what must be skipped with what counts: a null entry, a laboratory and an unknown
  // building id.
  const std::vector<ObjDataPtr> village{
      building(kBarracks, {{kSwordhand, 3, 0}, {kBowman, 9, 0}, {kSwordhand, 1, 0}}, {{kSwordhand, 2, 0}}),
      building(kCamp, {}, {{kSwordhand, 5, 0}, {kBowman, 4, 0}}),
      nullptr,
      // A laboratory's list names what it researches, not troops that stand ready.
      building(kLaboratory, {{kSwordhand, 40, 0}}, {{kSwordhand, 40, 0}}),
      building(99999, {{kSwordhand, 40, 0}}, {}),
  };
  const HousedTroops swordhands = housedTroops(village, kSwordhand);
  // Barracks give 3 + 1 in training and 2 ready, and the camp adds 5 ready: 4, 7 and 11 in all.
  // Counting the laboratory would add 40 to each list.
  EXPECT_EQ(swordhands.training, 4);
  EXPECT_EQ(swordhands.ready, 7);
  EXPECT_EQ(swordhands.total(), 11);
  EXPECT_EQ(housedTroops(village, kBowman).total(), 13);
  EXPECT_EQ(housedTroops(village, 30).total(), 0);
  EXPECT_EQ(housedTroops({}, kSwordhand).total(), 0);
}

}  // namespace
}  // namespace stockade
