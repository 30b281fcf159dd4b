/*
 * Turns a row of the army table into what the troop and spell panels draw: bars that measure a
 * level against the type's highest one, and facts already put into words. The panels pass the bars
 * to AttributeBars, a troop's facts to factTable, and a spell's to getAttackItem one by one.
 * Nothing is kept between calls, so a panel gets the next level's facts by passing that level's
 * row.
 */
#include "screens/info/unit_figures.h"

#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/time/time_tools.h"

namespace stockade {
namespace {

constexpr double kWholePercent = 100;

std::string whole(double number) { return formatText("%'d", number); }

}  // namespace

const ArmyRow& getArmyMaxLevelConfig(int unitType) {
  constexpr int kLevelsLookedAt = 100;
  // Level 1 is taken to exist. With rows for levels 1 to 6, the lookup of 7 fails and 6 is
  // returned; rows beyond a gap are never reached.
  int level = 1;
  while (level < kLevelsLookedAt && global::armyConfig(unitType, level + 1)) ++level;
  return config::getArmyConfig(unitType, level);
}

std::vector<Attribute> unitAttributes(const ArmyRow& unit, const ArmyRow* next) {
  using Figure = double (*)(const ArmyRow&);
  const ArmyRow& top = getArmyMaxLevelConfig(unit.type_id);
  std::vector<Attribute> bars;
  // Without a maximum of its own, a bar is full at the top level's figure. The same function reads
  // all the rows, so value, maximum and gain share one unit and sign.
  const auto add = [&](AttrBarType type, Figure of, std::optional<double> maximum = {}) {
    bars.push_back({type, of(unit), maximum.value_or(of(top)), next ? std::optional(of(*next)) : std::nullopt});
  };

  if (unit.damage > 0) add(ARMY_ATTR_BAR_DAMAGE_SECOND, [](const ArmyRow& row) -> double { return row.damage; });
  // Healing is stored as negative damage, and turned positive for its bar.
  if (unit.damage < 0) add(ARMY_ATTR_BAR_CURE_SECOND, [](const ArmyRow& row) -> double { return -row.damage; });
  if (unit.hp != 0) add(ARMY_ATTR_BAR_HITPOINT, [](const ArmyRow& row) -> double { return row.hp; });
  if (unit.defense > 0) add(BUILDING_ATTR_BAR_DEFENSE_VALUE, [](const ArmyRow& row) -> double { return row.defense; });
  if (!isSpellType(unit.type_id)) return bars;

  // These mods are fractions measured against a fixed 100, not the top level: 0.3 fills 30 of 100.
  if (unit.type_id == ARMY_SPELL_WILD) {
    const Figure speed = [](const ArmyRow& row) { return row.spell_speed_mod.value_or(0) * kWholePercent; };
    const Figure damage = [](const ArmyRow& row) { return row.spell_damage_mod.value_or(0) * kWholePercent; };
    add(BUILDING_ATTR_BAR_WILD, speed, kWholePercent);
    add(BUILDING_ATTR_BAR_WILD_DAMAGE, damage, kWholePercent);
  }
  if (unit.type_id == ARMY_SPELL_JUMP) {
    add(BUILDING_ATTR_BAR_JUMP,
        [](const ArmyRow& row) { return row.spell_tick.value_or(0) * row.spell_inteval.value_or(0) / 1000.0; });
  }

  const ResourceMap& price = unit.training_cost;
  // An absent gold or elixir price passes, since an empty optional differs from 0, but a written 0
  // does not.
  require(price.gold != 0 && price.elixir != 0 && !price.dark_elixir && !price.gem, "未知类型");
  if (price.gold) {
    add(ARMY_ATTR_BAR_TRAINNING_GOLD, [](const ArmyRow& row) -> double { return row.training_cost.gold.value_or(0); });
  }
  if (price.elixir) {
    add(ARMY_ATTR_BAR_TRAINNING_ELIXIR,
        [](const ArmyRow& row) -> double { return row.training_cost.elixir.value_or(0); });
  }
  return bars;
}

std::vector<FactRow> troopFacts(const ArmyRow& troop, StarEffects stars) {
  // Our rows write the radius of a splash, and leave it out, or at 0, for a blow that hits one.
  const bool splashes = troop.damage_range.value_or(0) > 0;
  const auto targets = targetsText(troop, {"ui_army_info_air", "ui_army_info_ground", "ui_army_info_anyone"});
  // A larger attack_speed gives a smaller figure: 2000 shows as 500. The test keeps a row with 0
  // from dividing by it.
  const double attackSpeed = troop.attack_speed > 0 ? 1e6 / troop.attack_speed : 0;
  // This bonus is in the shown figure's own units, while the move bonus is a percentage: a rate of
  // 0.1 on 500 gives +50 here, but +10% there.
  const double attackBonus = attackSpeed * getStarAttrByType(stars, STAR_EFFECT_DAMAGE_SPEED);
  const double moveBonus = kWholePercent * getStarAttrByType(stars, STAR_EFFECT_MOVE_SPEED);
  return {
      {{text("ui_army_info_attr_damage"), text(splashes ? "ui_army_info_range_zoom" : "ui_army_info_range_one")},
       {text("ui_army_info_attr_aim"), targets.value_or("-")}},
      {{text("ui_army_info_attr_need_space"), whole(troop.housing_space)},
       {text("ui_army_info_attr_atk_spd"), whole(attackSpeed), attackBonus == 0 ? "" : formatText("+%d", attackBonus)}},
      {{text("ui_army_info_attr_train_time"), tools::convertTimeSecondsToStr(troop.training_time)},
       {text("ui_army_info_attr_move_spd"), whole(troop.speed * 100),
        moveBonus == 0 ? "" : formatText("+%d%%", moveBonus)}},
      {{text("ui_army_info_attr_train_cost"), whole(troop.training_cost.gold.value_or(0)), "", "home_icon_2/gold.png"}},
  };
}

std::vector<FactRow> spellFacts(const ArmyRow& spell) {
  std::vector<FactRow> rows;
  const auto add = [&rows](std::string_view key, std::string value) {
    // One fact to a row, as the spell panel reads only the first.
    rows.push_back({{text(key), std::move(value)}});
  };
  add("ui_magic_info_damage_type", text("ui_army_info_range_zoom"));
  if (const auto targets =
          targetsText(spell, {"ui_army_info_air", "ui_army_info_ground", "ui_magic_info_ground_air"})) {
    add("ui_magic_info_target", *targets);
  }
  if (spell.housing_space != 0) add("ui_magic_info_need_romm", whole(spell.housing_space));
  if (spell.training_time != 0) add("ui_magic_info_train_time", tools::convertTimeSecondsToStr(spell.training_time));
  if (spell.speed != 0) add("ui_magic_info_move_speed", whole(spell.speed));
  return rows;
}

}  // namespace stockade
