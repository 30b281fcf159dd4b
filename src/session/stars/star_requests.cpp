/*
 * Builds the packets about stars and starts the recovery when the equipment screen disagrees with
 * the record. The pack functions only encode, so nothing leaves until the caller sends the result.
 */
#include "session/stars/star_requests.h"

#include "foundation/diagnostics/error_reports.h"
#include "foundation/listener.h"
#include "protocol/stars/star_packets.h"
#include "session/net/resmng.h"

namespace stockade::gamesvr {

Packet packRequestStarBooth() { return encode(StarBoothRequest{}); }
Packet packRequestStarBag() { return encode(StarBagRequest{}); }
Packet packDivine(int stargazer, bool paid) { return encode(DivineRequest{stargazer, paid}); }
Packet packOneKeyPickup() { return encode(StarPickupRequest{}); }
Packet packStarEquip(int starId, int equipType, int hole) { return encode(StarEquipRequest{starId, equipType, hole}); }
Packet packStarUnEquip(int starId) { return encode(StarUnEquipRequest{starId}); }
Packet packStarLock(int starId) { return encode(StarLockRequest{starId}); }
Packet packStarExchange(int starLuckId) { return encode(StarExchangeRequest{starLuckId}); }
Packet packOpenStarRow() { return encode(OpenStarRowRequest{}); }

// The kept star travels in its own field and must not be listed among those it absorbs: with
// keptId 9 and stars 7, 9 and 12, mergedIds is 7 and 12.
Packet packStarMerge(int keptId, const StarList& stars, bool manual, bool keepsPlace) {
  StarMergeRequest request{keptId, {}, manual, keepsPlace};
  for (const playerStar& star : stars) {
    if (star.Id != keptId) request.mergedIds.push_back(star.Id);
  }
  return encode(request);
}

// Two requests are needed, since the bag's reply covers bag and worn stars but not the booth.
void starHandleError(std::string_view error, const std::string& label) {
  resmng::sendGsData(packRequestStarBooth());
  resmng::sendGsData(packRequestStarBag());
  sendError(error, label);
  Listeners<StarEquipListener>::notify(&StarEquipListener::closeStarEquipment);
}

}  // namespace stockade::gamesvr
