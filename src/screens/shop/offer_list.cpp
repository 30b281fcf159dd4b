/*
 * Decides which offers a shop page shows, in what order and in what state. Each row of a category
 * passes through listed, which drops it or wraps it with its refill, its grey flag or its
 * building's standing. The answers are worked out afresh from the player's data and the current
 * land on every call, so a list goes stale once something is bought or built. The purchase code
 * uses the same standing, VIP and cool-down tests.
 */
#include "screens/shop/offer_list.h"

#include <algorithm>
#include <utility>

#include "config/formulas/gem_prices.h"
#include "foundation/time/clock.h"
#include "session/bag/offers.h"
#include "session/player/player.h"
#include "session/village/purchases.h"
#include "village/land/land.h"

namespace stockade::shop {
namespace {

using global::g_mainPlayer;
using Rows = std::vector<const ShopRow*>;

constexpr int kUnlistedTreasure = 99;
// Both ends belong to the range that isBarredByTrialVip closes.
constexpr int kFirstVipHamper = 613;
constexpr int kLastVipHamper = 618;

// Traps whose price rises with each one owned: the offer for one more has the id `firstOffer` plus those owned.
struct PriceSeries {
  int subType;
  int firstOffer;
};
// With two AIR_HUMAN_BOMB on the map, the offer shown is 516 + 2 = 518.
constexpr PriceSeries kPriceSeries[] = {{AIR_HUMAN_BOMB, 516}, {VIP_MIYA_BOMB, 531}};

// The two bow types share one count, so either of them uses up the limit of both. Without a land
// the count is 0.
int countOnMap(int subType) {
  land_t* land = land_t::current();
  if (!land) return 0;
  const MapObjects& objects = land->objects();
  if (subType != BOW_AIR_TYPE && subType != BOW_ANY_TYPE) return objects.countOfBuildingByType(subType);
  return objects.countOfBuildingByType(BOW_AIR_TYPE) + objects.countOfBuildingByType(BOW_ANY_TYPE);
}

// Gives 0 without a land or a hall, which leaves any building that asks for level 1 or more
// lacking kTownHall.
int townHallLevel() {
  land_t* land = land_t::current();
  const obj_t* hall = land ? land->objects().getTownHall() : nullptr;
  return hall ? hall->configData->level : 0;
}

Rows rowsOf(ShopCategory category) {
  Rows rows = config::getGoodsList1(category);
  std::erase_if(rows, [](const ShopRow* row) { return isHiddenInShop(row->id); });
  return rows;
}

int subTypeOf(const ShopRow& offer) { return config::buildings().at(offer.building_id).sub_type; }

// The resource of a refill is the first of these that its row names.
struct RefillResource {
  // A pointer to member, so that one search can read whichever share a row names.
  std::optional<double> OfferContent::*share;
  CostType type;
};
constexpr RefillResource kRefillResources[] = {{&OfferContent::gold, COST_GOLD},
                                               {&OfferContent::elixir, COST_ELIXIR},
                                               {&OfferContent::dark_elixir, COST_DARKELIXIR}};

// The huts' offers follow one another, one for each number of huts built.
const ShopRow* nextHutOffer(const Rows& rows) {
  // Reads the building of each row up to the first hut, so the rows must be those of a building
  // category.
  const auto first =
      std::ranges::find_if(rows, [](const ShopRow* row) { return subTypeOf(*row) == HUTOFBUILDER_TYPE; });
  const int built = countOnMap(HUTOFBUILDER_TYPE);
  // With 2 huts built, first[2] is the third hut offer. Without a hut row the difference is 0, and
  // nullptr then matches no offer.
  return built < rows.end() - first ? first[built] : nullptr;
}

bool isNextOfItsKind(const ShopRow& offer, const Rows& rows) {
  const int subType = subTypeOf(offer);
  if (subType == HUTOFBUILDER_TYPE) return &offer == nextHutOffer(rows);
  const auto series = std::ranges::find(kPriceSeries, subType, &PriceSeries::subType);
  if (series == std::end(kPriceSeries)) return true;
  const int next = series->firstOffer + countOnMap(subType);
  // Past the end of a series the last offer stays: if 520 were the last id and 5 were owned, 521
  // would be missing and 520 shown.
  return offer.id == (config::shop().contains(next) ? next : next - 1);
}

std::optional<ListedOffer> listed(const ShopRow& offer, const Rows& rows, int subType) {
  if (global::tOffTheShelf.contains(offer.id) || global::nonBuyGiftId_.contains(offer.id)) return std::nullopt;
  switch (offer.type) {
    case GOODS_TYPE_TREASURE: {
      if (offer.id == kUnlistedTreasure) return std::nullopt;
      // A treasure with a price of its own is listed as it stands; one without is a refill, and
      // drops out when refillOf finds nothing to sell.
      if (!offer.cost.empty()) return ListedOffer{&offer};
      const std::optional<Refill> refill = refillOf(offer.buy_something);
      return refill ? std::optional(ListedOffer{&offer, refill}) : std::nullopt;
    }
    case GOODS_TYPE_SHIELD:
      // A missing cool-down compares below 0, so a ware never bought is not greyed by it.
      return ListedOffer{.configData = &offer, .isGray = coolDownLeft(offer) > 0 || lacksVipLevel(offer)};
    default:
      // A subType of 0 or less lets every kind through.
      if ((subType > 0 && subTypeOf(offer) != subType) || !isNextOfItsKind(offer, rows)) return std::nullopt;
      return ListedOffer{.configData = &offer, .building = standingOf(offer)};
  }
}

}  // namespace

std::optional<Refill> refillOf(const OfferContent& content) {
  const auto named = std::ranges::find_if(
      kRefillResources, [&content](const RefillResource& resource) { return (content.*resource.share).has_value(); });
  if (named == std::end(kRefillResources)) return std::nullopt;
  const auto [stored, capacity] = g_mainPlayer.GetResource(named->type);
  const double room = capacity - stored;
  const double share = *(content.*named->share) * capacity;
  // A share of 0 means fill to the brim. With 700 of 1000 stored the room is 300: a share of 0.1
  // sells 100, 0 sells 300, and 0.5 would need 500 and is not offered. A full store leaves no
  // room, so no refill is listed.
  const double amount = share == 0 ? room : share;
  if (amount <= 0 || amount > room) return std::nullopt;
  // Every pack of the shop, dark elixir's too, is priced on the curve of gold and elixir.
  return Refill{named->type, amount, global::calGemByResource(amount)};
}

OfferList settleAllData(ShopCategory category, int subType) {
  const Rows rows = rowsOf(category);
  OfferList list;
  for (const ShopRow* row : rows) {
    if (const std::optional<ListedOffer> offer = listed(*row, rows, subType)) list.push_back(*offer);
  }
  // Stable, so offers with equal positions keep the order of the table.
  std::ranges::stable_sort(list, {}, [](const ListedOffer& offer) { return offer.configData->position; });
  return list;
}

OfferList settleEditorData(ShopCategory category) {
  OfferList list;
  for (const ShopRow* row : rowsOf(category)) {
    // Neither the shelf lists nor the price series are asked here, so each hut and trap offer
    // appears, in table order.
    if (row->building_id > 0) list.push_back({.configData = row, .building = standingOf(*row)});
  }
  return list;
}

// Only the first lack is named, in the order hall, player level, VIP level. The limit is kept
// apart from it, in the two counts, so a building can lack nothing and still be at its limit.
BuildingStanding standingOf(const ShopRow& offer) {
  using enum BuildingStanding::Lack;
  const BuildingRow& row = config::getBuildingConfingByGoodsID(offer.id).building;
  const int townlevel = townHallLevel();
  return {.row = &row,
          .townlevel = townlevel,
          .lack = townlevel < row.townhall_level                  ? kTownHall
                  : g_mainPlayer.getPlayerLevel() < row.player_lv ? kPlayerLevel
                  : lacksVipLevel(offer)                          ? kVipLevel
                                                                  : kNothing,
          .buildingNum = countOnMap(row.sub_type),
          .buildingCount = config::getBuildingLimitNum(townlevel, row.sub_type)};
}

bool lacksVipLevel(const ShopRow& offer) { return offer.need_vip_lv > g_mainPlayer.VipLevel; }

bool isBarredByTrialVip(const ShopRow& offer) {
  return g_mainPlayer.IsExperienceVip && offer.id >= kFirstVipHamper && offer.id <= kLastVipHamper;
}

// Three answers to tell apart: nullopt when no cool-down was ever recorded, a positive number
// while it runs, and 0 or less once it has ended, since the entry is not erased here.
std::optional<std::int64_t> coolDownLeft(const ShopRow& offer) {
  const auto end = g_mainPlayer.buyShieldInfo.find(offer.id);
  if (end == g_mainPlayer.buyShieldInfo.end()) return std::nullopt;
  return end->second - gameClock().now();
}

}  // namespace stockade::shop
