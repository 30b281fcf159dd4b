/*
 * Turns game figures into custom analytics events for the platform bridge. Each stat function
 * names an event and lists its fields, and send drops the fields marked as not sent and passes the
 * rest on as two parallel lists of text. Levels and stage counts go out as bands of ten, not as
 * exact numbers. Nothing is kept between calls.
 */
#include "session/analytics.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/constants/units.h"
#include "platform/device/bridge.h"

namespace stockade::global {
namespace {

// One key and its value; left out of the event unless `sent`.
struct Field {
  // Both constructors must stay implicit: the stat functions write their fields as bare braces
  // such as {"key", value}, which would not compile with explicit ones.
  Field(std::string key, std::string value, bool sent = true)
      : key(std::move(key)), value(std::move(value)), sent(sent) {}
  Field(std::string key, int value, bool sent = true) : Field(std::move(key), std::to_string(value), sent) {}

  std::string key;
  std::string value;
  bool sent;
};

// A count of 0 or less leaves the whole field out, key included, so 0 is never sent through here;
// a count of 3 goes out as "3".
Field ifAny(std::string key, int count) { return {std::move(key), count, count > 0}; }

// Keys and values are pushed together, so that the same index in both lists belongs to one field.
// The fields keep the order in which the caller wrote them.
void send(const std::string& event, std::initializer_list<Field> fields) {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  for (const Field& field : fields) {
    if (!field.sent) continue;
    keys.push_back(field.key);
    values.push_back(field.value);
  }
  util::stat_send_custom_event(event, keys, values);
}

void sendPvp(const std::string& key, const std::string& user) { send("PVP统计", {{key, user}}); }
void sendClan(const std::string& key, int level) { send("联盟功能", {{key, getLevelInterval(level)}}); }

// Indexed by unit type counted from ARMY_BARBARIAN, so the order must follow the unit types, and a
// new troop needs its name at the matching place.
constexpr std::array tArmysName{"步兵",       "弓箭手", "盗贼", "重锤", "宫爆鸭",
                                "气球投弹手", "法师",   "天使", "巨龙", "金属巴顿"};

// A type outside the ten names makes at() throw, also one below ARMY_BARBARIAN, whose negative
// index becomes a huge one. Callers therefore test isTroopType first.
std::string troopName(int unitType) { return tArmysName.at(unitType - ARMY_BARBARIAN); }

}  // namespace

// The division cuts off the last digit: 37 gives 30 and so "30-39". Everything below 10 shares the
// first band, 0 and negative numbers included.
std::string getLevelInterval(int number) {
  if (number < 10) return "1-9";
  // Held in 64 bits because the end of the band can pass the int range: 2147483647 gives
  // 2147483640, and adding 9 would overflow an int.
  const std::int64_t first = number / 10 * 10;
  return fmt::format("{}-{}", first, first + 9);
}

// Each action from 1 to 26 stands in exactly one of the lists, so the order of the tests does not
// matter. Any other action, such as 0 or 27, has no category.
std::optional<AchieveCategory> s_tAchieveType(int action) {
  const auto among = [action](std::initializer_list<int> actions) { return std::ranges::count(actions, action) > 0; };
  if (among({4, 5, 6, 7, 8, 18, 22, 25, 26})) return AchieveCategory::kPvp;
  if (among({9, 10, 11})) return AchieveCategory::kPve;
  if (among({1, 2, 3, 12, 13, 14, 15, 16, 17, 19, 20, 21, 23, 24})) return AchieveCategory::kHome;
  return std::nullopt;
}

// The account name is the value of the fields that concern users. It is sent under the gem or the
// gold key only when that currency was spent: a wish for 10 gems and no gold sends both gem fields
// and neither gold field.
void stat_god_wish(const std::string& user, int times, int gemCost, int goldCost) {
  send("女神祝福", {{"总使用次数", times},
                    {"总使用人数", user},
                    {"使用红宝石人数", user, gemCost > 0},
                    ifAny("红宝石总消耗量", gemCost),
                    {"使用金币祝福人数", user, goldCost > 0},
                    ifAny("金币总消耗量", goldCost)});
}

void stat_star_produce(const std::string& user, int times, int gemCost, int goldCost) {
  send("占星产出", {{"占星总次数", times},
                    {"占星总人数", user},
                    ifAny("总消耗金币", goldCost),
                    {"使用红宝石人数", user, gemCost > 0},
                    ifAny("消耗红宝石总量", gemCost)});
}

void stat_star_luck(const std::string& user, int lucky, int unlucky) {
  send("占星幸运产出", {{"占星人数", user}, ifAny("非厄运次数", lucky), ifAny("厄运次数", unlucky)});
}

void stat_friend_count(const std::string& user, int mutualFriends) {
  send("好友功能", {{"登录用户数", user}, {"互为好友数", mutualFriends}});
}

void stat_achivement_record(const std::string& user, int pvp, int pve, int home) {
  send("成就", {{"登陆用户", user},
                ifAny("PVP类成就完成数", pvp),
                ifAny("PVE类成就完成数", pve),
                ifAny("内政类成就完成数", home)});
}

// The array is unpacked by position, so the caller's order decides which effect a count is booked
// under. The total is sent even when it is 0, the single effects only above 0: {2, 0, 1, 0, 0}
// sends a total of 3, attack 2 and life 1.
void stat_star_bag(const std::string& user, const std::array<int, 5>& countByEffect) {
  const auto [attack, defence, life, attackSpeed, moveSpeed] = countByEffect;
  send("占星背包", {{"拥有星运人数", user},
                    {"星运数", attack + defence + life + attackSpeed + moveSpeed},
                    ifAny("攻击", attack),
                    ifAny("防御", defence),
                    ifAny("生命", life),
                    ifAny("攻速", attackSpeed),
                    ifAny("移速", moveSpeed)});
}

void stat_pvp_win_count(const std::string& user) { sendPvp("PVP胜利次数", user); }
void stat_pvp_count(const std::string& user) { sendPvp("PVP总次数", user); }
void stat_pvp_search(const std::string& user) { sendPvp("PVP搜索次数", user); }
void stat_pvp_search_again(const std::string& user) { sendPvp("PVP再搜索次数", user); }
void stat_pvp_challenge(const std::string& user) { sendPvp("指定攻击", user); }
void stat_pvp_revenge(const std::string& user) { sendPvp("复仇次数", user); }

void stat_join_alliance(int level) { sendClan("加入联盟玩家数", level); }
void stat_out_alliance(int level) { sendClan("退出联盟玩家数", level); }
void stat_buy_hero(int level) { sendClan("购买联盟英雄人数", level); }
void stat_donate_soldier(int level) { sendClan("捐兵人数", level); }

// Here the troop's name is the value under a fixed key, whereas stat_army_use makes the name the
// key and the count its value.
void stat_army_produce(int unitType) {
  if (isTroopType(unitType)) send("兵种产出", {{"兵种生产", troopName(unitType)}});
}

void stat_army_use(int unitType, int count) {
  if (isTroopType(unitType)) send("兵种消耗", {{troopName(unitType), count}});
}

void stat_skip_guide() { send("新手引导", {{"跳过新手引导", 1}}); }

void stat_star_exchange(int times, const std::string& starName, int points) {
  send("占星积分兑换", {{"兑换总次数", times}, {"星运名字", starName}, {"消耗总积分", points}});
}

// The key is itself a band: 12 stages at level 37 are sent as "10-19" with the value "30-39".
void stat_pve_progress(int level, int stageCount) {
  send("玩家PVE进度", {{getLevelInterval(stageCount), getLevelInterval(level)}});
}

void stat_target_finish(int targetId) { send("阶段性目标", {{"目标ID - 人数", targetId}}); }

}  // namespace stockade::global
