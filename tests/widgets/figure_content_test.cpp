// The baked figures and portraits against the descriptors and tables that name them.
#include <gtest/gtest.h>

#include <set>

#include "config/descriptors/model_descriptor.h"
#include "config/pictures.h"
#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "engine/graphics/texture.h"
#include "foundation/constants/units.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/widgets/baked_engine.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// The baker gives equal pictures of a sheet one place.
using Place = std::tuple<const Texture*, double, double>;

// Frames are the same place when they share a texture and a corner, whatever their names. The
// pointer serves as identity only.
Place placeOf(const SpriteFrame& frame) { return {frame.texture.get(), frame.pixels.x, frame.pixels.y}; }

TEST(FigureContent, EveryModelPassesTheCheckAndItsPicturesAreWholeItsOwnAndInMotion) {
  const CapturedLog log;
  BakedEngine game;
  const resmng::SheetDescriptorCheck check;
  std::map<Place, std::string> owners;
  for (const auto& [name, model] : config::modelDescriptors()) {
    ASSERT_NO_THROW(config::parseEffectFile(0, name, model)) << name;
    // The check passes over rests, skills and meals, so the lists are walked again.
    const std::vector<FrameRef>& sheet = engine().frames().framesOf(model.plist.front());
    for (const auto& [key, steps] : model.lists) {
      std::set<std::string> names;
      std::set<Place> places;
      for (const AnimationStep& step : steps) {
        SCOPED_TRACE(step.filename);
        // Searches the model's own sheet and not all loaded frames, so a picture that exists only
        // in another sheet fails.
        const auto found = std::ranges::find(sheet, step.filename, &SpriteFrame::name);
        ASSERT_NE(found, sheet.end());
        const SpriteFrame& frame = **found;
        const Rect& drawn = frame.content;
        EXPECT_GT(drawn.height, 30);
        // The strict comparisons demand an empty border on all four sides, which shows that no
        // figure is cut off. In a frame 100 wide, a drawing at x 1 may be 98 wide but not 99.
        EXPECT_TRUE(drawn.x > 0 && drawn.y > 0 && drawn.x + drawn.width < frame.size.width &&
                    drawn.y + drawn.height < frame.size.height);
        // The first model to use a place keeps it, as try_emplace never overwrites. The same model
        // may come back to it; another model gets the first one's name and fails.
        EXPECT_EQ(owners.try_emplace(placeOf(frame), name).first->second, name);
        names.insert(step.filename);
        places.insert(placeOf(frame));
      }
      // More than half of the differently named pictures must differ: of 8 names, 5 places pass
      // and 4 do not. An empty list fails as well, since 0 is not greater than 0.
      EXPECT_GT(2 * places.size(), names.size()) << name << " hardly moves in " << key;
    }
  }
}

TEST(FigureContent, EveryKindOfUnitHasPortraitsOfItsOwn) {
  BakedEngine game;
  std::map<Place, int> owners;
  for (const ArmyRow& row : config::army_config()) {
    if (row.icon.empty()) continue;
    std::vector<std::string_view> names{row.icon, global::soldierRes(row.type_id)};
    // The clan's troops borrow their large picture.
    if (row.type_id != ARMY_ALLIANCE_CASTLE) names.push_back(global::army_info_png(row.type_id));
    // Counts heroes from 1, so ARMY_NORMAL_HERO itself gives 1. An empty result means that there
    // is no standing picture to check.
    if (const auto standing = global::hero_model_res(row.type_id - ARMY_NORMAL_HERO + 1); !standing.empty()) {
      names.push_back(standing);
    }
    for (const std::string_view name : names) {
      const FrameRef frame = engine().frames().find(name);
      ASSERT_TRUE(frame) << row.id << " lacks " << name;
      EXPECT_GT(frame->content.width, 40) << name;
      // Rows of one type may share a picture, so the owner is the type and not the row.
      EXPECT_EQ(owners.try_emplace(placeOf(*frame), row.type_id).first->second, row.type_id) << name;
    }
  }
}

// The textures that a scene has read once it has drawn the things named to it.
class TextureBill {
 public:
  // The default prefix is empty, which every name starts with, so the whole sheet is counted.
  void addSheet(std::string_view sheet, std::string_view prefix = "") {
    for (const FrameRef& frame : engine().frames().framesOf(sheet)) {
      if (frame->name.starts_with(prefix)) textures_.insert(frame->texture);
    }
  }
  void addEffect(const std::string& name) {
    if (name.empty()) return;
    for (const std::string& sheet : config::effectDescriptor(name).plist) addSheet(sheet);
  }
  void addUnit(const ArmyRow& row) {
    // The slash ends the folder name, so that a unit does not also match one whose name merely
    // begins the same.
    if (row.res && !row.res->empty()) addSheet(config::modelDescriptor(*row.res).plist.front(), *row.res + "/");
    for (const std::string& effect : {row.attack_effect, row.hurt_effect, row.spell_effect}) addEffect(effect);
  }

  // Takes four bytes for each pixel of the whole texture, even if one frame of it is used: 1024 by
  // 1024 adds about 4.19.
  double megabytes() const {
    double bytes = 0;
    for (const auto& texture : textures_) bytes += 4 * texture->size().width * texture->size().height;
    return bytes / 1e6;
  }

 private:
  // A set, so a texture shared by several sheets or units is paid for once.
  std::set<std::shared_ptr<Texture>> textures_;
};

TEST(TextureMemory, ARaidOnALateVillageWithEveryTroopSpellAndHeroFitsTheBudget) {
  BakedEngine game;
  TextureBill bill;
  for (const char* sheet : {"map/map_ground_1", "map/map_ground_2", "ground/grass_shadow", "ground/guard/guard",
                            "otherImage/otherImage", "ui/building/battle_dead", "effects/buildingExplode"}) {
    bill.addSheet(sheet);
  }
  for (const char* sheet : {"ui/army/soldier_ui", "ui/spell/spell"}) bill.addSheet(sheet, "unit_icon/");
  for (const char* effect : {"killhero_1", "common_dead", "hero_effect_swirl", "effect_buildbreaked_1", "clickdust",
                             "destroy_city", "destroy_city_exp", "hero_effect_halo_1", "Energy_shield"}) {
    bill.addEffect(effect);
  }
  // Every kind of building at its two highest levels.
  for (const BuildingRow& row : config::buildings()) {
    // With a highest level of 10, level 8 is skipped (9 < 10) and levels 9 and 10 stay.
    if (row.level + 1 < row.max_level) continue;
    bill.addSheet("ui/building/" + row.res_path, row.res + "/");
    if (const ArmyRow* weapon = config::army_config().find(row.army_id)) bill.addUnit(*weapon);
  }
  std::map<int, const ArmyRow*> strongest;
  for (const ArmyRow& row : config::army_config()) {
    const bool fights = row.housing_space > 0 || row.type_id == ARMY_MORTAR_MAN;
    // The index operator inserts a null pointer for a new type, which the same statement replaces
    // at once. Because fights is tested first, rows that do not fight insert nothing, and the loop
    // below can dereference every entry.
    if (fights && (!strongest[row.type_id] || row.lv > strongest[row.type_id]->lv)) strongest[row.type_id] = &row;
  }
  for (const auto& [type, row] : strongest) bill.addUnit(*row);

  // Recorded before the check, so the figure is reported on failure too; it is cut to whole
  // megabytes, while the check uses the exact value.
  RecordProperty("megabytes", static_cast<int>(bill.megabytes()));
  EXPECT_LE(bill.megabytes(), 200);
}

}  // namespace
}  // namespace stockade
