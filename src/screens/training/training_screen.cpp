// The screen of a barracks: troops are queued and taken back by tapping or holding, and finished for gems.
#include <fmt/format.h>

#include "config/formulas/gem_prices.h"
#include "screens/training/production_screen.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "village/ai/soldier_producer.h"
#include "village/land/home_building.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr ProductionWords kTroopWords{.title = "ui_trainTroopsLayer_t_trainTitle",
                                      .locked = "ui_soldier_level_tips",
                                      .totalTime = "ui_trainTroopsLayer_t_ccLabelTotalTime",
                                      .finish = "ui_trainTroopsLayer_t_ccLabelFinishTraining",
                                      .finished = "immediaFinishAllSoldier",
                                      .hint = "trainTroopsWarning",
                                      .full = "armyCampIsFull"};

constexpr int kTroopTypes = ARMY_IRONCLAD - ARMY_BARBARIAN + 1;
constexpr int kFinishPriceFactor = 2;
constexpr double kTileRepeatSeconds = 0.05;
constexpr double kSlotRepeatSeconds = 0.1;
constexpr double kSlotGap = 0.005 * kBoard.width;
constexpr double kLowTitle = 0.08;  // Of the frame's height, where the tabs take the top.

bool trainsAtOnce() { return g_mainPlayer.VipLevel >= s_nFastTrainSoldierLv; }

class ui_trainSoldierLayer_t final : public ProductionScreen {
 public:
  ui_trainSoldierLayer_t(obj_t& barracks, ai_soldier_producer_t& ai)
      : ProductionScreen(barracks, ai, kTroopWords, TARGET_OBJECT_TRAIN_ARMY), ai_(ai) {
    if (g_mainPlayer.maxPopulation_ == 0) g_mainPlayer.refreshNewCapacity();
    // A clan member's tabs take the title's place, and the rest moves up to make room for it at the foot.
    const bool inClan = g_mainPlayer.clanId_ != 0;
    const double priceRatio = ai_soldier_producer_t::getSealCostEffectRatio();
    addQueue({.slots = kTroopTypes,
              .hold = growingHold(kSlotRepeatSeconds),
              .finishesFree = trainsAtOnce(),
              .slotGap = kSlotGap});
    addTiles(ARMY_BARBARIAN, ARMY_WALLBREAKER, inClan ? 324 : 316, growingHold(kTileRepeatSeconds), priceRatio);
    addTiles(ARMY_BALLOON, ARMY_IRONCLAD, inClan ? 183 : 168, growingHold(kTileRepeatSeconds), priceRatio);
    addWarningBar(inClan ? 87 : 62);
    addHousingLabel();
    if (inClan) setupTopTab();
    start();

    guide::Achieve(GUIDE_ADDSCENE, "TRAIN_SOLDIER", {}, this);
    becomeSubScreen();
    reportInFront();
  }

 private:
  // The longer a press is held, the more units each repeat moves: 1, 3, 5, 7 and then 9.
  RepeatPress growingHold(double interval) {
    return {
        .interval = interval, .steps = {10, 12, 14, 16}, .onStep = [this](int repeat) { updateChangeRatio(repeat); }};
  }

  // Each repeat number that a held press reaches adds 2 to the step; 0, the end of the press, sets it back to 1.
  void updateChangeRatio(int repeat) { addTrainRatio_ = repeat == 0 ? 1 : addTrainRatio_ + 2; }

  // At the bar's left end, with the warning at its right end, in both editions (see docs/panels.md).
  void addHousingLabel() {
    constexpr double kWidth = 260;
    constexpr double kSize = 24;
    housing_ = &warningBar().add(inkLabel("", kSize, theme::kGreenInk, kWidth), {16, warningBar().height() / 2},
                                 anchor::kLeft);
    housing_->setVisible(false);
    warningText().setMaxWidth(warningBar().width() - kWidth - 46);
    warningText().setAnchor(anchor::kRight).setX(warningBar().width() - 16);
  }

  void setupTopTab() {
    const std::vector titles{text(kTroopWords.title), text("ui_hero_callHero_Title")};
    const auto choose = [this](int tab) { showHeroExchange(tab == 1); };
    content().add(make<TabBar>(titles, choose, Size{200, 50}, TabBar::kGap, TabBar::kLargeCaptionSize),
                  window().tabsAt());
    moveTitleTo(page().add(inkLabel("", 22), {kBuildingScreenMiddle, kLowTitle * height()}));
  }

