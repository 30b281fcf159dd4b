/*
 * Indexes the achievement tables once, then turns reported actions into counters and counters into
 * claimable levels. recordAction changes a counter in the main player's record and, for live
 * reports in the own village, calls RefreshAchieve. That method rebuilds the claimable groups,
 * badge counts and preferred groups from the counters and the claimed ids, so it can be run again
 * at any time. The counters and claims live in g_mainPlayer, while this object holds the table
 * indexes and the preferences.
 */
#include "session/progress/achieve_manager.h"

#include <algorithm>
#include <climits>
#include <set>

#include "session/listeners/hud.h"
#include "session/player/player.h"
#include "session/village/home.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

achieve_manager_t* g_instance = nullptr;

// Kinds whose counter keeps the highest amount reported; every other kind adds.
const std::set<int> checkFetchMax{
    ACHIEVEMENT_TYPE_UPGRADE,        ACHIEVEMENT_TYPE_LEVEL,     ACHIEVEMENT_TYPE_UNIT_UNLOCK,
    ACHIEVEMENT_TYPE_VICTORY_POINTS, ACHIEVEMENT_TYPE_NPC_STARS, ACHIEVEMENT_TYPE_WIN_PVE,
    ACHIEVEMENT_TYPE_JOIN_CLAN,      ACHIEVEMENT_TYPE_LOOT_MAX,  ACHIEVEMENT_TYPE_FASTWIN,
};

// Looks up with find so that asking creates no counter. A counter that was never reported counts
// as not reached, whatever the row asks for.
bool isReached(const AchievementRow& row) {
  const auto kind = g_mainPlayer.achieveRecords_.find(row.action);
  if (kind == g_mainPlayer.achieveRecords_.end()) return false;
  const auto counter = kind->second.find(row.action_data);
  return counter != kind->second.end() && counter->second.action_count >= row.action_count;
}

bool isClaimed(const AchievementRow& row) { return g_mainPlayer.completeAchieve_.contains(row.id); }

void lower(std::optional<int>& value, int candidate) {
  if (!value || candidate < *value) value = candidate;
}

}  // namespace

achieve_manager_t::achieve_manager_t() {
  for (const AchievementGroupRow& group : config::achievement_group_cfg()) {
    if (group.type == 0) {
      pageGroupConfig[group.page].push_back(group.id);
      // One more than the highest page, so it can stand for "every page done": pages 0 to 3 give
      // 4.
      pageGroupConfigLen = std::max(pageGroupConfigLen, group.page + 1);
    } else {
      groupConfig.push_back(group.id);
    }
  }
  for (auto& [page, groups] : pageGroupConfig) std::ranges::sort(groups);
  std::ranges::sort(groupConfig);
  for (const AchievementRow& row : config::achievement_cfg()) {
    // Stores pointers to the table's own rows, so the table has to stay in place as long as this
    // object.
    tGroupRecordLevelId[row.group_id][row.record_id][row.level_id] = &row;
  }
  for (const auto& [group, records] : tGroupRecordLevelId) {
    // Copies the finished level maps, so it has to follow the loop that fills them.
    for (const auto& [recordId, levels] : records) achieveConfig[group].push_back(levels);
  }
  subscription_ = Listeners<AchievementListener>::add(*this);
  g_instance = this;
}

achieve_manager_t::~achieve_manager_t() {
  // Clears the pointer only if it is still this object, so destroying an older manager leaves a
  // newer one reachable.
  if (g_instance == this) g_instance = nullptr;
}

achieve_manager_t* achieve_manager_t::instance() { return g_instance; }

int achieve_manager_t::starsOfLevel(int levelId, int levels) {
  if (levels <= 0) return 0;
  const double share = static_cast<double>(levelId) / levels;
  // With three levels, level 1 is a third and gets 1 star, level 2 is two thirds and gets 2, and
  // level 3 gets 3. A record's only level gets 3 at once.
  if (share >= 1) return 3;
  return share >= 0.5 ? 2 : 1;
}

int achieve_manager_t::starsOfClaims(int claimed, int levels) {
  // Nothing claimed has to be caught here, because starsOfLevel would give 1 star for a share of
  // 0.
  if (levels <= 0 || claimed <= 0) return 0;
  return starsOfLevel(claimed, levels);
}

