/*
 * Sends the request for a VIP gift at once when nothing would overflow, and otherwise only after
 * the player agrees in a dialog.
 */
#include "screens/vip/vip_gift_claim.h"

#include "config/text.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "widgets/dialogs/questions.h"

namespace stockade {

void claimVipGift(int giftId, std::function<void()> claimed) {
  // Captures copies, because the dialog may run it after claimVipGift has returned. Unless the
  // player agrees, nothing is sent and `claimed` does not run.
  const auto claim = [giftId, claimed] {
    resmng::sendGsData(gamesvr::packGetVipReward(giftId));
    if (claimed) claimed();
  };
  const std::optional<Cost> overflow = global::g_mainPlayer.checkGetRewardId(giftId);
  if (!overflow) return claim();
  const auto [type, amount] = *overflow;
  const std::string resource = text(type == COST_GOLD ? "ui_buy_tips_gold" : "ui_buy_tips_elixir");
  ask({.title = text("attentionTitle"),
       .content = type == COST_GOODS ? text("get_reward_full_bag_warnning")
                                     : text("get_reward_full_resource_warnning", amount, resource),
       .onOk = claim,
       .actionBar = true});
}

}  // namespace stockade
