// The prompts that screens share when the player lacks something. Each reports at most once.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "config/tables/resources.h"
#include "foundation/goods_entry.h"

namespace stockade {

enum BuyResult : int {
  BUY_RESULT_SUCCESS = 1,
  BUY_RESULT_NO_GEM = 2,      // The shop has been offered.
  BUY_RESULT_NO_STORAGE = 3,  // A tip has said so.
  BUY_RESULT_CANCEL = 4,
};

using BuyCallback = std::function<void(BuyResult)>;

// The work that ends soonest. Both must stay safe to call after the work, or the building, has gone.
struct BusyBuilding {
  std::function<double()> secondsLeft;  // As the work counts them, not rounded: the price follows them.
  std::function<void(int gems)> finishNow;
};

namespace ui_factory_t {

// An amount of a resource or seconds of shield, for which the gems are taken; or goods, for which the server takes
// them. With `noCancel`, closing reports nothing.
void createBuyResTipsWithString(CostType type, std::string title, std::string content, std::variant<int, tGoods> bought,
                                int gems, BuyCallback report = {}, bool noCancel = false);
// A missing amount of gold, elixir or dark elixir, at the usual price. It tells the server.
void createBuyResTipsWithValue(CostType type, int amount, BuyCallback report = {}, bool noCancel = false);
// Missing gold through the mine. It takes nothing: on success the caller asks for the digging.
void createBuyGoldTipsBuyDigMind(int gold, BuyCallback report, bool noCancel = false);

void createIntoShopTips(std::function<void()> beforeShop = {});
void createEnterVipLayer(std::string title, std::string content, std::string button,
                         std::function<void()> onClose = {});
// The miner lacks power: offers the VIP screen.
void showPowerTips();

// No builder is free: finishes the work for gems.
void createFinishAndBuildLayer(BusyBuilding building, BuyCallback report = {});
// Takes no gems, and reports nothing when closed.
void createFinishUpgradeLayer(std::string title, std::string content, int gems, BuyCallback report = {});

}  // namespace ui_factory_t

namespace tools {

// Runs `accept` when the reward fits, or when the player agrees to lose what overflows. Goods must fit.
void checkResFull(const GoodsList& goods, int gold, int elixir, std::function<void()> accept,
                  std::function<void()> cancel = {});

// Gems have a capacity of -1.
ResourceStock getResourceCountByCostType(CostType type);

}  // namespace tools
}  // namespace stockade
