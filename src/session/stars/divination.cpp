/*
 * Decides whether a divination may start, and starts it. The refuse functions return the text key
 * of the first reason against it, or nothing; the divine functions do not check again, so callers
 * must ask first. Each start marks the player as divining, sends the request or uses the
 * tutorial's stars, and then takes the price from the local record. The one-key run repeats this
 * tick by tick and does its own checks.
 */
#include "session/stars/divination.h"

#include "session/analytics.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/identity.h"
#include "session/player/player.h"
#include "session/stars/star_requests.h"

namespace stockade::divination {
namespace {

using global::g_mainPlayer;

bool boothFull() { return std::ssize(g_mainPlayer.star_booth_) >= kBoothPlaces; }

const StargazerRow& rowOf(int stargazer) { return config::stargazer_config().at(stargazer); }

std::string_view shortOf(int stargazer) {
  return priceOf(rowOf(stargazer)).gold ? "star_divine_resource_limit" : "star_divine_jewel_limit";
}

// The tutorial's divination hands back the stars that it held, in place of the server's answer.
void sendOrUseTutorialData(int stargazer, bool paid) {
  // Works once: the flag is cleared after use, so the next divination goes to the server.
  if (global::nGuideHideStar) {
    guide::MakeStarDivineData();
    global::nGuideHideStar = false;
    return;
  }
  resmng::sendGsData(gamesvr::packDivine(stargazer, paid));
}

void begin(int stargazer) {
  // Both are set before anything is sent, because the tutorial's data is made at once, within the
  // same call.
  g_mainPlayer.DivineLock = true;
  g_mainPlayer.Divine = stargazer;
}

void pay(int stargazer) {
  // Free divinations go first and are not reported to the statistics. With one left and a price of
  // 500 gold, the count drops to 0 and the gold stays.
  if (g_mainPlayer.free_divine_count > 0) {
    --g_mainPlayer.free_divine_count;
    return;
  }
  const StargazerPrice price = priceOf(rowOf(stargazer));
  if (price.gold) {
    g_mainPlayer.addGold(-price.amount);
    global::stat_star_produce(resmng::g_acc, 1, 0, price.amount);
  } else {
    g_mainPlayer.addGems(-price.amount);
    global::stat_star_produce(resmng::g_acc, 1, price.amount, 0);
  }
}

}  // namespace

StargazerPrice priceOf(const StargazerRow& row) {
  // A row whose gold price is missing or 0 is paid in gems, so each row has exactly one currency.
  if (row.price.gold && *row.price.gold > 0) return {true, *row.price.gold};
  return {false, row.cost_gem};
}

bool canPay(int stargazer) {
  // Must follow the same order as pay: a free divination covers any price, even with no stock at
  // all.
  if (g_mainPlayer.free_divine_count > 0) return true;
  const StargazerPrice price = priceOf(rowOf(stargazer));
  const int stock = price.gold ? g_mainPlayer.GetResource(COST_GOLD).stored : g_mainPlayer.gem_;
  return stock >= price.amount;
}

std::optional<std::string_view> refuseStargazer(int stargazer) {
  // Stargazers are numbered from 1 but stored from 0. The range is tested first, since the last
  // test would otherwise read outside the list.
  if (stargazer < 1 || stargazer > std::ssize(g_mainPlayer.Stargazers) || !g_mainPlayer.Stargazers[stargazer - 1]) {
    return "star_divine_stargazer_invalid";
  }
  if (boothFull()) return "star_divine_cell_limit";
  if (!canPay(stargazer)) return shortOf(stargazer);
  // Being busy is tested last, so a lasting reason, such as a full booth, is named before a
  // passing one.
  if (g_mainPlayer.isBusy()) return "star_divine_already";
  return std::nullopt;
}

std::optional<std::string_view> refuseAdvanced() {
  if (g_mainPlayer.VipLevel < s_nAdvanceAstrologyLimitVip) return "star_divine_advanced";
  if (boothFull()) return "star_divine_cell_limit";
  if (g_mainPlayer.gem_ < kAdvancedPrice) return "star_divine_gem_limit";
  if (g_mainPlayer.isBusy()) return "star_divine_already";
  return std::nullopt;
}

std::optional<std::string_view> refuseOneKey() {
  // Either the VIP level or the player level is enough; only a player short of both is refused.
  if (g_mainPlayer.VipLevel < s_nAKeyAstrologyLimitVip && g_mainPlayer.getPlayerLevel() < kOneKeyPlayerLevel) {
    return "star_divine_a_key_astrology";
  }
  if (boothFull()) return "star_divine_cell_limit";
  // A player without a last stargazer is judged by the price of the first, the same one that
  // oneKeyTick would use.
  const int stargazer = g_mainPlayer.getLastStargazer().value_or(1);
  if (!canPay(stargazer)) return shortOf(stargazer);
  if (g_mainPlayer.isBusy()) return "star_divine_already";
  return std::nullopt;
}

void divine(int stargazer) {
  begin(stargazer);
  guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_ASTROLOGER_STAR);
  sendOrUseTutorialData(stargazer, false);
  pay(stargazer);
  if (stargazer == kTopStargazer) ++g_mainPlayer.PlayerStarPoint;
}

void divineAdvanced() {
  begin(kAdvancedLevel);
  guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_ASTROLOGER_STAR);
  sendOrUseTutorialData(kAdvancedLevel, true);
  // Free divinations do not count here: the gems are taken even if some are left.
  g_mainPlayer.addGems(-kAdvancedPrice);
  global::stat_star_produce(resmng::g_acc, 1, kAdvancedPrice, 0);
}

Tick oneKeyTick() {
  const int stargazer = g_mainPlayer.getLastStargazer().value_or(1);
  // Tested anew on each tick, since every divination costs something and may fill the booth. These
  // reasons come before the busy test, so the run ends at once and does not wait first.
  if (boothFull() || !canPay(stargazer) || stargazer == kTopStargazer) return Tick::kStop;
  if (g_mainPlayer.isBusy()) return Tick::kWait;
  begin(stargazer);
  sendOrUseTutorialData(stargazer, false);
  // No star point is added as in divine, because the top stargazer has already ended the run
  // above.
  pay(stargazer);
  return Tick::kDivined;
}

}  // namespace stockade::divination
