/*
 * Tracks the player's chain of targets, in which the lowest id not yet claimed is the current one.
 * recordTarget stores progress in the main player's record, and getTargetStatus compares it with
 * the target's table row whenever asked, so no status is stored. A successful claim reply passes
 * through onReceiveDoneTargets, which pays the rewards, marks the target done, starts a follow-up
 * guide where one applies and refreshes the views.
 */
#include "session/progress/target_manager.h"

#include <algorithm>
#include <array>
#include <set>

#include "config/text.h"
#include "session/analytics.h"
#include "session/listeners/tips.h"
#include "session/listeners/village.h"
#include "session/player/player.h"
#include "session/progress/targets.h"
#include "session/village/home.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

target_manager_t* g_instance = nullptr;

// Guides that follow a claim.
constexpr int kSecondTargetId = 2;
constexpr int kGuideAfterSecondTarget = 9;
constexpr int kBagGuide = 2;
constexpr int kHeroLevelGuide = 15;
constexpr int kHeroLevelForGuide = 10;

}  // namespace

const std::array<CostType, 3> kRewardResources{COST_GOLD, COST_ELIXIR, COST_DARKELIXIR};

namespace {

// Reports of these kinds give a standing total, not an increase, so the record keeps the highest.
// A lower report, such as the one after unequipping a star, takes nothing back.
const std::set<int> s_tCheckFetchMax{
    TARGET_TYPE_BUILDING_UPGRADE, TARGET_TYPE_ACHIEVEMENT_STAR, TARGET_TYPE_BUILDING_CONSTRUCT,
    TARGET_TYPE_UNDERSTAND_MARS,  TARGET_TYPE_LUCK_STAR_COUNT,  TARGET_TYPE_STORAGE,
    TARGET_TYPE_HERO_LV,          TARGET_TYPE_SOLDIER_PRODUCE,  TARGET_TYPE_UPGRADE_ARMY,
    TARGET_TYPE_ADD_FRIENDS,
};

// Looks up without creating a record; null means that nothing was reported for this pair.
const TargetRecord* recordOf(int action, int data) {
  const auto kind = g_mainPlayer.tTargetRecords.find(action);
  if (kind == g_mainPlayer.tTargetRecords.end()) return nullptr;
  const auto record = kind->second.find(data);
  return record == kind->second.end() ? nullptr : &record->second;
}

void refreshViews() {
  Listeners<TargetViewListener>::notify(&TargetViewListener::ReceiveDoneTarget);
  Listeners<TargetViewListener>::notify(&TargetViewListener::refreshWindow);
}

void startFollowUpGuide(const TargetRow& row) {
  const auto holdsBagGoods = std::ranges::any_of(
      row.goods_list, [](const tGoods& goods) { return goods.GoodsId == target_manager_t::kBagGuideGoods; });
  // The second target comes first even if its goods would also call for the bag guide, so a claim
  // starts one guide at most.
  if (row.id == kSecondTargetId || holdsBagGoods) {
    const GuideParent* home = Listeners<TargetGuideHost>::ask(nullptr, &TargetGuideHost::prepareHomeForGuide);
    guide::StartTargetGuide(row.id == kSecondTargetId ? kGuideAfterSecondTarget : kBagGuide, {}, home);
  } else if (row.action == TARGET_TYPE_HERO_LV && row.action_count == kHeroLevelForGuide) {
    guide::StartTargetGuide(kHeroLevelGuide);
  }
}

}  // namespace

target_manager_t::target_manager_t() {
  subscription_ = Listeners<TargetListener>::add(*this);
  g_instance = this;
}

target_manager_t::~target_manager_t() {
  // Only the object currently registered clears the pointer, so a newer manager is not lost when
  // an older one goes.
  if (g_instance == this) g_instance = nullptr;
}

target_manager_t* target_manager_t::instance() { return g_instance; }

bool target_manager_t::isMaximumType(int action) { return s_tCheckFetchMax.contains(action); }

