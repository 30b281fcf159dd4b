/*
 * Reads the player level, town hall and prompt tables through their readFields overloads and hands
 * each out from a cache. The town hall table also answers which player level a hall allows.
 */
#include "config/tables/levels.h"

#include "config/reading/table_file.h"

namespace stockade {

static void readFields(Fields& in, PlayerLevelRow& row) { in.need("lv", row.lv).need("up_exp", row.up_exp); }

static void readFields(Fields& in, TownLevelRow& row) {
  in.need("townLv", row.townLv).need("powerLimit", row.powerLimit).need("player_lv_limit", row.player_lv_limit);
}

static void readFields(Fields& in, PromptRow& row) {
  in.need("id", row.id).need("content", row.content).need("prompt", row.prompt);
}

namespace config {

const Table<PlayerLevelRow>& upexp() {
  return cached([] { return readTable<PlayerLevelRow>("lv_up_exp", "lv", Keys::FromOne); });
}

const Table<TownLevelRow>& power_limit() {
  return cached([] { return readTable<TownLevelRow>("power_limit", "townLv", Keys::FromOne); });
}

const Table<PromptRow>& game_prompt() {
  return cached([] { return readTable<PromptRow>("game_prompt"); });
}

}  // namespace config

std::optional<int> global::town_level_limit_hero(int townHallLevel) {
  // Uses find, so a level outside the table gives an absent value and not an error.
  const TownLevelRow* row = config::power_limit().find(townHallLevel);
  // The explicit optional is needed: a plain int and nullopt have no common type.
  return row ? std::optional(row->player_lv_limit) : std::nullopt;
}

}  // namespace stockade
