// When each activity is open, by the server's clock: from the begin of its window to the end of its claim window. An
// activity whose row names no window runs month by month.
#pragma once

#include <array>
#include <optional>

#include "config/tables/activities.h"
#include "protocol/activities/activity_packets.h"

namespace stockade::server {

// The order of the activity board's menu.
inline constexpr std::array kActivityMenuOrder{
    ACTIVITY_FIREWORKS,     ACTIVITY_TOP_UP,      ACTIVITY_SIGN_IN,      ACTIVITY_BUILDERS,
    ACTIVITY_POWER_RANKING, ACTIVITY_LIMITED_BOX, ACTIVITY_RICH_RANKING, ACTIVITY_VICTORIES,
    ACTIVITY_EXPEDITION,    ACTIVITY_STOCKINGS,   ACTIVITY_SNOWMAN,      ACTIVITY_FIRST_TOP_UP,
    ACTIVITY_GIFT_CODES,    ActivityId{4},        ActivityId{5},         ACTIVITY_FOUNDERS_REBATE};

// The window in force at `now`; absent for an activity without a row.
std::optional<ActivityWindow> windowOf(int activityId, std::int64_t now);
bool isActivityOpen(int activityId, int now);

}  // namespace stockade::server
