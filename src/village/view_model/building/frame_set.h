// The pictures of one building level, sorted by layer, and the stand-alone sprite that panels make of them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/buildings.h"
#include "engine/graphics/frame_cache.h"
#include "engine/graphics/sprite.h"

namespace stockade {

struct objData;

// Layers count from 1. A fill level is 0, 25, 50, 75 or 100. A set owns its animations and one use of the building
// sheet that it is gathered from, which it gives back when the last copy of it goes, or when its holder lets it go
// first.
struct FrameSet {
  std::vector<FrameRef> layer_;   // Each layer's still picture.
  std::map<int, Animation> ani_;  // Of the layers that have several.
  std::optional<int> capLayerIndex_;
  std::map<int, FrameRef> capLayer_;  // By fill level.
  std::vector<FrameRef> wallSide_;    // Alone, joined towards y - 1, towards x - 1, towards both.
  std::optional<int> logic_ani_idx;   // The layer of a turning gun, and its pictures.
  std::vector<FrameRef> logic_ani;
  FrameRef underLayer_;  // On the ground, under whoever walks by.
  std::shared_ptr<const void> sheetUse_;
};

// The pages that the buildings of a village are drawn from, at their levels, so that they can be read ahead of it.
std::vector<FrameCache::SheetAhead> buildingPagesOf(std::span<const std::shared_ptr<objData>> buildings);

// The frames' names in the loadable text form, keyed by the fields' names: what a log shows of a set that is wrong.
std::string textForm(const FrameSet& frames);

// A set without a first layer is logged in its text form and fails.
void requireFirstLayer(const FrameSet& frames);

// Absent for a level without art. Without a fill level there is no fill layer.
std::optional<FrameSet> getBuildingNode(std::string_view resPath, std::string_view res, std::optional<int> fillLevel);

struct BuildingFill {
  int level = 0;
  // Of a storage; a collector has neither. The percentage may pass 100.
  std::optional<double> percent;
  std::optional<CostType> resource;
};

// Absent for a building that shows no fill.
std::optional<BuildingFill> getCapacityAndStorePercent(const objData& record, const BuildingRow& row);

// Unscaled, and anchored at the middle of the footprint. It is the first layer, and carries the others.
class BuildingSprite final : public Sprite {
 public:
  // With a row, a hidden tower rises.
  explicit BuildingSprite(const FrameSet& frames, const BuildingRow* row = nullptr);

  // Itself first, and the ground picture last.
  const std::vector<Sprite*>& layers() const { return layers_; }
  void setLayersGrey(bool grey);
  // The part of its size that the pictures cover, for fitting it into a panel.
  Rect drawnBounds() const;

 private:
  std::vector<Sprite*> layers_;
  std::vector<FrameRef> moving_;
  std::shared_ptr<const void> sheetUse_;  // Given back at the sprite's cleanup.
};

// Null for a level without art.
Ref<BuildingSprite> getBuildingSprite(std::string_view resPath, std::string_view res, int fillLevel = 0,
                                      const BuildingRow* row = nullptr);
inline Ref<BuildingSprite> getBuildingSprite(const BuildingRow& row, int fillLevel = 0) {
  return getBuildingSprite(row.res_path, row.res, fillLevel, &row);
}

// The part of the frames' common size that their pixels cover.
Rect coveredBy(const std::vector<FrameRef>& frames);

}  // namespace stockade
