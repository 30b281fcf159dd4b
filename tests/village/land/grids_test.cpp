/*
 * Checks an isometric grid: the conversion between tiles and pixels, and the sprites that tiles
 * and blocks hold under a parent node. A sprite is found again by a number made from its tile and
 * layer, so filling the same place replaces it and filling with null clears it. The parent is
 * fitted to the grid before it is filled.
 */
#include "village/land/grids.h"

#include <gtest/gtest.h>

#include "tests/support/engine/test_engine.h"

namespace stockade {
namespace {

constexpr grids_t kGrid{10, 10, {56, 42}};

TEST(Grids, ConvertsBetweenTilesAndPixels) {
  const std::pair<Point, Point> cases[]{{{0, 0}, {280, 419}},  {{10, 0}, {560, 209}}, {{0, 10}, {0, 209}},
                                        {{10, 10}, {280, -1}}, {{3, 5}, {224, 251}},  {{0.5, 0.5}, {280, 398}},
                                        {{-1, 12}, {-84, 188}}};
  for (const auto& [tile, pixel] : cases) {
    // Pixel x is 280 + 28 * (x - y) and pixel y is 419 - 21 * (x + y), so {3, 5} gives 224 and
    // 251. Halves and tiles outside the grid convert too.
    EXPECT_EQ(kGrid.tileToPixelCoords(tile), pixel);
    EXPECT_EQ(kGrid.pixelToTileCoords(pixel), tile);
  }
}

TEST(Grids, KeepsOneSpriteForEachTileAndEachLayerOfABlock) {
  TestEngine game;
  Node& parent = game.scene().add<Node>();
  kGrid.setParentToFitGrids(parent);
  EXPECT_EQ(parent.size(), (Size{560, 420}));
  EXPECT_LT(parent.toWorld(kGrid.cornerOf({0, 0})).length(), 1e-9);

  kGrid.setTileSprite(make<Sprite>(), parent, {3, 5});
  // The number is 5 * 10 + 3, from the tile's y and x.
  EXPECT_EQ(parent.child(53)->position(), (Point{197, 210}));
  for (const int layer : {1, 1, 2}) kGrid.setTileSpriteByBlock(make<Sprite>(), parent, {2, 3}, 2, layer);
  // Layer 1 adds 65535 to 3 * 10 + 2. The position is the block's left corner, that of tile {2,
  // 5}.
  EXPECT_EQ(parent.child(65535 + 32)->position(), (Point{196, 272}));
  EXPECT_EQ(parent.children().size(), 3u);

  kGrid.fillAllTiles(make<Sprite>().get(), parent, true);
  // A hundred tiles, one of them in place of the sprite at 53, and the two blocks.
  EXPECT_EQ(parent.children().size(), 102u);
  EXPECT_EQ(parent.child(0)->color(), (Color{200, 200, 255})) << "an even tile";
  EXPECT_EQ(parent.child(1)->color(), (Color{255, 200, 200})) << "an odd tile";
  kGrid.fillTiles(nullptr, parent, {2, 3}, 2, 3);
  EXPECT_EQ(parent.children().size(), 96u);
}

// A building's footprint takes one sprite, the one given, which the next fill of its layer replaces.
TEST(Grids, FillsABlockWithTheSpriteItself) {
  TestEngine game;
  Node& parent = game.scene().add<Node>();
  kGrid.setParentToFitGrids(parent);
  const Ref<Sprite> grass = make<Sprite>();
  kGrid.fillTilesByBlock(grass, parent, {2, 3}, 2, 2, 1);
  kGrid.fillTilesByBlock(make<Sprite>(), parent, {2, 3}, 2, 2, 2);
  ASSERT_EQ(parent.child(65535 + 32), grass.get());
  EXPECT_EQ(grass->position(), (Point{196, 272}));
  EXPECT_EQ(grass->anchor(), anchor::kLeft);

  kGrid.fillTilesByBlock(nullptr, parent, {2, 3}, 2, 2, 1);
  EXPECT_EQ(parent.child(65535 + 32), nullptr);
  EXPECT_EQ(parent.children().size(), 1u) << "the other layer's block stays";
}

}  // namespace
}  // namespace stockade
