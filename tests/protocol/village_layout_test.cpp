#include <gtest/gtest.h>

#include "protocol/village/village_packets.h"
#include "tests/support/protocol/hex_bytes.h"

namespace stockade {
namespace {

const std::string kVillage =
    "0001 0001 0001 0001 0001 0001"
    // A building with one queued and one housed entry.
    "00000001 2711 02 0000003c 0005 0006 000003e8 000007d0 00000007 0014 00000021 01"
    "01 0002 0003 0001  0000000a  01 0004 0009  01"
    "00000002 2d51 0007 0008 01"                                 // wall
    "00000003 39d1 00 0009 000a"                                 // decoration
    "00000004 2f45 12 000b 000c"                                 // trap
    "00000005 32c9 02 0000001e 000d 000e 03 04"                  // obstacle
    "00000006 2c25 000f 0010 0011"                               // tomb
    "02 01 03 65 02  01 00000078"                                // levels, research
    "00000006"                                                   // highest id
    "02 00000001 00000064 00000009 00000005"                     // boosts
    "01 00000009"                                                // fresh boosts
    "0001 0003'Ann' 01 0065 00c9 000001f4 00000005 00000001 02"  // hero
    "0002 0001 000b 00000005 0001 000c 00000006"                 // wishes
    "0003";

TEST(VillageLayout, EveryKindOfObjectHasItsOwnFields) {
  const WireBytes bytes = hexBytes(kVillage);
  const BuildingsDataReply reply = decode<BuildingsDataReply>(bytes).value();
  EXPECT_EQ(encode(reply).body, bytes);
  EXPECT_EQ(reply.village.freeWishesUsed, 3);

  const homeData home = reply.village.toHomeData();
  const std::vector<objData> expected{{.id = 1,
                                       .buildingId = 10001,
                                       .is_building = STATE_UPGRADING,
                                       .left_build_time = 60,
                                       .x = 5,
                                       .y = 6,
                                       .gold_stored = 1000,
                                       .elixir_stored = 2000,
                                       .dark_elixir_stored = 7,
                                       .producted_resource = 33,
                                       .space_used = 20,
                                       .is_destroyed = 1,
                                       .is_boost = 1,
                                       .unit = {{2, 3, 1}},
                                       .train_left_time = 10,
                                       .extra_unit = {{4, 9}}},
                                      {.id = 2, .buildingId = 11601, .x = 7, .y = 8, .is_destroyed = 1},
                                      {.id = 3, .buildingId = 14801, .x = 9, .y = 10},
                                      {.id = 4, .buildingId = 12101, .is_building = STATE_DESTROYED, .x = 11, .y = 12},
                                      {.id = 5,
                                       .buildingId = 13001,
                                       .is_building = STATE_UPGRADING,
                                       .left_build_time = 30,
                                       .x = 13,
                                       .y = 14,
                                       .random_gem = 3,
                                       .random_exp = 4},
                                      {.id = 6, .buildingId = 11301, .x = 15, .y = 16, .deadUnits = 17}};
  ASSERT_EQ(home.buildingsData.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(*home.buildingsData[i], expected[i]) << i;

  EXPECT_EQ(home.armyLevel, (std::map<int, int>{{1, 3}, {101, 2}}));
  EXPECT_EQ(std::tie(home.armyUpgradeType, home.armyUpgradeTime, home.maxBuildingId), std::tuple(1, 120, 6));
  EXPECT_EQ(home.boostBuildings, (std::map<int, int>{{1, 100}, {9, 0}}));
  EXPECT_EQ(home.tHeros, (std::vector<tHero>{{"Ann", HERO_SELF, 101, 201, 500, 5, 1, 2}}));
  EXPECT_EQ(home.tWish, (std::map<int, tWish>{{1, {1, 12, 6}}}));
}

TEST(VillageLayout, AVisitHasAHeaderAndNoResearchTravelsWithoutLevels) {
  const auto reply = decode<BuildingsVisitReply>(
      hexBytes("0000002a 00001388 0003'Bob' 0003'pic' 00000002 000c 00000064 000001f4 00000e10 000004b0"
               "00000009 0004'Oaks' 03 00000007"
               "0000 0000 0000 0000 0000 0000  00  000000c8  00 00 0000 0000 0001"));
  EXPECT_EQ(std::tie(reply.value().playerId, reply->power), std::tuple(42, 5000));
  EXPECT_EQ(reply->owner, (RoleInfo{"Bob", 12, 100, 500, 3600, 1200, 9, "Oaks", 3, 7}));
  EXPECT_EQ(reply->photo, (tPhotoInfo{"pic.png", 5, 2}));
  EXPECT_EQ(reply->village.maxBuildingId, 200);
}

}  // namespace
}  // namespace stockade
