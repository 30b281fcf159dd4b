// What the barracks and the spell factory have in common: a queue whose head is counted down, and the room it takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/village/obj_data.h"
#include "village/ai/ai_base.h"

namespace stockade {

struct ArmyRow;

// The entries live in the building's record. Times are seconds of production, of which a boost does several a second.
class ProductionQueue : public ai_base_t {
 public:
  // One entry for each type; the first is being made.
  const std::vector<UnitEntry>& queue() const;
  // The housing space of everything queued or stored, and how much of it the building has.
  int useSpace() const { return useSpace_; }
  int capacity() const;
  // For all that is still to make.
  double totalTime() const { return totalTime_; }
  // Of the unit in progress: seconds left, progress from 0 to 100, and the time or the word that the panels show.
  double trainLeftTime() const { return train_left_time; }
  double percent() const { return percent_; }
  const std::string& timeStr() const { return timeStr_; }

  // Normal, producing or full: what the queue alone gives, whatever work the building is under.
  virtual ObjectState getState() const = 0;
  // Finishes everything at once. The caller has taken the gems.
  virtual void finishAllSoldier() = 0;

  void finishUpgrade() override { checkStateForUpgradeEnd(); }
  void cancelUpgrade() override { checkStateForUpgradeEnd(); }

 protected:
  explicit ProductionQueue(land_t& land);

  virtual double timeRatio() const { return 1; }
  virtual void finishOne() = 0;
  virtual void checkStateForUpgradeEnd() = 0;
  // Starts the head's unit from the beginning, and takes the state that the queue gives.
  virtual void newLeftTime();
  virtual void refreshDataAndNotice(bool isNewEntry);

  std::vector<UnitEntry>& entries();
  // The type's row at its researched level.
  static const ArmyRow& currentRow(int type);
  double trainingTime(const ArmyRow& row) const;
  int freeSpace() const { return capacity() - useSpace_; }
  int unitsToMake() const;

  // Works the times and the space out from the queue that the server sent.
  void restoreQueue();
  // The server tells only the seconds spent on the unit in progress, and a new login learns of the seals that shorten
  // its whole time after the village is built: the restored unit counts with the time ratio that holds once they are
  // known. A unit started since keeps the time it started with.
  void retimeRestoredHead();
  // Frees the space of units that leave the queue, and answers how much that was.
  int releaseSpace(int type, int count);
  // Takes one unit of the head out of the queue, a stored one first, and answers the space that it freed.
  int takeOneOut();
  void startNextUnit();

  int useSpace_ = 0;
  double totalTime_ = 0;
  double train_left_time = 0;

 private:
  void doProducing(double interval);
  void updateBoostTime(double seconds);
  void refreshFigures();

  double percent_ = 0;
  std::string timeStr_;
  double passedTime_ = 0;
  // The time ratio that the unit in progress was restored with, until the next one starts.
  std::optional<double> restoredRatio_;
};

}  // namespace stockade
