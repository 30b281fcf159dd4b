// What a page of the shop has on sale for this player at this moment, and what stands in the way of buying it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "config/tables/shop.h"

namespace stockade::shop {

// A share of the storages, or all their free room, for gems.
struct Refill {
  CostType resource = COST_GOLD;
  double amount = 0;
  int gems = 0;
};

// A building against the player and the shown village.
struct BuildingStanding {
  // The first requirement that is not met.
  enum class Lack { kNothing, kTownHall, kPlayerLevel, kVipLevel };

  const BuildingRow* row = nullptr;
  int townlevel = 0;
  Lack lack = Lack::kNothing;
  int buildingNum = 0;    // How many stand.
  int buildingCount = 0;  // How many the town hall allows.

  bool atLimit() const { return buildingNum >= buildingCount; }
};

struct ListedOffer {
  const ShopRow* configData = nullptr;
  std::optional<Refill> refill;
  std::optional<BuildingStanding> building;
  bool isGray = false;  // Of a ware: it is cooling down, or needs a higher VIP level.

  int id() const { return configData->id; }
};

using OfferList = std::vector<ListedOffer>;

// A share of the storage of the first resource that the content names, or all its free room; absent when that adds
// nothing or does not fit.
std::optional<Refill> refillOf(const OfferContent& content);
// In the order of the page. A sub type above 0 leaves out all other buildings.
OfferList settleAllData(ShopCategory category, int subType = 0);
// Every building of the category, by id.
OfferList settleEditorData(ShopCategory category);

BuildingStanding standingOf(const ShopRow& offer);
bool lacksVipLevel(const ShopRow& offer);
// The VIP hampers are not sold on a trial level.
bool isBarredByTrialVip(const ShopRow& offer);
// Seconds until the offer can be bought again; below 0 once that time has passed, and absent if it never had to wait.
std::optional<std::int64_t> coolDownLeft(const ShopRow& offer);

}  // namespace stockade::shop
