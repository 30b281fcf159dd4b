// Claiming a VIP gift: a gift that would overflow a storage or the bag is asked about first, and may be taken anyway.
#pragma once

#include <functional>

namespace stockade {

// `claimed` runs once the request has gone.
void claimVipGift(int giftId, std::function<void()> claimed = {});

}  // namespace stockade
