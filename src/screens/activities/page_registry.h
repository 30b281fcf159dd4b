// Which page the activity board builds for each activity. An activity without a page of its own gets the default one.
#pragma once

#include "config/tables/activities.h"
#include "foundation/geometry.h"

namespace stockade {

class ui_notice_activities_t;

namespace pages {

using PageBuilder = void (*)(ui_notice_activities_t& board, const ActivityRow& row);

PageBuilder pageBuilderOf(int activityId);

// The pages, by the activities that they serve.
void createRightContentLabel(ui_notice_activities_t& board, const ActivityRow& row);           // the default
void createFirstAdd(ui_notice_activities_t& board, const ActivityRow& row);                    // 1
void createClosedBetaTopUpRebate(ui_notice_activities_t& board, const ActivityRow& row);       // 2
void createActivationCodeConversion(ui_notice_activities_t& board, const ActivityRow& row);    // 3
void addRechargeRebate(ui_notice_activities_t& board, const ActivityRow& row);                 // 10
void addSignGifts(ui_notice_activities_t& board, const ActivityRow& row);                      // 11
void addContractors(ui_notice_activities_t& board, const ActivityRow& row);                    // 12
void createLimitedTimeBox(ui_notice_activities_t& board, const ActivityRow& row);              // 13
void addAresDownToEarth(ui_notice_activities_t& board, const ActivityRow& row);                // 14
void add_bully_general_robber(ui_notice_activities_t& board, const ActivityRow& row);          // 15, 16, 19
void addLimitedTimeChristmasStockings(ui_notice_activities_t& board, const ActivityRow& row);  // 17, 18
void addDailyShelling(ui_notice_activities_t& board, const ActivityRow& row);                  // 20

// The victories' reward rows for their page, for its id alone; and that page again after a claim.
void initRewardDataById(ui_notice_activities_t& board, int activityId);
void refreshGeneral(ui_notice_activities_t& board);

// Stops the power ranking page's count-down, when there is one.
void cleanCountDownDetect(ui_notice_activities_t& board);

}  // namespace pages
}  // namespace stockade
