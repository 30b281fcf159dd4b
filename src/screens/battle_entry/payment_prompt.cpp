/*
 * Settles how a fight or levy is paid before the caller's callback runs: at once for a payment
 * without gems, after a confirmed question for gems, and not at all if that is refused.
 */
#include "screens/battle_entry/payment_prompt.h"

#include "config/text.h"
#include "session/battle/campaign.h"
#include "session/battle/payment.h"
#include "session/player/player.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/stock_dialogs.h"

namespace stockade {

void askForGemPayment(std::string title, std::function<void()> agreed) {
  if (!stamina::hasGemPaymentLeft()) {
    return ui_factory_t::createEnterVipLayer(text("insufficient_number_of_combat_title"),
                                             text("request_battle_pve_error"), text("i_need_vip"));
  }
  ask({.title = std::move(title),
       .content = text("insufficient_number_of_combat_content", stamina::purchasePrice()),
       .onOk = [agreed = std::move(agreed)] {
         // Price and gems are read anew on the tap, as either may have changed while the question
         // stood open.
         if (global::g_mainPlayer.gem_ < stamina::purchasePrice()) return ui_factory_t::createIntoShopTips();
         agreed();
       }});
}

void choosePayment(std::string gemTitle, std::function<void(EnterType)> chosen) {
  // An empty answer counts as gems, which leaves any refusal to askForGemPayment.
  const EnterType payment = stamina::nextPayment().value_or(ENTER_TYPE_GEM);
  if (payment != ENTER_TYPE_GEM) return chosen(payment);
  askForGemPayment(std::move(gemTitle), [chosen = std::move(chosen)] { chosen(ENTER_TYPE_GEM); });
}

}  // namespace stockade
