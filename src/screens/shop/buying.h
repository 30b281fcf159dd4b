// What a tap on an offer does.
#pragma once

#include <functional>

namespace stockade::shop {

// Whether the building of this offer may be placed; if not, a tip says why. Its price is asked for on the map.
bool checkBuy(int goodsId);

// Sends a building to be placed, or offers anything else for gems. `closeShop` may be called much later, or never.
// The stage editor places buildings unchecked.
void buy(int goodsId, bool inEditor, const std::function<void()>& closeShop);

}  // namespace stockade::shop
