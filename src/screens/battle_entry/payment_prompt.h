// The dialogs that stand between the player and whatever is paid in stamina.
#pragma once

#include <functional>
#include <string>

#include "protocol/battle/battle_start_packets.h"

namespace stockade {

// Asks for the day's next payment in gems. Offers the shop when the gems are too few, and the VIP screen when no
// payment is left.
void askForGemPayment(std::string title, std::function<void()> agreed);

// Stamina and tickets are spent without a question. Nothing is taken here.
void choosePayment(std::string gemTitle, std::function<void(EnterType)> chosen);

}  // namespace stockade
