// The screen of the laboratory: every troop and spell with the price of its next level, under the running research.
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "foundation/platform_facts.h"
#include "screens/research/research_view.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "village/land/home_building.h"
#include "village/presentation/payments.h"
#include "widgets/bases/building_screen.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/pieces/unit_grid.h"
#include "widgets/pieces/unit_tile.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// In columns of two.
constexpr std::array tLaboratoryTypes{ARMY_BARBARIAN,   ARMY_ARCHER,    ARMY_GOBLIN,          ARMY_GIANT,
                                      ARMY_WALLBREAKER, ARMY_BALLOON,   ARMY_WIZARD,          ARMY_HEALER,
                                      ARMY_DRAGON,      ARMY_IRONCLAD,  ARMY_SPELL_LIGHTNING, ARMY_SPELL_CURE,
                                      ARMY_SPELL_WILD,  ARMY_SPELL_JUMP};
// The number of types must divide evenly by the rows: 14 give 7 columns, but 15 would still give 7
// and put the last tile in an eighth column, outside the scrolled width.
constexpr int kRows = 2;
constexpr int kColumns = tLaboratoryTypes.size() / kRows;
constexpr Size kCell = UnitTile::kSize;
// Between two tiles, across and down: a share of the screen's width.
constexpr double kGap = 0.012 * kBoard.width;
// From one tile's centre to the next one's, so positions are whole multiples of it.
constexpr Size kPitch{kCell.width + kGap, kCell.height + kGap};
constexpr Rect kList{33, 54, 732, kRows* kCell.height + (kRows - 1) * kGap};
static_assert(5 * kCell.width + 4 * kGap <= kList.width, "five whole columns are in sight before the list is scrolled");
constexpr Point kViewAt{33, 346};
constexpr double kSecondPageFrom = 200;
// A tile that can be researched draws its unit at this share of the picture's own size.
constexpr double kOpenPortraitScale = 0.8;
constexpr double kRefreshSeconds = 0.2;
constexpr double kDotSeconds = 0.5;
// The two pages' dots under the list.
constexpr const char* kPageDotSheet = "ui/page_dot/page_dot.plist";

// A timer compares the running research with the one last shown and rebuilds what differs, so
// starting, finishing or replacing a research needs no direct call from the methods that send the
// request. Tiles are never altered from closed to open; they are built anew from the current
// levels.
class ui_laboratory_t final : public BuildingScreen, private ResearchListener {
 public:
  // The order matters: the dots' sheet is loaded before addList makes the dots, and the tiles
  // exist before the first onRefresh, which marks the researched one as busy.
  ui_laboratory_t(obj_t& laboratory, ai_army_upgrade_t& ai)
      : BuildingScreen(TARGET_OBJECT_LABORATORY), obj_(laboratory), ai_(ai) {
    resmng::loadPlistRes(g_res_prefix + kPageDotSheet);
    window().title().setText(text("ui_laboratory_upgrade_army_title"));
    intro_ = &content().add(laboratoryIntro(), kViewAt);
    addList();
    keep(Listeners<ResearchListener>::add(*this));
    onRefresh();
    // The building is held weakly, and the other methods use it without a check; this tick takes
    // the screen away once the building is gone.
    every(kRefreshSeconds, [this] { obj_ ? onRefresh() : remove(); });
    becomeSubScreen();
    reportInFront();
  }

 private:
  void onCleanup() override {
    BuildingScreen::onCleanup();
    resmng::unloadPlistRes(g_res_prefix + kPageDotSheet);
  }

