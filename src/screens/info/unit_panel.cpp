// The panels of a troop and of a spell: what it is at its level, or what the next level brings and costs.
#include <optional>
#include <span>

#include "config/pictures.h"
#include "foundation/platform_facts.h"
#include "screens/info/unit_figures.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/purchases.h"
#include "village/ai/army_upgrade.h"
#include "widgets/bases/building_screen.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/level_title.h"

namespace stockade {
namespace {

constexpr double kHeadline = 565;
constexpr Point kPortraitAt{kPictureX, 350};
constexpr Size kPortrait{230, 260};
// The top left corners of the first bar: a troop's bars stand one on the other; a spell's have half a bar between
// them, but the wild spell's, which start a little higher, stand close.
constexpr Point kTroopBarsAt{0.37 * kBuildingScreenSize.width, 0.86 * kBuildingScreenSize.height};
constexpr Point kSpellBarsAt{0.35 * kBuildingScreenSize.width, 0.78 * kBuildingScreenSize.height};
constexpr double kWildBarsTop = 0.8 * kBuildingScreenSize.height;
constexpr double kSpellBarStep = 1.5 * AttributeBars::kBarHeight;
// The top left corner of a spell's first row of facts; the others follow it down.
constexpr Point kSpellFactsAt{0.5 * kBuildingScreenSize.width, 0.5 * kBuildingScreenSize.height};
// Its top stays under a spell's last row of facts, which ends at 0.26 of the panel's height.
constexpr Size kFoot{kPanelWidth, 120};
constexpr Point kFootAt{kBuildingScreenMiddle, 95};
constexpr double kDescriptionSize = 18;
constexpr double kDescriptionWidth = 0.9 * kBuildingScreenSize.width;
// A troop's figures stand in rows 50 apart; a spell's are shorter and narrower, in one column.
constexpr Size kTroopFactRow{408, 50};
constexpr Size kSpellFactRow{0.4 * kBuildingScreenSize.width, 0.06 * kBuildingScreenSize.height};
constexpr ButtonLook kTroopPrice{.size = {0.2 * kBuildingScreenSize.width, 0.12 * kBuildingScreenSize.height},
                                 .fontSize = 24};
constexpr ButtonLook kSpellPrice{.size = {150, 60}, .fontSize = 30};  // The face's own size.
constexpr Color kSpellDescription{100, 100, 100};
// What each panel brings while it is open. A spell's hosts have brought the interface's sheet, where its backdrop is.
constexpr std::string_view kTroopSheets[] = {"ui/building_command/building_info.plist", "ui/interface/interface.plist",
                                             "ui/friends/friends.plist"};
constexpr std::string_view kSpellSheets[] = {"ui/building_command/building_info.plist", "ui/hero/hero_info.plist"};

// It covers its host's window, and is built once: only its button's state changes later.
class UnitPanel : public layer_base_t {
 public:
  void setIsAbleUpgrade(bool able, std::string_view reason) {
    able_ = able;
    unableTips_->setText(able ? "" : reason);
    refreshButtonShow();
  }

  // The price red when the player is short of it, as at opening, and the button enabled while it may be pressed.
  void refreshButtonShow() {
    upgradeButton_->setEnabled(able_);
    upgradeButton_->setPriceColor(priceColor_);
  }

 protected:
  UnitPanel(const to::UnitInfo& info, std::span<const std::string_view> sheets)
      : unit_(config::getArmyConfig(info.unitType, info.level)),
        sheets_(sheets),
        next_(info.onUpgrade ? &config::getArmyConfig(info.unitType, info.level + 1) : nullptr),
        onUpgrade_(info.onUpgrade),
        closeCallback_(info.onClose) {
    for (const std::string_view sheet : sheets_) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
    setSize(kBuildingScreenSize);
    expose("backButton_", add(createBackBtn([this] { onBack(); }), {44, kHeadline}));
    add(label(levelTitle(unit_.name, shownRow().lv), 30, theme::kCream, 600), {kBuildingScreenMiddle, kHeadline});
  }

  // The level that the title names.
  const ArmyRow& shownRow() const { return next_ ? *next_ : unit_; }
  // Null in the panel that tells what the unit is.
  const ArmyRow* nextRow() const { return next_; }

  // `stars` show beside the bars only where these do not show gains.
  struct Look {
    std::string_view backdrop;
    double backdropScale;
    Color description;
    ButtonLook price;
  };

  // The bars from the top left corner `barsAt` down, and the facts from `factsAt`, or else under the bars.
  void fill(const Look& look, Ref<Node> bars, Point barsAt, Ref<Node> facts, double VipRow::*vipSaving,
            std::optional<Point> factsAt = std::nullopt) {
    add(sprite(look.backdrop), kPortraitAt).setScale(look.backdropScale);
    add(fitted(global::army_info_png(unit_.type_id), kPortrait), kPortraitAt);
    if (factsAt) {
      add(std::move(bars), barsAt, anchor::kTopLeft);
      add(std::move(facts), *factsAt, anchor::kTopLeft);
    } else {
      add(column({std::move(bars), std::move(facts)}, 0), barsAt, anchor::kTopLeft);
    }
    if (next_) return addOffer(look.price, vipSaving);
    // The card is a little wider than the description, which keeps its share of the panel.
    add(card(kFoot), kFootAt)
        .add(paragraph(unit_.description, {kDescriptionWidth, kFoot.height - 20},
                       {.size = kDescriptionSize, .color = look.description}),
             kFoot.center());
  }

