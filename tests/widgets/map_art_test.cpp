// The baker reads the tables by itself; these hold its pictures against the game's reading of them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "config/tables/shop.h"
#include "tests/support/widgets/baked_engine.h"

namespace stockade {
namespace {

TEST(MapArt, EveryBuildingRowHasItsLayersInOneSizeItsLawnAndItsRuin) {
  BakedEngine game;
  FrameCache& frames = engine().frames();
  for (const BuildingRow& row : config::buildings()) {
    SCOPED_TRACE(row.res);
    std::vector<FrameRef> own;
    for (const FrameRef& frame : frames.framesOf("ui/building/" + row.res_path)) {
      if (frame->name.starts_with(row.res + "/")) own.push_back(frame);
    }
    ASSERT_FALSE(own.empty());
    for (const FrameRef& frame : own) EXPECT_EQ(frame->size, own.front()->size) << frame->name;

    EXPECT_TRUE(frames.find(fmt::format("grass_{}_{}.png", row.width, row.height)));
    const ArmyRow* army = config::army_config().find(row.army_id);
    EXPECT_TRUE(!army || army->destroy_effect.empty() || frames.find(army->destroy_effect + ".png"));
  }
}

TEST(MapArt, NoTwoKindsOrLevelsOfBuildingLookAlikeAndNoneIsBlank) {
  BakedEngine game;
  FrameCache& frames = engine().frames();
  // Equal pictures share their place on a page, so a kind drawn like another shows as a shared place.
  using Place = std::tuple<const Texture*, double, double>;
  std::map<Place, std::pair<BuildingKind, std::string>> owners;
  // And within a kind, every level looks different from the others.
  std::map<std::pair<BuildingKind, std::set<Place>>, std::string> levels;
  for (const BuildingRow& row : config::buildings()) {
    std::set<Place> places;
    for (const FrameRef& frame : frames.framesOf("ui/building/" + row.res_path)) {
      if (!frame->name.starts_with(row.res + "/")) continue;
      SCOPED_TRACE(frame->name);
      EXPECT_GT(frame->content.width * frame->content.height, 0);
      const Place place{frame->texture.get(), frame->pixels.x, frame->pixels.y};
      places.insert(place);
      const auto [owner, added] = owners.try_emplace(place, row.type, frame->name);
      EXPECT_TRUE(added || owner->second.first == row.type) << "drawn as " << owner->second.second;
    }
    const auto [level, added] = levels.try_emplace({row.type, places}, row.res);
    EXPECT_TRUE(added || level->second == row.res) << row.res << " is drawn as " << level->second;
  }
}

TEST(MapArt, EveryBuildingOnOfferHasItsPicture) {
  BakedEngine game;
  for (const ShopRow& offer : config::shop()) {
    EXPECT_TRUE(offer.building_id == 0 || engine().frames().find(offer.icon)) << offer.icon;
  }
}

}  // namespace
}  // namespace stockade
