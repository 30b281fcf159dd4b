/*
 * Finds the function that builds an activity's page in a constant table keyed by activity id; the
 * caller then runs it with the board and the activity's row.
 */
#include "screens/activities/page_registry.h"

#include <map>

namespace stockade::pages {
namespace {

// Ids may share a builder, which then tells them apart by row.id.
const std::map<int, PageBuilder> activityMapFun{
    {ACTIVITY_FIRST_TOP_UP, createFirstAdd},
    {ACTIVITY_FOUNDERS_REBATE, createClosedBetaTopUpRebate},
    {ACTIVITY_GIFT_CODES, createActivationCodeConversion},
    {ACTIVITY_TOP_UP, addRechargeRebate},
    {ACTIVITY_SIGN_IN, addSignGifts},
    {ACTIVITY_BUILDERS, addContractors},
    {ACTIVITY_LIMITED_BOX, createLimitedTimeBox},
    {ACTIVITY_POWER_RANKING, addAresDownToEarth},
    {ACTIVITY_RICH_RANKING, add_bully_general_robber},
    {ACTIVITY_VICTORIES, add_bully_general_robber},
    {ACTIVITY_SNOWMAN, addLimitedTimeChristmasStockings},
    {ACTIVITY_STOCKINGS, addLimitedTimeChristmasStockings},
    {ACTIVITY_EXPEDITION, add_bully_general_robber},
    {ACTIVITY_FIREWORKS, addDailyShelling},
};

}  // namespace

// The result is never null, so a caller can run it unchecked even for an unknown id.
PageBuilder pageBuilderOf(int activityId) {
  const auto found = activityMapFun.find(activityId);
  return found == activityMapFun.end() ? createRightContentLabel : found->second;
}

}  // namespace stockade::pages
