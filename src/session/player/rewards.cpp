#include "session/player/rewards.h"

#include <algorithm>
#include <array>
#include <map>

#include "config/text.h"
#include "foundation/saturating.h"
#include "foundation/text/text_tools.h"
#include "session/listeners/tips.h"
#include "session/player/player.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr std::array kStorable{COST_GOLD, COST_ELIXIR, COST_DARKELIXIR};

void announceLevelUp(int gainedExp) {
  const auto townHallLevel = Listeners<VillageListener>::ask({}, &VillageListener::townHallLevel);
  if (!townHallLevel) return;
  const int level = g_mainPlayer.playerLv_;
  const int reached = player_t::upgradeLv(level, g_mainPlayer.playerCurExp_, gainedExp, *townHallLevel).level;
  if (reached > level) showColorTips(text("ui_town_limit_hero_level_red_info", reached));
}

void announceGains(int exp, int gems) {
  if (exp > 0) announceLevelUp(exp);
  showGainsTip(exp, gems);
}

}  // namespace

void showGainsTip(int exp, int gems) {
  if (exp > 0 && gems > 0) {
    showColorTips(countedText("ui_achievementsLayer_getRewards", gems, exp, gems));
  } else if (exp > 0) {
    showColorTips(text("starMergeTipsEnd1", exp));
  } else if (gems > 0) {
    showColorTips(countedText("GAMEBUILDING_REMOVE_GET_GEM", gems, gems));
  }
}

std::string storedResourceWord(int costType) {
  if (costType == COST_GOLD) return text("ui_buy_tips_gold");
  return text(costType == COST_ELIXIR ? "ui_buy_tips_elixir" : "ui_buy_tips_dark_elixir");
}

void grantReward(const GoodsList& goods, const ResourceMap& resources, GiftShow show) {
  g_mainPlayer.addBagItems(goods, show);
  for (const CostType resource : kStorable) {
    if (const auto amount = resources.amountOf(resource)) g_mainPlayer.AddResource(resource, *amount);
  }
}

namespace {

std::map<int, int> totalsOf(const std::vector<RewardEntry>& rewards) {
  std::map<int, int> totals;
  for (const auto& [type, count] : rewards) totals[type] = saturatedSum(totals[type], count);
  return totals;
}

}  // namespace

bool getRewards(const std::vector<RewardEntry>& rewards) {
  // In the list's order, so that the first entry that does not fit names the storage; a type that comes twice is
  // measured with what its earlier entries have asked for already.
  std::map<int, int> totals;
  for (const auto& [type, count] : rewards) {
    totals[type] = saturatedSum(totals[type], count);
    if (std::ranges::find(kStorable, type) == kStorable.end() || totals[type] <= 0) continue;
    if (g_mainPlayer.IsOutOfStorage(static_cast<CostType>(type), totals[type])) {
      // The resource's name, then the shortage, with a colon between: the name follows an amount elsewhere and so
      // begins with a blank, and the shortage is also a title that begins with a capital.
      showColorTips(std::string(trimmed(storedResourceWord(type))) + ": " + text("stroage_shortage"));
      return false;
    }
  }
  for (const CostType resource : kStorable) g_mainPlayer.addResource(resource, totals[resource]);
  g_mainPlayer.addGems(totals[COST_GEMS]);
  announceGains(totals[COST_EXP], totals[COST_GEMS]);
  return true;
}

void grantRewardsCapped(const std::vector<RewardEntry>& rewards) {
  std::map<int, int> totals = totalsOf(rewards);
  for (const CostType resource : kStorable) {
    if (totals[resource] > 0) g_mainPlayer.AddResource(resource, totals[resource]);
  }
  g_mainPlayer.addGems(totals[COST_GEMS]);
  announceGains(totals[COST_EXP], totals[COST_GEMS]);
}

}  // namespace stockade
