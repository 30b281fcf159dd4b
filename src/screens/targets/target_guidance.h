// Leads the player to where an open target is done: a screen, a button of the home screen, or the action button of the
// building to work on, with the target guide that points at it.
#pragma once

#include <optional>

#include "session/progress/target_manager.h"
#include "village/land/obj.h"
#include "widgets/guides/guide_reports.h"

namespace stockade {

// Guides started from here.
enum TargetGuideId : int {
  kTrainGuide = 1,
  kResearchGuide = 3,
  kUpgradeButtonGuide = 11,
  kFinishButtonGuide = 12,
  kLuckStarGuide = 13,
  kWishGuide = 14,
  kRemoveButtonGuide = 17,
  kAchievementRowGuide = 20,
};

// The achievement that a target of achievement stars leads to without a `guide_id`.
inline constexpr int kDefaultGuidedAchievement = 10001;

void doTargetGuide(int targetId);

enum class BuildingChoice { kHighest, kLowest };
// Of the map's buildings of the sub type, in the map's order. The highest of one level is the first, or a later one
// that is upgrading; with a bound, only buildings below it count. The lowest is the first of the lowest level. Without
// a choice, the highest, or the lowest when none counts as highest.
obj_t* GetBuildingByType(int subType, std::optional<BuildingChoice> choice, std::optional<int> belowLevel = {});

// Lasts the run: makes the home screen ready for the guide that follows a claim.
class TargetScreens final : private TargetGuideHost {
 public:
  TargetScreens();

 private:
  const GuideParent* prepareHomeForGuide() override;
  std::optional<NodeParent> home_;  // What prepareHomeForGuide hands out.
  Subscription subscription_;
};

}  // namespace stockade
