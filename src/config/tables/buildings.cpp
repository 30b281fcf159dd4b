/*
 * Reads the building table and the town hall limits, and answers questions about a building's
 * levels, product and permitted number. Reading a row also works out partPoint and can_move, which
 * the data does not hold. Lookups by sub type and level go through building_level_config, which
 * gives null for a missing row, while getBuildingConfig and getBuildingConfigID treat that as an
 * error. Limits are found by a number packed from town hall level and sub type, which
 * buildingLimitId makes.
 */
#include "config/tables/buildings.h"

#include "config/reading/table_file.h"
#include "foundation/diagnostics/log.h"
#include "foundation/serializable.h"

namespace stockade {
namespace {

// Its id is the packed number from buildingLimitId, not a plain count of rows.
struct TownLimitRow {
  int id = 0;
  int limit_value = 0;
};

void readFields(Fields& in, TownLimitRow& row) { in.need("id", row.id).need("limit_value", row.limit_value); }

// Turns the amounts into a nested table for serializedRow. All four resources are written, those
// at 0 too.
serializable::Table amountsOf(const ResourceMap& amounts) {
  return {
      {"gold", amounts.gold}, {"elixir", amounts.elixir}, {"dark_elixir", amounts.dark_elixir}, {"gem", amounts.gem}};
}

// An alliance castle at level 0 is still a ruin and stays where it stands; from level 1 it can be
// moved. Obstacles and tombs stay put at every level.
bool isBuildingCanMove(const BuildingRow& row) {
  const bool ruin = row.sub_type == ALLIANCE_CASTLE_TYPE && row.level == 0;
  return !ruin && row.type != BUILDING_TYPE_OBSTACLES && row.type != BUILDING_TYPE_TOMB;
}

}  // namespace

static void readFields(Fields& in, BuildingPlace& place) {
  in.maybe("x", place.x).maybe("y", place.y).maybe("w", place.w).maybe("h", place.h);
}

static void readFields(Fields& in, BuildingShadow& shadow) {
  in.need("x", shadow.x).need("y", shadow.y).need("size_x", shadow.size_x).need("size_y", shadow.size_y);
}

// A record without its x casts no shadow, whatever else it holds; one with its x is read whole, as bad data is
// everywhere (it stops start-up with its file, row and field).
void decode(const Json& json, std::optional<BuildingShadow>& shadow) {
  // This Fields serves only to look for x; decoded then reads the record again from the start, so
  // the look leaves no field marked as taken.
  if (!Fields(json).take("x")) {
    // Clears a shadow that the caller's variable may already hold.
    shadow.reset();
    return;
  }
  shadow = decoded<BuildingShadow>(json);
}

static void readFields(Fields& in, BuildingGuards& guards) {
  in.need("army", guards.army).need("count", guards.count).maybe("limit_env", guards.limit_env);
  in.need("offset_x", guards.offset_x).need("offset_y", guards.offset_y);
}

static void readFields(Fields& in, ControlledLayer& layer) {
  in.need("layer", layer.layer).need("stats", layer.stats);
  in.maybe("hide", layer.hide).maybe("time", layer.time).maybe("shake", layer.shake);
}

static void readFields(Fields& in, BuildingRow& row) {
  in.need("id", row.id).need("type", row.type).need("sub_type", row.sub_type);
  in.need("level", row.level).need("max_level", row.max_level).maybe("army_id", row.army_id);
  in.need("name", row.name).need("description", row.description);

  in.maybe("build_time", row.build_time).need("build_cost", row.build_cost);
  in.maybe("townhall_level", row.townhall_level).maybe("player_lv", row.player_lv);
  in.maybe("reover_cost", row.reover_cost).maybe("can_sell", row.can_sell);

  in.need("width", row.width).need("height", row.height).maybe("place", row.place);
  in.maybe("hidden", row.hidden).maybe("wall_weight_factor", row.wall_weight_factor);

  in.maybe("max_stored", row.max_stored).maybe("resource_per_hour", row.resource_per_hour);
  in.maybe("resource_max", row.resource_max);
  in.maybe("housing_space", row.housing_space).maybe("unit_production", row.unit_production);
  in.maybe("boost_cost", row.boost_cost).maybe("boost_speed", row.boost_speed).maybe("boost_time", row.boost_time);

  in.need("res", row.res).need("res_path", row.res_path).maybe("shadow_offset", row.shadow_offset);
  in.maybe("defender", row.defender).maybe("control_ani", row.control_ani);
  in.maybe("selected_sound_id", row.selected_sound_id);

  // Both values are derived, so they must come after the fields they use: width and height here,
  // type, sub_type and level for can_move. A building 3 by 3 gets the point (2.75, 1.5), a quarter
  // of a tile inside the far edge and halfway along the height.
  row.partPoint = {row.width - 0.25, row.height * 0.5};
  row.can_move = isBuildingCanMove(row);
}

const Table<BuildingRow>& config::buildings() {
  return cached([] { return readTable<BuildingRow>("building_config"); });
}

const BuildingRow* global::building_level_config(int subType, int level) {
  const auto& index = config::cached([] {
    return config::LevelIndex("building_config", config::buildings(), &BuildingRow::sub_type, &BuildingRow::level);
  });
  return index.find(subType, level);
}

const BuildingRow& config::getBuildingConfig(int subType, int level) {
  const BuildingRow* row = global::building_level_config(subType, level);
  // The message does not say which building was asked for; getBuildingConfigID names the type and
  // level in its own.
  require(row, "Can not find building config!");
  return *row;
}

int config::getBuildingConfigID(int subType, int level) {
  const BuildingRow* row = global::building_level_config(subType, level);
  require(row, "Can not find building config!, type:{}, lv:{}", subType, level);
  return row->id;
}

const BuildingRow* config::nextLevelOf(const BuildingRow& row) {
  // Counts on the levels of one building having consecutive ids in the table. The check against
  // max_level matters because the id after the top level may belong to another building.
  return row.level < row.max_level ? buildings().find(row.id + 1) : nullptr;
}

std::optional<Production> config::getProductionTypeAndIconRes(const BuildingRow& row) {
  // The first resource with an hourly amount other than 0 wins, so the order counts: a row with
  // both elixir and gold is reported as elixir.
  for (const auto product : {PRODUCT_RESOURCE_ELIXIR, PRODUCT_RESOURCE_GOLD, PRODUCT_RESOURCE_DARKELIXIR}) {
    const CostType resource = global::getCostTypeByCollectType(product);
    if (row.resource_per_hour.amountOf(resource)) return Production{product, imagesForCost(resource)};
  }
  // Reached by any building that produces none of the three, so callers must be ready for an empty
  // result.
  cclog("unknow resource");
  return std::nullopt;
}

int config::buildingLimitId(int townHallLevel, int subType) {
  // The result reads as the town hall level, three zeros and the sub type. At level 5, sub type 7
  // gives 50007. Each further digit of the sub type shifts the level one place left, so 23 gives
  // 500023 and 205 gives 5000205. The ids in town_limit_config have to follow the same pattern.
  int id = townHallLevel * 10000;
  for (int rest = subType; rest >= 10; rest /= 10) id *= 10;
  return id + subType;
}

int config::getBuildingLimitNum(int limitId) {
  const TownLimitRow* row = cached([] { return readTable<TownLimitRow>("town_limit_config"); }).find(limitId);
  // A pair that the table does not list has a limit of 0; it is neither an error nor unlimited.
  return row ? row->limit_value : 0;
}

int config::getBuildingLimitNum(int townHallLevel, int subType) {
  return getBuildingLimitNum(buildingLimitId(townHallLevel, subType));
}

bool config::verifyMultipleBuy(int subType) {
  // Only the sub type decides, so the answer is the same at every level. A new kind has to be
  // added here by hand.
  return subType == WALL_TYPE || subType == MINE_TYPE || subType == EJECTOR_TYPE || subType == SUPER_BOMB_TYPE ||
         subType == VIP_MIYA_BOMB || subType == AIR_TRAP_TYPE;
}

// Its nested records (place, shadow, guards, animated layer) are left out: the figures of its level name it.
std::string config::serializedRow(const BuildingRow& row) {
  // partPoint and can_move are missing too, but both follow from fields that are written. The list
  // is kept by hand, so a new field of BuildingRow appears in the text only once it is added here.
  return serializable::serialize(serializable::Table{{"id", row.id},
                                                     {"type", row.type},
                                                     {"sub_type", row.sub_type},
                                                     {"level", row.level},
                                                     {"max_level", row.max_level},
                                                     {"army_id", row.army_id},
                                                     {"name", row.name},
                                                     {"description", row.description},
                                                     {"build_time", row.build_time},
                                                     {"build_cost", amountsOf(row.build_cost)},
                                                     {"townhall_level", row.townhall_level},
                                                     {"player_lv", row.player_lv},
                                                     {"reover_cost", amountsOf(row.reover_cost)},
                                                     {"can_sell", row.can_sell},
                                                     {"width", row.width},
                                                     {"height", row.height},
                                                     {"hidden", row.hidden},
                                                     {"wall_weight_factor", row.wall_weight_factor},
                                                     {"max_stored", amountsOf(row.max_stored)},
                                                     {"resource_per_hour", amountsOf(row.resource_per_hour)},
                                                     {"resource_max", amountsOf(row.resource_max)},
                                                     {"housing_space", row.housing_space},
                                                     {"unit_production", row.unit_production},
                                                     {"boost_cost", row.boost_cost},
                                                     {"boost_speed", row.boost_speed},
                                                     {"boost_time", row.boost_time},
                                                     {"res", row.res},
                                                     {"res_path", row.res_path},
                                                     {"selected_sound_id", row.selected_sound_id}});
}

}  // namespace stockade
