// The short shows that celebrate a gain at the player's own home.
#pragma once

#include <optional>

#include "engine/scene/node.h"

namespace stockade::ani_factory_t {

// Queues the goods of a VIP reward, or one kind of goods, and flies all that is queued into the bag button, one by one.
// With `storeOnly` they wait for a later call, on this scene or another. Nothing happens without that button.
void showGetVipGiftBagAni(std::optional<int> vipRewardId = {}, std::optional<int> goodsId = {}, bool storeOnly = false);
// While icons fly, drops those that have not set out.
void stopAndCleanShowGetVipGiftBagAni();

// Rolls a gain of power up in large digits, over `seconds`.
void createAnimation(double seconds, int newValue, int oldValue, Node& parent);
// Six stars fly from the middle of the board to the power label.
void createStarEffect(Node& parent, double landingX);

}  // namespace stockade::ani_factory_t
