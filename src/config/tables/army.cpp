/*
 * Reads the unit table and answers lookups in it by unit type and level. Each row passes through
 * readFields, which takes the fields as the data writes them and ends in normalise, so the lookups
 * return figures in the simulation's units. A missing row is null from armyConfig and an error
 * from getArmyConfig and getArmyConfigID. The one later write, setSoldierFarAttack, belongs before
 * play.
 */
#include "config/tables/army.h"

#include <cmath>

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"
#include "foundation/constants/world.h"
#include "foundation/text/text_tools.h"

namespace stockade {

// The record's "range" becomes damage_range, and a part left out stays absent. The record has its
// own Fields, so its unread keys are rejected here.
static void readArea(const Json& record, ArmyRow& row) {
  Fields in(record);
  in.maybe("range", row.damage_range).maybe("max_space", row.max_space).maybe("tick", row.spell_tick);
  in.maybe("inteval", row.spell_inteval).maybe("delay", row.spell_delay);
  in.maybe("damage_mod", row.spell_damage_mod).maybe("speed_mod", row.spell_speed_mod);
  in.rejectUnread();
}

// From the units that the data is written in to those of the simulation.
static void normalise(ArmyRow& row) {
  // These steps overwrite the row in place, so they may run only once for each row; a second pass
  // would double the speed again.
  row.speed *= 2;
  row.min_attack_range /= BASE_GRID_PIXELS;
  row.min_attack_range_square = row.min_attack_range * row.min_attack_range;
  row.attack_range_square = row.attack_range * row.attack_range;
  // The ratio must become a share before the wind-up is taken from it, and the wind-up must be
  // taken while attack_speed is still the whole cycle. A cycle of 1000 with a ratio of 40 gives a
  // share of 0.4, a wind-up of 400 and a rest of 600.
  row.attack_out_ratio /= 100;
  row.sing_speed = config::GetSingTimeRounding(row.attack_speed * row.attack_out_ratio);
  // The rest comes from the unrounded share, so wind-up and rest need not add up to the written
  // cycle: 1000 at 55 percent gives 650 and about 450.
  row.attack_speed *= 1 - row.attack_out_ratio;
  row.trigger_radius /= BASE_GRID_PIXELS;
  row.trigger_radius_square = row.trigger_radius * row.trigger_radius;
  row.is_trap = row.hp == 0;
  // An empty name means no effect, so it must stay empty and gets no prefix.
  for (std::string* effect : {&row.spell_effect, &row.hurt_effect}) {
    if (!effect->empty()) effect->insert(0, kEffectKeyPrefix);
  }
}

static void readFields(Fields& in, ArmyRow& row) {
  in.need("id", row.id).need("type_id", row.type_id).need("lv", row.lv);
  in.maybe("name", row.name).maybe("description", row.description);

  in.maybe("housing_space", row.housing_space).maybe("barrack_lv", row.barrack_lv);
  in.maybe("training_time", row.training_time).maybe("training_cost", row.training_cost);
  in.maybe("lab_lv", row.lab_lv).maybe("upgrade_time", row.upgrade_time).maybe("upgrade_cost", row.upgrade_cost);
  in.maybe("next_lv_id", row.next_lv_id);

  // hp must be written because 0 has a meaning of its own: normalise takes it for a trap.
  in.need("hp", row.hp).maybe("defense", row.defense).maybe("speed", row.speed).maybe("is_flying", row.is_flying);
  in.maybe("destruction_xp", row.destruction_xp);
  in.maybe("transform_building_id", row.transform_building_id).maybe("transform_name", row.transform_name);

  in.maybe("damage", row.damage).maybe("damage_type", row.damage_type).maybe("is_damage_self", row.is_damage_self);
  in.maybe("air_targets", row.air_targets).maybe("ground_targets", row.ground_targets);
  in.maybe("prefered_target", row.prefered_target).maybe("prefered_target_damage_mod", row.prefered_target_damage_mod);
  in.maybe("attack_range", row.attack_range).maybe("min_attack_range", row.min_attack_range);
  in.maybe("min_attack_range_new", row.min_attack_range_new);
  in.maybe("attack_speed", row.attack_speed).maybe("attack_out_ratio", row.attack_out_ratio);
  in.maybe("projectile_speed_new", row.projectile_speed_new);
  in.maybe("projectile_h_speed_new", row.projectile_h_speed_new).maybe("projectile_res", row.projectile_res);
  if (const Json* area = in.take("damage_range")) within(area->key, [&] { readArea(*area, row); });

  in.maybe("is_long", row.is_long).maybe("prefered_targets", row.prefered_targets);
  // Parsed only for its errors: the result is dropped and the row keeps the text. A row without
  // the field keeps "[]", which passes.
  within("prefered_targets", [&] { config::parsePreferedTargets(row.prefered_targets); });
  in.maybe("trigger_radius", row.trigger_radius);

  in.maybe("res", row.res).maybe("icon", row.icon).maybe("attack_effect", row.attack_effect);
  in.maybe("spell_effect", row.spell_effect).maybe("hurt_effect", row.hurt_effect);
  in.maybe("die_effect", row.die_effect).maybe("destroy_effect", row.destroy_effect);
  in.maybe("die_sound_id", row.die_sound_id);
  in.maybe("shadow_size", row.shadow_size).maybe("shadow_y_offset", row.shadow_y_offset);
  normalise(row);
}

// A hero's row is marked by the word for hero in its name. Our heroes go by their own names in both editions
// ("Captain Rowan", "Đội Trưởng Rowan") and hold no such word, so the hero types stand in for the mark.
bool ArmyRow::preloadsModel() const {
  return res && !res->empty() && (housing_space != 0 || isHeroType(type_id) || name.find("英雄") != std::string::npos);
}

Favours config::parsePreferedTargets(std::string_view text) {
  // Only the outer brackets are checked here, the groups in the loop. "[{4,2,1.5}]" gives type 4 a
  // damage factor of 2 and a favour weight of 1.5.
  const bool isList = text == "[]" || (text.starts_with("[{") && text.ends_with("}]"));
  if (!isList) throw DataError(fmt::format("expected [{{type,damage factor,favour weight}},...], found {}", text));
  Favours favours;
  for (const ListGroup& entry : readListText(text)) {
    const std::optional<int> type = toInteger(entry.word(0));
    const std::optional<double> factor = entry.number(1);
    const std::optional<double> weight = entry.number(2);
    if (entry.size() != 3 || !type || !factor || !weight) {
      throw DataError(fmt::format("expected three numbers, the first whole, in {}", text));
    }
    // emplace leaves an entry that is already there untouched, so without this check the first of
    // two would win unnoticed.
    if (!favours.emplace(*type, Favour{*factor, *weight}).second) {
      throw DataError(fmt::format("unit type {} comes twice in {}", *type, text));
    }
  }
  return favours;
}

const Table<ArmyRow>& config::army_config() {
  return cached([] { return readTable<ArmyRow>("army_config"); });
}

void config::setSoldierFarAttack(int unitType) {
  // The cache made the table writable and hands it out read-only. Start-up writes this one field before play, and
  // nothing reads it on another thread.
  for (ArmyRow& row : const_cast<Table<ArmyRow>&>(army_config())) {
    if (row.type_id == unitType) row.projectile_res = "1";
  }
}

const ArmyRow* global::armyConfig(int unitType, int level) {
  const auto& index = config::cached(
      [] { return config::LevelIndex("army_config", config::army_config(), &ArmyRow::type_id, &ArmyRow::lv); });
  return index.find(unitType, level);
}

const ArmyRow& config::getArmyConfig(int unitType, int level) {
  const ArmyRow* row = global::armyConfig(unitType, level);
  require(row, "Can not find army config! {} {}", unitType, level);
  return *row;
}

int config::getArmyConfigID(int unitType, int level) { return getArmyConfig(unitType, level).id; }

double config::GetSingTimeRounding(double milliseconds) {
  constexpr double kTick = 100;
  // No wind-up stays none, while anything above 0 and below 100 becomes a full 100, so 30 and 50
  // both give 100.
  if (milliseconds <= 0) return 0;
  if (milliseconds < kTick) return kTick;
  const double remainder = std::fmod(milliseconds, kTick);
  // 540 loses its remainder of 40 and gives 500; an even 500 stays as it is.
  return remainder >= kTick / 2 ? milliseconds + kTick : milliseconds - remainder;
}

}  // namespace stockade