  void showHeroExchange(bool shown) {
    if (shown && !exchangeHero_) {
      if (const Ref<Node> made = makeScreen(to::HeroExchange{size(), guard([this] { closeWindow(); })})) {
        exchangeHero_ = add(made);
      }
    }
    if (exchangeHero_) exchangeHero_->setVisible(shown);
    page().setVisible(!shown);
    setArrowState(!shown);
  }

  // The hero exchange closes its owner once a hero has been called.
  void closeWindow() { close(); }

  void addUnit(int type, int level) override { trainSoldiers(type, level); }
  void takeBack(const UnitEntry& entry, int level) override { cancelTrainSoldiers(entry, level); }

  void trainSoldiers(int type, int level) {
    const GatherAnswer answer = guide::GatherAchieve(GUIDE_BUY_SOLDIER, type, addTrainRatio_);
    if (!answer) return;
    if (answer.stillNeeded) addTrainRatio_ = *answer.stillNeeded;
    const int added = ai_.addOneToTrain(type, level, addTrainRatio_);
    guide::GatherTargetGuide(TARGET_GUIDE_TRAIN_ARMY, type, added);
  }

  void cancelTrainSoldiers(const UnitEntry& entry, int level) {
    ai_.cancelOneFromTrain(entry.unit_type, level, addTrainRatio_);
  }

  bool allowsTakeBack() override { return guide::Achieve(GUIDE_CLICKBUTTON, "DECREASE_TRAIN"); }
  bool allowsFinish() override { return guide::Achieve(GUIDE_FINISH_SOLDIER, "FINISH"); }
  bool allowsInfo(int type) override { return guide::Achieve(GUIDE_CLICKBUTTON, fmt::format("ARMY_INFO_{}", type)); }

  int queuedCount(const UnitEntry& entry) const override { return entry.unit_count + entry.unit_storedcount; }
  int finishPrice() const override {
    return trainsAtOnce() ? 0 : global::calGemByTime(ai_.totalTime()) * kFinishPriceFactor;
  }
  bool hasRoomFor(const ArmyRow& row) const override { return row.housing_space <= ai_.capacity() - ai_.useSpace(); }

  // The tick does nothing more while the head's progress stands.
  bool stopsWhileStill() const override { return true; }
  void onRefresh() override {
    checkSpaceIsChange();
    ProductionScreen::onRefresh();
  }
  bool asksForRedraw() override { return std::exchange(ai_.m_bNeedRefresh, false); }
  void afterFinish() override { redraw(); }

  void refreshIsShow() override {
    ProductionScreen::refreshIsShow();
    const bool producing = ai_.state_ == STATE_PRODUCING;
    strip().setProgressShown(producing || ai_.state_ == STATE_FULL);
    strip().finishButton().setEnabled(g_mainPlayer.hasFreePlace(spaceOfWaitingUnits()));
    housing_->setVisible(producing);
    checkSpaceIsChange();
  }

  int spaceOfWaitingUnits() const {
    int space = 0;
    for (const UnitEntry& entry : ai_.queue()) {
      space += entry.unit_count * config::getArmyConfig(entry.unit_type, 1).housing_space;
    }
    return space;
  }

  void checkSpaceIsChange() {
    const std::pair housing{g_mainPlayer.trainPopulation_ + g_mainPlayer.usedPopulation_, g_mainPlayer.maxPopulation_};
    if (std::exchange(shownHousing_, housing) == housing) return;
    housing_->setText(text("ui_trainTroopsLayer_t_place_format", housing.first, housing.second));
    showFull(housing.first > housing.second);
  }

  ai_soldier_producer_t& ai_;
  int addTrainRatio_ = 1;
  Label* housing_ = nullptr;
  std::pair<int, int> shownHousing_{-1, -1};  // What the army will take, and what the camps have.
  Weak<Node> exchangeHero_;
};

const Route<to::Training> kTraining([](const to::Training& to) {
  return screenOfBuilding<ui_trainSoldierLayer_t, ai_soldier_producer_t>(to.buildingId);
});

}  // namespace
}  // namespace stockade
