// What a campaign battle, a levy and an opponent search cost, and when the client books it.
#pragma once

#include <optional>

#include "protocol/battle/battle_start_packets.h"

namespace stockade {

// In gold; 0 while the town hall's level is not known.
int searchPrice(std::optional<int> townHallLevel);

namespace stamina {

inline constexpr int CONSUME_RATIO = 5;  // Points that a battle or a levy uses.
inline constexpr int RESTORE_RATIO = 1;  // Points that one period gives back.

// Nothing counts while the attack screen is closed. This gives back the points of the periods that have passed since,
// and answers how many seconds of the running one are gone.
int catchUp();

// How many payments in gems a day allows, for battles, levies and stamina together.
int getExtraCountLimit();
bool hasGemPaymentLeft();

// Stamina, else a ticket, else gems; nothing once the day's gem payments are used up.
std::optional<EnterType> nextPayment();

// A battle is booked when its result shows, by global::sendRequestTypeCache. The server takes the gems.
void updateExpeditionData();

// A levy is paid at once, and then asked for.
void doLevy(EnterType payment);
// The oldest levy has been answered. A refused one gives back what it took.
void settleLevy(bool granted);

}  // namespace stamina
}  // namespace stockade
