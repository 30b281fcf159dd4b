// Walks the shipped data of every edition: what a row names must exist, and the game must be playable to its end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "config/descriptors/model_descriptor.h"
#include "config/formulas/calc.h"
#include "config/pictures.h"
#include "config/prepare.h"
#include "config/tables/achievements.h"
#include "config/tables/activities.h"
#include "config/tables/battle.h"
#include "config/tables/chatter.h"
#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "config/tables/levels.h"
#include "config/tables/mine.h"
#include "config/tables/rankings.h"
#include "config/tables/shop.h"
#include "config/tables/sounds.h"
#include "config/tables/stars.h"
#include "config/tables/target_guides.h"
#include "config/tables/tutorial_steps.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/constants/stars.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_tools.h"

namespace stockade::config {
namespace {

// Bounds the walks over town-hall levels. It is compared below with the max_level of the Town
// Hall's own row, so a new top level must be entered here too.
constexpr int kTopTownHall = 9;

// A row that is missing fails the test through the ScriptError of Table::at.
class GameData : public testing::TestWithParam<int> {
 protected:
  // Members are made before the constructor's body runs, so the channel is already set when the
  // data is prepared for it.
  GameData() { prepareForGame(); }

  ScopedPlatformFacts facts_{{.channel = GetParam()}};
};

// Each TEST_P below runs once for every channel listed here, with the data prepared afresh by the
// fixture.
INSTANTIATE_TEST_SUITE_P(Channel, GameData, testing::Values(1, 7, 10));

// The rows themselves are not used, as the look-up is the check. It throws, so the first missing
// key ends the test and those after it go unreported.
template <class Row>
void expectRows(const Table<Row>& table, std::initializer_list<int> keys) {
  for (const int key : keys) table.at(key);
}

// Both ends belong to the range, so 0 to 11 asks for twelve rows.
template <class Row>
void expectRange(const Table<Row>& table, int first, int last) {
  for (int key = first; key <= last; ++key) table.at(key);
}

// Tables keep their goods in fields of different names, so the caller may point to the field to
// walk; goods_list is the default. An empty list passes.
template <class Row>
void expectGoods(const Table<Row>& table, GoodsList Row::*list = &Row::goods_list) {
  for (const Row& row : table) {
    for (const tGoods& goods : row.*list) EXPECT_GT(goods.GoodsNum, 0) << goods_config().at(goods.GoodsId).name;
  }
}

// The most of a resource that a village of this town-hall level can hold.
int capacityAt(int townHall, CostType resource) {
  std::map<int, int> best{
      {TOWNHALL_TYPE, getBuildingConfig(TOWNHALL_TYPE, townHall).max_stored.amountOf(resource).value_or(0)}};
  for (const BuildingRow& row : buildings()) {
    if (row.type != BUILDING_TYPE_RESOURCE || row.townhall_level > townHall) continue;
    // A later row of the same sub type replaces the earlier one, so the rows must come in rising
    // order of level for the best store to count. With four stores allowed and 1000 held by the
    // best, the entry is 4000; the Town Hall's own store is added from the first entry.
    best[row.sub_type] = row.max_stored.amountOf(resource).value_or(0) * getBuildingLimitNum(townHall, row.sub_type);
  }
  int total = 0;
  for (const auto& entry : best) total += entry.second;
  return total;
}

void expectAffordable(const ResourceMap& price, int townHall) {
  const Cost cost = getCostTypeAndVal(price);
  // A price in gems is not measured against any store.
  if (cost.type == COST_GEMS) return;
  // The first level of the Town Hall is asked about with level 0, which has no row, so it is
  // raised to 1.
  EXPECT_LE(cost.amount, capacityAt(std::max(townHall, 1), cost.type));
}

// A merge keeps the star of the higher grade in the target's hole, so one that cannot be worn must never outrank one
// that can.
TEST_P(GameData, StarsThatCannotBeWornRankNoHigherThanAnyThatCan) {
  int lowestWorn = 6;
  for (const StarRow& row : star_luck_config()) {
    if (row.equip_group != 0) lowestWorn = std::min(lowestWorn, row.color);
  }
  // A second walk, since the lowest grade that can be worn is known only after all rows are seen.
  // Equal grades pass: if the lowest worn is 2, an unworn star of grade 2 is accepted and one of
  // grade 3 is not.
  for (const StarRow& row : star_luck_config()) {
    if (row.equip_group == 0) {
      EXPECT_LE(row.color, lowestWorn) << row.id;
    }
  }
}

TEST_P(GameData, HoldsTheRowsThatCodeNames) {
  expectRows(buildings(), {10001, 10101, 10201, 10203, 10303, 10304, 10501, 10801, 10901, 11401, 11501, 11601, 11701,
                           11801, 12701, 12801, buildingRowId(HERO_STATION, 0), buildingRowId(TOMBSTONE_TYPE, 1)});
  expectRows(army_config(), {kMinerArmyId, kVillagerArmyId, kBuilderArmyId, getArmyConfigID(ARMY_ALLIANCE_CASTLE, 2)});
  expectRows(goods_config(), {7, 11, 18, 19, 20, 21, 22, 87, 90, 92, 93, 106, 109, 110, 113, 121, 133});
  expectRows(shop(), {312, 515, 516, 531, 1000});
  expectRows(sound_effect(), {2,  27, 28, 29, 31, 35, 36, 38, 39, 40, 41, 42,   43,   44,   45,
                              65, 66, 68, 69, 70, 71, 72, 74, 76, 77, 82, 1001, 1002, 1003, 2000});
  expectRows(star_luck_config(), {kMisfortuneStarId, kExperienceStarId});
  expectRows(guide_dialogue_config(), {1017});
  expectRange(shop(), 605, 618);
  expectRange(activities_config(), 10, 20);
  expectRange(game_prompt(), 1, 28);
  expectRange(seal_config(), 0, 11);
  expectRange(vip_fun_config(), 0, kMaxVipLevel);
  // Trial levels share the table with the ordinary ones, moved up by the offset and counted from
  // 1.
  expectRange(vip_fun_config(), kTrialVipOffset + 1, kTrialVipOffset + kMaxVipLevel);
  expectRange(vip_reward_config(), 1, 20);
  expectRange(attack_cost(), 1, kTopTownHall);
  expectRange(mine_townhall_config(), 1, kTopTownHall);
  // The number of experience rows needed follows from the hero's level limit at the top town hall.
  // If that level had no limit, value() would throw and fail the test.
  expectRange(upexp(), 1, global::town_level_limit_hero(kTopTownHall).value());
  expectRange(single_battle_config(), 1, 50);
  expectRange(practice_config(), 1, 4);
  for (int halo = 1; halo <= 3; ++halo) EXPECT_TRUE(global::getHaloConfigByTypeAndLevel(halo, 1)) << halo;
  // The body of the hidden tower is reached in two ways, by army type and through its building
  // row, and both must end at the same row.
  EXPECT_EQ(getArmyConfig(HIDDEN_PYLON_ARMY_TYPE, 1).id, getBuildingConfig(TESLA_TOWER_TYPE, 1).army_id);
  EXPECT_EQ(damageFloor(), 50);
}

// Servers and recorded battles rely on these.
TEST_P(GameData, KeepsTheFixedValues) {
  // Puts the pinned figures of a row in one tuple, so that a single comparison covers them. An
  // absent elixir price is std::nullopt, which differs from a price of 0.
  const auto profile = [](const ArmyRow& row) {
    return std::tuple(row.hp, row.damage, row.defense, row.training_cost.gold, row.upgrade_time,
                      row.upgrade_cost.elixir);
  };
  EXPECT_EQ(profile(army_config().at(20001)), std::tuple(210, 80, 50, 25, 0, std::nullopt));
  EXPECT_EQ(profile(army_config().at(20002)), std::tuple(220, 85, 63, 30, 450, 800));
  EXPECT_EQ(buildings().at(10002).max_stored, (ResourceMap{.gold = 4000, .elixir = 30000}));
  EXPECT_EQ(buildings().at(10002).build_cost.gold, 700);
  EXPECT_EQ(arena_rank_config().at(20).score, 328);
  EXPECT_EQ(arena_rank_config().at(20).resources, (ResourceMap{.gold = 182000, .elixir = 9100}));
  EXPECT_EQ(achievement_cfg().at(10010).record_id, 5);
  EXPECT_EQ(achievement_group_cfg().size(), 30);
  std::vector<std::string> firstPageIcons;
  for (int group = 101; group <= 105; ++group) firstPageIcons.push_back(achievement_group_cfg().at(group).icon_open);
  EXPECT_THAT(firstPageIcons, testing::ElementsAre("cj002.png", "cj001.png", "cj032.png", "cj008.png", "cj005.png"));
  EXPECT_EQ(guide_building_config().front().jewel, 505);
  EXPECT_EQ(guide_building_config().front().building.at(0).elixir_stored, 1000);  // The Town Hall's.

  // Only the sum is pinned, so points may move from one task to another as long as the total stays
  // at 27.
  int points = 0;
  for (const DailyTaskRow& task : active_value_config()) points += task.value;
  EXPECT_EQ(points, 27);
}

TEST_P(GameData, BuildingsAreWholeAndWithinReach) {
  for (const BuildingRow& row : buildings()) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(row.id, buildingRowId(row.sub_type, row.level));
    // Comparing two conditions with EXPECT_EQ demands both or neither: a row below its top level
    // must have a successor, and a row at the top must have none. The lines below use the same
    // form.
    EXPECT_EQ(nextLevelOf(row) != nullptr, row.level < row.max_level);
    EXPECT_EQ(row.place.has_value(), row.type != BUILDING_TYPE_TRAPS);
    EXPECT_EQ(row.boost_cost > 0, row.boost_time > 0);
    EXPECT_EQ(row.resource_per_hour.empty(), row.resource_max.empty());
    EXPECT_FALSE(row.build_cost.empty());
    EXPECT_LE(row.townhall_level, kTopTownHall);
    // The Town Hall is paid for while the village is still one level lower, so the price of level
    // 9 must fit the stores of level 8. Any other building is bought at the level that allows it.
    expectAffordable(row.build_cost, row.sub_type == TOWNHALL_TYPE ? row.level - 1 : row.townhall_level);

    if (row.selected_sound_id != 0) sound_effect().at(row.selected_sound_id);
    // The defender's army row must exist and name a model; value() throws where it names none.
    if (row.defender) modelDescriptor(army_config().at(row.defender->army).res.value());
    if (countsInBattle(row.type) || row.type == BUILDING_TYPE_WALL) {
      const ArmyRow& body = army_config().at(row.army_id);
      EXPECT_TRUE(body.hp > 0 && body.lv == row.level && !body.destroy_effect.empty());
      // The width must be a whole number, which the sum of range and width checked further below
      // depends on.
      EXPECT_EQ(row.place->w, std::floor(row.place->w));
    } else if (row.type == BUILDING_TYPE_TRAPS) {
      EXPECT_TRUE(army_config().at(row.army_id).is_damage_self && !row.reover_cost.empty());
    }
  }
}

TEST_P(GameData, WeaponsHaveWhatTheirSkillsNeed) {
  for (const ArmyRow& row : army_config()) {
    SCOPED_TRACE(row.id);
    // Zero stands for no sound here, and for no building in the next line, so it is not looked up.
    if (row.die_sound_id != 0) sound_effect().at(row.die_sound_id);
    if (row.transform_building_id != 0) buildings().at(row.transform_building_id);
    if (row.res && !row.res->empty()) modelDescriptor(*row.res);
    // The picture of a blow that flies needs the speed of its arc.
    EXPECT_TRUE(row.projectile_speed_new == 0 || row.projectile_h_speed_new);
    // Rows without damage carry no weapon and are left out. The comparison is with zero and not
    // "above zero", so that healers, whose damage is negative, are still checked.
    if (row.damage == 0 && !isSpellType(row.type_id)) continue;

    EXPECT_TRUE(row.damage_type >= 1 && row.damage_type <= 7 && row.attack_speed > 0);
    EXPECT_TRUE(row.air_targets || row.ground_targets);
    EXPECT_TRUE(row.damage_type == DAMAGE_SINGLE || row.damage_range);
    // A spell must have both figures, and a row that is no spell may not have the pair. The next
    // line holds the two modifiers to the wild spell in the same way.
    EXPECT_EQ(isSpellType(row.type_id), row.spell_tick && row.spell_inteval);
    EXPECT_EQ(row.type_id == ARMY_SPELL_WILD, row.spell_damage_mod && row.spell_speed_mod);
    // Attack positions lie on a grid of half-tiles.
    EXPECT_EQ(row.attack_range * 2, std::floor(row.attack_range * 2));
  }
}

// These effects are shown only where a row names them. One that loops for ever is named only where the spell takes it
// off again, on those that stand in a strength or a jump spell's ring.
TEST_P(GameData, EveryEffectLeftToTheRowsIsNamedByOne) {
  std::set<std::string> named;
  // Rows may write an effect's name with or without the prefix; cutting it off makes both forms
  // equal in the set.
  const auto bare = [](std::string_view name) {
    return std::string(name.starts_with(kEffectKeyPrefix) ? name.substr(kEffectKeyPrefix.size()) : name);
  };
  for (const ArmyRow& row : army_config()) {
    const bool takesItOff = row.type_id == ARMY_SPELL_WILD || row.type_id == ARMY_SPELL_JUMP;
    for (const std::string* column : {&row.attack_effect, &row.spell_effect, &row.hurt_effect}) {
      named.insert(bare(*column));
      if (bare(*column) == "holy_spell_effect") {
        // The columns are compared by address and not by text, so the effect must stand in
        // hurt_effect itself.
        EXPECT_TRUE(takesItOff && column == &row.hurt_effect) << row.id;
      }
    }
  }
  // Rows may name further effects without failing this; only the absence of a listed one does.
  EXPECT_THAT(named,
              testing::IsSupersetOf({"bombduck_effect_attack_1", "fireballoon_1_2", "fireballoon_effect_attack_1_2",
                                     "holygirl_attack_lv1", "effect_holygirl", "herowoman1_1", "assault_spell_effect",
                                     "fire_spell_effect_1", "holy_spell_effect", "whirlwind_spell_effect",
                                     "effect_magicarea", "effect_magicarea2"}));
}

TEST_P(GameData, EveryTroopAndSpellCanBeUnlockedAndResearchedToTheTop) {
  for (int level = 1; level <= getBuildingConfig(BARRACKS_TYPE, 1).max_level; ++level) {
    // Exactly one troop opens at each barracks level, so a level that opens none fails just as one
    // that opens two. Spells follow the same rule below.
    EXPECT_EQ(calc::calcNewSoldier(level).size(), 1U);
  }
  for (int level = 1; level <= getBuildingConfig(SPELLFACTORY_TYPE, 1).max_level; ++level) {
    EXPECT_EQ(calc::calcNewSpell(level).size(), 1U);
  }
  for (const ArmyRow& row : army_config()) {
    const bool troop = isTroopType(row.type_id);
    if (!troop && !isSpellType(row.type_id)) continue;
    SCOPED_TRACE(row.id);
    // The id is made up of type and level: a troop of type 4 at level 1 is 19900 + 400 + 1 =
    // 20301. Spells count from 20200 instead.
    EXPECT_EQ(row.id, (troop ? 19900 + row.type_id * 100 : 20200 + row.type_id * 100) + row.lv);
    // The link written in the row must lead to the same row as a search by type and next level, or
    // the two ways of finding an upgrade would part.
    EXPECT_EQ(army_config().find(row.next_lv_id), global::armyConfig(row.type_id, row.lv + 1));
    // The building level that opens a unit must have room for at least one of it.
    EXPECT_GE(getBuildingConfig(troop ? BARRACKS_TYPE : SPELLFACTORY_TYPE, row.barrack_lv).unit_production,
              row.housing_space);
    EXPECT_TRUE(troop ? row.training_cost.gold : row.training_cost.elixir);
    // The first level comes with the unlocking, so it may not have both an elixir price and a
    // research time; each later level needs both.
    EXPECT_EQ(row.upgrade_cost.elixir && row.upgrade_time > 0, row.lv > 1);
    // Research is paid for in a village that has the required laboratory, so the price is held
    // against the stores of that laboratory's town-hall level.
    expectAffordable(row.upgrade_cost, getBuildingConfig(LABORATORY_TYPE, row.lab_lv).townhall_level);
    EXPECT_NE(global::soldierRes(row.type_id), "");
  }
}

TEST_P(GameData, HeroesAndStarsResolve) {
  EXPECT_EQ(hero_config().size(), 10 + 4 * 100);
  for (const HeroRow& hero : hero_config()) {
    const ArmyRow& body = army_config().at(hero.army_id);
    // Hero types count from 1, so type 1 is ARMY_NORMAL_HERO itself and each further type is one
    // higher.
    EXPECT_TRUE(body.type_id == ARMY_NORMAL_HERO + hero.type - 1 && body.lv == hero.lv) << hero.id;
    // Heroes of type 1 are not held to the rules on talents and halos.
    if (hero.type == 1) continue;
    EXPECT_GE(talent_config().at(hero.talent_type).effect.size(), 3U);
    // Addresses are compared: the first level of a halo must be the very row whose key is the
    // halo's type.
    EXPECT_EQ(global::getHaloConfigByTypeAndLevel(hero.halo_type, 1), &halo_config().at(hero.halo_type));
  }
  for (const WishRow& wish : wish_config()) EXPECT_EQ(wish.effect.size(), 2U) << wish.id;
  for (const StarRow& star : star_luck_config()) {
    EXPECT_EQ(star.effect.bonus().has_value(), star.equip_group != 0) << star.id;
    // A star that asks for no experience has no level above it to look for. For the others, the
    // next level must stand at the next id.
    if (star.up_exp == 0) continue;
    EXPECT_EQ(star_luck_config().at(star.id + 1).lv, star.lv + 1);
  }
}

TEST_P(GameData, TheShopSellsWhatTheTownHallAllows) {
  for (const ShopRow& offer : shop()) {
    SCOPED_TRACE(offer.id);
    EXPECT_TRUE(!offer.name.empty() && !offer.icon.empty());
    // Treasure offers carry no price in this table, and all other offers must have one.
    EXPECT_EQ(offer.cost.empty(), offer.type == GOODS_TYPE_TREASURE);
    if (offer.buy_something.GoodsId) goods_config().at(*offer.buy_something.GoodsId);
    // Offers without a building and those hidden in the shop make no promise about the town hall.
    if (offer.building_id == 0 || offer.type == 0 || isHiddenInShop(offer.id)) continue;

    const BuildingRow& building = buildings().at(offer.building_id);
    for (int level = 1; level <= kTopTownHall; ++level) {
      // The limit must leave zero at exactly the level that the building names: one opened at
      // level 3 has a limit of 0 at levels 1 and 2 and a positive one from 3 on.
      EXPECT_EQ(getBuildingLimitNum(level, building.sub_type) > 0, level >= building.townhall_level);
    }
  }
  // Each step up must bring at least one building. The walk stops short of the top, since it asks
  // about the level above.
  for (int level = 1; level < kTopTownHall; ++level) EXPECT_FALSE(calc::calcNewBuilding(level, level + 1).empty());
  for (int built = 0; built < getBuildingLimitNum(kTopTownHall, HUTOFBUILDER_TYPE); ++built) {
    // Each builder's hut has an offer of its own, numbered on from 212, so the third hut is offer
    // 214.
    EXPECT_EQ(getBuildingConfingByGoodsID(212 + built).building.sub_type, HUTOFBUILDER_TYPE);
  }
}

TEST_P(GameData, RewardsNameRealGoods) {
  expectGoods(vip_reward_config());
  expectGoods(daily_discount_config());
  expectGoods(worker_reward(), &BuilderRewardRow::gift);
  expectGoods(rich_reward_config());
  expectGoods(rich_reward_config(), &RichRewardRow::resource_list);
  expectGoods(victorious_general_config());
  expectGoods(expeditionary_reward_config());
  expectGoods(sword_rank_reward());
  expectGoods(reward_config());
  expectGoods(active_award_config());
  expectGoods(target_config());
  expectGoods(rob_rank_award_config());
  expectGoods(power_rank_award_config());
  expectGoods(arena_rank_config(), &ArenaRankRow::goods);
  expectGoods(arena_exch_config());
  expectGoods(mine_food_config(), &MineFoodRow::reward);

  for (const GoodsRow& goods : goods_config()) {
    // A copy, so that the least effect of each draw can be added and checked in the same loop as
    // the goods' own effects.
    std::vector<GoodsEffect> effects = goods.effect;
    double chances = 0;
    for (const GoodsDraw& draw : goods.draws) {
      effects.push_back(draw.least);
      chances += draw.chance;
    }
    // The chances of random goods must add up to 1, and goods of any other type must have none.
    // The tolerance allows for the rounding of the sum.
    EXPECT_NEAR(chances, goods.type == GOODS_TYPE_RANDOM ? 1 : 0, 1e-9) << goods.id;
    for (const GoodsEffect& effect : effects) {
      if (effect.type == "goods") goods_config().at(effect.business.value());
      if (effect.type == "army") getArmyConfig(effect.business.value(), 1);
      if (effect.type != "hero") continue;
      // The hero's level is counted on from the number of experience rows: with 90 rows, a num of
      // 3 would ask for level 93.
      EXPECT_TRUE(global::getHeroConfigByTypeAndLevel(effect.business.value(), upexp().size() + effect.num.value()));
    }
  }
  for (const VipRow& vip : vip_fun_config()) {
    if (vip.buy_reward_id != 0) vip_reward_config().at(vip.buy_reward_id);
  }
  for (const ActivityRow& activity : activities_config()) {
    if (activity.reward != 0) reward_config().at(activity.reward);
    // The pages that fill in the activity's first and last days, and no others, take two texts.
    const bool dated = (activity.id >= 10 && activity.id <= 16) || activity.id == 19 || activity.id == 20;
    EXPECT_EQ(placeholdersOf(activity.content), dated ? "ss" : "") << activity.id;
  }
}

TEST_P(GameData, ChainsLeadSomewhere) {
  for (const CampaignStageRow& stage : single_battle_config()) {
    // Stage 50 closes the campaign and must lead nowhere; each stage before it leads to the one
    // after it and to no other.
    EXPECT_EQ(stage.next_id, stage.id < 50 ? std::vector{stage.id + 1} : std::vector<int>{});
  }

  std::set<int> groups;
  for (const AchievementRow& row : achievement_cfg()) groups.insert(achievement_group_cfg().at(row.group_id).id);
  // The groups were looked up by the achievements that name them, so equal counts mean that no
  // group is left without an achievement.
  EXPECT_EQ(std::ssize(groups), achievement_group_cfg().size());
  for (const TargetRow& target : target_config()) {
    if (target.guide_id != 0) achievement_cfg().at(target.guide_id);
    if (target.action == TARGET_TYPE_BUILDING_LV) getBuildingConfig(target.action_data, target.action_level);
  }

  std::set<int> walked;
  // Follows the guide from its first step until an id of 0 or less. A step met twice is refused by
  // the set and ends the test, where the walk would otherwise go round for ever.
  for (int id = kFirstGuideStep; id > 0; id = guide_config().at(id).next_id) ASSERT_TRUE(walked.insert(id).second);
  // Clears what earlier look-ups left in the record of missing texts, so that the check after the
  // loop speaks of these steps alone.
  takeMissing();
  for (const GuideStepRow& step : guide_config()) {
    if (step.build_data_id) guide_building_config().at(*step.build_data_id);
    if (step.dialogue) guide_dialogue_config().at(*step.dialogue);
    if (step.battle_id) guide_battle_config().at(*step.battle_id);
    for (const auto& line : {step.arrow_text, step.tip_text, step.err_tips}) {
      if (line) textAt("s_guide_tips_text", *line);
    }
  }
  EXPECT_THAT(takeMissing(), testing::IsEmpty());
  for (const GuideVillageRow& village : guide_building_config()) {
    if (village.hero) hero_config().at(village.hero->HeroConfigId);
    for (const GuideBuilding& building : village.building) {
      if (building.buildingId) buildings().at(*building.buildingId);
    }
  }
  // Every guide that the game starts, with steps whose jumps land on a step and whose labels and dialogues exist.
  for (const int id : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
    const TargetGuideRow& guide = target_guide_config().at(id);
    const int steps = static_cast<int>(guide.steps.size());
    // A jump below zero is a code and may go no lower than kGuideEndWithAction. Any other is a
    // step number, counted up to the number of steps: with five steps, 5 lands and 6 does not.
    const auto lands = [steps](int jump) { return jump < 0 ? jump >= kGuideEndWithAction : jump <= steps; };
    for (const TargetGuideStep& step : guide.steps) {
      // A step's next may not be 0, although the jump of a rule may.
      EXPECT_TRUE(step.next != 0 && lands(step.next)) << id;
      for (const TargetGuideRule& rule : step.check) EXPECT_TRUE(lands(rule.jump)) << id;
      if (step.arrow_text) textAt("s_guide_tips_text", *step.arrow_text);
      if (step.dialogue) guide_dialogue_config().at(*step.dialogue);
    }
  }
  // The check before the villages emptied the record, so a text found missing here was asked for
  // after it.
  EXPECT_THAT(takeMissing(), testing::IsEmpty());
  for (const GuideBattleRow& battle : guide_battle_config()) {
    for (const GuideBattleBuilding& building : battle.buildings) buildings().at(building.building_id);
    for (const GuideArmy& army : battle.armys) getArmyConfig(army.type, army.lv);
    for (const GuideBattleHero& hero : battle.atkHeros) hero_config().at(hero.config_id);
    for (const GuideBattleHero& hero : battle.heros) hero_config().at(hero.config_id);
  }
  // The first scripted battle is fought with the army that its steps count on: five level-two troops of type 1 and a
  // clan castle's bundle.
  const auto armyOf = [](const GuideBattleRow& battle) {
    // Type, level, count and the units of a bundle, which stay empty for an ordinary troop. Plain
    // tuples can be compared without an operator on the row types.
    std::vector<std::tuple<int, int, int, std::vector<std::pair<int, int>>>> army;
    for (const GuideArmy& entry : battle.armys) {
      std::vector<std::pair<int, int>> units;
      for (const GuideUnit& unit : entry.unit) units.emplace_back(unit.unit_type, unit.unit_count);
      army.emplace_back(entry.type, entry.lv, entry.count, units);
    }
    return army;
  };
  EXPECT_THAT(
      armyOf(guide_battle_config().at(1)),
      testing::ElementsAre(std::tuple(1, 2, 5, std::vector<std::pair<int, int>>{}),
                           std::tuple(99, 2, 1, std::vector<std::pair<int, int>>{{20101, 5}, {20301, 2}, {20501, 1}})));
}

// What the simulation and the screens take for granted about the content.
TEST_P(GameData, FollowsTheRulesThatTheGameAssumes) {
  // Filled during the walk over the buildings and read after it, where the whole set of sub types
  // of a kind is needed.
  std::map<BuildingKind, std::set<int>> subTypesOfKind;
  for (const BuildingRow& row : buildings()) {
    SCOPED_TRACE(row.id);
    subTypesOfKind[row.type].insert(row.sub_type);
    // Building rows and their bodies stay clear of the troop and spell rows.
    for (const int id : {row.id, row.id + 30000}) {
      EXPECT_FALSE(id > 20000 && id < 21000) << id;
      EXPECT_FALSE(id > 30300 && id < 30700) << id;
    }
    // Rows without a body or without a place have no reach to measure.
    if (row.army_id == 0 || !row.place) continue;
    // Range plus half the width, doubled, is the reach from the building's centre in half-tiles: a
    // range of 3.5 and a width of 3 give 7 + 3 = 10.
    const double reach = army_config().at(row.army_id).attack_range * 2 + row.place->w;
    EXPECT_EQ(reach, std::floor(reach));
    EXPECT_TRUE(reach >= 1 && reach <= 40) << reach;
  }
  // The campaign's stand-in for the town hall earns its star too.
  EXPECT_EQ(subTypesOfKind[BUILDING_TYPE_TOWN_HALL], (std::set<int>{TOWNHALL_TYPE, GOBLIN_MAIN_BUILDING_TYPE}));
  EXPECT_EQ(getBuildingConfig(TOWNHALL_TYPE, 1).max_level, kTopTownHall);
  // The sub types are walked as consecutive numbers, so nothing but obstacles may be numbered
  // between these two. The decorations below are bound in the same way.
  for (int subType = STONE1_TYPE; subType <= TRUNK7_TYPE; ++subType) {
    EXPECT_EQ(getBuildingConfig(subType, 1).type, BUILDING_TYPE_OBSTACLES) << subType;
  }
  for (int subType = FIRE_TORCH; subType <= BARBARIAN_STONE; ++subType) {
    EXPECT_EQ(getBuildingConfig(subType, 1).type, BUILDING_TYPE_DECOS) << subType;
  }
  EXPECT_EQ(subTypesOfKind[BUILDING_TYPE_TRAPS].size(), 7U);
  buildings().at(buildingRowId(ALLIANCE_CASTLE_TYPE, 0));

  // The dark elixir buildings and the elixir buildings are never offered by a town-hall level.
  for (int level = 1; level < kTopTownHall; ++level) {
    // Each step from one level to the next is asked about separately, so a failure points to the
    // step that offers the building.
    for (const calc::Allowance& added : calc::calcNewBuilding(level, level + 1)) {
      const int subType = buildings().at(added.buildingId).sub_type;
      EXPECT_THAT(subType, testing::Not(testing::AnyOf(ELIXIRCOLLECTOR_TYPE, ELIXIRSTROAGE_TYPE,
                                                       DARKELIXIRCOLLECTOR_TYPE, DARKELIXIRCOLLECTORSTORAGE_TYPE)));
    }
  }

  for (const int id : {7, 11, 18, 19, 20, 21, 22, 90, 92, 93, 109, 110, 117, 118, 119, 120, 121, 133}) {
    const GoodsRow& goods = goods_config().at(id);
    EXPECT_TRUE(!goods.name.empty() && goods.overlay_num > 0) << id;
  }

  for (const ArmyRow& row : army_config()) {
    if (row.type_id == ARMY_HEALER || row.type_id == ARMY_SPELL_CURE) {
      // Healing is damage below zero; a positive figure would hurt those it is meant to cure.
      EXPECT_LT(row.damage, 0) << row.id;
    }
  }
  for (const StarRow& star : star_luck_config()) {
    if (star.effect.effectType == STAR_EFFECT_DAMAGE_SPEED) {
      EXPECT_LT(star.effect.effectRatio, 0) << star.id;
    }
  }
  EXPECT_TRUE(star_luck_config().at(kMisfortuneStarId).name.size());
  EXPECT_EQ(repair_talk().size(), 16);
  EXPECT_EQ(active_value_config().size(), 18);
  sound_effect().at(76);

  // The level that names a heap kind is the one that opens it, so each kind is named once below the trials; every
  // level has a miner's power and the foods it allows, and every miner level its experience.
  std::map<int, int> heapLevels;
  for (const VipRow& row : vip_fun_config()) {
    EXPECT_GT(row.worker_power, 0) << row.vip_lv;
    // Foods are compared by their order, with FOOD_DRUMSTICK as the least that a level may allow.
    EXPECT_GE(row.food_style, FOOD_DRUMSTICK) << row.vip_lv;
    // Zero names no heap kind and is not counted.
    if (row.vip_lv < kTrialVipOffset && row.mine_style != 0) ++heapLevels[row.mine_style];
  }
  // Comparing the whole map also refuses a kind that is named twice or is not one of these three.
  EXPECT_EQ(heapLevels, (std::map<int, int>{{MINE_LARGE, 1}, {MINE_MIDDLE, 1}, {MINE_SMALL, 1}}));
  for (const MinerLevelRow& row : mine_worker_config()) EXPECT_GT(row.level_neepexp, 0) << row.lv;
}

// Three parts of the lists can run past what the naming box holds; such a draw is made again with as many parts.
TEST_P(GameData, ADrawnNameFitsTheNamingBoxWithTwoOrThreeParts) {
  std::set<std::size_t> partCounts;
  // The seeds are fixed, so the same names are drawn in every run and both counts of parts can be
  // demanded at the end. Even and odd seeds take the two values of the first argument in turn.
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    Random random(seed);
    const std::string name = randomChiefName(seed % 2 == 0, 8, true, random);
    std::string letters = name;
    // Spaces do not count towards the eight characters. The name itself is left as it is, since
    // its parts are counted by them below.
    std::erase(letters, ' ');
    // Characters are counted and not bytes, because an accented letter takes more than one byte in
    // UTF-8.
    EXPECT_LE(tools::utf8Characters(letters).size(), 8U) << name;
    EXPECT_FALSE(tools::compareAndfilte(name).masked) << name;
    partCounts.insert(tools::split(name, " ").size());
  }
  EXPECT_EQ(partCounts, (std::set<std::size_t>{2, 3}));
}

