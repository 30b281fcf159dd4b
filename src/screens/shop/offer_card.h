// The cards on the shop's pages: a name, a picture and a price, and what each kind of offer adds between them.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/shop/offer_list.h"
#include "widgets/controls/buttons.h"

namespace stockade {

// Where a card's parts stand, as fractions of its size, and so the same for every card that the page hands that size.
struct GoodsPosCfg {
  explicit GoodsPosCfg(Size size);

  double width, height, midWidth, midHeight, width09, height09, height085, height07, width045, height04, height03,
      height025, width02, height02, height01;
  double width_10;  // 20 in, not 10.
  double height_10, width_30;
};

// Anchored at its centre. A grey card still takes taps, so that the shop can say why it is not for sale. With a
// description it has an info button, which turns it over.
class ui_shop_base_button_t : public Node {
 public:
  bool isGray() const { return isGray_; }
  bool isInfo() const { return isInfo_; }

 protected:
  ui_shop_base_button_t(const ShopRow& offer, Size size, OnTap buy);

  const GoodsPosCfg& pos() const { return pos_; }
  // The bar at the foot, empty.
  Node& addPriceBar();
  // The bar with the price and its currency.
  void addPrice(Cost price);
  template <typename T>
  T& addToFace(Ref<T> node, Point at, Point anchor = anchor::kCenter) {
    return face_->add(std::move(node), at, anchor);
  }
  Ref<Sprite> greyable(Ref<Sprite> sprite);
  // Shrinks the goods picture, when it is larger, into the room between `foot` and the name, and centres it there.
  void fitPictureBelowName(double foot);
  // Call it when all is added.
  void setGray(bool sprites, bool background);

 private:
  Ref<NineSlice> ground(bool grey) const;
  void turn(bool toInfo);
  Button& addInfoFace();

  const ShopRow& offer_;
  const GoodsPosCfg pos_;
  const bool isBigScreen_;  // The page is laid out for a tablet.
  Node* face_;
  NineSlice* ground_;
  Sprite* picture_;
  Label* name_;
  Button* firstItem_;
  Button* secondItem_ = nullptr;
  std::vector<Weak<Sprite>> spriteTable_;
  bool isGray_ = false;
  bool isInfo_ = false;
  bool isFinishAction_ = true;
};

// A refill of gold, elixir or dark elixir.
class ui_shop_button_one_t final : public ui_shop_base_button_t {
 public:
  ui_shop_button_one_t(const shop::ListedOffer& offer, Size size, OnTap buy);
};

// A building: the first requirement that it lacks, or else its build time and how many stand.
class ui_shop_button_other_t final : public ui_shop_base_button_t {
 public:
  // In the editor only the VIP level counts.
  ui_shop_button_other_t(const shop::ListedOffer& offer, Size size, OnTap buy, bool isEditor = false);

 private:
  void addRequirement(Ref<Label> requirement);
  void addTimeAndBuiltCount(const shop::BuildingStanding& building);
};

// A shield or another ware, with its cool-down. The editor shows buildings so, with their build time.
class ui_shop_button_six_t final : public ui_shop_base_button_t {
 public:
  ui_shop_button_six_t(const shop::ListedOffer& offer, Size size, OnTap buy);

 private:
  void startTimer(std::int64_t seconds);
  void createCDTimeInfo();
  // A line of the time line, its left edge at the line's x.
  void addTimeLine(std::string_view line, double y);

  std::string time_;
  double timeLinesTop_ = 0;
  Weak<Node> ccSpriteClock_;
  Weak<Label> ccLabelColdTime_;
  std::int64_t needSecCount_ = 0;
  Timer countDown_;
};

}  // namespace stockade
