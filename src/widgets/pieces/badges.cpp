#include "widgets/pieces/badges.h"

#include <algorithm>

#include "config/tables/goods.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"
#include "widgets/text/numbers.h"

namespace stockade {
namespace {

constexpr std::string_view kLevelStar = "home_icon_2/level.png";
// How much of a plate's width the level may take: inside the rim of the square, inside the points of the star.
constexpr double kSquareShare = 0.8;
constexpr double kStarShare = 0.55;
constexpr std::string_view kCountDot = "numItemGround.png";

}  // namespace

LevelBadge::LevelBadge(const Look& look, int level) : Node({30, 30}, anchor::kLeft) {
  constexpr Point kMiddle{20, 10};
  if (!look.plate.frame) return;
  setCascadeOpacity(true);
  const Ref<Label> number = createIBMLable(level, 16);
  // Levels of two digits, which heroes soon reach, need a larger plate: our hero star, drawn at 30, leaves 16.5 points
  // between its points for the number (0.55 of its width), and two of the 16-point digits are 21.3 wide, so at 30 they
  // would cross the star's points; the star grows to 38.8 for them. A unit's square leaves 24 and keeps its 30 to
  // level 99. The plate grows up and to the left, away from the corner of the icon that it sits on.
  const double side = std::max(size().width, number->width() / look.numberShare);
  const double growth = side - size().width;
  const Point middle = kMiddle + Point{-growth / 2, growth / 2};
  plate_ =
      &add(look.cap ? Ref<Sprite>(nineSlice(look.plate, {side, side}, *look.cap)) : stretched(look.plate, {side, side}),
           middle);
  add(number, middle + Point{look.numberShift, 0});
}

void LevelBadge::setGrey(bool grey) {
  if (plate_) plate_->setGrey(grey);
}

Rect LevelBadge::plateBounds() const { return plate_ ? plate_->bounds() : localBounds(); }

// A unit's square keeps a rim of 1 point as it is drawn, and its number stands a point left of its middle.
Ref<LevelBadge> getLevelNode(int level) {
  return make<LevelBadge>(LevelBadge::Look{"home_icon_2/star_bg.png", kSquareShare, 1, -1}, std::max(level, 1));
}

// The grey-capable form: the same square stretched whole, so that it greys as one picture.
Ref<LevelBadge> getGrayLevelNode(int level) {
  return make<LevelBadge>(LevelBadge::Look{"home_icon_2/star_bg.png", kSquareShare, std::nullopt, -1},
                          std::max(level, 1));
}

Ref<LevelBadge> getHeroLevelNode(int level) {
  return make<LevelBadge>(LevelBadge::Look{level > 1 ? kLevelStar : Picture(), kStarShare}, level);
}

Ref<Node> playerLevelBadge(int level, double side) {
  const auto badge = tools::packStretchSpriteToSize(sprite(kLevelStar), {side, side});
  badge->add(createIBMLable(level, side * 0.48), badge->size().center()).setMaxWidth(side * 0.7);
  return badge;
}

// The dot is its frame at the frame's own size, or `dotScale` times that.
CountBadge::CountBadge(int count, double fontSize, double dotScale) : Node({}, anchor::kCenter) {
  const Ref<Sprite> dot = sprite(kCountDot);
  dot->setScale(dotScale);
  setSize(dot->scaledSize());
  setCascadeOpacity(true).add(dot, size().center());
  number_ = &add(createIBMLable("", fontSize), size().center()).setMaxWidth(std::max(width() - 4, 0.0));
  setCount(count);
}

void CountBadge::setCount(int count) {
  number_->setText(std::to_string(count));
  setVisible(count > 0);
}

void CountBadge::setMark(std::string_view mark) {
  number_->setText(mark);
  setVisible(true);
}

Ref<Node> itemTile(const Picture& picture, std::string_view corner, double side) {
  const Ref<Node> tile = nineSlice("backpack_cell_bg.png", {side, side}, 18);
  tile->setCascadeOpacity(true).add(icon(picture, side * 0.8), tile->size().center());
  if (!corner.empty()) {
    tile->add(createIBMLable(corner, std::max(16.0, side / 4)), {side - 6, 3}, anchor::kBottomRight)
        .setMaxWidth(side - 12);
  }
  return tile;
}

Ref<Node> goodsTile(tGoods goods, double side) {
  return itemTile(goodsIconFrame(goods.GoodsId), goods.GoodsNum > 0 ? std::to_string(goods.GoodsNum) : "", side);
}

std::string goodsIconFrame(int goodsId) { return config::goods_config().at(goodsId).icon_id + ".png"; }

}  // namespace stockade
