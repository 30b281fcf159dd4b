/*
 * Places sprites on the grid's node and finds them again by a tag computed from tile and layer.
 * Every placement first removes the child with the same tag, which is why a null sprite clears.
 */
#include "village/land/grids.h"

namespace stockade {
namespace {

constexpr int kTagsPerLayer = 65535;
constexpr Color kOddTint{255, 200, 200};
constexpr Color kEvenTint{200, 200, 255};

}  // namespace

void grids_t::setParentToFitGrids(Node& node) const {
  const Size size = sizeInPoints();
  node.setAnchorIgnored(false).setSize(size);
  // The anchor is corner (0, 0) as a fraction of the size. A 4 by 2 grid of 64 by 48 tiles
  // measures 192 by 144 and has that corner at (128, 143), so the anchor is (2/3, 143/144).
  node.setAnchor({width_ * tile_.width / 2 / size.width, (size.height - 1) / size.height});
}

void grids_t::setTileSprite(Ref<Sprite> sprite, Node& parent, GridCell tile) const {
  const int tag = tagOf(tile, 0);
  parent.removeChild(tag);
  if (!sprite) return;
  const Point lowerLeft = cornerOf(tile) + Point{1 - tile_.width / 2, 1 - tile_.height};
  parent.add(std::move(sprite), lowerLeft, anchor::kBottomLeft).setTag(tag);
}

void grids_t::fillTiles(const Sprite* sprite, Node& parent, GridCell first, int width, int height,
                        bool differColor) const {
  for (int x = first.x; x < first.x + width; ++x) {
    for (int y = first.y; y < first.y + height; ++y) {
      // Each tile needs a sprite of its own; a null one is passed on to clear the tile.
      const Ref<Sprite> copy = sprite ? make<Sprite>(sprite->frame()) : nullptr;
      if (copy && differColor) copy->setColor((x + y) % 2 != 0 ? kOddTint : kEvenTint);
      setTileSprite(copy, parent, {x, y});
    }
  }
}

void grids_t::fillAllTiles(const Sprite* sprite, Node& parent, bool differColor) const {
  fillTiles(sprite, parent, {}, width_, height_, differColor);
}

void grids_t::setTileSpriteByBlock(Ref<Sprite> sprite, Node& parent, Point first, int height, int layer) const {
  // Adding a half picks the nearest tile: 2.6 becomes 3.1 and names tile 3. Clearing must use the
  // same `first` and layer.
  const int tag = tagOf(cellAt(first + Point{0.5, 0.5}), layer);
  parent.removeChild(tag);
  // Corner (x, y + height) is the block's leftmost vertex.
  if (sprite) parent.add(std::move(sprite), tileToPixelCoords({first.x, first.y + height}), anchor::kLeft).setTag(tag);
}

void grids_t::fillTilesByBlock(Ref<Sprite> sprite, Node& parent, GridCell first, [[maybe_unused]] int width, int height,
                               int layer) const {
  setTileSpriteByBlock(std::move(sprite), parent, {1.0 * first.x, 1.0 * first.y}, height, layer);
}

// Tiles are numbered row by row: at width 40, tile (3, 2) of layer 1 is 83 + 65535 = 65618. Layers
// stay apart while a grid has no more than 65535 tiles.
int grids_t::tagOf(GridCell tile, int layer) const { return width_ * tile.y + tile.x + kTagsPerLayer * layer; }

}  // namespace stockade
