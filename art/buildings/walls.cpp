// Walls: a post on each tile, and a span to the posts behind it.
#include <fmt/core.h>

#include "buildings/design.h"
#include "buildings/kit.h"
#include "buildings/rows.h"

namespace stockade::art {
namespace {

using namespace kit;

// The look of a stone wall. The gem colour matters for the Crystal crown alone, so the other
// styles leave it out.
struct WallStyle {
  Material stone;
  Material cap;
  enum { Flat, Pyramid, Knob, Spikes, Crystal } crown;
  Rgba gem{};
};

constexpr int kFirstStoneLevel = 3;
// One style for each level in order, beginning with level 3, so inserting an entry shifts every
// level after it.
constexpr WallStyle kStoneWalls[] = {
    {cobbles(0xb0a898, 0.22f), 0xc8c0ae, WallStyle::Flat},
    {bricks(0xe2bd84, 0.2f), 0xf0d6a4, WallStyle::Pyramid},
    {bricks(0xaab2bc, 0.2f), 0xd3d7dc, WallStyle::Knob},
    {bricks(0xf3e6c6, 0.2f), kCopper, WallStyle::Pyramid},
    {plates(0x6c7a8c, 0.3f), kSteel, WallStyle::Spikes},
    {bricks(0x6d789a, 0.2f), kGold, WallStyle::Pyramid},
    {bricks(0x4a4066, 0.2f), metal(0x7a68a8), WallStyle::Crystal, 0xd36bff},
    {bricks(0xfbfaf6, 0.2f), kGold, WallStyle::Crystal, 0x4fe3ff},
};
constexpr float kPostWidth = 0.58f;

const WallStyle& styleOf(int level) {
  // Level 3 takes entry 0, level 10 entry 7, and higher levels repeat the last. A level below 3
  // would wrap to a huge index and also get the last style, so callers handle wooden walls first.
  return kStoneWalls[std::min<size_t>(level - kFirstStoneLevel, std::size(kStoneWalls) - 1)];
}
float postHeight(int level) { return 0.62f + 0.025f * level; }

void post(const Model& m, int level) {
  if (level < kFirstStoneLevel) {
    stake(m, 0.17f + 0.03f * level, 0.85f + 0.1f * level);
    // Level 1 has one band at 0.42 and level 2 adds another at 0.2.
    for (int i = 0; i < level; ++i)
      m.ring({0, 0, 0.42 - 0.22 * i}, 0.17f + 0.03f * level, 0.035f, level > 1 ? kIron : 0xead8a8);
    return;
  }
  const WallStyle& style = styleOf(level);
  m.taper({}, {kPostWidth + 0.08, kPostWidth + 0.08, postHeight(level)}, {kPostWidth - 0.04, kPostWidth - 0.04},
          style.stone);
  m.box({0, 0, postHeight(level) - 0.02}, {kPostWidth + 0.03, kPostWidth + 0.03, 0.11}, style.cap);
  // The cap starts 0.02 below the post's top and is 0.11 high, so crowns stand exactly on it. A
  // Flat style matches none of the tests below.
  const Model top = m.up(postHeight(level) + 0.09f);
  if (style.crown == WallStyle::Pyramid) top.taper({}, {0.48, 0.48, 0.24}, {0.06, 0.06}, style.cap, 0.015f);
  if (style.crown == WallStyle::Knob) orb(top, {0, 0, 0.1}, 0.17f, kIron);
  if (style.crown == WallStyle::Crystal) crystal(top, 0.17f, 0.45f, style.gem);
  if (style.crown != WallStyle::Spikes) return;
  for (const Model& corner : top.corners(0.15f)) corner.cone({}, 0.11f, 0, 0.3f, kIron, 4);
}

// It runs towards -y and ends at the next post, which is drawn first.
void span(const Model& m, int level) {
  if (level < kFirstStoneLevel) {
    for (const float y : {-0.36f, -0.63f}) stake(m.at({0, y, 0}), 0.135f, 0.68f + 0.1f * level);
    for (const int x : {-1, 1})
      m.block({0.13 * x, -0.48, 0.32}, {0.06, 0.7, 0.1}, level > 1 ? kIron : Material(kDarkWood));
    return;
  }
  // The length is 0.46, centred on -0.49, so a span runs from -0.26 to -0.72 and fills the space
  // between posts one tile apart.
  const float height = postHeight(level) - 0.2f, length = 1 - kPostWidth + 0.04f;
  m.box({0, -0.49, 0}, {0.38, length, height}, styleOf(level).stone, 0.01f);
  m.box({0, -0.49, height}, {0.42, length, 0.08}, styleOf(level).cap.color.mix(styleOf(level).stone.color, 0.55f),
        0.02f);
}

Model wallPiece(int level, bool towardX, bool towardY) {
  const Model m;
  post(m, level);
  if (towardY) span(m, level);
  // A span knows one direction, so the model is turned for the other.
  if (towardX) span(side(m), level);
  return m;
}

Model wallCorner(int level) {
  const Model m = wallPiece(level, true, true);
  // The two extra posts stand where the spans end, since a corner shown alone has no neighbours to
  // supply them.
  post(m.at({-1, 0, 0}), level);
  post(m.at({0, -1, 0}), level);
  return m;
}

const Recipe kWalls([](Catalog& catalog) {
  for (const BuildingArtRow& row : readBuildingRows(catalog)) {
    if (!row.res.starts_with("wall_")) continue;
    // Copied, so that the painters below hold no reference to the row, which lives as long as the
    // loop.
    const int level = row.level;
    // Bit 0 is the span towards y and bit 1 the one towards x. The names count from 1: side1 is
    // the bare post, side2 has y, side3 has x and side4 has both.
    for (int sides = 0; sides < 4; ++sides) {
      catalog.sheet(row.sheet, 1).add(fmt::format("{}/wait/layer1_side{}_0_0001.png", row.res, sides + 1), [=] {
        // All four pictures are framed around the piece with both spans, so the post keeps its
        // place whichever one is shown.
        return paint(wallPiece(level, sides & 2, sides & 1), frameAround({wallPiece(level, true, true)}),
                     {.groundShadow = true});
      });
    }
    if (!row.shopSheet.empty()) addShopPicture(catalog, row.shopSheet, row.res, [level] { return wallCorner(level); });
    // The post alone, as the first of the layers above.
    addPanelPicture(catalog, row.res, [level] { return wallPiece(level, false, false); });
  }
  // This fence doesn't depend on the tables; it is the corner of a level 1 wall.
  catalog.sheet("ui/buildings/langan", 1).add("langan.png", [] { return paintOnMap(wallCorner(1)); });
});

}  // namespace
}  // namespace stockade::art
