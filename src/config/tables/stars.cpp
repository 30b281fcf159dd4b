/*
 * Reads the stars and the stargazers, and works out what a star becomes when it takes in another.
 */
#include "config/tables/stars.h"

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"
#include "foundation/saturating.h"

namespace stockade {

static void readFields(Fields& in, StarRow& row) {
  in.need("id", row.id).need("name", row.name).need("lv", row.lv).need("color", row.color).need("icon", row.icon);
  in.need("effect", row.effect, config::parseStarBonus).need("equip_group", row.equip_group);
  in.need("up_exp", row.up_exp).need("init_exp", row.init_exp).need("worth_point", row.worth_point);
}

static void readFields(Fields& in, StargazerRow& row) {
  in.need("id", row.id).need("name", row.name).maybe("price", row.price).maybe("cost_gem", row.cost_gem);
}

namespace config {

const Table<StarRow>& star_luck_config() {
  return cached([] { return readTable<StarRow>("star_luck_config"); });
}

const Table<StargazerRow>& stargazer_config() {
  return cached([] { return readTable<StargazerRow>("stargazer_config", "id", Keys::FromOne); });
}

StarLuckEffect parseStarBonus(std::string_view text) {
  const std::vector<ListGroup> groups = readListText(text);
  // Without a group there is neither type nor ratio, so the star gives no bonus.
  if (groups.empty()) return {};
  return {groups[0].integer(0), groups[0].number(1)};
}

// With 80 of 100 toward a top level and 80 in all, a star that gains 30 + 10 reaches 120 in both,
// rises with 20 over, and ends with 0 and 100.
StarExperience absorbed(StarExperience kept, const StarExperience& other) {
  const auto rowOf = [](const StarExperience& star) -> const StarRow& { return star_luck_config().at(star.rowId); };
  const int gain = saturatedSum(other.accExp, rowOf(other).init_exp);
  kept.exp = saturatedSum(kept.exp, gain);
  kept.accExp = saturatedSum(kept.accExp, gain);
  // One merge may pass several levels. The next level is the next id, and the top level's up_exp
  // of 0 ends the loop.
  while (rowOf(kept).up_exp > 0 && kept.exp >= rowOf(kept).up_exp) {
    kept.exp -= rowOf(kept).up_exp;
    ++kept.rowId;
  }
  // What is left over at the top also leaves accExp, so a later merge of this star does not pass
  // it on.
  if (rowOf(kept).up_exp == 0) {
    kept.accExp = saturatedDifference(kept.accExp, kept.exp);
    kept.exp = 0;
  }
  return kept;
}

}  // namespace config
}  // namespace stockade
