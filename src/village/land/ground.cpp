/*
 * Draws grass patches and shadows on the grass node as one sprite per building and layer, and runs
 * short animated marks that remove themselves. Patches are found again by position, so they must
 * be lifted while the building still has the origin at which they were laid. Aim marks also keep a
 * key per tile, to prevent doubles.
 */
#include "village/land/ground.h"

#include <fmt/format.h>

#include "engine/actions/action.h"
#include "village/land/land.h"

namespace stockade {
namespace {

// The values serve both as the grid's block layers, which start at 1, and as the source of the
// drawing order.
enum BlockLayer : int { kGrass = 1, kShadow = 2 };

constexpr double kMarkSecondsPerFrame = 0.2;
constexpr double kAimKeysPerColumn = 10000;

// Grass lies under every building's shadow, and both under the shadows of figures. A patch of grass is a sharp
// diamond, drawn as one; a shadow's soft edge reaches past it.
Ref<Sprite> patch(std::string_view name, int width, int height, BlockLayer layer) {
  const auto sprite = make<Sprite>(fmt::format("{}_{}_{}.png", name, width, height));
  // Grass gets z -2 and a shadow -1, so both stay below siblings at 0.
  sprite->setScale(BUILDING_SCALE_VALUE).setZ(layer - kShadow - 1);
  sprite->setDiamond(layer == kGrass);
  return sprite;
}

void setShadow(land_t& land, const obj_t& building, bool cast) {
  const auto& shadow = building.configData->shadow_offset;
  // A building whose row has no shadow offset neither casts nor clears one.
  if (!shadow) return;
  land.grids().setTileSpriteByBlock(cast ? patch("shadow_square", shadow->size_x, shadow->size_y, kShadow) : nullptr,
                                    land.grassNode(), building.footprint().origin() + Point{shadow->x, shadow->y},
                                    shadow->size_y, kShadow);
}

Animation markFrames(std::string_view name, int count) {
  Animation animation{.secondsPerFrame = kMarkSecondsPerFrame};
  // Picture names count from 1, so a count of 2 reads name_1.png and name_2.png.
  for (int i = 1; i <= count; ++i) animation.frames.push_back(Picture(fmt::format("{}_{}.png", name, i)).frame);
  return animation;
}

}  // namespace

void Ground::setBuildingGrass(const obj_t& building, bool add, bool broken, bool selected) {
  if (selected || building.is(BUILDING_TYPE_TOMB)) return;
  const BuildingRow& row = *building.configData;
  land_.grids().fillTilesByBlock(add ? patch("grass", row.width, row.height, kGrass) : nullptr, land_.grassNode(),
                                 building.origin(), row.width, row.height, kGrass);
  // A broken building keeps its grass, but its shadow is cleared, as it is when the patch is
  // lifted.
  setShadow(land_, building, add && !broken);
}

void Ground::clearBuildingShadow(const obj_t& building) { setShadow(land_, building, false); }

void Ground::addWaveAtTile(Point tile) {
  const Animation ripple = markFrames("effect_wave", 2);
  auto& mark = land_.floorNode().add(make<Sprite>(ripple.frames.front()), land_.grids().tileToPixelCoords(tile));
  mark.run(sequence(animate(ripple), removeSelf()));
}

void Ground::addAimAtTile(Point tile) {
  // Folds both coordinates into one number: tile (12.5, 30) gives 125030.
  const double key = tile.x * kAimKeysPerColumn + tile.y;
  // The insertion fails while a mark with this key is running, and no second one is started.
  if (!m_tAims.insert(key).second) return;
  const Animation pulse = markFrames("aim_point", 4);
  auto& mark = land_.skyNode().add(make<Sprite>(pulse.frames.front()), land_.grids().tileToPixelCoords(tile));
  // Four frames of 0.2 seconds, played twice, last 1.6 seconds. Then the key is freed, so that the
  // tile can be marked again. The callback holds `this`, so the Ground must still exist when a
  // mark ends.
  mark.run(sequence(repeat(animate(pulse), 2), call([this, key] { m_tAims.erase(key); }), removeSelf()));
}

}  // namespace stockade
