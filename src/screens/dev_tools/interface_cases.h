// The interface cases: single screens of the game shown alone, a gallery of buttons that open dialogs in each font,
// and a plain shop whose pages are one row of buy buttons.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/constants/economy.h"
#include "widgets/bases/layer_base.h"
#include "widgets/bases/modal.h"

namespace stockade {

class land_t;
class ui_obj_attr_layer_t;
struct ShopRow;

// Outlines the node's box on its parent with a translucent red rectangle.
void create_node_color_rect(Node& node);

// The gallery: five buttons come in a row, and rows climb from the bottom of the window.
class test_ui_layer_t final : public Node {
 public:
  static constexpr std::array<std::string_view, 5> kFonts{"STHeitiSC-Medium", "STHeitiSC-Light", "STHeitiTC-Medium",
                                                          "STHeitiTC-Light", "Heiti SC"};
  static constexpr int kPerRow = 5;

  test_ui_layer_t();

  int count() const { return count_; }
  static Point getPosition(int count);
  void createTestButton(std::string_view caption, std::function<void()> handler);
  void createFontsTest(int index);

  // These place one entry each; nothing places them by itself.
  void createOkCancelLayer();
  void createSureLayer();
  void createBuildingInfoLayer();
  void createHomeIconLayer();
  void createBattleIconLayer();
  void createChoiceSoldierLayer();
  void createSettleCountLayer();
  void createTrainSoldierLayer();
  void createTipsTestLayer();

 private:
  int count_ = 0;
};

// The battle entry screen over the whole campaign, as if no stage had been fought, with a button that asks the server
// for the progress. It neither closes by itself nor on a touch outside.
class test_ui_attack_home_layer_t final : public ui_layer_base_t {
 public:
  test_ui_attack_home_layer_t();
};

// The action bar of a level 2 town hall, on a map of its own that is not shown.
class test_ui_obj_attr_layer_t final : public layer_base_t {
 public:
  static constexpr int kTownHallRow = 10002;

  test_ui_obj_attr_layer_t();
  ui_obj_attr_layer_t* attrLayer() const;

 private:
  land_t& land_;
  Weak<ui_obj_attr_layer_t> attrLayer_;
};

// What a refill offers: none when it does not fit into the free room, or fills a full storage.
struct ResourcePack {
  int amount = 0;
  int gems = 0;
  CostType resource = COST_GOLD;
  std::string resourceWord;
};
ResourcePack isNeedToCreateMenu(const ShopRow& row);

class test_ui_shop_sub_layer_t final : public layer_base_t {
 public:
  static constexpr Size kPackSize{250, 200};
  static constexpr Size kOtherSize{200, 300};
  static constexpr double kMargin = 20;

  test_ui_shop_sub_layer_t(std::function<void(int goodsId)> buyCallback, ShopCategory goodsType);

  // The buy buttons, in their row.
  const std::vector<Weak<Node>>& buttons() const { return buttons_; }

 private:
  Ref<Node> createBuyButtonBy1(const ShopRow& row, const ResourcePack& pack);
  Ref<Node> createBuyButton(const ShopRow& row);
  void onCleanup() override;

  std::function<void(int)> callBack_;
  Node& contentNode_;
  std::vector<Weak<Node>> buttons_;
};

class test_ui_shop_layer_t final : public layer_base_t {
 public:
  explicit test_ui_shop_layer_t(std::function<void()> closeCallBack = {});

  void onTouchBtn(ShopCategory goodsType);
  void onBuy(int goodsId);
  void onClose();

 private:
  void createTypeBtn(ShopCategory type, Point at, std::string_view titleKey);
  void createResourceLabel(Point at, int amount);

  std::function<void()> closeCallBack_;
};

}  // namespace stockade
