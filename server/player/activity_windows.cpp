/*
 * Turns an activity's span at a given moment into the begin, end and claim times of its window,
 * and decides from those same clamped times whether it is open, so both answers agree.
 */
#include "server/player/activity_windows.h"

#include <algorithm>
#include <limits>

namespace stockade::server {
namespace {

// Rewards can still be claimed for so long after an activity has ended.
constexpr std::int64_t kClaimWindow = 2 * 86'400;

int onWire(std::int64_t seconds) {
  // The claim window is added in 64 bits before this, so an end near the int limit stops there
  // instead of wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(seconds, 1, std::numeric_limits<int>::max()));
}

}  // namespace

std::optional<ActivityWindow> windowOf(int activityId, std::int64_t now) {
  const ActivityRow* row = config::activities_config().find(activityId);
  if (!row) return std::nullopt;
  const auto [begin, end] = activitySpan(*row, now);
  return ActivityWindow{.activityId = activityId,
                        .beginTime = onWire(begin),
                        .endTime = onWire(end),
                        .rewardBeginTime = onWire(begin),
                        .rewardEndTime = onWire(end + kClaimWindow)};
}

bool isActivityOpen(int activityId, int now) {
  const std::optional<ActivityWindow> window = windowOf(activityId, now);
  return window && window->beginTime < now && now < window->rewardEndTime;
}

}  // namespace stockade::server
