/*
 * Shows a building's production queue and lets the player add units, take them back or finish
 * everything for gems. A derived screen adds its pieces from its constructor and then calls start,
 * after which a timer ticks; the strip must exist by then, because a refresh writes to it
 * unchecked. Each refresh compares the queue with the head and state that redraw last recorded,
 * and redraws when they differ or the derived screen asks for it. How entries are counted, priced,
 * added and taken back is left to the derived class.
 */
#include "screens/training/production_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "foundation/time/clock.h"
#include "session/player/player.h"
#include "village/view_model/army_buildings.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr double kRefreshSeconds = 0.1;
constexpr double kDoublePressSeconds = 0.4;
constexpr Point kStripAt{33, 398};
constexpr double kTilePitch = 149;
// Of the frame's width and height.
constexpr Size kWarningBar{0.89 * kBuildingScreenSize.width, 0.085 * kBuildingScreenSize.height};
constexpr double kArrowMargin = 50;

// The buildings the arrows can turn to. A barracks drops out only while under construction, any
// other building whenever its state is not normal. The filter works on a copy, so the shared list
// stays whole.
std::vector<ArmyBuilding> workingBuildings() {
  std::vector<ArmyBuilding> buildings = army_buildings::armyBuildingId;
  std::erase_if(buildings, [](const ArmyBuilding& building) {
    return building.buildingType == BARRACKS_TYPE ? building.status_ == STATE_CONSTRUCTION
                                                  : building.status_ != STATE_NORMAL;
  });
  return buildings;
}

// A type without a researched level falls back to the row of level 1, so tiles and info panels
// have a row to show. onTile does not use this fallback and adds nothing for such a type.
const ArmyRow& researchedRow(int type) { return config::getArmyConfig(type, researchedLevel(type).value_or(1)); }

}  // namespace

ProductionScreen::ProductionScreen(obj_t& building, ProductionQueue& queue, const ProductionWords& words,
                                   std::optional<TargetObject> guideObject)
    : BuildingScreen(guideObject),
      obj_(building),
      queue_(queue),
      words_(words),
      page_(&content().add<Node>(size())),
      arrows_(&content().add<Node>(size())),
      title_(&window().title()) {
  // Records globally which army building is open.
  army_buildings::selectId = building.id();
  addArrow(-1);
  addArrow(1);
  setArrowState(true);
}

// The callbacks and captions set here replace whatever the caller put in those fields; the other
// options pass through unchanged.
void ProductionScreen::addQueue(QueueStripOptions options) {
  options.onTakeBack = [this](int position) { onSlot(position); };
  options.onFinish = [this] { immediaFinish(); };
  options.totalTimeCaption = text(words_.totalTime);
  options.finishCaption = text(words_.finish);
  strip_ = &page_->add(make<QueueStrip>(options), kStripAt);
  expose("finishButton_", strip_->finishButton());
}

void ProductionScreen::addTiles(int firstType, int lastType, double y, const RepeatPress& hold, double priceRatio,
                                double priceIconScale) {
  for (int type = firstType; type <= lastType; ++type) {
    const int unlockingLevel = config::getArmyConfig(type, 1).barrack_lv;
    Ref<UnitTile> tile;
    // A locked tile has no price and no tap, and stays out of tiles_, so the loops that recolour,
    // count and enable tiles pass it by.
    if (unlockingLevel > obj_->configData->level) {
      tile = make<UnitTile>(type, std::nullopt, text(words_.locked, unlockingLevel));
    } else {
      const ArmyRow& row = researchedRow(type);
      Cost price = config::getCostTypeAndVal(row.training_cost);
      // Rounded up after the ratio: a price of 25 at 0.5 gives 12.5 and shows 13.
      price.amount = static_cast<int>(std::ceil(price.amount * priceRatio));
      tile = make<UnitTile>(
          type, row.lv, price, [this, type] { onTile(type); }, priceIconScale);
      tile->setRepeat(hold);
      tiles_[type] = tile.get();
    }
    // Dividing by 2.0 keeps the half for an even number of tiles: types 1 to 4 have their middle
    // at 2.5 and stand at -223.5, -74.5, 74.5 and 223.5 from the centre.
    const double fromMiddle = type - (firstType + lastType) / 2.0;
    expose(fmt::format("tile_{}", type), page_->add(tile, {kBuildingScreenMiddle + fromMiddle * kTilePitch, y}));
    expose(fmt::format("info_{}", type), tile->addInfoButton([this, type] { showInfo(type); }));
  }
}

