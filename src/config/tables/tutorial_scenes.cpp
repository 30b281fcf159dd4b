/*
 * Reads the villages, battles and dialogues that the tutorial stages. Each nested record has a
 * reader of its own, which the rows above it use through their lists and optional members.
 * Required fields identify a record or are essential to it, and an optional one that is not
 * written leaves the member at its starting value.
 */
#include "config/tables/tutorial_scenes.h"

#include "config/reading/table_file.h"

namespace stockade {

// Without a stored count it stays 0.
static void readFields(Fields& in, GuideUnit& row) {
  in.need("unit_type", row.unit_type).need("unit_count", row.unit_count);
  in.maybe("unit_storedcount", row.unit_storedcount);
}

// Only the id is required, since it says which building the changes merge into. The others have to
// stay optional: gold_stored written as 0 sets the gold to 0, while leaving it out changes
// nothing.
static void readFields(Fields& in, GuideBuilding& row) {
  in.need("id", row.id).maybe("buildingId", row.buildingId).maybe("x", row.x).maybe("y", row.y);
  in.maybe("is_building", row.is_building).maybe("is_destroyed", row.is_destroyed).maybe("is_boost", row.is_boost);
  in.maybe("left_build_time", row.left_build_time).maybe("train_left_time", row.train_left_time);
  in.maybe("gold_stored", row.gold_stored).maybe("elixir_stored", row.elixir_stored);
  in.maybe("dark_elixir_stored", row.dark_elixir_stored).maybe("producted_resource", row.producted_resource);
  in.maybe("unit_producting_count", row.unit_producting_count).maybe("space_used", row.space_used);
  in.maybe("unit", row.unit).maybe("extra_unit", row.extra_unit);
}

static void readFields(Fields& in, GuideVillageHero& row) { in.need("HeroConfigId", row.HeroConfigId); }

// A step may leave out everything but its id. Without `building` the list is empty and no building
// changes; `hero`, `playerlv`, `jewel` and `army_level` stay unset, which differs from a written
// 0.
static void readFields(Fields& in, GuideVillageRow& row) {
  in.need("id", row.id).maybe("type", row.type).maybe("hero", row.hero).maybe("playerlv", row.playerlv);
  in.maybe("jewel", row.jewel).maybe("army_level", row.army_level).maybe("building", row.building);
}

// Gold and elixir stay 0 for a building that is given none.
static void readFields(Fields& in, GuideBattleBuilding& row) {
  in.need("building_id", row.building_id).need("x", row.x).need("y", row.y).maybe("gold", row.gold);
  in.maybe("elixir", row.elixir);
}

// Declared in the header, unlike the readers around it, so other tables can read an army in the
// same form. `unit` matters only for a clan bundle and is otherwise empty.
void readFields(Fields& in, GuideArmy& row) {
  in.need("type", row.type).need("lv", row.lv).need("count", row.count).maybe("unit", row.unit);
}

// An unwritten name stays unset, so it can be told from an empty one.
static void readFields(Fields& in, GuideBattleHero& row) {
  in.need("config_id", row.config_id).need("belong_type", row.belong_type).maybe("name", row.name);
}

static void readFields(Fields& in, GuideBattleRow& row) {
  in.need("id", row.id).need("target_name", row.target_name).need("buildings", row.buildings);
  in.maybe("armys", row.armys).maybe("atkHeros", row.atkHeros).maybe("heros", row.heros);
}

static void readFields(Fields& in, DialogueActor& row) {
  in.need("id", row.id).need("actor_pos", row.actor_pos).need("res", row.res).need("name", row.name);
}

// An action with no type has an empty one, which stands for no action.
static void readFields(Fields& in, DialogueAction& row) {
  in.maybe("type", row.type).maybe("time", row.time).maybe("actor_id", row.actor_id);
}

// Either action may be left out; the line then carries one with an empty type and a time of 0.
static void readFields(Fields& in, DialogueLine& row) {
  in.need("actor_id", row.actor_id).need("dialogue", row.dialogue).maybe("begin_action", row.begin_action);
  in.maybe("end_action", row.end_action);
}

static void readFields(Fields& in, DialogueRow& row) {
  in.need("id", row.id).need("actor", row.actor).need("camera", row.camera);
}

namespace config {

const Table<GuideVillageRow>& guide_building_config() {
  return cached([] { return readTable<GuideVillageRow>("guide_building_config", "id", Keys::FromOne); });
}

const Table<GuideBattleRow>& guide_battle_config() {
  return cached([] { return readTable<GuideBattleRow>("guide_battle_config"); });
}

const Table<DialogueRow>& guide_dialogue_config() {
  return cached([] { return readTable<DialogueRow>("guide_dialogue_config"); });
}

}  // namespace config
}  // namespace stockade
