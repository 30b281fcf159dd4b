// The custom analytics events. Their names, keys and values are what the analytics service expects.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace stockade::global {

// The band of ten that a number falls in: "1-9", "10-19" and so on.
std::string getLevelInterval(int number);

enum class AchieveCategory { kPvp, kPve, kHome };

// The category that an achievement's action is counted in, if any.
std::optional<AchieveCategory> s_tAchieveType(int action);

// `user` is the account name.
void stat_god_wish(const std::string& user, int times, int gemCost, int goldCost);
void stat_star_produce(const std::string& user, int times, int gemCost, int goldCost);
void stat_star_luck(const std::string& user, int lucky, int unlucky);
void stat_friend_count(const std::string& user, int mutualFriends);
void stat_achivement_record(const std::string& user, int pvp, int pve, int home);
// The counts are those of the five star effects, in their order.
void stat_star_bag(const std::string& user, const std::array<int, 5>& countByEffect);

// `user` is the player's bound name.
void stat_pvp_win_count(const std::string& user);
void stat_pvp_count(const std::string& user);
void stat_pvp_search(const std::string& user);
void stat_pvp_search_again(const std::string& user);
void stat_pvp_challenge(const std::string& user);
void stat_pvp_revenge(const std::string& user);

// Of the player's level.
void stat_join_alliance(int level);
void stat_out_alliance(int level);
void stat_buy_hero(int level);
void stat_donate_soldier(int level);

// Only troops are counted; for any other type these send nothing.
void stat_army_produce(int unitType);
void stat_army_use(int unitType, int count);

void stat_skip_guide();
void stat_star_exchange(int times, const std::string& starName, int points);
void stat_pve_progress(int level, int stageCount);
void stat_target_finish(int targetId);

}  // namespace stockade::global
