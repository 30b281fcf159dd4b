/*
 * Checks generated villages twice over: their bare placements against the config's limits and the
 * map's bounds, and their walls as the battle logic maps them in a raid.
 */
#include "server/world/village_layout.h"

#include <gtest/gtest.h>

#include "logic/village.h"
#include "server/world/sample_raid.h"

namespace stockade::server {
namespace {

TEST(VillageLayout, KeepsTheLimitsAndTheMarginAndNeverOverlaps) {
  for (int seed = 0; seed < 18; ++seed) {
    // Seeds 0 to 17 try each level twice: 4 and 13 both give level 5.
    const int level = 1 + seed % 9;
    const std::vector<PlacedBuilding> village = layOutVillage(level, seed);
    EXPECT_EQ(village[0].row, &config::getBuildingConfig(TOWNHALL_TYPE, level));

    std::map<int, int> counts;
    std::set<std::pair<int, int>> taken;
    for (const auto& [row, x, y] : village) {
      // Both bow types draw on one limit, so they are summed.
      ++counts[row->sub_type == BOW_AIR_TYPE ? BOW_ANY_TYPE : row->sub_type];
      EXPECT_LE(row->townhall_level, level) << row->id;
      EXPECT_TRUE(std::min(x, y) >= 2 && std::max(x + row->width, y + row->height) <= MAP_WIDTH_IN_GRASS - 2);
      // With width 3, i = 4 is the cell (x + 1, y + 1); a cell already taken fails.
      for (int i = 0; i < row->width * row->height; ++i)
        ASSERT_TRUE(taken.emplace(x + i % row->width, y + i / row->width).second);
    }
    for (const auto& [type, count] : counts) {
      EXPECT_LE(count, type == HERO_STATION ? 1 : config::getBuildingLimitNum(level, type)) << type;
    }
    EXPECT_EQ(counts[WALL_TYPE], config::getBuildingLimitNum(level, WALL_TYPE));
  }
}

TEST(VillageLayout, WallsTheTownHallInAndDependsOnlyOnTheSeed) {
  for (int level = 2; level <= 9; ++level) {
    const std::vector<PlacedBuilding> village = layOutVillage(level, 1);
    HeadlessRaid raid({{.buildingsData = battleRecordsOf(village)}}, {});
    const CLogicVillage& map = raid.avatar().GetVillage();
    // The margin leaves (0, 0) outside the walls, so equal areas would mean a gap.
    EXPECT_NE(map.GetAreaByPos({village[0].x, village[0].y}), map.GetAreaByPos({0, 0})) << level;
  }
  EXPECT_EQ(layOutVillage(5, 1), layOutVillage(5, 1));
  EXPECT_NE(layOutVillage(5, 1), layOutVillage(5, 2));
}

}  // namespace
}  // namespace stockade::server