  void addList() {
    // Seven tiles with six gaps between them, without a gap after the last.
    const Size all{(kColumns - 1) * kPitch.width + kCell.width, kList.height};
    scrollView_ = &content().add(make<ScrollView>(kList.size(), all, Axis::Horizontal), kList.origin());
    // The list stays still during the guide.
    expose("scrollView_", *scrollView_).setDragEnabled(guide::IsGuideOver());
    for (const int type : tLaboratoryTypes) placeTile(type);

    // The dots follow the list on a timer of their own, not on every step of a scroll.
    const auto made = make<CUIPageControl>(2);
    auto& dots = content().add(made, made->placeForRowAt({kBuildingScreenMiddle, 40}));
    expose("pageDots", dots);
    // The offset goes negative as the list moves on, so its sign is turned: at -200 the first dot
    // is still lit, at -201 the second. Pages count from 1.
    every(kDotSeconds, [this, &dots] { dots.setCurrentPage(-scrollView_->offset().x > kSecondPageFrom ? 2 : 1); });
  }

  // Also replaces a tile that is already there. The type must be one of tLaboratoryTypes, as its
  // index gives the place: columns fill from the top while y grows upwards, so index 3 goes to
  // column 1 and row 0 from the bottom, the lower one.
  void placeTile(int type) {
    const int index = static_cast<int>(std::ranges::find(tLaboratoryTypes, type) - tLaboratoryTypes.begin());
    const int column = index / kRows;
    const int rowFromBottom = kRows - 1 - index % kRows;
    const Point at = Point{column * kPitch.width, rowFromBottom * kPitch.height} + kCell.center();
    upgradeIcons_[type].remove();
    upgradeIcons_[type] = expose(fmt::format("tile_{}", type), scrollView_->content().add(getUpgradeButton(type), at));
  }

  // The checks build on each other: the level has to be known before the next one is looked up,
  // and the next row has to exist before its laboratory level is read. The first that fails gives
  // a closed tile with its reason.
  Ref<UnitTile> getUpgradeButton(int type) {
    const auto level = researchedLevel(type);
    if (!level) {
      const auto key =
          isSpellType(type) ? "ui_laboratory_upgrade_need_magci_book" : "ui_laboratory_upgrade_need_barrack_lv";
      return make<UnitTile>(type, level, text(key, config::getArmyConfig(type, 1).barrack_lv));
    }
    const ArmyRow* next = config::army_config().find(config::getArmyConfig(type, *level).next_lv_id);
    if (!next) return make<UnitTile>(type, level, text("ui_laboratory_upgrade_max_level_tips"));
    // A level that needs laboratory 4 is closed at 3 and open from 4 on.
    if (next->lab_lv > obj_->configData->level) {
      return make<UnitTile>(type, level, text("ui_laboratory_upgrade_need_lab_lv_format", next->lab_lv));
    }
    return make<UnitTile>(
        type, *level, ai_army_upgrade_t::researchPrice(*next), [this, type] { intoUpgradeLayer(type); },
        UnitTile::kPriceIconScale, kOpenPortraitScale);
  }

  // The finished type has a new level, so its price, reason or openness may all differ.
  void endUpgradeByType(int type) override { placeTile(type); }

  // Runs five times a second, so it rebuilds tiles and recolours prices just when something has
  // changed.
  void onRefresh() {
    const std::optional<Research>& research = ai_.research();
    const auto running = research ? std::optional(std::pair(research->type, research->level)) : std::nullopt;
    if (running != shownResearch_) {
      // The former tile is rebuilt before the new research is shown. If the same type goes
      // straight on to another level, the reverse order would wipe out its busy mark.
      if (shownResearch_) placeTile(shownResearch_->first);
      shownResearch_ = running;
      showResearch(research);
    }
    // The view exists here: the first research seen differs from the empty shownResearch_, so
    // showResearch has already made it.
    if (research) view_->showTimeLeft(*research);

    const int elixir = g_mainPlayer.GetResource(COST_ELIXIR).stored;
    // Stores the new amount and compares the former one in a single step.
    if (std::exchange(curElixir_, elixir) == elixir) return;
    for (const auto& [type, tile] : upgradeIcons_) tile->recolorPrice();
  }

  // The introduction and the research view share one place, so exactly one of them is visible.
  void showResearch(const std::optional<Research>& research) {
    intro_->setVisible(!research);
    if (view_) view_->setVisible(static_cast<bool>(research));
    if (!research) return;
    if (!view_) {
      view_ = &content().add(make<ResearchView>([this] { requestCost(); }), kViewAt);
      expose("finishButton_", view_->finishButton());
    }
    view_->showResearch(*research);
    // Throws if no tile was placed for the type, so addList must have run.
    upgradeIcons_.at(research->type)->showBusy(text("ui_laboratory_upgrade"));
  }

