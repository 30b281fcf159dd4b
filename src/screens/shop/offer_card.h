// The cards on the shop's pages: a name, a picture and a price, and what each kind of offer adds between them.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/shop/offer_list.h"
#include "widgets/controls/buttons.h"

namespace stockade {

// Anchored at its centre. A grey card still takes taps, so that the shop can say why it is not for sale. With a
// description it has an info button, which turns it over.
class ui_shop_base_button_t : public Node {
 public:
  bool isGray() const { return isGray_; }
  bool isInfo() const { return isInfo_; }

 protected:
  ui_shop_base_button_t(const ShopRow& offer, Size size, OnTap buy);

  // `priceIsChecked` shows a price that the player cannot pay in red.
  void addPrice(Cost price, bool priceIsChecked);
  // In place of what stood between the picture and the price before.
  void setDetails(Ref<Node> details);
  Size detailsSize() const;
  // A size of type that suits the card, from its size on the largest one.
  double typeSize(double largest) const;
  Ref<Sprite> greyable(Ref<Sprite> sprite);
  // Call it when all is added.
  void setGray(bool sprites, bool background);

 private:
  Ref<NineSlice> ground(bool grey) const;
  Ref<Node> nameLine() const;
  double barHeight() const;
  void turn(bool toInfo);
  Button& addInfoFace();

  const ShopRow& offer_;
  Node* face_;
  NineSlice* ground_;
  Button* firstItem_;
  Button* secondItem_ = nullptr;
  Weak<Node> details_;
  std::vector<Weak<Sprite>> spriteTable_;
  bool isGray_ = false;
  bool isInfo_ = false;
  bool isFinishAction_ = true;
};

// A refill of gold or elixir.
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
  Ref<Node> requirement(std::string_view lacking);
  Ref<Node> timeAndBuiltCount(const shop::BuildingStanding& building);
};

// A shield or another ware, with its cool-down. The editor shows buildings so, with their build time.
class ui_shop_button_six_t final : public ui_shop_base_button_t {
 public:
  ui_shop_button_six_t(const shop::ListedOffer& offer, Size size, OnTap buy);

 private:
  void startTimer(std::int64_t seconds);
  void createCDTimeInfo();

  std::string time_;
  std::int64_t needSecCount_ = 0;
  Timer countDown_;
};

}  // namespace stockade
