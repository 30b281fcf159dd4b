// Paying and refunding at home, where seals and half refunds make amounts that are not whole.
#pragma once

#include <functional>

#include "config/tables/resources.h"
#include "foundation/listener.h"
#include "widgets/dialogs/stock_dialogs.h"

namespace stockade {

// The storages hold whole amounts. The fraction beyond them is kept here for as long as the village is shown.
namespace payments {

// These are all or nothing: a refund that would overflow the storages is lost.
bool pay(CostType type, double amount);
bool refund(CostType type, double amount);
// As much as fits.
void credit(CostType type, double amount);

// What the player holds, with its fraction.
double held(CostType type);
// The whole amount by which that falls short; 0 when it is enough.
int missing(CostType type, double amount);

// Offers a missing resource for gems: gold through the mine, any other directly. `retry` runs once it is there, and
// `declined` on any other answer; neither does after the end of `owner`.
void offerMissing(Cost missing, const Lifetime& owner, std::function<void()> retry, BuyCallback declined = {});

// Elixir for spells and research is not sold: it offers the attack screen instead.
void suggestRaid();

}  // namespace payments
}  // namespace stockade