TEST_P(GameData, EveryRandomNameWouldBeAccepted) {
  const NameParts& parts = name_config();
  for (const auto* firstNames : {&parts.firstNameForMan, &parts.firstNameForWoman}) {
    for (const std::string& first : *firstNames) {
      for (const std::string& last : parts.lastname) {
        // Every last name meets every first name, so one long entry can fail against the whole of
        // the other list: a last name of five characters leaves room for three.
        EXPECT_LE(tools::utf8Characters(last + first).size(), 8U) << last + first;
        // The joined text goes through the filter, as two parts that pass alone may form a masked
        // word where they meet.
        EXPECT_FALSE(tools::compareAndfilte(last + first).masked) << last + first;
      }
    }
  }
}

}  // namespace
}  // namespace stockade::config

namespace stockade::config {
namespace {

// A numbered made-up name keeps to the longest a name may be, besides its spaces, and a spaced one numbers whole words.
TEST(ChiefNames, ANumberTakesThePlaceOfWholeWordsWhereTheNameHasThem) {
  // The limit of eight counts the number but not the spaces. "Đỗ An Minh" already has eight
  // letters, so its last word gives way to the 2, while "Phan Hải" has seven and keeps both words.
  // A single word is cut by letters instead: with 10, "Oakford" keeps six.
  const struct {
    std::string_view name;
    int number;
    bool spaced;
    std::string_view numbered;
  } cases[] = {
      {"Đỗ An Minh", 2, true, "Đỗ An 2"},      {"Phan Hải", 2, true, "Phan Hải 2"},
      {"Nguyễn Thành", 12, true, "Nguyễn 12"}, {"Nguyễnthành", 2, true, "Nguyễnt 2"},
      {"Oakfordmar", 2, false, "Oakford2"},    {"Oakford", 10, false, "Oakfor10"},
  };
  for (const auto& [name, number, spaced, numbered] : cases) {
    EXPECT_EQ(numberedChiefName(name, number, 8, spaced), numbered) << name;
  }
}

}  // namespace
}  // namespace stockade::config
