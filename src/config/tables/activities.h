// The activity board with the rewards of its pages, and the update notes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/table.h"
#include "config/tables/resources.h"
#include "foundation/goods_entry.h"

namespace stockade {

// The rows of activities_config, each of which has a page of its own on the activity board.
enum ActivityId : int {
  ACTIVITY_FIRST_TOP_UP = 1,
  ACTIVITY_FOUNDERS_REBATE = 2,
  ACTIVITY_GIFT_CODES = 3,
  ACTIVITY_TOP_UP = 10,
  ACTIVITY_SIGN_IN = 11,
  ACTIVITY_BUILDERS = 12,
  ACTIVITY_LIMITED_BOX = 13,
  ACTIVITY_POWER_RANKING = 14,
  ACTIVITY_RICH_RANKING = 15,
  ACTIVITY_VICTORIES = 16,
  ACTIVITY_SNOWMAN = 17,
  ACTIVITY_STOCKINGS = 18,
  ACTIVITY_EXPEDITION = 19,
  ACTIVITY_FIREWORKS = 20,
};

// A time of day.
struct ActivityClock {
  std::optional<int> h;
  std::optional<int> min;
  std::optional<int> s;

  bool operator==(const ActivityClock&) const = default;
};

// A date and a time of day in the device's time zone. A part that the row does not write, or writes as no number, is
// absent, and counts 0 wherever a moment is made of it.
struct ActivityTime {
  std::optional<int> y;
  std::optional<int> m;
  std::optional<int> d;
  std::optional<int> h;
  std::optional<int> min;
  std::optional<int> s;
  std::vector<ActivityClock> laterClocks;  // the groups after the second, each another time of day

  bool operator==(const ActivityTime&) const = default;
};

// The moment that a date and time of day name in the time zone of the game's clock. Around a change of the offset,
// the offset in force an hour off is taken, as the date is read on both ends.
std::int64_t epochSecondsOf(const ActivityTime& local);

struct ResourceReward {
  int type = 0;  // a CostType
  int GoodsNum = 0;
};

struct ActivityRow {
  int id = 0;
  std::string title;
  std::string content;  // may hold two %s, for the first and the last day
  std::string images;   // frames, parted by ","
  std::string time;     // the period in words
  int reward = 0;       // a reward pack; 0 for none
  // These stand in when the server sends 0; left empty, the activity runs monthly. The first top-up gift leaves them
  // empty: its window of old closed on 29 December 2022, and the server opens each activity by its row, so with those
  // dates the gift would be shut for good, on no board and never claimed.
  ActivityTime begin_time;
  ActivityTime end_time;
};

// An activity's first and last moment, in seconds since the epoch.
struct ActivitySpan {
  std::int64_t begin = 0;
  std::int64_t end = 0;

  bool operator==(const ActivitySpan&) const = default;
};

// The window that the row names; a row that names none runs through the calendar month in which `now` stands, in the
// time zone of the game's clock, from the first day at midnight to the last at 23:59.
ActivitySpan activitySpan(const ActivityRow& row, std::int64_t now);

struct RewardPackRow {
  int id = 0;
  int type = 0;
  std::string name;
  ResourceMap resource_list;
  GoodsList goods_list;
};

// `id` is the rank; a rank beyond the table gets the last row.
struct RankRewardRow {
  int id = 0;
  GoodsList goods_list;
  GoodsList resource_list;  // Resources that come as goods, shown after them; may be missing.
};

// The rich ranking's rewards by rank, in goods and in resources that come as goods.
struct RichRewardRow {
  int id = 0;
  GoodsList goods_list;
  GoodsList resource_list;
};

struct BuilderRewardRow {
  int id = 0;  // the number of builders
  GoodsList gift;
};

struct VictoryRewardRow {
  int key = 0;  // from 1; a claim names this
  int id = 0;   // the victories needed
  GoodsList goods_list;
  std::vector<ResourceReward> resource_list;
};

struct LimitedBoxRow {
  int id = 0;
  std::string pic;  // a frame, without ".png"
  std::string name;
  std::string content;
};

struct UpdateNoteRow {
  int id = 0;
  std::string title;
  std::string content;
};

namespace config {

const Table<ActivityRow>& activities_config();
const Table<RewardPackRow>& reward_config();
const Table<RichRewardRow>& rich_reward_config();  // a rank beyond the table gets the last row
const Table<RankRewardRow>& sword_rank_reward();   // row 21 stands for ranks 21 to 50
const Table<RankRewardRow>& expeditionary_reward_config();
const Table<BuilderRewardRow>& worker_reward();
const Table<VictoryRewardRow>& victorious_general_config();
const Table<LimitedBoxRow>& limited_box();
const Table<UpdateNoteRow>& updates();

// Reads "{{2013,6,26},{23,59,0}}": the date, then the time of day.
ActivityTime parseTimeText(std::string_view text);

}  // namespace config
}  // namespace stockade
