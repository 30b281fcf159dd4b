/*
 * Decides how a battle or levy is paid and books the payment in the player record. A battle is
 * booked from sendRequestTypeCache once its result shows, whereas a levy is paid first and then
 * queued until the server answers. Both draw on the same stamina points, tickets and daily count
 * of gem payments.
 */
#include "session/battle/payment.h"

#include <algorithm>
#include <deque>

#include "config/tables/battle.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/time/clock.h"
#include "session/battle/battle_state.h"
#include "session/battle/campaign.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {

int searchPrice(std::optional<int> townHallLevel) {
  return townHallLevel ? config::attack_cost().at(*townHallLevel).cost : 0;
}

namespace stamina {
namespace {

using global::g_mainPlayer;

constexpr int kPlainGemPayments = 5;

// What a levy really took, so that a refusal returns just that.
struct LevyPayment {
  int points = 0;
  int gems = 0;
  std::optional<int> ticket;
};

// Answers are matched to levies by order alone, so each levy must be queued once and each answer
// must take one off.
auto& unansweredLevies = perAccount<std::deque<LevyPayment>>();

// restCount_ counts used points, so this asks whether at least CONSUME_RATIO are left.
bool hasStamina() { return g_mainPlayer.restCount_ <= MAX_REST_COUNT - CONSUME_RATIO; }

// The goods of the smallest stack.
std::optional<int> findTicket() {
  const GoodsList stacks = g_mainPlayer.getBagItemsFromType("battle_count");
  if (stacks.empty() || stacks.front().GoodsNum <= 0) return std::nullopt;
  return stacks.front().GoodsId;
}

std::optional<int> takeTicket() {
  const std::optional<int> ticket = findTicket();
  if (ticket) g_mainPlayer.removeBagItemById({*ticket, 1});
  return ticket;
}

// Answers the change that the limits let through.
int changeShownStamina(int change) {
  const int before = g_mainPlayer.restCount_;
  updateRestCout(change, true, true);
  Listeners<CampaignListener>::notify(&CampaignListener::checkProgressVisible);
  return g_mainPlayer.restCount_ - before;
}

}  // namespace

int catchUp() {
  // A clock that was set back must not use stamina up.
  const std::int64_t elapsed = std::max<std::int64_t>(gameClock().now() - g_mainPlayer.needSecondsUpdate_, 0);
  // Whole periods are paid out and the rest stays on the clock: after two and a half periods, 2
  // points come back, the start moves on by two periods, and half a period is answered. The cap is
  // applied before the cast, so a long absence cannot overflow the int.
  const std::int64_t periods = elapsed / REST_TIME_COST;
  updateRestCout(-static_cast<int>(std::min<std::int64_t>(periods * RESTORE_RATIO, MAX_REST_COUNT)));
  g_mainPlayer.needSecondsUpdate_ += periods * REST_TIME_COST;
  return static_cast<int>(elapsed % REST_TIME_COST);
}

int getExtraCountLimit() {
  const VipRow* vip = g_mainPlayer.VipLevel > 0 ? config::vip_fun_config().find(g_mainPlayer.VipLevel) : nullptr;
  return vip ? vip->battle_extra_count : kPlainGemPayments;
}

bool hasGemPaymentLeft() { return g_mainPlayer.dailyExtraCount_ < getExtraCountLimit(); }

std::optional<EnterType> nextPayment() {
  if (hasStamina()) return ENTER_TYPE_STAMINA;
  if (findTicket()) return ENTER_TYPE_ITEM;
  if (hasGemPaymentLeft()) return ENTER_TYPE_GEM;
  return std::nullopt;
}

void updateExpeditionData() {
  // Both exchanges clear what they read, so a second call books nothing. The type is cleared
  // first, and a skipped battle is therefore not booked later either.
  const int payment = std::exchange(global::sendRequestTypeCache, ENTER_TYPE_FREE);
  if (std::exchange(global::isSkipCheckPhysicalPower, false)) return;
  if (payment == ENTER_TYPE_STAMINA && hasStamina()) updateRestCout(CONSUME_RATIO);
  if (payment == ENTER_TYPE_GEM && hasGemPaymentLeft()) ++g_mainPlayer.dailyExtraCount_;
  if (payment == ENTER_TYPE_ITEM && takeTicket()) showColorTips(text("battle_use_bag_expedition_against"));
}

void doLevy(EnterType payment) {
  LevyPayment paid;
  if (payment == ENTER_TYPE_ITEM) {
    paid.ticket = takeTicket();
  } else {
    paid.points = changeShownStamina(CONSUME_RATIO);  // Gems use what stamina there is, too.
  }
  if (payment == ENTER_TYPE_GEM) {
    // The price is kept because the count then rises: at a count of 2 the levy costs 6, while
    // purchasePrice would answer 8 afterwards.
    paid.gems = purchasePrice();
    g_mainPlayer.addGems(-paid.gems);
    ++g_mainPlayer.dailyExtraCount_;
  }
  unansweredLevies.push_back(paid);
  resmng::sendGsData(gamesvr::packRequestLevy(payment));
}

void settleLevy(bool granted) {
  if (unansweredLevies.empty()) return;
  const LevyPayment paid = unansweredLevies.front();
  unansweredLevies.pop_front();
  if (granted) return;

  changeShownStamina(-paid.points);
  if (paid.ticket) g_mainPlayer.addBagItem(*paid.ticket, 1, GiftShow::kSilent);
  if (paid.gems == 0) return;
  g_mainPlayer.addGems(paid.gems);
  // The count may have been set anew by the server in the meantime, so it is kept from going below
  // 0.
  g_mainPlayer.dailyExtraCount_ = std::max(g_mainPlayer.dailyExtraCount_ - 1, 0);
}

}  // namespace stamina
}  // namespace stockade
