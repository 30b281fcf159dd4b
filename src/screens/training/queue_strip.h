// The top of a production screen: what is queued, how far the first unit is, and the offer to finish it all.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/scroll_view.h"
#include "widgets/controls/buttons.h"
#include "widgets/pictures/progress.h"
#include "widgets/pieces/unit_grid.h"

namespace stockade {

class ProductionQueue;

struct QueueStripOptions {
  int slots = 0;
  RepeatPress hold;
  std::function<void(int position)> onTakeBack;  // The head is at 0.
  OnTap onFinish;
  std::string totalTimeCaption;
  std::string finishCaption;
  bool finishesFree = false;  // Then there is no time, and OK in place of a price.
  double slotScale = 1;
  std::optional<double> slotGap;  // Between two slots; without one, 1 % of the row's width.
};

// Anchored at its lower left.
class QueueStrip final : public Node {
 public:
  static constexpr Size kSize{732, 124};

  explicit QueueStrip(const QueueStripOptions& options);

  // The head first. A slot keeps its position, so one that is held goes on with the entry that moves into it. With
  // `justFirst` the other slots keep what they show.
  void showEntries(const std::vector<ShownUnits>& entries, bool justFirst = false);
  void showTimes(const ProductionQueue& queue);
  void setProgressShown(bool shown) { progress_->setVisible(shown); }
  void setTimeBlockShown(bool shown) { timeBlock_->setVisible(shown); }
  void showFinishPrice(int gems);

  Button& finishButton() const { return *finishButton_; }

 private:
  struct Slot {
    Button* button;
    Sprite* portrait;
    Label* count;
  };

  void addSlots(const QueueStripOptions& options);
  void addTimeBlock(const QueueStripOptions& options);

  double slotPitch_;
  ScrollView* scroll_ = nullptr;
  Node* rightEnd_ = nullptr;  // Of the content; the slots run left from it.
  std::vector<Slot> slots_;
  ProgressBar* progress_ = nullptr;
  Node* timeBlock_ = nullptr;
  Label* totalTime_ = nullptr;
  Button* finishButton_ = nullptr;
  CostButton* price_ = nullptr;
};

}  // namespace stockade
