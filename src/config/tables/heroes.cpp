/*
 * Loads the hero, halo, talent, blessing and wishing tables and finds rows by kind and level. The
 * readFields overloads fill the rows from named fields, and the accessors in config hand out the
 * cached tables. The global functions search cached indexes built over three of those tables, so
 * using an index also brings in its table.
 */
#include "config/tables/heroes.h"

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"
#include "config/tables/army.h"

namespace stockade {

static void readFields(Fields& in, HeroRow& row) {
  in.need("id", row.id).need("type", row.type).need("lv", row.lv).need("name", row.name).need("army_id", row.army_id);
  // A row may leave these out; both fields start at 0, which stands for none.
  in.maybe("halo_type", row.halo_type).maybe("talent_type", row.talent_type);
}

static void readFields(Fields& in, HaloRow& row) {
  in.need("id", row.id).need("type", row.type).need("lv", row.lv).need("description", row.description);
  in.need("upgrade_cost", row.upgrade_cost).need("upgrade_time", row.upgrade_time);
  in.need("effect", row.effect, config::parseSideEffects);
}

static void readFields(Fields& in, TalentRow& row) {
  // Kept as a plain list because the count varies with the talent: kind 2 has four numbers, kinds
  // 1 and 3 have three.
  in.need("id", row.id).need("description", row.description).need("effect", row.effect, config::readNumberList);
}

static void readFields(Fields& in, WishRow& row) {
  in.need("id", row.id).need("type", row.type).need("lv", row.lv).need("description", row.description);
  in.need("up_exp", row.up_exp).need("need_hero_lv", row.need_hero_lv);
  in.need("effect", row.effect, config::parseSideEffects);
}

static void readFields(Fields& in, WishCommunionRow& row) {
  in.need("type", row.type).need("cost", row.cost).need("exp", row.exp);
  in.need("ratio1", row.ratio1).need("ratio2", row.ratio2).need("time1", row.time1).need("time2", row.time2);
}

namespace config {

// Goes from brace to brace and skips what lies between groups. In "[{1,1,0.05},{4,1,-0.02}]" the
// first pair is at 1 and 10, so the span is "1,1,0.05" and the search resumes at 10. Text without
// a complete group gives an empty list.
std::vector<SideEffect> parseSideEffects(std::string_view text) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::vector<SideEffect> effects;
  for (std::size_t open = text.find('{'), close = 0; (close = text.find('}', open)) != kNone;
       open = text.find('{', close)) {
    const std::string_view span = text.substr(open + 1, close - open - 1);
    const ListGroup group(span);
    const bool threeItems = group.size() == 3 && !group.word(1).empty() && !group.word(2).empty();
    // The character test also refuses a nested brace or an exponent such as 1e-3. The first number
    // must be present because it is dereferenced below.
    if (!threeItems || !group.integer(0) || span.find_first_not_of("0123456789.-,") != kNone) {
      throw DataError(fmt::format("expected three numbers, found {{{}}}", span));
    }
    effects.push_back({*group.integer(0), group.integer(1), group.number(2)});
  }
  return effects;
}

const Table<HeroRow>& hero_config() {
  return cached([] { return readTable<HeroRow>("hero_config"); });
}

// Hit points are kept in the army row that the hero row names. Both steps use at, so an unknown
// army_id is an error too, not 0.
int heroFullHp(int heroRowId) { return army_config().at(hero_config().at(heroRowId).army_id).hp; }

const Table<HaloRow>& halo_config() {
  return cached([] { return readTable<HaloRow>("halo_config"); });
}

const Table<TalentRow>& talent_config() {
  return cached([] { return readTable<TalentRow>("talent_config"); });
}

const Table<WishRow>& wish_config() {
  return cached([] { return readTable<WishRow>("wish_config"); });
}

const Table<WishCommunionRow>& wish_comm_config() {
  // Keyed by type, since these rows have no id.
  return cached([] { return readTable<WishCommunionRow>("wish_comm_config", "type"); });
}

}  // namespace config

const HeroRow* global::getHeroConfigByTypeAndLevel(int type, int level) {
  using namespace config;
  return cached([] { return LevelIndex("hero_config", hero_config(), &HeroRow::type, &HeroRow::lv); })
      .find(type, level);
}

const HaloRow* global::getHaloConfigByTypeAndLevel(int type, int level) {
  using namespace config;
  return cached([] { return LevelIndex("halo_config", halo_config(), &HaloRow::type, &HaloRow::lv); })
      .find(type, level);
}

const WishRow* global::getWishConfigByTypeAndLv(int type, int level) {
  using namespace config;
  return cached([] { return LevelIndex("wish_config", wish_config(), &WishRow::type, &WishRow::lv); })
      .find(type, level);
}

}  // namespace stockade
