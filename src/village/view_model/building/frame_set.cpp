/*
 * Finds a building level's pictures by their names in a loaded sheet and sorts them into a
 * `FrameSet`, from which `BuildingSprite` stacks its child sprites. `getBuildingNode` loads the
 * sheet first, since the lookups see only loaded frames, then asks `gatherLayer` for one layer
 * after another until one is missing. The set and the sprite share one use of the sheet, so it
 * stays loaded until both have let go. Besides that, the code works out how full a building looks
 * and which sheet pages a village will need.
 */
#include "village/view_model/building/frame_set.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/actions/action.h"
#include "engine/engine.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/serializable.h"
#include "protocol/village/obj_data.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr int kMostLayers = 3;
constexpr int kGunFrames = 36;
constexpr std::size_t kLongestLoop = 22;  // A layer with more frames is a gun.
constexpr int kWallSides = 4;
constexpr int kFillStep = 25;
constexpr double kSecondsPerFrame = 0.2;

// Most of what is asked for does not exist, so only loaded sheets are searched.
FrameRef loadedFrame(const std::string& name) {
  FrameCache& frames = engine().frames();
  return frames.has(name) ? frames.get(name) : nullptr;
}

// The frames numbered from 1, up to the first that is missing.
std::vector<FrameRef> runOf(int most, const auto& nameOf) {
  std::vector<FrameRef> run;
  for (int number = 1; number <= most; ++number) {
    FrameRef frame = loadedFrame(nameOf(number));
    if (!frame) break;
    run.push_back(std::move(frame));
  }
  return run;
}

// Returns the layer's still picture, or null when there is no such layer.
FrameRef gatherLayer(FrameSet& set, std::string_view res, int layer, std::optional<int> fillLevel) {
  const std::string stem = fmt::format("{}/wait/layer{}", res, layer);

  const auto regular = runOf(kGunFrames, [&](int number) { return fmt::format("{}_0_{:04}.png", stem, number); });
  // The number of pictures decides the kind: 36 make a gun, 8 a loop of 1.6 seconds, a single one
  // only a still. Because the run ends at the first gap, a gun whose picture 23 is missing counts
  // 22 and is filed as a loop.
  if (regular.size() > kLongestLoop) {
    set.logic_ani_idx = layer;
    set.logic_ani = regular;
  } else if (regular.size() > 1) {
    set.ani_[layer] = {regular, kSecondsPerFrame};
  }
  if (!regular.empty()) return regular.front();

  set.wallSide_ = runOf(kWallSides, [&](int side) { return fmt::format("{}_side{}_0_0001.png", stem, side); });
  if (!set.wallSide_.empty()) {
    // The sides are told apart by their place in the list, so a wall with only some of them is
    // refused.
    require(set.wallSide_.size() == kWallSides, "城墙资源数量不对，缺少方向.类型名字:{}", res);
    return set.wallSide_.front();
  }

  // Only the first layer with neither numbered nor wall pictures can become the fill layer, and it
  // is marked as such even if no fill picture loads. When the asked level has no picture, layer 1
  // falls back to the plain one below, and a higher layer counts as missing.
  if (fillLevel && !set.capLayerIndex_) {
    set.capLayerIndex_ = layer;
    for (int level = 0; level <= 100; level += kFillStep) {
      if (FrameRef frame = loadedFrame(fmt::format("{}_capacity{}_0_0001.png", stem, level))) {
        set.capLayer_[level] = std::move(frame);
      }
    }
    if (const auto shown = set.capLayer_.find(*fillLevel); shown != set.capLayer_.end()) return shown->second;
  }
  return layer == 1 ? loadedFrame(fmt::format("{0}/{0}.png", res)) : nullptr;
}

// Rounds down to a step: 60 percent gives 50 and 99.9 gives 75, so the full picture needs a full
// 100. An overfull 130 is held at 100.
int fillLevelOf(double percent) { return std::clamp(static_cast<int>(percent / kFillStep) * kFillStep, 0, 100); }

FrameRef firstLayerOf(const FrameSet& frames) {
  requireFirstLayer(frames);
  return frames.layer_.front();
}

}  // namespace

