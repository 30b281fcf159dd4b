/*
 * Loads the tables of activities, rewards and update notes, and works out when an activity runs.
 * The begin and end texts become optional calendar parts while a row is read; activitySpan later
 * turns them into epoch seconds through the game clock's offset, or takes the current month for a
 * row without dates. Reward lists share one text parser, whose result some rows convert to their
 * own type.
 */
#include "config/tables/activities.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"
#include "config/tables/goods.h"
#include "foundation/time/clock.h"

namespace stockade {

// Parts are local time, and an absent one counts as 0.
std::int64_t epochSecondsOf(const ActivityTime& local) {
  using namespace std::chrono;
  const auto part = [](const std::optional<int>& written) { return written.value_or(0); };
  // Month and day are added as offsets from January and from the 1st, so values out of range roll
  // over and never make an invalid date: month 14 of 2013 is February 2014, and 31 June is 1 July.
  const sys_days month = (year{part(local.y)} / January + months{part(local.m) - 1}) / 1;
  const auto moment =
      month + days{part(local.d) - 1} + hours{part(local.h)} + minutes{part(local.min)} + seconds{part(local.s)};
  const std::int64_t asIfUtc = moment.time_since_epoch().count();
  // The offset must be the one at the real moment, which is not known yet, so a first guess finds
  // it. If the offset goes from 3600 to 7200 at 01:00 UTC, local 01:30 first meets 7200, which
  // leads to 23:30 the day before; there 3600 holds, and the result is 00:30 UTC.
  return asIfUtc - gameClock().utcOffset(asIfUtc - gameClock().utcOffset(asIfUtc));
}

ActivitySpan activitySpan(const ActivityRow& row, std::int64_t now) {
  // An absent part and a written 0 count alike, so a time of zeros is undated too. Later clocks
  // are not looked at.
  const auto dated = [](const ActivityTime& time) {
    return std::ranges::any_of(std::array{time.y, time.m, time.d, time.h, time.min, time.s},
                               [](const std::optional<int>& part) { return part.value_or(0) != 0; });
  };
  // A row that names no time gives its window from the calendar month and not from its parts counted as 0: those
  // would put the begin or the end in the year 0, so that a begin left to the row opened the activity for ever and an
  // end left to it had the activity over before any player could take part. (Why the first top-up gift's row names no
  // time, where its window of old would have closed it: `ActivityRow::begin_time`.)
  if (dated(row.begin_time) || dated(row.end_time)) {
    // One dated side is enough to have both converted from the row, so the month window applies
    // only when neither names a time.
    return {epochSecondsOf(row.begin_time), epochSecondsOf(row.end_time)};
  }
  using namespace std::chrono;
  // Shifted to local time before the day is cut off, so the month changes at local midnight. With
  // an offset of 28800, 31 May 20:00 UTC is already 1 June.
  const sys_days today = floor<days>(sys_seconds{seconds{now + gameClock().utcOffset(now)}});
  const year_month_day date{today};
  const year_month_day_last last{date.year() / date.month() / std::chrono::last};
  const int y = static_cast<int>(date.year());
  const int m = static_cast<int>(static_cast<unsigned>(date.month()));
  // Both ends pass through epochSecondsOf as local times, so each gets the offset of its own date
  // even if it changes during the month. The last day follows the calendar: February 2024 runs
  // from the 1st, 00:00:00, to the 29th, 23:59:00.
  return {epochSecondsOf({y, m, 1, 0, 0, 0}),
          epochSecondsOf({y, m, static_cast<int>(static_cast<unsigned>(last.day())), 23, 59, 0})};
}

// Reads the text form of a goods list as pairs of resource type and amount. Order is kept, and a
// type that the parsed list holds twice stays as two rewards.
static std::vector<ResourceReward> parseResourceRewards(std::string_view text) {
  std::vector<ResourceReward> rewards;
  for (const auto [type, amount] : config::parseGoodsList(text)) rewards.push_back({type, amount});
  return rewards;
}

// Both time fields must be present even in a row without dates; a text without groups gives a time
// whose parts are all absent.
static void readFields(Fields& in, ActivityRow& row) {
  in.need("id", row.id).need("title", row.title).need("content", row.content).maybe("images", row.images);
  in.maybe("time", row.time).maybe("reward", row.reward).need("begin_time", row.begin_time, config::parseTimeText);
  in.need("end_time", row.end_time, config::parseTimeText);
}

static void readFields(Fields& in, RewardPackRow& row) {
  in.need("id", row.id).need("type", row.type).need("name", row.name).maybe("resource_list", row.resource_list);
  in.need("goods_list", row.goods_list, config::parseGoodsList);
}

// Serves both sword_rank_reward and expeditionary_reward_config, so a change to these fields
// affects the two tables.
static void readFields(Fields& in, RankRewardRow& row) {
  in.need("id", row.id).need("goods_list", row.goods_list, config::parseGoodsList);
  in.maybe("resource_list", row.resource_list, config::parseGoodsList);
}

static void readFields(Fields& in, RichRewardRow& row) {
  in.need("id", row.id).need("goods_list", row.goods_list, config::parseGoodsList);
  in.need("resource_list", row.resource_list, config::parseGoodsList);
}

static void readFields(Fields& in, BuilderRewardRow& row) {
  in.need("id", row.id).need("gift", row.gift, config::parseGoodsList);
}

static void readFields(Fields& in, VictoryRewardRow& row) {
  in.need("key", row.key).need("id", row.id).need("goods_list", row.goods_list, config::parseGoodsList);
  in.need("resource_list", row.resource_list, parseResourceRewards);
}

static void readFields(Fields& in, LimitedBoxRow& row) {
  in.need("id", row.id).need("pic", row.pic).need("name", row.name).need("content", row.content);
}

static void readFields(Fields& in, UpdateNoteRow& row) {
  in.need("id", row.id).need("title", row.title).need("content", row.content);
}

namespace config {

const Table<ActivityRow>& activities_config() {
  return cached([] { return readTable<ActivityRow>("activities_config"); });
}

const Table<RewardPackRow>& reward_config() {
  return cached([] { return readTable<RewardPackRow>("reward_config"); });
}

const Table<RichRewardRow>& rich_reward_config() {
  return cached([] { return readTable<RichRewardRow>("rich_reward_config", "id", Keys::FromOne); });
}

const Table<RankRewardRow>& sword_rank_reward() {
  return cached([] { return readTable<RankRewardRow>("sword_rank_reward", "id", Keys::FromOne); });
}

const Table<RankRewardRow>& expeditionary_reward_config() {
  return cached([] { return readTable<RankRewardRow>("expeditionary_reward_config", "id", Keys::FromOne); });
}

const Table<BuilderRewardRow>& worker_reward() {
  return cached([] { return readTable<BuilderRewardRow>("worker_reward"); });
}

// Keyed by `key`, which must run from 1 without gaps. `id` is an ordinary field here and may
// repeat, so find and at must be given a key and not an id.
const Table<VictoryRewardRow>& victorious_general_config() {
  return cached([] { return readTable<VictoryRewardRow>("victorious_general_config", "key", Keys::FromOne); });
}

const Table<LimitedBoxRow>& limited_box() {
  return cached([] { return readTable<LimitedBoxRow>("limited_box"); });
}

// The module is called updates_config, unlike the accessor; file names and error messages use the
// module's name.
const Table<UpdateNoteRow>& updates() {
  return cached([] { return readTable<UpdateNoteRow>("updates_config"); });
}

// Group 0 is the date, group 1 the clock, and further groups are later clocks:
// "{{2013,6,26},{9,0,0},{18,30,0}}" gives 26 June 2013, 09:00:00, with 18:30:00 as a later clock.
ActivityTime parseTimeText(std::string_view text) {
  const std::vector<ListGroup> groups = readListText(text);
  const auto item = [&](std::size_t group, std::size_t index) {
    // A missing group or item is left absent and is no error, so a date without a clock comes to
    // midnight in epochSecondsOf.
    return group < groups.size() ? groups[group].integer(index) : std::nullopt;
  };
  // Filled by position, so the order must match the members of ActivityTime: year, month, day,
  // hour, minute, second.
  ActivityTime time{item(0, 0), item(0, 1), item(0, 2), item(1, 0), item(1, 1), item(1, 2)};
  for (std::size_t later = 2; later < groups.size(); ++later) {
    time.laterClocks.push_back({item(later, 0), item(later, 1), item(later, 2)});
  }
  return time;
}

}  // namespace config
}  // namespace stockade
