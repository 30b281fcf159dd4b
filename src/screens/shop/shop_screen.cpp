/*
 * Shows the shop as one window whose middle switches between a grid of six category buttons and
 * the page of one category. The route builds the screen, which opens on the grid, and turns it to
 * a page at once when a category is asked for. A category button leads to onTouchBtnCbf() and a
 * page's back button to addSixTypeBtn(); both hand a new node to showContent(), which takes the
 * old one away. The purse counters poll the player's resources on their own timers.
 */
#include "screens/shop/shop_screen.h"

#include <algorithm>
#include <array>

#include "foundation/diagnostics/script_error.h"
#include "screens/shop/buying.h"
#include "screens/shop/shop_page.h"
#include "session/listeners/tutorial.h"
#include "session/shop/new_buildings.h"
#include "widgets/animation/animations.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

struct CategoryLook {
  ShopCategory category;
  std::string_view titleKey;
  const char* emblem;
  // Left, right and in front: small copies of offers' pictures, which art/shop/showcase.cpp draws at these sizes.
  std::array<const char*, 3> showcase;
};

// The grid shows the buttons in this order, three to a row. A page is looked up by its category,
// not by its place here.
constexpr CategoryLook kCategories[] = {
    {GOODS_TYPE_TREASURE,
     "shopLayer_t_title_treasure",
     "shop/wealth_sort.png",
     {"showcase/elixir_medium.png", "showcase/gold_medium.png", "showcase/gold_large.png"}},
    {GOODS_TYPE_RESOURCE,
     "shopLayer_t_title_resources",
     "shop/resource_sort.png",
     {"showcase/elixir_collector_1.png", "showcase/builder_hut.png", "showcase/gold_mine_1.png"}},
    {GOODS_TYPE_DECORATIONS,
     "shopLayer_t_title_decorations",
     "shop/decorate_sort.png",
     {"showcase/sunflowers.png", "showcase/village_flag.png", "showcase/windmill.png"}},
    {GOODS_TYPE_ARMY,
     "shopLayer_t_title_army",
     "shop/army_sort.png",
     {"showcase/spell_factory_1.png", "showcase/laboratory_1.png", "showcase/barracks_1.png"}},
    {GOODS_TYPE_DEFENSE,
     "shopLayer_t_title_defenses",
     "shop/defense_sort.png",
     {"showcase/watchtower_1.png", "showcase/magic_tower_1.png", "showcase/cannon_1.png"}},
    {GOODS_TYPE_SHIELD,
     "shopLayer_t_title_shield",
     "shop/shield_sort.png",
     {"showcase/crate.png", "showcase/vip_hamper.png", "showcase/shield_3.png"}},
};

constexpr Size kCategorySize{311, 249};
// 18 wider and 14 higher than a button, which is the gap between neighbours.
constexpr Size kCategoryCell{329, 263};
constexpr Point kCategoriesAt{512, 378};
constexpr Point kTitleAt{512, 718};
constexpr Point kCloseAt{966, 716};
constexpr Point kPurseAt{512, 48};

Ref<Button> categoryButton(const CategoryLook& look, OnTap onTap) {
  const Ref<Node> face = nineSlice("shop/box_1.png", kCategorySize, 24);
  const double middle = kCategorySize.width / 2;
  face->add(icon("shop/bg_light.png", 220), {middle, 140});
  face->add(icon(look.showcase[0], 122), {middle - 82, 166});
  face->add(icon(look.showcase[1], 122), {middle + 82, 166});
  // Added last, so that it lies over the side pictures: their inner edges stand 21 from the middle
  // (82 - 61), and this one reaches out to 84.
  face->add(icon(look.showcase[2], 168), {middle, 138});
  const Size bar{kCategorySize.width - 28, 50};
  face->add(nineSlice("shop/name_bar.png", bar, 14), {middle, 39})
      .add(row({icon(look.emblem, 40), label(text(look.titleKey), 28, COLOR_WHITE, bar.width - 70)}), bar.center());
  // The count is read as the button is built, so coming back from a page, which builds the grid
  // anew, brings it up to date.
  face->add(make<CountBadge>(shop::newBuildingsOf(look.category)), {16, kCategorySize.height - 14}).setScale(1.25);
  const Ref<Button> button = make<Button>(face, std::move(onTap));
  button->setPressScale(0.96);
  return button;
}

// Follows what the player has of one currency, and rolls to each new amount.
class PurseCounter final : public Node {
 public:
  explicit PurseCounter(CostType currency) : Node(kSize, anchor::kCenter), currency_(currency), shown_(held()) {
    add(nineSlice("shop/res_ground.png", kSize, 14), kSize.center());
    add(icon(config::imagesForCost(currency), 52), {12, kSize.height / 2});
    amount_ = &add(addBigNumLabel(shown_, 28, COLOR_WHITE, {COLOR_WHITE, theme::kOutline}),
                   {kSize.width / 2 + 14, kSize.height / 2});
    every(kLookSeconds, [this] { follow(); });
  }

