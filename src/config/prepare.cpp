/*
 * Runs through the game's data once at start-up by calling the accessors of the tables, then the
 * lookups built on them, then the texts. prepareForGame goes further than loadAllTables: it also
 * resolves the effects and models named by army rows and connects the time tools and the word
 * filter. What the accessors return is ignored here, because the calls are made for their loading
 * and checking.
 */
#include "config/prepare.h"

#include "config/descriptors/descriptor_check.h"
#include "config/formulas/calc.h"
#include "config/tables/achievements.h"
#include "config/tables/activities.h"
#include "config/tables/army.h"
#include "config/tables/battle.h"
#include "config/tables/buildings.h"
#include "config/tables/chatter.h"
#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "config/tables/levels.h"
#include "config/tables/mine.h"
#include "config/tables/rankings.h"
#include "config/tables/shop.h"
#include "config/tables/social.h"
#include "config/tables/sounds.h"
#include "config/tables/stars.h"
#include "config/tables/target_guides.h"
#include "config/tables/tutorial_scenes.h"
#include "config/tables/tutorial_steps.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/time/time_tools.h"

namespace stockade::config {
namespace {

// Calls the accessors from left to right and drops their results. An exception from one of them
// ends the run, and the rest are not called.
template <class... Accessors>
void load(Accessors... accessors) {
  (accessors(), ...);
}

// A new table has to be added here by hand; otherwise its mistakes show up at its first use during
// play.
void loadTables() {
  load(achievement_cfg, achievement_group_cfg, target_config, active_value_config, active_award_config);
  load(activities_config, reward_config, rich_reward_config, sword_rank_reward, expeditionary_reward_config,
       worker_reward, victorious_general_config, limited_box, updates);
  load(army_config);
  load(attack_cost, param_config, single_battle_config);
  load(buildings);
  load(tips, randomChatContent, repair_talk, talk, name_config, KeywordTable);
  load(goods_config);
  load(hero_config, halo_config, talent_config, wish_config, wish_comm_config);
  load(upexp, power_limit, game_prompt);
  load(mine_food_config, mine_info_config, mine_townhall_config, mine_worker_config, mine_vip_config);
  load(arena_rank_config, arena_exch_config, power_rank_award_config, rob_rank_award_config, g_tPowerRankAwardMap,
       g_tRobRankAwardMap);
  load(shop, daily_discount_config);
  load(invitee_lvup_reward_config, invitation_reward_config, globalconfig);
  load(sound_effect);
  load(star_luck_config, stargazer_config);
  load(guide_building_config, guide_battle_config, guide_dialogue_config);
  load(guide_config, target_guide_config);
  load(vip_fun_config, vip_reward_config, practice_config, seal_config);
}

// The keys are only examples: one lookup is enough to make the function go to its data, and the
// row found is not used. The accessors without arguments go through load as before.
void loadIndexes() {
  global::armyConfig(ARMY_BARBARIAN, 1);
  global::building_level_config(TOWNHALL_TYPE, 1);
  global::getHeroConfigByTypeAndLevel(1, 1);
  global::getHaloConfigByTypeAndLevel(1, 1);
  global::getWishConfigByTypeAndLv(1, 1);
  load(damageFloor, global::arenaRankConfig, calc::townHallLimitBuilding);
}

// The name may come with or without the prefix, and both forms lead to the same descriptor. The
// test for an empty name follows the cut, so a row without an effect and a name that is nothing
// but the prefix are both skipped.
void resolveEffect(const ArmyRow& row, std::string_view name) {
  if (name.starts_with(kEffectKeyPrefix)) name.remove_prefix(kEffectKeyPrefix.size());
  if (!name.empty()) parseEffectFile(row.id, name, effectDescriptor(name));
}

void resolveDescriptors() {
  for (const ArmyRow& row : army_config()) {
    resolveEffect(row, row.attack_effect);
    resolveEffect(row, row.spell_effect);
    resolveEffect(row, row.hurt_effect);
    // The model name is optional, and preloadsModel decides whether it is dereferenced; keep the
    // test in front.
    if (row.preloadsModel()) parseEffectFile(row.id, *row.res, modelDescriptor(*row.res));
  }
}

}  // namespace

void loadAllTables() {
  loadTables();
  loadIndexes();
  load(textKeys);
}

// The tables are loaded before the descriptors, so a bad table is reported before any file that
// its rows name. The text lookup is handed over as a function, which fetches a text when it is
// asked for one.
void prepareForGame() {
  setSoldierFarAttack(ARMY_ARCHER);
  loadAllTables();
  resolveDescriptors();
  tools::setTextLookup([](std::string_view key) { return text(key); });
  KeywordFilter::LoadDictionay(KeywordTable());
}

}  // namespace stockade::config
