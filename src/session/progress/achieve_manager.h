// The player's achievement progress: the counters that reports move, which levels can be claimed, the badge, the
// group that the achievements window opens on, and the level that is still to be announced. It lasts the run.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "config/tables/achievements.h"
#include "foundation/listener.h"
#include "session/listeners/progress.h"

namespace stockade {

// The screens show an announcement that the records have made pending; the session only says when.
class AchieveNoticeListener {
 public:
  virtual ~AchieveNoticeListener() = default;
  // Shows tNewAchieveNoticeCache_ of the player record unless something holds it back.
  virtual void showPendingNotice() = 0;
};

class achieve_manager_t final : public AchievementListener {
 public:
  // The levels of one record, by level id.
  using Record = std::map<int, const AchievementRow*>;

  static constexpr int achievementMaxCount = 400'000'000;
  static constexpr int kFirstChallengeGroup = 201;

  achieve_manager_t();
  ~achieve_manager_t() override;

  // The live one, or null.
  static achieve_manager_t* instance();

  void recordAction(int action, int data, int count, bool initial) override;
  void RefreshAchieve() override;

  // The last unlocked page: the first that holds a group whose reward is not taken, or pageGroupConfigLen.
  int getPageLockIndex() const;

  struct StarCount {
    int stars = 0;    // of the row's level
    int claimed = 0;  // levels of its record
  };
  StarCount checkStarCount(const AchievementRow& row) const;

  // Stars of a level: its place among its record's n levels, as a fraction.
  static int starsOfLevel(int levelId, int levels);
  // Stars of a record of which `claimed` of `levels` are claimed.
  static int starsOfClaims(int claimed, int levels);

  // Built once, from the tables.
  std::map<int, std::vector<int>> pageGroupConfig;  // page to its groups, ascending
  std::vector<int> groupConfig;                     // the challenge groups, ascending
  int pageGroupConfigLen = 0;
  std::map<int, std::map<int, Record>> tGroupRecordLevelId;  // group to record id to levels
  std::map<int, std::vector<Record>> achieveConfig;          // group to its records, by ascending record id

  // Set by each refresh, for the achievements window.
  std::optional<int> preferGroupId;
  std::optional<int> perferGroupIdChallenge;
  std::optional<int> prefer_page;  // A group whose levels are all claimed and whose reward is not taken.

 private:
  Subscription subscription_;
};

}  // namespace stockade
