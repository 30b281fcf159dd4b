// The count-downs of screens, stepped ten times a second while a map is shown.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/listener.h"
#include "foundation/time/ticker.h"

namespace stockade {

// Count-downs are walked by position over the live list: when one removes itself, the next is
// passed over in that step and its period counts from the step after.
class SecondTicker final : public CTicker {
 public:
  static constexpr double kStepSeconds = 0.1;

  struct Call {
    double seconds;  // The period that was asked for.
    int startStep;
    int step;
  };

  // Calls `tick` every `seconds`, rounded up to whole steps, until the subscription ends. The
  // subscription may outlive the ticker.
  Subscription AddTicker(std::function<void(const Call&)> tick, double seconds);
  Subscription AddTicker(std::function<void()> tick, double seconds);
  static void RemoveTicker(Subscription& countDown) { countDown.reset(); }
  void CleanTicker() { countDowns_->clear(); }

  // One step, whatever time has really passed.
  void Tick() override;

 private:
  struct CountDown {
    std::function<void(const Call&)> tick;
    double seconds;
    int startStep;
    int lastStep;
  };
  using List = std::vector<std::shared_ptr<CountDown>>;

  int steps_ = 0;
  std::shared_ptr<List> countDowns_ = std::make_shared<List>();
};

}  // namespace stockade
