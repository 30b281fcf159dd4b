// The screen of a spell factory: spells are brewed one at a time, and stay in it until a battle uses them.
#include "config/formulas/gem_prices.h"
#include "screens/training/production_screen.h"
#include "village/ai/spell_producer.h"
#include "village/land/home_building.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr ProductionWords kSpellWords{.title = "ui_spell_product_trainTitle",
                                      .locked = "requires_level_factory",
                                      .totalTime = "ui_spell_ccLabelTotalTime",
                                      .finish = "ui_spell_ccLabelFinishTraining",
                                      .finished = "ui_spell_immedia_finish",
                                      .hint = "spellWarningReturnCost",
                                      .full = "theSpellsIsFull"};

// Both ends of the range count, hence the + 1. The strip gets this many slots, and showEntries
// leaves out entries beyond them.
constexpr int kSpellTypes = ARMY_SPELL_JUMP - ARMY_SPELL_LIGHTNING + 1;
constexpr int kShelfSlots = 7;
constexpr UnitSlotLook kShelfLook{.emptyFrame = "interface/train_box.png",
                                  .filledFrame = "interface/train_box.png",
                                  .size = {100, 120},
                                  .gap = 5,
                                  .greysEmpty = true,
                                  .picture = {0.9, 0.9}};
constexpr Point kShelfAt{34, 90};
constexpr double kElixirIconScale = 0.65;

class ui_spell_product_layer_t final : public ProductionScreen {
 public:
  // Keeps a reference to the producer, which must outlive the screen.
  ui_spell_product_layer_t(obj_t& factory, ai_spell_producer_t& ai)
      : ProductionScreen(factory, ai, kSpellWords, std::nullopt), ai_(ai) {
    // With no gap given, the strip takes 1 % of its row's width.
    addQueue({.slots = kSpellTypes, .slotScale = 0.9});
    addTiles(ARMY_SPELL_LIGHTNING, ARMY_SPELL_JUMP, 320, {}, 1, kElixirIconScale);
    addWarningBar(58);
    const UnitGridOptions shelf{.columns = kShelfSlots, .look = kShelfLook};
    m_tStoredQueue = &page().add(make<ui_soldier_list_layer_t>(std::vector<ShownUnits>(), shelf), kShelfAt);
    storedCaption_ = &page().add(inkLabel("", 20), m_tStoredQueue->position() + Point{4, 138}, anchor::kLeft);
    // Fills the shelf at once, because onRefresh does so only when the producer has raised
    // m_bFreshStored. It needs the shelf and its caption, so both are made before it.
    refreshStoreInfo();
    start();
    becomeSubScreen();
  }

 private:
  void addUnit(int type, int level) override { ai_.addOneToTrain(type, level); }
  void takeBack(const UnitEntry& entry, int level) override { ai_.cancelOneFromTrain(entry.unit_type, level); }

  // Leaves out the finished spells, which the shelf shows: an entry with 2 waiting and 3 stored
  // counts as 2 here.
  int queuedCount(const UnitEntry& entry) const override { return entry.unit_count; }
  int finishPrice() const override { return global::calGemByTime(ai_.totalTime()); }
  // The row's housing space plays no part: with 4 of 5 places used, there is room for whichever
  // spell is asked about.
  bool hasRoomFor(const ArmyRow&) const override { return !isFull(); }
  bool isFull() const { return ai_.useSpace() >= ai_.capacity(); }

  void onRefresh() override {
    ProductionScreen::onRefresh();
    // Reads the flag and clears it in one step, so each time it is raised the shelf is rebuilt
    // once, not on every refresh.
    if (std::exchange(ai_.m_bFreshStored, false)) refreshStoreInfo();
  }

  void refreshTitle() override {
    ProductionScreen::refreshTitle();
    showFull(isFull());
  }

  // Rebuilds the whole shelf from the producer's queue, whose entries hold waiting and finished
  // spells side by side. Types with nothing stored take no place: stored counts of 2, 0 and 1 give
  // two filled slots and a total of 3 in the caption.
  void refreshStoreInfo() {
    std::vector<ShownUnits> stored;
    int total = 0;
    for (const UnitEntry& entry : ai_.queue()) {
      if (entry.unit_storedcount > 0) stored.push_back({entry.unit_type, entry.unit_storedcount});
      total += entry.unit_storedcount;
    }
    m_tStoredQueue->resetList(std::move(stored));
    storedCaption_->setText(text("thePreparedSpells", total, ai_.capacity()));
  }

  ai_spell_producer_t& ai_;
  // This and the caption have no initial value; the constructor sets them before anything reads
  // them.
  ui_soldier_list_layer_t* m_tStoredQueue;
  Label* storedCaption_;
};

// Opening a to::SpellProduction leads here; the building's id is all that the caller supplies.
const Route<to::SpellProduction> kSpellProduction([](const to::SpellProduction& to) {
  return screenOfBuilding<ui_spell_product_layer_t, ai_spell_producer_t>(to.buildingId);
});

}  // namespace
}  // namespace stockade
