#include "server/player/activity_progress.h"

#include <optional>

#include "foundation/time/time_tools.h"
#include "server/player/activity_windows.h"

namespace stockade::server {
namespace {

// The window of the spenders' ranking in force at `now`, whether it runs or not yet or no longer.
struct RichWindow {
  int day = 0;  // The local day on which it began.
  bool runs = false;
};

std::optional<RichWindow> richWindowAt(std::int64_t now) {
  const std::optional<ActivityWindow> window = windowOf(ACTIVITY_RICH_RANKING, now);
  if (!window) return std::nullopt;
  return RichWindow{localDay(window->beginTime), window->beginTime <= now && now < window->endTime};
}

}  // namespace

void noteGemsSpent(ActivityProgress& progress, int gems, std::int64_t now) {
  const std::optional<RichWindow> window = richWindowAt(now);
  if (window && progress.gemsWindowDay != window->day) {
    progress.windowGemsSpent = progress.gemsWindowDay == 0 ? progress.gemsSpent : 0;
    progress.gemsWindowDay = window->day;
  }
  progress.gemsSpent += gems;
  if (window && window->runs) progress.windowGemsSpent += gems;
}

int gemsSpentInWindow(const ActivityProgress& progress, std::int64_t now) {
  const std::optional<RichWindow> window = richWindowAt(now);
  if (!window) return 0;
  if (progress.gemsWindowDay == 0) return progress.gemsSpent;
  return progress.gemsWindowDay == window->day ? progress.windowGemsSpent : 0;
}

}  // namespace stockade::server
