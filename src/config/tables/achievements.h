// Achievements with their groups, the chain of targets, and the daily tasks.
#pragma once

#include <string>

#include "config/table.h"
#include "config/tables/resources.h"
#include "foundation/constants/progress.h"
#include "foundation/goods_entry.h"

namespace stockade {

// One level, worth a star, of the achievement `record_id`.
struct AchievementRow {
  int id = 0;
  int group_id = 0;
  int record_id = 0;
  int level_id = 0;
  std::string name;
  std::string info;
  AchievementType action{};
  int action_data = 0;  // a sub type, unit type or resource; 0 for none
  int action_count = 0;
  int exp_reward = 0;
  int gem_reward = 0;
};

struct AchievementGroupRow {
  int id = 0;
  int page = 0;
  int type = 0;  // 0 a group of its page, 1 a challenge
  std::string name;
  std::string info;
  int exp_reward = 0;
  int gem_reward = 0;
  ResourceMap resources_reward;
  std::string icon_open;  // under "achieve_category/"
  bool is_marquee = false;
};

struct TargetRow {
  int id = 0;
  TargetType action{};
  int action_data = 0;
  int action_count = 0;
  int action_level = 0;
  int need_lv = 0;          // the player level that its guidance needs
  int guide_id = 0;         // the achievement that its guidance opens
  std::string info;         // short
  std::string description;  // long
  int exp_reward = 0;
  int gem_reward = 0;
  GoodsList goods_list;
  ResourceMap resource_list;
};

struct DailyTaskRow {
  int id = 0;
  int value = 0;    // activity points
  int num = 0;      // completions needed
  int need_lv = 0;  // for its go button, which shows `tips` below that level
  std::string taskContent;
  std::string tips;
  std::string completeTip;
};

struct DailyAwardRow {
  int id = 0;
  int need_num = 0;  // activity points; ascending
  ResourceMap award;
  GoodsList goods_list;
};

namespace config {

const Table<AchievementRow>& achievement_cfg();
const Table<AchievementGroupRow>& achievement_group_cfg();
const Table<TargetRow>& target_config();
const Table<DailyTaskRow>& active_value_config();
const Table<DailyAwardRow>& active_award_config();

}  // namespace config
}  // namespace stockade
