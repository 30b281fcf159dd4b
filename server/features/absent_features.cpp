// The requests that no feature of this server serves. Each is turned down, so that no screen waits in vain.
#include "protocol/vip/vip_packets.h"
#include "server/features/features.h"

namespace stockade::server {

// Only a store's payment buys a VIP level, and there is no store here: the developer's top-up stands in for it.
void addAbsentFeatureRoutes(Routes& routes) { routes.answer(C2S_BUY_VIP, BuyVipReply{FLAG_S2C_BUY_VIP_FAIL}); }

}  // namespace stockade::server
