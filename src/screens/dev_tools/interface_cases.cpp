#include "screens/dev_tools/interface_cases.h"

#include "config/formulas/gem_prices.h"
#include "config/tables/battle.h"
#include "config/tables/buildings.h"
#include "config/tables/shop.h"
#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "screens/action_bar/action_bar.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/hud/loot_bar.h"
#include "screens/battle/result/result_screen.h"
#include "screens/dev_tools/scene_cases.h"
#include "screens/home/home_listeners.h"
#include "session/battle/campaign.h"
#include "session/battle/settlement.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/land/placer.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/buttons.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/layout/panels.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_village.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"
#include "widgets/text/numbers.h"
#include "widgets/text/theme.h"

namespace stockade {
namespace {

constexpr Color kMarker{255, 0, 0, 90};
constexpr int kMarkerZ = 100;

constexpr Color kGalleryBack{255, 255, 255, 160};
// Our art has no plain green button of its own for the gallery: the green face (150 by 60) stands for it. Our label
// face sets the longest font name, "STHeitiTC-Medium", 240 wide at 26: a button wide enough for it, 263 with its side
// margins of 11, would run 79 into its neighbour, whose middle stands 0.18 of the window (184) away, and the fifth out
// of the window. So the face is stretched to 170, not 120, which leaves 14 between neighbours, and a name wider than
// its inside of 148 shrinks to it: the four long names show at 16 ("Medium") and 19 ("Light"), "Heiti SC" at 26.
constexpr ButtonLook kGalleryButton{.size = {170, 60}, .fontSize = 26};
constexpr double kColumnShare = 0.18;
constexpr double kRowShare = 0.1;
constexpr std::string_view kFontSample = "测试字体，乌龟，鸟，鱼虫，啦，金矿，金库，收集器生产英雄工人时间TMD";
constexpr std::string_view kTip = "实验室等级不够aaaaaaaaaaaaaaaaaaaa dfasfdsafds";
constexpr int kSurePrice = 30;

constexpr std::string_view kProgressFace = face::kGreen;
constexpr Point kProgressAt{85, 30};

constexpr Color kShopBack{90, 90, 90, 235};
constexpr Size kTypeButton{260, 120};
constexpr double kTypeRowsY[]{520, 360};
constexpr double kTypeColumnsX[]{212, 512, 812};
constexpr Size kAmountPlate{220, 52};
constexpr double kAmountsY = 80;
constexpr double kPageRowY = 0.2 * kBoard.height;  // On the page's panel, which stands at the window's foot.
constexpr double kFirstButtonX = 10;
constexpr double kPanelHeadroom = 80;  // Of white above the tallest button.
constexpr Size kStrip{250, 44};
constexpr Size kPackPicture{100, 90};

// The rows of the case's own little map: a town hall and a barracks for the panels that show a building.
constexpr int kHallRow = 10001;
constexpr int kBarracksRow = 10801;

Ref<Node> plainButton(Ref<Node> face, std::function<void()> onTap) {
  return makeScaleBtn(std::move(face), std::move(onTap), {}, 0.95);
}

// A map that is not shown, so that the panels which need a building on the current map find one.
land_t& hiddenMap(Node& owner) {
  land_t& map = owner.add(make<land_t>());
  map.setVisible(false);
  for (const int row : {kHallRow, kBarracksRow}) {
    const BuildingRow& building = config::buildings().at(row);
    auto record = std::make_shared<objData>(player_t::createNewBuildingData(map.objects().genBuildingID(), building));
    record->x = row == kHallRow ? 20 : 10;
    record->y = row == kHallRow ? 20 : 10;
    map.objects().addBuilding(obj_factory::createBuildingAtHome(map, record, true));
  }
  return map;
}

int firstOfType(land_t& map, int subType) {
  const auto found = map.objects().getBuildingsByType(subType);
  return found.empty() ? 0 : found.front()->id();
}

}  // namespace

void create_node_color_rect(Node& node) {
  Node* parent = node.parent();
  if (!parent) return;
  const Rect box = node.bounds();
  parent->add(make<ColorRect>(kMarker, Size{box.width, box.height}), {box.x, box.y}, anchor::kBottomLeft, kMarkerZ);
}

test_ui_layer_t::test_ui_layer_t() : Node(kBoard) {
  add(make<ColorRect>(kGalleryBack));
  for (int i = 0; i < std::ssize(kFonts); ++i) createFontsTest(i);
}

Point test_ui_layer_t::getPosition(int count) {
  const int row = count / kPerRow + 1;
  const int column = count % kPerRow + 1;
  return {column * kColumnShare * kBoard.width, row * kRowShare * kBoard.height};
}

void test_ui_layer_t::createTestButton(std::string_view caption, std::function<void()> handler) {
  add(button(caption, std::move(handler), kGalleryButton), getPosition(count_), anchor::kCenter);
  ++count_;
}

// The gallery would hand the dialog the font's name and a size of 26, but the dialog shows neither: it draws its title
// and content in the label factory's one face whatever font is named, and keeps the sizes of its window's title and of
// its content (22) whatever size it is given. So our dialog takes no font and no size, and each name shows in the
// game's font.
void test_ui_layer_t::createFontsTest(int index) {
  const std::string font(kFonts.at(index));
  createTestButton(font, [this, font] {
    auto& dialog = add(make<ui_sureLayer_t>(SureOptions{.title = font, .button = text("ui_okCancelLayer_ok")}));
    dialog.setTitle(font);
    dialog.setContent(kFontSample);
  });
}

void test_ui_layer_t::createOkCancelLayer() {
  createTestButton("Cancel Ok", [this] { add(make<ui_okCancelLayer_t>()); });
}

void test_ui_layer_t::createSureLayer() {
  createTestButton("Sure", [this] { add(make<ui_sureLayer_t>()).setCostAndType(kSurePrice, COST_GEMS); });
}

void test_ui_layer_t::createBuildingInfoLayer() {
  createTestButton("Info", [this] {
    land_t& map = hiddenMap(*this);
    if (Ref<Node> panel = makeScreen(to::BuildingInfo{firstOfType(map, TOWNHALL_TYPE)})) add(panel);
  });
}

void test_ui_layer_t::createHomeIconLayer() {
  createTestButton("Home UI", [this] {
    hiddenMap(*this);
    if (Ref<Node> hud = makeScreen(to::HomeIconLayer{}); hud && !hud->parent()) add(hud, {0, 0}, anchor::kBottomLeft);
  });
}

// The HUD takes no looted amounts: it counts what the battle takes.
void test_ui_layer_t::createBattleIconLayer() {
  createTestButton("Battle UI", [this] { add(make<ui_battleIconLayer_t>(screen_cases::createTestData())); });
}

void test_ui_layer_t::createChoiceSoldierLayer() {
  createTestButton("Choice UI", [this] {
    const auto onChoice = [](int index) { cclog("choice soldier:{}", index); };
    add(make<ui_choiceSoldierLayer_t>(ui_choiceSoldierLayer_t::getTestSoldierData(), std::vector<tHero>{}, onChoice),
        {kBoard.width / 2, 0}, anchor::kBottom);
  });
}

// The result of a won battle against the battle case's village, with every troop of its army dropped.
void test_ui_layer_t::createSettleCountLayer() {
  createTestButton("settle count", [this] {
    const battleData battle = screen_cases::createTestData();
    settleData result{.battleMode = battle.battleMode, .victory = true, .damageRate = 100, .starCount = 3};
    result.cup = battle.stakes ? battle.stakes->winCup : 0;
    for (const auto& [type, entry] : battle.army) result.soldiers[type] = entry.count;
    add(make<ui_settleCountLayer_t>(result));
  });
}

void test_ui_layer_t::createTrainSoldierLayer() {
  createTestButton("train soldier", [this] {
    land_t& map = hiddenMap(*this);
    if (Ref<Node> screen = makeScreen(to::Training{firstOfType(map, BARRACKS_TYPE)})) add(screen);
  });
}

void test_ui_layer_t::createTipsTestLayer() {
  createTestButton("Tips Test", [] { showColorTips(std::string(kTip)); });
}

test_ui_attack_home_layer_t::test_ui_attack_home_layer_t() {
  if (Ref<Node> entry = makeScreen(to::BattleEntry{.progress = std::map<int, pveProgressItem>{}})) add(entry);
  const auto askProgress = [] {
    cclog("battle clicked");
    resmng::sendGsData(gamesvr::packRequestPVEBattleProgress());
    cclog("请求PVE进度。");
  };
  add(make<Menu>(), kProgressAt).add(createMenuItemWithSpriteFrameName(askProgress, kProgressFace), Point{});
}

test_ui_obj_attr_layer_t::test_ui_obj_attr_layer_t() : land_(add(make<land_t>())) {
  land_.setVisible(false);
  const BuildingRow& row = config::buildings().at(kTownHallRow);
  auto record = std::make_shared<objData>(player_t::createNewBuildingData(1, row));
  record->x = record->y = 20;
  obj_t& hall = obj_factory::createBuildingAtHome(land_, record, true);
  land_.objects().addBuilding(hall);
  attrLayer_ = add(make<ui_obj_attr_layer_t>(hall, [](ActionTag tag) { cclog("onClickedBtn tag = {}", tag); }));
  attrLayer_->setY(0);  // Up at once: there is no host to slide it in.
}

ui_obj_attr_layer_t* test_ui_obj_attr_layer_t::attrLayer() const { return attrLayer_.get(); }

ResourcePack isNeedToCreateMenu(const ShopRow& row) {
  const OfferContent& offer = row.buy_something;
  ResourcePack pack;
  std::optional<double> fraction;
  if (offer.gold) {
    fraction = offer.gold;
    pack.resource = COST_GOLD;
  } else if (offer.elixir) {
    fraction = offer.elixir;
    pack.resource = COST_ELIXIR;
  } else {
    fraction = offer.dark_elixir;
    pack.resource = COST_DARKELIXIR;
  }
  pack.resourceWord = text(pack.resource == COST_GOLD     ? "case_gold"
                           : pack.resource == COST_ELIXIR ? "case_elixir"
                                                          : "case_dark_elixir");
  const ResourceStock stock = global::g_mainPlayer.GetResource(pack.resource);
  const double want = fraction.value_or(0) * stock.capacity;
  const double free = stock.capacity - stock.stored;
  const double amount = want != 0 ? (free >= want ? want : 0) : (free >= 0 ? free : 0);
  pack.amount = static_cast<int>(amount);
  pack.gems = pack.amount == 0 ? 0 : global::calGemByResource(pack.amount);
  return pack;
}

test_ui_shop_sub_layer_t::test_ui_shop_sub_layer_t(std::function<void(int)> buyCallback, ShopCategory goodsType)
    : layer_base_t(Touches::MaxAuthority),
      callBack_(std::move(buyCallback)),
      contentNode_(add(make<ColorRect>(COLOR_WHITE, Size{kBoard.width, kPageRowY + kOtherSize.height + kPanelHeadroom}),
                       {0, 0})) {
  add(make<ColorRect>(kShopBack), {0, 0}, anchor::kBottomLeft, -1);
  int made = 0;
  for (const ShopRow* row : config::getGoodsList1(goodsType)) {
    Ref<Node> made_button;
    if (goodsType != GOODS_TYPE_TREASURE) {
      made_button = createBuyButton(*row);
    } else if (row->cost.empty()) {
      const ResourcePack pack = isNeedToCreateMenu(*row);
      if (pack.amount != 0) made_button = createBuyButtonBy1(*row, pack);
    }
    if (!made_button) continue;
    const Point at{kFirstButtonX + (made_button->width() + kMargin) * made++, kPageRowY};
    Node& placed = contentNode_.add(made_button, at, anchor::kBottomLeft);
    cclog("position x:{:g}, y:{:g}", placed.x(), placed.y());
    create_node_color_rect(placed);
    buttons_.push_back(Weak<Node>(&placed));
  }
  add(createCloseBtn([this] { remove(); }), {kBoard.width - 40, kBoard.height - 40}, anchor::kCenter);
}

// Our art has neither the frame of the shop's old buttons nor its bitmap font nor its gem: a card (a nine-slice of 64
// by 64) stands for the frame at the button's 250 by 200, the label font for the bitmap one, and the HUD's gem
// (44 by 44, drawn at 30) for the gem of the price. The goods' pictures of our art are 200 by 180, drawn for the cards
// of the shop: in the middle of this button at that size they would run from 10 to 190 of its 200, under the name, the
// amount and the price strip, so they are drawn at half that, 100 by 90, which leaves all three clear.
Ref<Node> test_ui_shop_sub_layer_t::createBuyButtonBy1(const ShopRow& goods, const ResourcePack& pack) {
  Ref<Node> face = card(kPackSize);
  face->add(fitted(goods.icon, kPackPicture), kPackSize.center(), anchor::kCenter);
  face->add(label(goods.name, 22, theme::kBlueInk, kPackSize.width - 20), {kPackSize.width / 2, kPackSize.height - 22},
            anchor::kCenter);
  face->add(label(formatText("%d %s", pack.amount, pack.resourceWord), 20, theme::kInk, kPackSize.width - 20),
            {kPackSize.width / 2, kPackSize.height - 50}, anchor::kCenter);
  Node& strip = face->add(make<ColorRect>(Color{60, 60, 60, 120}, kStrip), {0, 0});
  const Color price = pack.gems >= global::g_mainPlayer.gem_ ? theme::kRedInk : theme::kInk;
  strip.add(row({icon("home_icon_2/jewel.png", 30), createIBMLable(pack.gems, 22, price)}, 6),
            {kStrip.width / 2, kStrip.height / 2}, anchor::kCenter);
  const int id = goods.id;
  Ref<Node> item = plainButton(face, [this, id] {
    if (callBack_) callBack_(id);
  });
  item->setTag(id);
  return item;
}

Ref<Node> test_ui_shop_sub_layer_t::createBuyButton(const ShopRow& row) {
  // The name stands beside the stretched face, not on it, so that it keeps its own size.
  const auto face = make<Node>(kOtherSize);
  face->add(stretched(face::kGreen, kOtherSize), kOtherSize.center());
  if (row.building_id > 0) {
    face->add(label(row.name, 20, theme::kRed, kOtherSize.width - 20), kOtherSize.center(), anchor::kCenter);
  }
  const int id = row.id;
  Ref<Node> item = plainButton(face, [this, id] {
    if (callBack_) callBack_(id);
  });
  item->setTag(id);
  return item;
}

void test_ui_shop_sub_layer_t::onCleanup() {
  callBack_ = {};
  layer_base_t::onCleanup();
}

test_ui_shop_layer_t::test_ui_shop_layer_t(std::function<void()> closeCallBack)
    : layer_base_t(Touches::MaxAuthority), closeCallBack_(std::move(closeCallBack)) {
  add(make<ColorRect>(kShopBack));
  const std::array<std::pair<ShopCategory, std::string_view>, 6> types{{
      {GOODS_TYPE_TREASURE, "shopLayer_t_title_treasure"},
      {GOODS_TYPE_RESOURCE, "shopLayer_t_title_resources"},
      {GOODS_TYPE_DECORATIONS, "shopLayer_t_title_decorations"},
      {GOODS_TYPE_ARMY, "shopLayer_t_title_army"},
      {GOODS_TYPE_DEFENSE, "shopLayer_t_title_defenses"},
      {GOODS_TYPE_SHIELD, "shopLayer_t_title_shield"},
  }};
  for (int i = 0; const auto& [type, key] : types) {
    createTypeBtn(type, {kTypeColumnsX[i % 3], kTypeRowsY[i / 3]}, key);
    ++i;
  }
  player_t& player = global::g_mainPlayer;
  createResourceLabel({212, kAmountsY}, player.GetResource(COST_ELIXIR).stored);
  createResourceLabel({512, kAmountsY}, player.GetResource(COST_GOLD).stored);
  createResourceLabel({812, kAmountsY}, player.gem_);
  // In the label font, for the bitmap font that our art lacks.
  add(label(text("shopLayer_t_title_shop"), 34, theme::kGold, 400), {kBoard.width / 2, kBoard.height - 50},
      anchor::kCenter);
  add(createCloseBtn([this] { onClose(); }), {kBoard.width - 40, kBoard.height - 40}, anchor::kCenter);
}

// Our art has no frame of the shop's old buttons and no bitmap font: the blue button face (150 by 60) stands for the
// frame, at twice its height and 260 wide, so that three in a row stand 40 apart, with the name in the label font.
void test_ui_shop_layer_t::createTypeBtn(ShopCategory type, Point at, std::string_view titleKey) {
  add(button(text(titleKey), [this, type] { onTouchBtn(type); }, {.size = kTypeButton, .face = face::kBlue}), at,
      anchor::kCenter);
}

// For that frame stretched wide and flat, the dark plate (a nine-slice of 40 by 40) at 220 by 52, with the number alone
// on it.
void test_ui_shop_layer_t::createResourceLabel(Point at, int amount) {
  Ref<Node> plate = darkPlate(kAmountPlate);
  plate->add(createIBMLable(amount, 24), plate->size().center(), anchor::kCenter);
  add(plate, at, anchor::kCenter);
}

void test_ui_shop_layer_t::onTouchBtn(ShopCategory goodsType) {
  cclog("onTouchBtn _goodsType = {}", static_cast<int>(goodsType));
  add(make<test_ui_shop_sub_layer_t>([this](int goodsId) { onBuy(goodsId); }, goodsType));
}

// Without a scene that places buildings, or for goods that are no building, a buy only closes the shop.
void test_ui_shop_layer_t::onBuy(int goodsId) {
  cclog("onBuy _goodsID = {}", goodsId);
  const ShopRow* row = config::shop().find(goodsId);
  if (Placer* map = placer(); map && row && row->building_id > 0) map->createNewBuilding(goodsId);
  remove();
}

void test_ui_shop_layer_t::onClose() {
  if (closeCallBack_) closeCallBack_();
  remove();
}

}  // namespace stockade