void ProductionScreen::addWarningBar(double y) {
  warningBar_ = &page_->add(nineSlice("interface/level_up_box.png", kWarningBar, 14), {kBuildingScreenMiddle, y});
  warningText_ =
      &warningBar_->add(inkLabel(text(words_.hint), 19, theme::kInk, kWarningBar.width - 30), kWarningBar.center());
}

void ProductionScreen::addArrow(int direction) {
  const Ref<Sprite> picture = sprite("Switching.png");
  picture->setFlipX(direction > 0);
  // The middle cancels out for the left arrow, which lands at -50, outside the frame; the right
  // one mirrors it. One picture serves both, flipped for the right.
  const Point at{kBuildingScreenMiddle + direction * (kBuildingScreenMiddle + kArrowMargin), height() / 2};
  Button& arrow = arrows_->add(make<Button>(Ref<Node>(picture), [this, direction] { turnTo(direction); }), at);
  expose(direction < 0 ? "leftArrow" : "rightArrow", arrow.setHitScale(2, 2));
}

// The title and which tiles take a tap show at once. The queue, its times and the tiles' counts wait for the first
// tick, which finds no head recorded and so draws a running queue in full.
void ProductionScreen::start() {
  refreshTitle();
  // The building is checked before each tick because queue_ is a plain reference to something its
  // AI owns. Once the building is gone the screen removes itself without reading the queue.
  every(kRefreshSeconds, [this] { obj_ ? tick() : remove(); });
}

void ProductionScreen::tick() {
  // The stop needs a recorded head. With none drawn yet, or an empty queue, the tick goes on, so a
  // first unit is noticed even though the progress has not moved.
  if (stopsWhileStill() && shownHead_ && queue_.percent() == pgPercent_) return;
  onRefresh();
}

void ProductionScreen::onRefresh() {
  pgPercent_ = queue_.percent();
  strip_->showTimes(queue_);
  const std::pair stock{g_mainPlayer.GetResource(COST_GOLD).stored, g_mainPlayer.GetResource(COST_ELIXIR).stored};
  // exchange stores the new stock and hands back the old, so the prices are recoloured only when
  // gold or elixir has changed.
  if (std::exchange(shownStock_, stock) != stock) checkResourceIsEnought();
  const std::optional<ShownUnits> head = getCurTypeAndCount();
  // 0 stands for no head, so a queue that starts or runs empty counts as a change of type and gets
  // the full redraw. A head going from 5 to 4 of one type has only its own slot rewritten.
  const auto typeOf = [](const std::optional<ShownUnits>& units) { return units ? units->unit_type : 0; };
  if (typeOf(head) != typeOf(shownHead_)) {
    redraw();
  } else if (head != shownHead_) {
    redraw(true);
  } else if (asksForRedraw() || queue_.state_ != shownState_) {
    // A unit that waits for room, or leaves for the camps, changes the state and neither the head's type nor its
    // count: without this the time block and the price would stay as they were while training stopped or went on.
    redraw();
  }
}

std::optional<ShownUnits> ProductionScreen::getCurTypeAndCount() const {
  if (queue_.queue().empty() || queuedCount(queue_.queue().front()) <= 0) return std::nullopt;
  const UnitEntry& head = queue_.queue().front();
  return ShownUnits{head.unit_type, queuedCount(head)};
}

void ProductionScreen::checkResourceIsEnought() {
  for (const auto& [type, tile] : tiles_) tile->recolorPrice();
}

void ProductionScreen::redraw(bool justFirst) {
  // What is drawn is recorded here, so the next refresh compares against this redraw and does not
  // repeat it.
  shownHead_ = getCurTypeAndCount();
  shownState_ = queue_.state_;
  refreshIsShow();
  refreshTranningIcons(justFirst);
  refreshSoldierIcons();
  refreshTitle();
}

void ProductionScreen::refreshIsShow() {
  const bool producing = queue_.state_ == STATE_PRODUCING;
  strip_->setTimeBlockShown(producing);
  strip_->setProgressShown(producing);
  strip_->showTimes(queue_);
  if (producing) {
    finishAllGem_ = finishPrice();
    strip_->showFinishPrice(finishAllGem_);
  }
}

