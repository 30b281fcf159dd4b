/*
 * Reads the shop's offers and the daily packs, and finds offers by category or by id. An offer of
 * a building is filled in from the buildings table while its own row is being read, so that table
 * has to be readable by then. The lists and pairs handed out point into the shared tables and copy
 * no rows.
 */
#include "config/tables/shop.h"

#include <set>

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"
#include "config/tables/goods.h"
#include "foundation/time/time_tools.h"

namespace stockade {

static void readFields(Fields& in, ShopDuration& duration) {
  in.maybe("d", duration.d).maybe("h", duration.h).maybe("m", duration.m).maybe("s", duration.s);
}

// An offer of a building takes over whatever it does not say itself.
static void describeBuilding(ShopRow& offer) {
  const BuildingRow* building = config::buildings().find(offer.building_id);
  // An unknown building stops the reading of the shop, not a later purchase.
  if (!building) throw DataError("building_id: no such building");
  offer.name = building->name;
  offer.description = building->description;
  offer.icon = "ground/" + building->res + ".png";
  offer.cost = building->build_cost;
}

// The order matters: the id and the building first set defaults, then the optional fields written
// in the row replace them. Offer 12 without a position gets position 12, and one with a name keeps
// it over the building's.
static void readFields(Fields& in, ShopRow& row) {
  in.need("id", row.id).need("type", row.type).maybe("building_id", row.building_id);
  row.position = row.id;
  if (row.building_id > 0) describeBuilding(row);

  // Read apart from `row.cost`, so that a written cost replaces the building's as a whole: 20 gems
  // for a building of 500 gold leaves only the 20 gems.
  std::optional<ResourceMap> cost;
  in.maybe("position", row.position).maybe("name", row.name).maybe("description", row.description);
  in.maybe("icon", row.icon).maybe("cost", cost).maybe("buy_cd", row.buy_cd).maybe("need_vip_lv", row.need_vip_lv);
  in.need("buy_something", row.buy_something, config::parseOfferContent);
  row.cost = cost.value_or(row.cost);
}

static void readFields(Fields& in, DailyDiscountRow& row) {
  in.need("buy_count", row.buy_count).need("sale_price", row.sale_price).need("prime_price", row.prime_price);
  in.need("discount_price", row.discount_price).maybe("resource", row.resource);
  in.need("items", row.goods_list, config::parseGoodsList);
}

// Parts not written count as 0, so one day and 12 hours are handed on as 1, 12, 0, 0.
int ShopDuration::seconds() const {
  return static_cast<int>(tools::convertTimeToSec({d.value_or(0), h.value_or(0), m.value_or(0), s.value_or(0)}));
}

namespace config {

OfferContent parseOfferContent(std::string_view text) {
  OfferContent content;
  // Both maps lead from a word to the field of `content` that it fills. They are separate because
  // shares may be fractions, while counts are whole numbers.
  const std::map<std::string_view, std::optional<double>*> shares{
      {"gold", &content.gold}, {"elixir", &content.elixir}, {"dark_elixir", &content.dark_elixir}};
  const std::map<std::string_view, std::optional<int>*> counts{
      {"gem", &content.gem}, {"d", &content.d}, {"h", &content.h}, {"m", &content.m}, {"s", &content.s}};

  for (const ListGroup& group : readListText(text)) {
    const std::string_view word = group.word(0);
    if (shares.contains(word)) {
      *shares.at(word) = group.number(1);
    } else if (counts.contains(word)) {
      *counts.at(word) = group.integer(1);
    } else {
      // A group that begins with neither kind of word is goods: {18,1} is one piece of goods 18. A
      // second such group would overwrite the first.
      content.GoodsId = group.integer(0);
      content.GoodsNum = group.integer(1);
    }
  }
  return content;
}

const Table<ShopRow>& shop() {
  return cached([] { return readTable<ShopRow>("shop_config"); });
}

const Table<DailyDiscountRow>& daily_discount_config() {
  return cached([] { return readTable<DailyDiscountRow>("daily_discount_config", "buy_count", Keys::FromOne); });
}

std::vector<const ShopRow*> getGoodsList1(int category) {
  std::vector<const ShopRow*> offers;
  for (const ShopRow& offer : shop()) {
    if (offer.type == category) offers.push_back(&offer);
  }
  return offers;
}

std::vector<const ShopRow*> getGoodsList(int category) {
  std::vector<const ShopRow*> offers;
  std::set<int> listed;
  for (const ShopRow* offer : getGoodsList1(category)) {
    // Offers that are no building skip the set, so each of them stays. Building ids 0, 7, 7, 0
    // give three offers, with the first 7 kept.
    if (offer->building_id == 0 || listed.insert(offer->building_id).second) offers.push_back(offer);
  }
  return offers;
}

OfferedBuilding getBuildingConfingByGoodsID(int goodsId) {
  const ShopRow* offer = shop().find(goodsId);
  require(offer, "Goods config not found!");
  // An offer that is no building has building_id 0 and is turned away by this lookup.
  const BuildingRow* building = buildings().find(offer->building_id);
  require(building, "Building config not found!");
  return {*building, *offer};
}

}  // namespace config
}  // namespace stockade
