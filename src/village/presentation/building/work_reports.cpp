/*
 * Turns the ends of building works into entries for targets, achievements and the tutorial, and
 * into prompts, tips, sounds and push reminders. The functions keep no state of their own: they
 * read the building's current row and `g_mainPlayer`. So the order of calls matters: after an
 * upgrade, the row must already be the new level's when `levelReached`, `finished` and
 * `announceLevel` run, or they would report the old level. Clearing an obstacle goes through
 * `rewardForClearing` or `thankForHelp` instead, which share one level calculation.
 */
#include "village/presentation/building/work_reports.h"

#include <algorithm>

#include <fmt/format.h>

#include "config/text.h"
#include "platform/device/message_push.h"
#include "session/listeners/progress.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "widgets/resources/sound_player.h"

namespace stockade::work_reports {
namespace {

using global::g_mainPlayer;

// The prompts of the spell factory's levels follow those of the barracks'.
constexpr int kSpellPromptOffset = 9;

// Setting and cancelling a reminder must build the same key, or the cancel misses it. Player 7 and
// building 12 give "7_12".
std::string reminderKey(const obj_t& building) { return fmt::format("{}_{}", g_mainPlayer.playerId_, building.id()); }

// The gold storages count together, any other store alone.
int storageCapacity(const obj_t& building) {
  // A resource that the row leaves out counts as 0, so a building that stores nothing yields 0,
  // which `announceLevel` takes as no storage to report.
  const ResourceMap& stores = building.configData->max_stored;
  if (!building.is(GOLDSTROAGE_TYPE)) {
    return std::max({stores.gold.value_or(0), stores.elixir.value_or(0), stores.dark_elixir.value_or(0)});
  }
  // Two gold storages of 1000 and 3000 report 4000, whichever of them was upgraded.
  int capacity = 0;
  for (const obj_t* storage : building.land().objects().getBuildingsByType(GOLDSTROAGE_TYPE)) {
    capacity += storage->configData->max_stored.gold.value_or(0);
  }
  return capacity;
}

// Plays the level-up sound on the way.
LevelProgress levelAfterClearing(const obj_t& obstacle) {
  const obj_t* hall = obstacle.land().objects().getTownHall();
  // Without a town hall on the land, the level is worked out as for a hall of level 1.
  return player_t::upgradeLv(g_mainPlayer.playerLv_, g_mainPlayer.playerCurExp_, obstacle.data().random_exp,
                             hall ? hall->configData->level : 1);
}

}  // namespace

void levelReached(const obj_t& building, ObjectState work) {
  const BuildingRow& row = *building.configData;
  if (work == STATE_CONSTRUCTION) {
    progress::recordTarget(TARGET_TYPE_OWN_BUILDING, row.sub_type, 1);
    progress::recordTarget(TARGET_TYPE_BUILDING_LV, row.sub_type, 1, 1);
  } else {
    // The count is 0 here, where a construction passes 1: an upgrade to level 5 records 0 and 5.
    progress::recordTarget(TARGET_TYPE_BUILDING_LV, row.sub_type, 0, row.level);
  }
}

void finished(const obj_t& building) {
  const BuildingRow& row = *building.configData;
  guide::Achieve(GUIDE_FINISH_BUIDLING, row.id);
  guide::AchieveTargetGuide(TARGET_GUIDE_FINISH_BUILDING, row.sub_type);
  progress::recordAction(ACHIEVEMENT_TYPE_UPGRADE, row.sub_type, row.level);
}

void announceLevel(const obj_t& building) {
  const int level = building.configData->level;
  if (const int capacity = storageCapacity(building); capacity > 0) {
    progress::recordTarget(TARGET_TYPE_STORAGE, building.configData->sub_type, capacity);
  }

  if (building.is(TOWNHALL_TYPE) && guide::IsGuideOver()) {
    g_mainPlayer.onGamePrompt(PROMPT_BUILDING, level);
  } else if (building.is(SPELLFACTORY_TYPE)) {
    g_mainPlayer.spell_level.set(level);
    // Level 2 asks for prompt 11.
    g_mainPlayer.onGamePrompt(PROMPT_SPELL, level, level + kSpellPromptOffset);
  } else if (building.is(BARRACKS_TYPE) && level > g_mainPlayer.max_army_producer_level.get()) {
    // The highest level is kept, so a second barracks that catches up with the first prompts
    // nothing.
    g_mainPlayer.max_army_producer_level.set(level);
    g_mainPlayer.onGamePrompt(PROMPT_ARMY, level, level - 1);
  }
}

void rewardForClearing(const obj_t& obstacle) {
  progress::recordAction(ACHIEVEMENT_TYPE_CLEAR_OBSTACLES, 0, 1);
  audio::playCommonEffect(audio::BuildingRemoveEffect);

  const int exp = obstacle.data().random_exp;
  const int gems = obstacle.data().random_gem;
  const LevelProgress reached = levelAfterClearing(obstacle);
  progress::recordAction(ACHIEVEMENT_TYPE_LEVEL, 0, reached.level);
  progress::recordTarget(TARGET_TYPE_HERO_LV, 0, reached.level);
  g_mainPlayer.addGems(gems);
  if (reached.level > g_mainPlayer.playerLv_) showColorTips(text("ui_town_limit_hero_level_red_info", reached.level));

  if (gems <= 0) {
    showColorTips(text("GAMEBUILDING_REMOVE_GET_EXP", exp));
  } else if (reached.capped) {
    // At the cap the tip names the gems alone, without experience.
    showColorTips(countedText("GAMEBUILDING_REMOVE_GET_GEM", gems, gems));
  } else {
    showColorTips(countedText("GAMEBUILDING_REMOVE_GET_EXP_GEM", gems, exp, gems));
  }
}

void thankForHelp(const obj_t& obstacle) {
  // Each reply is removed once shown; with none waiting, no tip appears.
  if (auto& replies = global::g_helpRemoveReply; !replies.empty()) {
    showColorTips(countedText("help_remove_succ", replies.back().gem, replies.back().exp, replies.back().gem));
    replies.pop_back();
  }
  // The result is dropped: the call is made for its sound.
  levelAfterClearing(obstacle);
}

// The level is passed in because the row still holds the old one when an upgrade starts.
void remindIn(double seconds, const obj_t& building, int level) {
  MessagePush::getMessagePushInstance().push_message(
      text("message_push_upgrade_or_construct", building.configData->name, level), seconds, reminderKey(building));
}

void cancelReminder(const obj_t& building) { MessagePush::getMessagePushInstance().cancel_push(reminderKey(building)); }

}  // namespace stockade::work_reports
