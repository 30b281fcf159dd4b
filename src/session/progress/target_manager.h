// The chain of targets: the action records that decide whether a target is reached, the current target, and the
// reply to a claim. Only claims go to the server; it sends its own records at each login. It lasts the run.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "config/tables/achievements.h"
#include "foundation/listener.h"
#include "session/listeners/progress.h"
#include "session/listeners/tutorial.h"

namespace stockade {

// The target screen and the side window, while they show.
class TargetViewListener {
 public:
  virtual ~TargetViewListener() = default;
  // The records or the claims have changed.
  virtual void ReceiveDoneTarget() {}
  virtual void refreshWindow() {}
};

// The home screen makes way for the guide that follows a claim: the target screen closes and the buttons unfold.
class TargetGuideHost {
 public:
  virtual ~TargetGuideHost() = default;
  // The parent for the guide's arrows.
  virtual const GuideParent* prepareHomeForGuide() = 0;
};

// The resources of a reward, in the order in which they show.
extern const std::array<CostType, 3> kRewardResources;

class target_manager_t final : public TargetListener {
 public:
  enum Status : int { Status_No_Reach = 1, Status_Reach = 2, Status_Get = 3 };
  struct TargetState {
    Status status = Status_No_Reach;
    int id = 0;
  };

  static constexpr int s_nTargetMaxCount = 400'000'000;
  // The goods whose claim starts the bag's target guide.
  static constexpr int kBagGuideGoods = 87;

  target_manager_t();
  ~target_manager_t() override;
  static target_manager_t* instance();

  void recordTarget(int action, int data, int count, int level, bool initial) override;
  void CheckTargetIsOver() override;
  void onReceiveDoneTargets(int result, const std::string& tip) override;

  // Nothing once every target is claimed.
  static std::optional<TargetState> getCurTarget();
  // `id` must name a row.
  static TargetState getTargetStatus(int id);
  static bool isMaximumType(int action);

 private:
  Subscription subscription_;
};

namespace global {
// Set while the target screen handles its action button, so that a guide started meanwhile scrolls to its arrow.
inline bool isTargetEnter = false;
}  // namespace global

}  // namespace stockade
