// What the screens of the barracks and of the spell factory share. The queue belongs to the building's AI: the screen
// watches it, and changes it only through the AI.
#pragma once

#include <map>

#include "screens/training/queue_strip.h"
#include "village/ai/production_queue.h"
#include "village/land/obj.h"
#include "widgets/bases/building_screen.h"
#include "widgets/pieces/unit_tile.h"

namespace stockade {

// Keys of texts.
struct ProductionWords {
  std::string_view title;
  std::string_view locked;  // Takes the building level that unlocks a type.
  std::string_view totalTime;
  std::string_view finish;
  std::string_view finished;
  std::string_view hint;
  std::string_view full;
};

class ProductionScreen : public BuildingScreen {
 protected:
  ProductionScreen(obj_t& building, ProductionQueue& queue, const ProductionWords& words,
                   std::optional<TargetObject> guideObject);

  // The pieces, which a screen adds from its constructor before it calls `start`.
  void addQueue(QueueStripOptions options);
  // Centres the tiles of these types in a row. Prices are multiplied by `priceRatio` and shown rounded up, beside
  // their currency's icon at `priceIconScale` of its frame.
  void addTiles(int firstType, int lastType, double y, const RepeatPress& hold, double priceRatio = 1,
                double priceIconScale = UnitTile::kPriceIconScale);
  void addWarningBar(double y);
  void start();

  // What a screen does at a touch.
  virtual void addUnit(int type, int level) = 0;
  virtual void takeBack(const UnitEntry& entry, int level) = 0;
  virtual bool allowsTakeBack() { return true; }
  virtual bool allowsFinish() { return true; }
  virtual bool allowsInfo(int /*type*/) { return true; }

  // How it reads its queue.
  virtual int queuedCount(const UnitEntry& entry) const = 0;
  virtual int finishPrice() const = 0;
  virtual bool hasRoomFor(const ArmyRow& row) const = 0;

  // Ten times a second: the times and the progress, and a redraw when the queue's head has changed. A screen that
  // `stopsWhileStill` does nothing while the head's progress has not moved.
  void tick();
  virtual bool stopsWhileStill() const { return false; }
  // The tick without its stop.
  virtual void onRefresh();
  // Whether the queue asks for a redraw, where the head has not changed.
  virtual bool asksForRedraw() { return false; }
  // What follows finishing everything; the next tick redraws unless it does so itself.
  virtual void afterFinish() {}
  // The queue, the counts, the price of finishing, the title and which tiles are enabled. With `justFirst` only the
  // head's slot of the queue is rewritten.
  void redraw(bool justFirst = false);
  // The pieces of a redraw, in its order. The time block and the price of finishing show while units are made.
  virtual void refreshIsShow();
  void refreshTranningIcons(bool justFirst = false);
  void refreshSoldierIcons();
  // The title, then which tiles are enabled.
  virtual void refreshTitle();
  void checkAllBtnsEnabled();

  // All but the tabs and the arrows.
  Node& page() const { return *page_; }
  QueueStrip& strip() const { return *strip_; }
  Node& warningBar() const { return *warningBar_; }
  Label& warningText() const { return *warningText_; }
  void showFull(bool full);
  // They show only while there is another building to turn to.
  void setArrowState(bool shown);
  void moveTitleTo(Label& title) { title_ = &title; }

 private:
  // Recolours the prices, when the stock has changed.
  void checkResourceIsEnought();
  void onTile(int type);
  void onSlot(int position);
  void immediaFinish();
  void showInfo(int type);
  void addArrow(int direction);
  std::vector<ShownUnits> queuedUnits() const;
  // The first entry and its count, when that count is above 0.
  std::optional<ShownUnits> getCurTypeAndCount() const;
  void turnTo(int direction);

  Weak<obj_t> obj_;
  ProductionQueue& queue_;
  ProductionWords words_;

  Node* page_;
  Node* arrows_;
  Label* title_;
  QueueStrip* strip_ = nullptr;
  std::map<int, UnitTile*> tiles_;  // Of the unlocked types.
  NineSlice* warningBar_ = nullptr;
  Label* warningText_ = nullptr;

  std::optional<ShownUnits> shownHead_;
  ObjectState shownState_ = STATE_NORMAL;
  double pgPercent_ = 0;            // Of the head, at the last tick.
  std::pair<int, int> shownStock_;  // Gold and elixir, when the prices were coloured.
  bool isWarningFrame_ = false;
  int finishAllGem_ = 0;  // The price last shown is the one paid.
  std::optional<double> m_nLastImmediaFinish;
};

}  // namespace stockade