  void onCleanup() override {
    for (const std::string_view sheet : sheets_) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
    layer_base_t::onCleanup();
  }

  virtual void onBack() { close(); }
  virtual void onUpgradeButton() {
    onUpgrade_(price_);
    close();
  }

  const ArmyRow& unit_;

 private:
  void addOffer(const ButtonLook& priceLook, double VipRow::*vipSaving) {
    Node& foot = add(nineSlice("interface/level_up_box.png", kFoot, 14), kFootAt);
    foot.add(timeBox(next_->upgrade_time, vipSaving), {16, kFoot.height / 2}, anchor::kLeft);
    unableTips_ = &foot.add(paragraph("", {250, 90}, {.size = 20, .color = theme::kRedInk}), kFoot.at(0.515, 0.5));
    // The price that shows is the one handed over, whatever the seals do meanwhile.
    const Cost price = price_ = ai_army_upgrade_t::researchPrice(*next_);
    upgradeButton_ = &foot.add(costButton(
                                   price, [this] { onUpgradeButton(); }, priceLook),
                               {kFoot.width - 20, kFoot.height / 2}, anchor::kRight);
    expose("upgradeButton_", *upgradeButton_);
    priceColor_ = global::getColor3ByCost(price.type, price.amount);
    refreshButtonShow();
  }

  void close() {
    if (closeCallback_) closeCallback_();
    remove();
  }

  std::span<const std::string_view> sheets_;
  const ArmyRow* next_;
  std::function<void(Cost)> onUpgrade_;
  std::function<void()> closeCallback_;
  CostButton* upgradeButton_ = nullptr;
  Label* unableTips_ = nullptr;
  Cost price_;
  bool able_ = true;
  Color priceColor_ = COLOR_WHITE;
};

class ui_army_info_layer_t final : public UnitPanel {
 public:
  explicit ui_army_info_layer_t(const to::UnitInfo& info) : UnitPanel(info, kTroopSheets) {
    const auto stars = player_t::addLuckyStarAttr(global::g_mainPlayer.star_equip_army);
    fill({"friends/bg_light.png", 2, theme::kInk, kTroopPrice},
         make<AttributeBars>(unitAttributes(unit_, nextRow()), nextRow() ? StarEffects() : stars), kTroopBarsAt,
         factTable(troopFacts(shownRow(), stars), 2, kTroopFactRow), &VipRow::army_reduce_upgrade_rate);
    guide::Achieve(GUIDE_ADDSCENE, "UI_ARMY_INFO", {}, this);
    guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_ARMY_INFO, {}, this);
  }

 private:
  void onBack() override {
    if (!guide::Achieve(GUIDE_CLICKBUTTON, "CLOSE")) return;
    guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_ARMY_INFO);
    UnitPanel::onBack();
  }

  void onUpgradeButton() override {
    guide::AchieveTargetGuide(TARGET_GUIDE_UPGRADE_ARMY, unit_.type_id);
    UnitPanel::onUpgradeButton();
  }
};

// Stars do not raise spells, and the guides do not know this panel. Its facts are always those of the present level.
class ui_magic_info_layer_t final : public UnitPanel {
 public:
  explicit ui_magic_info_layer_t(const to::UnitInfo& info) : UnitPanel(info, kSpellSheets) {
    Nodes rows;
    for (const FactRow& fact : spellFacts(unit_))
      rows.emplace_back(getAttackItem(kSpellFactRow, fact[0].name, fact[0].value));
    fill({"interface/spell_bg.png", 1, kSpellDescription, kSpellPrice}, spellBars(), barsAt(), column(rows, 0), nullptr,
         kSpellFactsAt);
  }

 private:
  bool isWild() const { return unit_.type_id == ARMY_SPELL_WILD; }
  Point barsAt() const { return isWild() ? Point{kSpellBarsAt.x, kWildBarsTop} : kSpellBarsAt; }
  Ref<Node> spellBars() const {
    return make<AttributeBars>(unitAttributes(unit_, nextRow()), StarEffects(),
                               isWild() ? AttributeBars::kBarHeight : kSpellBarStep);
  }
};

const Route<to::UnitInfo> kUnitInfo([](const to::UnitInfo& info) -> Ref<Node> {
  const Ref<UnitPanel> panel =
      isSpellType(info.unitType) ? Ref<UnitPanel>(make<ui_magic_info_layer_t>(info)) : make<ui_army_info_layer_t>(info);
  if (info.onUpgrade) panel->setIsAbleUpgrade(info.unableTips.empty(), info.unableTips);
  return panel;
});

}  // namespace
}  // namespace stockade
