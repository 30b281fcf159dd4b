// An isometric grid of tiles: the map's, a building's footprint, or any other diamond.
#pragma once

#include "engine/graphics/sprite.h"
#include "foundation/constants/world.h"
#include "logic/grid/cell_layer.h"

namespace stockade {

// Corner (0, 0) is the top vertex; x grows to the lower right and y to the lower left. Pixels are in the space of the
// node that carries the grid. The sprites live in that node, tagged by their tile.
class grids_t {
 public:
  constexpr grids_t(int width, int height, Size tile = {GRASS_CELL_WIDTH, GRASS_CELL_HEIGHT})
      : width_(width), height_(height), tile_(tile) {}

  constexpr int width() const { return width_; }
  constexpr int height() const { return height_; }
  constexpr Size tileSize() const { return tile_; }
  constexpr Size sizeInPoints() const { return tile_ * ((width_ + height_) / 2.0); }
  constexpr bool contains(GridCell tile) const {
    return tile.x >= 0 && tile.y >= 0 && tile.x < width_ && tile.y < height_;
  }

  // Exact inverses; neither rounds nor clamps.
  constexpr Point tileToPixelCoords(Point tile) const {
    return {(tile.x - tile.y) * tile_.width / 2 + width_ * tile_.width / 2,
            sizeInPoints().height - 1 - (tile.x + tile.y) * tile_.height / 2};
  }
  constexpr Point pixelToTileCoords(Point pixel) const {
    const double down = sizeInPoints().height - 1 - pixel.y;
    const double x = (pixel.x - width_ * tile_.width / 2) / tile_.width + down / tile_.height;
    return {x, 2 * down / tile_.height - x};
  }
  // The top vertex of a tile.
  constexpr Point cornerOf(GridCell tile) const { return tileToPixelCoords({1.0 * tile.x, 1.0 * tile.y}); }

  // Sizes and anchors the node so that its position is where corner (0, 0) lies.
  void setParentToFitGrids(Node& node) const;

  // Each replaces what the tile, or the block of that layer, held. Without a sprite it only clears.
  void setTileSprite(Ref<Sprite> sprite, Node& parent, GridCell tile) const;
  // Puts copies of `sprite`; `differColor` tints them like a chessboard.
  void fillTiles(const Sprite* sprite, Node& parent, GridCell first, int width, int height,
                 bool differColor = false) const;
  void fillAllTiles(const Sprite* sprite, Node& parent, bool differColor = false) const;
  // The sprite must have the block's size already. A block is known by the tile nearest to `first` and by its
  // layer, from 1; `first` may be fractional, as a shadow's offset is. A block's width would only name it, playing no
  // part in the tag or the placement, so this entry takes none.
  void setTileSpriteByBlock(Ref<Sprite> sprite, Node& parent, Point first, int height, int layer) const;
  // One sprite, itself and not a copy, over the block of tiles from `first`, such as a building's footprint; the
  // width only names the block.
  void fillTilesByBlock(Ref<Sprite> sprite, Node& parent, GridCell first, int width, int height, int layer) const;

 private:
  int tagOf(GridCell tile, int layer) const;

  int width_;
  int height_;
  Size tile_;
};

inline constexpr grids_t kMapGrid{MAP_WIDTH_IN_GRASS, MAP_HEIGHT_IN_GRASS};

// Cuts toward zero, unlike cellAt: -0.5 is in tile 0.
constexpr GridCell truncated(Point tile) { return {static_cast<int>(tile.x), static_cast<int>(tile.y)}; }

}  // namespace stockade
