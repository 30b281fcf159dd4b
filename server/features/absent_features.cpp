// The features that this server does not run. Every list is empty and every claim is turned down, so that no screen
// waits in vain.
#include "protocol/vip/vip_packets.h"
#include "server/features/features.h"

namespace stockade::server {
namespace {

void addPrivileges(Routes& routes) { routes.answer(C2S_BUY_VIP, BuyVipReply{FLAG_S2C_BUY_VIP_FAIL}); }

void addTasks(Routes& routes) { routes.ignore(C2S_GET_GUIDE_PVP_REWARD); }

}  // namespace

void addAbsentFeatureRoutes(Routes& routes) {
  for (const auto add : {addPrivileges, addTasks}) {
    add(routes);
  }
}

}  // namespace stockade::server