std::vector<FrameCache::SheetAhead> buildingPagesOf(std::span<const std::shared_ptr<objData>> buildings) {
  // Many buildings share a level, and a page may hold several levels.
  std::map<std::string, std::set<std::size_t>> pagesBySheet;
  std::set<const BuildingRow*> rows;
  for (const std::shared_ptr<objData>& building : buildings) {
    const BuildingRow* row = building ? config::buildings().find(building->buildingId) : nullptr;
    // Rows are compared by address, so a hundred walls of one level look up their pages once.
    if (!row || row->res.empty() || !rows.insert(row).second) continue;
    const std::string sheet = fmt::format("{}ui/building/{}", g_res_prefix, row->res_path);
    if (!engine().frames().sheetExists(sheet)) continue;
    const std::vector<std::size_t> pages = engine().frames().pagesOf(sheet, row->res + "/");
    pagesBySheet[sheet].insert(pages.begin(), pages.end());
  }
  std::vector<FrameCache::SheetAhead> sheets;
  for (const auto& [sheet, pages] : pagesBySheet) {
    if (!pages.empty()) sheets.push_back({.sheet = sheet, .pages = {pages.begin(), pages.end()}});
  }
  return sheets;
}

std::string textForm(const FrameSet& frames) {
  using serializable::Table;
  const auto nameOf = [](const FrameRef& frame) {
    return frame ? serializable::Value(frame->name) : serializable::Value();
  };
  const auto namesOf = [&](const std::vector<FrameRef>& list) {
    Table names;
    for (const FrameRef& frame : list) names.append(nameOf(frame));
    return names;
  };
  Table animations;
  for (const auto& [layer, animation] : frames.ani_) animations.set(layer, namesOf(animation.frames));
  Table fills;
  for (const auto& [level, frame] : frames.capLayer_) fills.set(level, nameOf(frame));
  return serializable::serialize_2(Table{{"layer_", namesOf(frames.layer_)},
                                         {"ani_", std::move(animations)},
                                         {"capLayerIndex_", frames.capLayerIndex_},
                                         {"capLayer_", std::move(fills)},
                                         {"wallSide_", namesOf(frames.wallSide_)},
                                         {"logic_ani_idx", frames.logic_ani_idx},
                                         {"logic_ani", namesOf(frames.logic_ani)},
                                         {"underLayer_", nameOf(frames.underLayer_)}});
}

void requireFirstLayer(const FrameSet& frames) {
  if (!frames.layer_.empty()) return;
  cclog("{}", textForm(frames));
  fail("found error");
}

std::optional<FrameSet> getBuildingNode(std::string_view resPath, std::string_view res, std::optional<int> fillLevel) {
  if (res.empty()) return std::nullopt;
  const std::string sheet = fmt::format("{}ui/building/{}.plist", g_res_prefix, resPath);
  resmng::loadPlistRes(sheet);

  FrameSet set;
  // The pointer is null but still counts its owners, and its deleter runs when the last one goes.
  // Test it for null and it looks unused, although it holds the sheet.
  set.sheetUse_ = std::shared_ptr<const void>(nullptr, [sheet](const void*) { resmng::unloadPlistRes(sheet); });
  set.underLayer_ = loadedFrame(fmt::format("{}/wait/layer-1_0_0001.png", res));
  // A wall is complete after the layer that yields its sides. Stopping at the first missing layer
  // keeps layer n at index n - 1 of `layer_`. With no layer 1 the set still comes back, with
  // `layer_` empty, and `requireFirstLayer` is what catches it.
  for (int layer = 1; layer <= kMostLayers && set.wallSide_.empty(); ++layer) {
    FrameRef still = gatherLayer(set, res, layer, fillLevel);
    if (!still) break;
    set.layer_.push_back(std::move(still));
  }
  return set;
}

