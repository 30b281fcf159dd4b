// The time-limited activities: which are open, and the standings of those that rank or count.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "config/tables/activities.h"
#include "protocol/activities/activity_packets.h"
#include "session/state.h"

namespace stockade {

enum RewardTag : int { REWARD_UNREACHED = 0, REWARD_CLAIMABLE = 1, REWARD_CLAIMED = 2 };

// Seconds since the epoch.
struct activityTime {
  int activityId = 0;
  std::int64_t beginTime = 0;
  std::int64_t endTime = 0;
  std::int64_t rewardBeginTime = 0;
  std::int64_t rewardEndTime = 0;
  bool isOpen = false;  // It had begun, and its rewards had not ended, when the reply came.
};

// The activity board, and the HUD for its notice badge.
class ActivityListener {
 public:
  virtual ~ActivityListener() = default;
  // More may have become claimable; see activities::getActiveiesTipsCount.
  virtual void updateNoticeBadge() {}
  // A reward of that activity has been taken: its page and the badges refresh.
  virtual void onActivityRewardClaimed(ActivityId /*activity*/) {}
};

namespace global {

// Made anew at each login, as the sale of the limited boxes is, rather than kept until the next answer: the home's HUD
// asks for both as it opens, before anything can read them, and a login to another server must not show this one's.
inline auto& allAcivityTime = perAccount<std::map<int, activityTime>>();
// The open ones, in the server's order.
inline auto& activities_ids = perAccount<std::vector<int>>();

// The windows of the rich and the victories rankings, as the activity board last copied them. Until it has, they read
// as closed: a window not known yet offers nothing more than a closed one.
inline bool& isBullyOpen = perAccount(false);
inline auto& richBeginTime = perAccount<std::optional<std::int64_t>>();
inline auto& richEndTime = perAccount<std::optional<std::int64_t>>();
inline bool& isGeneralOpen = perAccount(false);
inline auto& generalBeginTime = perAccount<std::optional<std::int64_t>>();
inline auto& generalEndTime = perAccount<std::optional<std::int64_t>>();

// The rich ranking, by rank from 1.
inline auto& tBullyRank = perAccount<std::map<int, RichRankRow>>();
inline int& playerAccGem = perAccount(0);

// By the key of the reward's row; one that is absent is not reached.
inline auto& tGeneralData = perAccount<std::map<int, RewardTag>>();
inline int& generalVictoriousCnt = perAccount(0);

inline bool& isExpeditionOpen = perAccount(false);
inline auto& tExpeditionData = perAccount<std::map<int, ExpeditionRankRow>>();  // By rank.
inline auto& tMyExpeditionData = perAccount<std::optional<ExpeditionProgress>>();

// Its begin and its end.
std::optional<std::pair<std::int64_t, std::int64_t>> getActivityTimeById(int activityId);

}  // namespace global

namespace activities {

// See global::allAcivityTime.
inline bool& isShowlimitedBox = perAccount(true);

// Whether it is open.
bool checkActiveById(int activityId);
// Copies the windows of the rich and the victories rankings out of the activities' times.
void handlerBully();
// Counts a fall towards the rich ranking while that runs, and asks for the ranking after any change.
void onGemsChanged(int before, int now);

}  // namespace activities

// These send their requests themselves.
namespace gamesvr {

void getAllActivityTime();
void getRichRank();
void getGeneralVictorCnt();
// The three above.
void getBullyState();
void getGeneralReward(int rewardKey);
void getExpeditionaryInfo();
// Asks for the player's own progress too.
void getExpeditionaryRank();
void packLimitedTimeBoxReward();

}  // namespace gamesvr
}  // namespace stockade