  // Only an open tile takes taps; should another reach here, the tile's reason is told and nothing opens.
  void intoUpgradeLayer(int type) {
    // The guide may refuse the tap, and then nothing opens.
    if (!guide::Achieve(GUIDE_CLICKBUTTON, formatText("ARMY_UPGRADE_LAYER_%d", type))) return;
    const int level = researchedLevel(type).value_or(1);
    // Looked up again at the tap, since the tile shows what held when it was built.
    const ArmyRow* next = config::army_config().find(config::getArmyConfig(type, level).next_lv_id);
    if (!next) return showColorTips(text("ui_laboratory_upgrade_max_level_tips"));
    if (next->lab_lv > obj_->configData->level) {
      return showColorTips(text("ui_laboratory_upgrade_need_lab_lv_format", next->lab_lv));
    }
    // The callback keeps a pointer to the row in the configuration table, not a copy. While a
    // research runs, the panel still opens but is given a reason against upgrading.
    showUnitPanel({.unitType = type,
                   .level = level,
                   .onUpgrade = [this, next](Cost) { doUpgrade(*next); },
                   .unableTips = ai_.research() ? text("being_upgraded") : ""});
  }

  // Here the guide is merely told, and its answer stops nothing. The price is worked out from the
  // row again, not taken from the panel, and the request is sent only after the payment has
  // succeeded.
  void doUpgrade(const ArmyRow& next) {
    guide::Achieve(GUIDE_CLICKBUTTON, formatText("ARMY_UPGRADE_%d", next.type_id));
    const Cost price = ai_army_upgrade_t::researchPrice(next);
    if (!payments::pay(price.type, price.amount)) return payments::suggestRaid();
    ai_.sendUpgrade(next);
  }

  void requestCost() {
    // The research may have ended since the button was last drawn, so it is checked before it is
    // dereferenced.
    if (!guide::Achieve(GUIDE_CLICKBUTTON, "ARMY_UPGRADE_FINISH") || !ai_.research()) return;
    const Research& research = *ai_.research();
    // The price is fixed at the tap: the text and the purchase use the same number, however long
    // the dialog stays open.
    const int gems = research.finishGem();
    const std::string& name = config::getArmyConfig(research.type, research.level).name;
    // The dialog outlives this screen.
    const auto doCost = obj_->lifetime().guard([&ai = ai_](BuyResult result) {
      // Any other result of the purchase leaves the research running.
      if (result == BUY_RESULT_SUCCESS) ai.sendFinish();
    });
    ui_factory_t::createFinishUpgradeLayer(text("ui_laboratory_upgrade_finish_title"),
                                           text("ui_laboratory_upgrade_finish_content", gems, name), gems, doCost);
    // Comes after the dialog is made, because it passes that dialog to the guide; closing this
    // screen comes last.
    guide::Achieve(GUIDE_ADDSCENE, "UI_SURELAYER", {}, ui_sureLayer_t::g_layer.get());
    close();
  }

  Weak<obj_t> obj_;
  // Not owned, so it must outlive the screen.
  ai_army_upgrade_t& ai_;
  Node* intro_;
  ResearchView* view_ = nullptr;  // Made for the first research that it shows.
  ScrollView* scrollView_ = nullptr;
  std::map<int, Weak<UnitTile>> upgradeIcons_;
  // Empty while the introduction is shown. The level is kept too, so that a further level of the
  // same type counts as a change.
  std::optional<std::pair<int, int>> shownResearch_;  // Its type and level.
  int curElixir_ = 0;
};

const Route<to::Laboratory> kLaboratory([](const to::Laboratory& to) {
  return screenOfBuilding<ui_laboratory_t, ai_army_upgrade_t>(to.buildingId);
});

}  // namespace
}  // namespace stockade
