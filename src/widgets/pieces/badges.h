// Small marks and tiles that many screens share.
#pragma once

#include <optional>
#include <string>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"
#include "foundation/goods_entry.h"

namespace stockade {

// A level on the corner of a unit's icon: 30 points square, anchored at its left. Its plate grows beyond the square
// to hold a long number.
class LevelBadge : public Node {
 public:
  struct Look {
    Picture plate;              // Without one the badge stays empty.
    double numberShare;         // Of the plate's width that the number takes at most.
    std::optional<double> cap;  // A plate with a border kept as it is drawn, else stretched whole.
    double numberShift = 0;     // From the plate's middle to the number's, rightwards.
  };
  LevelBadge(const Look& look, int level);

  void setGrey(bool grey);
  // What is drawn, in the badge's own space.
  Rect plateBounds() const;

 private:
  Sprite* plate_ = nullptr;
};

// A level below 1 shows as 1.
Ref<LevelBadge> getLevelNode(int level);
Ref<LevelBadge> getGrayLevelNode(int level);
// Empty up to level 1.
Ref<LevelBadge> getHeroLevelNode(int level);

// A player's level on its star, anchored at its centre.
Ref<Node> playerLevelBadge(int level, double side = 40);

// A red dot with the number of things that wait. It hides itself at 0.
class CountBadge : public Node {
 public:
  // The dot may be drawn larger than its number needs.
  explicit CountBadge(int count = 0, double fontSize = 16, double dotScale = 1);

  void setCount(int count);
  // A sign such as "!" in place of the number.
  void setMark(std::string_view mark);

 private:
  Label* number_;
};

// A picture in a square slot, with a text such as a count in its lower right corner.
Ref<Node> itemTile(const Picture& picture, std::string_view corner = {}, double side = 80);
// The same for goods; a count of 0 is left out.
Ref<Node> goodsTile(tGoods goods, double side = 80);
std::string goodsIconFrame(int goodsId);

}  // namespace stockade
