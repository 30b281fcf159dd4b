#include "village/presentation/payments.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "config/text.h"
#include "session/player/player.h"
#include "session/village/purchases.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "widgets/dialogs/sure_dialog.h"

namespace stockade::payments {
namespace {

using global::g_mainPlayer;

// A product such as 100 x 0.7 misses its whole number by a hair.
constexpr double kSlack = 1e-6;

struct Fractions {
  Weak<land_t> village;
  std::map<CostType, double> byType;
};

auto& fractions = perRun<Fractions>();

double& fractionOf(CostType type) {
  if (!fractions.village || fractions.village != land_t::current()) fractions = {land_t::current(), {}};
  return fractions.byType[type];
}

bool change(CostType type, double amount, bool force) {
  double& fraction = fractionOf(type);
  const double total = fraction + amount;
  const int whole = static_cast<int>(std::floor(total + kSlack));
  const bool done = type == COST_GEMS ? g_mainPlayer.addGems(whole) : g_mainPlayer.addResource(type, whole, force).ok;
  if (done) fraction = std::max(0.0, total - whole);
  return done;
}

}  // namespace

bool pay(CostType type, double amount) { return change(type, -amount, false); }

bool refund(CostType type, double amount) { return change(type, amount, false); }

void credit(CostType type, double amount) { change(type, amount, true); }

double held(CostType type) {
  return (type == COST_GEMS ? g_mainPlayer.gem_ : g_mainPlayer.GetResource(type).stored) + fractionOf(type);
}

int missing(CostType type, double amount) {
  return std::max(0, static_cast<int>(std::ceil(amount - held(type) - kSlack)));
}

// Gold is dug from the mine; elixir and dark elixir are bought as themselves. Gold bought for an elixir cost would
// take the player's gems and leave the elixir as short as before, so the retry would only offer the same again.
void offerMissing(Cost missing, const Lifetime& owner, std::function<void()> retry, BuyCallback declined) {
  const BuyCallback answered = owner.guard([=, &owner](BuyResult result) {
    if (result != BUY_RESULT_SUCCESS) {
      if (declined) declined(result);
    } else if (missing.type == COST_GOLD) {
      global::BuyGoldByAutoDigMind(missing.amount, owner, retry);
    } else {
      retry();
    }
  });
  if (missing.type == COST_GOLD) {
    ui_factory_t::createBuyGoldTipsBuyDigMind(missing.amount, answered);
  } else {
    ui_factory_t::createBuyResTipsWithValue(missing.type, missing.amount, answered);
  }
}

void suggestRaid() {
  tell({.title = text("lack_elixir_res_title"),
        .content = text("lack_elixir_res_content"),
        .button = text("lack_elixir_confirm"),
        .onOk = [] { Listeners<ActionBarListener>::notify(&ActionBarListener::onAttack); }});
}

}  // namespace stockade::payments