std::optional<BuildingFill> getCapacityAndStorePercent(const objData& record, const BuildingRow& row) {
  if (row.type != BUILDING_TYPE_RESOURCE || row.sub_type == GOLDMINE_TYPE || row.sub_type == DARKELIXIRCOLLECTOR_TYPE) {
    return std::nullopt;
  }
  const std::pair<CostType, int> stores[] = {{COST_GOLD, record.gold_stored},
                                             {COST_ELIXIR, record.elixir_stored},
                                             {COST_DARKELIXIR, record.dark_elixir_stored}};
  // The first resource that the row has room for decides, and later ones are not looked at. With
  // 1500 gold of 2000 the percentage is 75 and so is the level. A row without any such room is
  // measured by what it has produced instead: 300 of 1000 is 30 percent, level 25.
  for (const auto& [resource, stored] : stores) {
    const int most = row.max_stored.amountOf(resource).value_or(0);
    if (most <= 0) continue;
    const double percent = 100.0 * stored / most;
    return BuildingFill{fillLevelOf(percent), percent, resource};
  }
  const int most = config::getCostTypeAndVal(row.resource_max).amount;
  require(most > 0, "the resource building {} can hold nothing", row.id);
  return BuildingFill{.level = fillLevelOf(100.0 * record.producted_resource / most)};
}

// An empty set fails in `firstLayerOf`, before the base sprite is built. `layers_` starts with the
// sprite itself and takes the layers in order, the ground picture last, so that layer n stays at
// index n - 1 for the animation below. Copying `sheetUse_` keeps the sheet loaded after the
// caller's set is gone.
BuildingSprite::BuildingSprite(const FrameSet& frames, const BuildingRow* row)
    : Sprite(firstLayerOf(frames)), layers_{this}, sheetUse_(frames.sheetUse_) {
  on(NodeEvent::Cleanup, [this] { sheetUse_.reset(); });
  const auto addLayer = [this](const FrameRef& frame, int z) {
    layers_.push_back(&add(make<Sprite>(frame), Point{}, anchor::kBottomLeft, z));
  };
  for (std::size_t i = 1; i < frames.layer_.size(); ++i) addLayer(frames.layer_[i], static_cast<int>(i) + 1);
  if (frames.underLayer_) addLayer(frames.underLayer_, -1);

  if (!row || !row->control_ani || row->control_ani->time != 1 || row->control_ani->stats != 1) return;
  if (const auto rise = frames.ani_.find(row->control_ani->layer); rise != frames.ani_.end()) {
    // The index is in range, because a layer with an animation has also put its still picture in
    // `layer_`. Each picture lasts 0.02 seconds, a tenth of the usual time.
    layers_[static_cast<std::size_t>(rise->first - 1)]->run(animate({rise->second.frames, kSecondsPerFrame / 10}));
    moving_ = rise->second.frames;
  }
}

void BuildingSprite::setLayersGrey(bool grey) {
  for (Sprite* layer : layers_) layer->setGrey(grey);
}

Rect BuildingSprite::drawnBounds() const {
  // The pictures of the rise are counted in, so the bounds hold the whole movement and do not
  // depend on the moment of asking.
  std::vector<FrameRef> frames = moving_;
  for (const Sprite* layer : layers_) frames.push_back(layer->frame());
  return coveredBy(frames);
}

Ref<BuildingSprite> getBuildingSprite(std::string_view resPath, std::string_view res, int fillLevel,
                                      const BuildingRow* row) {
  const auto frames = getBuildingNode(resPath, res, fillLevel);
  if (!frames) return nullptr;
  return make<BuildingSprite>(*frames, row);
}

// Starts from the first frame's box and not from an empty one, which would drag the origin in.
// Boxes at (10, 10) sized 20 by 20 and at (0, 15) sized 15 by 30 give (0, 10) sized 30 by 35. Null
// frames are skipped, and without any frame the result is an empty box.
Rect coveredBy(const std::vector<FrameRef>& frames) {
  std::optional<Rect> all;
  for (const FrameRef& frame : frames) {
    if (!frame) continue;
    const Rect& one = frame->content;
    const Rect before = all.value_or(one);
    const Point low{std::min(before.x, one.x), std::min(before.y, one.y)};
    all = Rect{low.x, low.y, std::max(before.right(), one.right()) - low.x, std::max(before.top(), one.top()) - low.y};
  }
  return all.value_or(Rect{});
}

}  // namespace stockade
