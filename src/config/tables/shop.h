// The shop's offers, and the daily discount packs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/buildings.h"
#include "foundation/goods_entry.h"

namespace stockade {

// Days, hours, minutes and seconds.
struct ShopDuration {
  std::optional<int> d;
  std::optional<int> h;
  std::optional<int> m;
  std::optional<int> s;

  int seconds() const;
  bool operator==(const ShopDuration&) const = default;
};

// What an offer gives when it is no building: a shield's duration, a refill or goods.
struct OfferContent : ShopDuration {
  // Shares of the storage capacity; 0 fills the storages up.
  std::optional<double> gold;
  std::optional<double> elixir;
  std::optional<double> dark_elixir;

  std::optional<int> gem;
  std::optional<int> GoodsId;
  std::optional<int> GoodsNum;

  bool operator==(const OfferContent&) const = default;
};

struct ShopRow {
  int id = 0;
  ShopCategory type{};  // 0 for an offer that is on no page
  int position = 0;     // its place on the page
  std::string name;
  std::string description;
  std::string icon;
  ResourceMap cost;     // empty for a refill; a bought building costs this, not its row's price
  int building_id = 0;  // 0 when it is no building
  OfferContent buy_something;
  ShopDuration buy_cd;
  int need_vip_lv = 0;
};

struct OfferedBuilding {
  const BuildingRow& building;
  const ShopRow& goodsConfig;
};

struct DailyDiscountRow {
  int buy_count = 0;   // which purchase this is, from 1
  int sale_price = 0;  // gems
  int prime_price = 0;
  int discount_price = 0;
  GoodsList goods_list;  // written as `items`
  ResourceMap resource;
};

namespace config {

const Table<ShopRow>& shop();
const Table<DailyDiscountRow>& daily_discount_config();

// A category's offers by ascending id: all of them, or only the first for each building.
std::vector<const ShopRow*> getGoodsList1(int category);
std::vector<const ShopRow*> getGoodsList(int category);

// A ScriptError when there is no such offer, or it is no building. The offer comes back beside the row, and is not
// written into the row, which every village shares: two offers of one building bought one after the other each keep
// their own price.
OfferedBuilding getBuildingConfingByGoodsID(int goodsId);

// Reads "[{gold,0.5}]", "[{d,1},{h,12}]" or "[{18,1}]".
OfferContent parseOfferContent(std::string_view text);

}  // namespace config
}  // namespace stockade