void target_manager_t::recordTarget(int action, int data, int count, int level, bool initial) {
  TargetRecord& record = g_mainPlayer.tTargetRecords[action][data];
  // For this kind action_level lists one level per building. Two new level 1 buildings give {1,
  // 1}, and an upgrade to 2, reported with count 0, turns that into {2, 1}.
  if (action == TARGET_TYPE_BUILDING_LV) {
    if (count == 0) {
      // An upgrade to `level` moves the building that stood one below.
      const auto below = std::ranges::find(record.action_level, level - 1);
      if (below != record.action_level.end()) {
        *below = level;
      } else {
        record.action_level.push_back(level);
      }
    } else {
      // It counts the levels listed beside it, so it cannot outgrow the list.
      ++record.action_count;
      record.action_level.push_back(level);
    }
  } else if (isMaximumType(action)) {
    // Count and level are raised separately: reports of count 3 at level 1 and count 1 at level 5
    // leave 3 and 5. The level list holds a single entry for these kinds.
    record.action_count = std::max(record.action_count, count);
    if (record.action_level.empty()) {
      record.action_level.push_back(level);
    } else {
      record.action_level.front() = std::max(record.action_level.front(), level);
    }
  } else if (static_cast<long long>(s_nTargetMaxCount) - record.action_count > count) {
    record.action_count += count;
  } else {
    record.action_count = s_nTargetMaxCount;
  }
  // Replayed reports and those made in another player's village are stored without touching the
  // views.
  if (initial || global::homeData.isOther) return;
  const std::optional<TargetState> current = getCurTarget();
  if (!current) return;
  const TargetRow& row = config::target_config().at(current->id);
  // Views are refreshed only if the report belongs to the current target and that target is now
  // reached.
  if (row.action == action && row.action_data == data && current->status == Status_Reach) refreshViews();
}

std::optional<target_manager_t::TargetState> target_manager_t::getCurTarget() {
  // Counts the unbroken run of claimed ids from 1, so with 1, 2 and 4 done the current target is
  // 3. Past the last table row there is none.
  int claimed = 0;
  while (g_mainPlayer.tDoneTargetList.contains(claimed + 1)) ++claimed;
  if (!config::target_config().contains(claimed + 1)) return std::nullopt;
  return getTargetStatus(claimed + 1);
}

target_manager_t::TargetState target_manager_t::getTargetStatus(int id) {
  const TargetRow& row = config::target_config().at(id);
  // A claim outranks the counters: a done target stays done whatever its record says.
  if (g_mainPlayer.tDoneTargetList.contains(id)) return {Status_Get, id};
  if (!g_mainPlayer.tTargetRecords.contains(row.action)) return {Status_No_Reach, id};
  const TargetRecord* record = recordOf(row.action, row.action_data);
  bool reached = false;
  if (row.action == TARGET_TYPE_BUILDING_LV) {
    const auto high =
        record ? std::ranges::count_if(record->action_level, [&](int level) { return level >= row.action_level; }) : 0;
    // Needs enough buildings at or above the level: for two at level 3, the list {3, 1, 4} is
    // enough.
    reached = high >= row.action_count;
  } else if (record && record->action_count >= row.action_count) {
    // Kinds that add are judged by the count alone; kinds that keep a maximum must also have
    // reached the row's level.
    reached = !isMaximumType(row.action) ||
              (!record->action_level.empty() && record->action_level.front() >= row.action_level);
  }
  return {reached ? Status_Reach : Status_No_Reach, id};
}

void target_manager_t::CheckTargetIsOver() { g_mainPlayer.bTargetOver = !getCurTarget().has_value(); }

void target_manager_t::onReceiveDoneTargets(int result, const std::string& tip) {
  VillageListener* village = homeSceneVillage();
  // Without a home village on screen the reply is dropped here, before any tip or reward.
  if (!village) return;
  if (!tip.empty()) showColorTips(tip);
  // The reply does not name its target, so the id comes from DoneTargetId, which has to be set
  // before the reply arrives.
  if (result != FLAG_DONE_TARGET_SUCC || !global::DoneTargetId) return;
  const TargetRow* row = config::target_config().find(*global::DoneTargetId);
  if (!row) return;
  global::stat_target_finish(row->id);
  if (row->exp_reward > 0) {
    showColorTips(text("ui_target_reward_get_exp", row->exp_reward));
    // Only for the level-up sound: the server's push brings the level and the experience.
    player_t::upgradeLv(g_mainPlayer.getPlayerLevel(), g_mainPlayer.playerCurExp_, row->exp_reward,
                        village->townHallLevel().value_or(1));
    progress::recordAction(ACHIEVEMENT_TYPE_LEVEL, 0, g_mainPlayer.getPlayerLevel());
    progress::recordTarget(TARGET_TYPE_HERO_LV, 0, g_mainPlayer.getPlayerLevel());
  }
  if (row->gem_reward > 0) {
    showColorTips(countedText("ui_target_reward_get_gem", row->gem_reward, row->gem_reward));
    g_mainPlayer.addGems(row->gem_reward);
  }
  if (!row->goods_list.empty()) g_mainPlayer.addBagItems(row->goods_list);
  for (const CostType resource : kRewardResources) {
    // Only resources that the row lists are added; the others have no amount and are passed over.
    if (const auto amount = row->resource_list.amountOf(resource)) g_mainPlayer.AddResource(resource, *amount);
  }
  // Has to come before refreshViews, since getCurTarget reads this list and would still return the
  // claimed target.
  g_mainPlayer.tDoneTargetList.insert(row->id);
  startFollowUpGuide(*row);
  refreshViews();
}

}  // namespace stockade