void achieve_manager_t::recordAction(int action, int data, int count, bool initial) {
  int& counter = g_mainPlayer.achieveRecords_[action][data].action_count;
  if (checkFetchMax.contains(action)) {
    counter = std::max(counter, count);
  } else if (static_cast<long long>(achievementMaxCount) - counter > count) {
    // The sync's amounts come from outside and may be negative: a sum below the int's range stays at its floor
    // rather than wrapping round to a counter that has reached every level.
    counter = static_cast<int>(std::max<long long>(static_cast<long long>(counter) + count, INT_MIN));
  } else {
    // Reached when the count would fill or pass the room left: at 399,999,990 a count of 5 is
    // added, while 10 or more lands on the cap.
    counter = achievementMaxCount;
  }
  // Replayed entries skip the refresh, so whoever replays them has to call RefreshAchieve once at
  // the end.
  if (initial || global::homeData.isOther) return;
  RefreshAchieve();
  if (!Listeners<BadgeListener>::current()) return;
  Listeners<BadgeListener>::notify(&BadgeListener::updateNewAchieveCountLabel);
  if (!global::cache_achieve && g_mainPlayer.tNewAchieveNoticeCache_)
    Listeners<AchieveNoticeListener>::notify(&AchieveNoticeListener::showPendingNotice);
}

void achieve_manager_t::RefreshAchieve() {
  preferGroupId.reset();
  perferGroupIdChallenge.reset();
  prefer_page.reset();
  std::optional<int> lowestOpen;
  std::set<int> groupsToClaim;
  std::set<int> recordsToClaim;
  int claimableGroups = 0;
  bool announcedMore = false;

  const int lock = getPageLockIndex();
  for (const AchievementGroupRow& group : config::achievement_group_cfg()) {
    // Leaves out groups on pages past the lock and those whose reward is taken.
    if (group.page > lock || g_mainPlayer.completeAchieveGroups_.contains(group.id)) continue;
    bool hasOpenLevel = false;
    const auto records = achieveConfig.find(group.id);
    for (const Record& record : records == achieveConfig.end() ? std::vector<Record>{} : records->second) {
      for (const auto& [levelId, row] : record) {
        if (isClaimed(*row)) continue;
        hasOpenLevel = true;
        lower(lowestOpen, group.id);
        if (!isReached(*row)) continue;
        // Each side keeps its lowest claimable group id: 200 still counts for preferGroupId, 201
        // for the challenge one.
        lower(group.id < kFirstChallengeGroup ? preferGroupId : perferGroupIdChallenge, group.id);
        recordsToClaim.insert(row->record_id);
        groupsToClaim.insert(group.id);
        // The insert succeeds only the first time a row id is seen, so later refreshes don't
        // announce it again. Of several new ones, the highest id stays pending.
        if (g_mainPlayer.AlreadyStar.insert(row->id).second) {
          announcedMore = true;
          auto& pending = g_mainPlayer.tNewAchieveNoticeCache_;
          if (!pending || *pending < row->id) pending = row->id;
        }
      }
    }
    // Groups with a taken reward were skipped above, so what is left here is the group reward
    // itself. prefer_page ends up as the last such group in table order.
    if (!hasOpenLevel) {
      ++claimableGroups;
      prefer_page = group.id;
    }
  }
  g_mainPlayer.m_tAchieveGroupGet = std::move(groupsToClaim);
  ++g_mainPlayer.achieveGroupGeneration;
  // Counts distinct record ids, so a record with two claimable levels adds 1.
  g_mainPlayer.newAchieveCount = static_cast<int>(recordsToClaim.size());
  g_mainPlayer.newAchieveGroupCount = claimableGroups;
  if (announcedMore) g_mainPlayer.storeAlreadyStar();
  // With nothing to claim, the lowest group with an unclaimed level is used instead. There is a
  // single lowest one for both kinds, so at most one preference is filled this way.
  if (!preferGroupId && lowestOpen && *lowestOpen < kFirstChallengeGroup) {
    preferGroupId = lowestOpen;
  } else if (!perferGroupIdChallenge && lowestOpen && *lowestOpen >= kFirstChallengeGroup) {
    perferGroupIdChallenge = lowestOpen;
  }
}

int achieve_manager_t::getPageLockIndex() const {
  // The map runs through pages in ascending order. With page 0 fully taken and one group left on
  // page 1 the answer is 1, and RefreshAchieve then looks at pages 0 and 1.
  for (const auto& [page, groups] : pageGroupConfig) {
    for (const int group : groups) {
      if (!g_mainPlayer.completeAchieveGroups_.contains(group)) return page;
    }
  }
  return pageGroupConfigLen;
}

achieve_manager_t::StarCount achieve_manager_t::checkStarCount(const AchievementRow& row) const {
  StarCount result;
  const auto group = tGroupRecordLevelId.find(row.group_id);
  if (group == tGroupRecordLevelId.end()) return result;
  const auto record = group->second.find(row.record_id);
  if (record == group->second.end()) return result;
  const int levels = static_cast<int>(record->second.size());
  result.claimed = static_cast<int>(
      std::ranges::count_if(record->second, [](const auto& level) { return isClaimed(*level.second); }));
  // The stars depend on the row's place among its levels, not on how many are claimed. A row
  // missing from the index returns zeros earlier.
  result.stars = starsOfLevel(row.level_id, levels);
  return result;
}

}  // namespace stockade
