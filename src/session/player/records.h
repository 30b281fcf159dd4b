// The plain counters and tables of the player record, which their features fill and read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "protocol/friends/friend_data.h"

namespace stockade {

struct PlayerVip {
  int VipLevel = 0;
  bool IsExperienceVip = false;      // The level is a trial.
  std::int64_t ExpireTimestamp = 0;  // Seconds since the epoch.
  double AccMoney = 0;               // All top-ups, in currency units.
  std::map<int, int> VipReward;      // Gift id to the number not yet opened.

  // What has been used today.
  int DailyRewardCount = 0;
  int DailyHeroFreeCount = 0;
  int DailyHeroGemCount = 0;
  int DailySpecifyAttackFreeCount = 0;
  int DailyResourceAddFreeCount = 0;
  int DailyPracticeCount = 0;
  int free_divine_count = 0;  // This one counts what is left.

  int LastDoubleCostGem = 0;
  bool IsAutoResume = false;  // The hero is revived without asking.
  int PracticeLevel = 0;
  double ExpAddRate = 0;  // A fraction.
  std::int64_t ExpAddExpireTimestamp = 0;
};

struct AchieveRecord {
  int action_count = 0;
  bool isNew = false;
};

struct TargetRecord {
  int action_count = 0;
  std::vector<int> action_level;
};

// The records are by action, then by action data.
struct PlayerAchievements {
  std::map<int, std::map<int, AchieveRecord>> achieveRecords_;
  std::set<int> completeAchieve_;  // Claimed.
  std::set<int> completeAchieveGroups_;
  std::set<int> m_tAchieveGroupGet;  // Groups with something to claim.
  int achieveGroupGeneration = 0;    // Grows whenever m_tAchieveGroupGet is replaced.
  int newAchieveCount = 0;
  int newAchieveGroupCount = 0;
  std::set<int> AlreadyStar;                   // Levels whose reaching has been announced.
  std::optional<int> tNewAchieveNoticeCache_;  // The level that is still to be announced.

  std::map<int, std::map<int, TargetRecord>> tTargetRecords;
  std::set<int> tDoneTargetList;
  bool bTargetOver = false;

  void cleanAchieve();
  void cleanTarget();

  // AlreadyStar, in the player's store.
  void loadAlreadyStar();
  void storeAlreadyStar() const;
};

struct PlayerFriends {
  std::map<int, friendData> isMyFriend_;
  std::map<int, friendData> handleFriend_;  // Those whom the player has asked to add.

  // Null for a stranger.
  const friendData* isMyFriendById(int playerId) const;
  // Whether a friend's village can still be helped; none for a stranger.
  std::optional<bool> canHelpFriendById(int playerId) const;
  void setMyFriendData(const std::vector<friendData>& friends);
};

struct PlayerForces {
  std::map<int, std::map<int, int>> tCastleArmy_;  // Unit type to level to count.
  int castleArmyCapacity_ = 0;                     // The housing space that they take.
  int castalArmyCnt_ = 0;                          // How many of them the deploy bar holds.

  // The loot of the running raid.
  int robbedGold_ = 0;
  int robbedElixir_ = 0;
  int robbedDark_ = 0;

  // Campaign stamina; see session/battle/campaign.h.
  int restCount_ = 0;                   // Points *used*.
  std::int64_t needSecondsUpdate_ = 0;  // When the running refill of one point began.
  int dailyExtraCount_ = 0;             // Purchases made today.

  void setPVECount(int used, int secondsToNextPoint, int purchasesToday);
  void cleanDataForBattle() { robbedGold_ = robbedElixir_ = robbedDark_ = 0; }
};

// The campaign's stamina, whose counters are in PlayerForces.
namespace stamina {

inline constexpr int MAX_REST_COUNT = 25;
inline constexpr int REST_TIME_COST = 1200;  // Seconds for one point to come back.
inline constexpr int BUY_REST_VALUE = 5;     // Points in one purchase.
inline constexpr int CRUSADE_RATIO = 5;      // Points in one token.

}  // namespace stamina
}  // namespace stockade