 private:
  static constexpr Size kSize{220, 46};
  static constexpr double kLookSeconds = 0.3;
  static constexpr int kRollSteps = 20;

  int held() const { return tools::getResourceCountByCostType(currency_).stored; }

  // The roll starts from the last amount followed, not from what the label reads in the middle of
  // an earlier roll. It writes whole numbers, so the label is first set to the old amount in full
  // digits and takes its rounded form again at the end.
  void follow() {
    const int from = std::exchange(shown_, held());
    if (from == shown_) return;
    amount_->setAmount({std::to_string(from), ""});
    ani_factory_t::autoStepsChangeLabelToEnd(amount_->number(), from, shown_, kRollSteps, "%'d",
                                             [this] { amount_->setAmount(roundedAmount(shown_)); });
  }

  // Must stay declared before shown_, whose initialiser calls held() and so reads the currency.
  CostType currency_;
  int shown_;
  AmountLabel* amount_;
};

const Route<to::Shop> kShop([](const to::Shop& to) {
  const Ref<ui_shop_layer_t> screen = make<ui_shop_layer_t>(to.onClose, to.editor);
  if (to.category) screen->onTouchBtnCbf(*to.category, to.subType, to.filter);
  return screen;
});

}  // namespace

ui_shop_layer_t::ui_shop_layer_t(std::function<void()> onClose, bool editor)
    : ui_layer_base_t({.onClose = std::move(onClose)}), editor_(editor) {
  resmng::holdPlistRes(*this, {"ui/shop/shop.plist"});
  add(sprite("ui/shop/stall.png"), kBoard.center());
  setOpaque(true);  // The stall hides the village.
  add(label(text("shopLayer_t_title_shop"), 36, theme::kGold, 290), kTitleAt);
  expose("closeButton", add(createCloseBtn([this] { onCloseButton(); }), kCloseAt));
  if (!editor) {
    add(row({make<PurseCounter>(COST_GEMS), make<PurseCounter>(COST_GOLD), make<PurseCounter>(COST_ELIXIR)}, 70),
        kPurseAt);
  }
  addSixTypeBtn();
  becomeSubScreen();
  g_layer = this;
  // From here on makeWay() can take the shop off the screen; it calls remove() directly, where the
  // close button goes through close().
  keep(Listeners<OpenShop>::add(*this));
  guide::Achieve(GUIDE_ADDSCENE, "SHOP_SUP", {}, this);
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_SHOP_LAYER, {}, this);
}

// content_ is a weak reference, empty on the first call; the screen's tree holds the node. A tap
// inside the old content can lead here, so its handler must not touch that content afterwards.
void ui_shop_layer_t::showContent(Ref<Node> content) {
  content_.remove();
  content_ = add(std::move(content));
}

void ui_shop_layer_t::addSixTypeBtn() {
  Nodes buttons;
  for (const CategoryLook& look : kCategories) {
    const std::string name = formatText("SHOP_%d", int{look.category});
    buttons.push_back(categoryButton(look, [this, name, category = look.category] {
      if (guide::Achieve(GUIDE_CLICKBUTTON, name)) onTouchBtnCbf(category);
    }));
    expose(name, *buttons.back());
  }
  const Ref<Node> categories = grid(buttons, 3, kCategoryCell);
  categories->setPosition(kCategoriesAt);
  showContent(categories);
}

// The category is checked before the old content goes. For the editor the page ignores both the
// sub type and the filter and lists all buildings of the category.
void ui_shop_layer_t::onTouchBtnCbf(ShopCategory category, int subType, std::function<bool(int)> filter) {
  const auto look = std::ranges::find(kCategories, category, &CategoryLook::category);
  require(look != std::end(kCategories), "the shop has no category {}", int{category});
  // The buy handler holds this guarded call and a copy of editor_ instead of a bare pointer to the
  // screen.
  const std::function<void()> closeShop = guard([this] { close(); });
  showContent(make<ui_shop_sub_layer_t>(ui_shop_sub_layer_t::Options{
      .category = category,
      .subType = subType,
      .filter = std::move(filter),
      .editor = editor_,
      .buy = [editor = editor_, closeShop](int offerId) { shop::buy(offerId, editor, closeShop); },
      .back = [this] { addSixTypeBtn(); }}));
}

void ui_shop_layer_t::onCloseButton() {
  if (guide::Achieve(GUIDE_CLICKBUTTON, "CLOSE")) close();
}

}  // namespace stockade