std::vector<ShownUnits> ProductionScreen::queuedUnits() const {
  std::vector<ShownUnits> queued;
  for (const UnitEntry& entry : queue_.queue()) {
    if (queuedCount(entry) > 0) queued.push_back({entry.unit_type, queuedCount(entry)});
  }
  return queued;
}

void ProductionScreen::refreshTranningIcons(bool justFirst) { strip_->showEntries(queuedUnits(), justFirst); }

void ProductionScreen::refreshSoldierIcons() {
  const std::vector<ShownUnits> queued = queuedUnits();
  for (const auto& [type, tile] : tiles_) {
    const auto stack = std::ranges::find(queued, type, &ShownUnits::unit_type);
    // Writing 0 clears the count of a type that has left the queue.
    tile->setCount(stack == queued.end() ? 0 : stack->unit_count);
  }
}

void ProductionScreen::refreshTitle() {
  title_->setText(formatText("%s %d/%d", text(words_.title), queue_.useSpace(), queue_.capacity()));
  // Whenever the used space is shown anew, the tiles that still fit are worked out with it.
  checkAllBtnsEnabled();
}

void ProductionScreen::checkAllBtnsEnabled() {
  for (const auto& [type, tile] : tiles_) tile->setAvailable(hasRoomFor(researchedRow(type)));
}

void ProductionScreen::showFull(bool full) {
  // Calls that change nothing end here, so this can be called at every refresh. The bar must have
  // been added before the first change.
  if (std::exchange(isWarningFrame_, full) == full) return;
  warningBar_->setFrame(full ? "interface/level_up_box_2.png" : "interface/level_up_box.png");
  warningText_->setText(text(full ? words_.full : words_.hint)).setColor(full ? theme::kRedInk : theme::kInk);
}

// The count includes this building while it is working, hence more than 1.
void ProductionScreen::setArrowState(bool shown) { arrows_->setVisible(shown && workingBuildings().size() > 1); }

void ProductionScreen::onTile(int type) {
  const auto level = researchedLevel(type);
  if (!level) return;
  addUnit(type, *level);
  // Drawn at once, without waiting for the next tick.
  redraw();
}

void ProductionScreen::onSlot(int position) {
  if (!allowsTakeBack()) return;
  // The queue can have shortened since the strip was drawn, so the position is checked first. The
  // entry is copied because takeBack may change or erase the one in the queue.
  if (position < std::ssize(queue_.queue())) {
    const UnitEntry entry = queue_.queue()[position];
    if (queuedCount(entry) > 0) takeBack(entry, researchedRow(entry.unit_type).lv);
  }
  redraw();
}

void ProductionScreen::immediaFinish() {
  if (!allowsFinish()) return;
  const double now = gameClock().steadySeconds();
  // A second press within 0.4 seconds of the last accepted one is dropped, so a double tap does
  // not pay twice. Dropped presses do not restart the wait: after one at 10.0, a press at 10.3 is
  // ignored and one at 10.5 counts.
  if (m_nLastImmediaFinish && now - *m_nLastImmediaFinish < kDoublePressSeconds) return;
  m_nLastImmediaFinish = now;
  if (queue_.state_ != STATE_PRODUCING) return;

  // The gems are taken before the units are finished. If that fails, the queue is left alone and
  // the screen gives way to the shop tip.
  if (!g_mainPlayer.addGems(-finishAllGem_)) {
    close();
    return ui_factory_t::createIntoShopTips();
  }
  queue_.finishAllSoldier();
  showColorTips(text(words_.finished));
  afterFinish();
}

void ProductionScreen::showInfo(int type) {
  if (allowsInfo(type)) showUnitPanel({.unitType = type, .level = researchedRow(type).lv});
}

void ProductionScreen::turnTo(int direction) {
  const std::vector<ArmyBuilding> buildings = workingBuildings();
  const auto current = std::ranges::find(buildings, obj_->id(), &ArmyBuilding::id);
  // The building may have left the list while its screen was open, for instance when its state
  // changed; there is no neighbour to count from then.
  if (current == buildings.end()) return;
  const auto count = std::ssize(buildings);
  // Adding count keeps the sum from going negative, so both ends wrap: of three buildings, -1 from
  // index 0 gives 2, and +1 from index 2 gives 0.
  const ArmyBuilding target = buildings[(current - buildings.begin() + direction + count) % count];
  close();
  if (target.buildingType == BARRACKS_TYPE) {
    openScreen(to::Training{target.id});
  } else {
    openScreen(to::SpellProduction{target.id});
  }
}

}  // namespace stockade
