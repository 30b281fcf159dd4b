#include <array>

#include "session/net/dispatcher.h"
#include "session/net/handlers.h"

namespace stockade::gamesvr {
namespace {

constexpr std::array kFeatures{
    addConnectionHandlers,
    addLoginHandlers,
    addOwnAccountHandlers,
    addChannelHandlers,
    addProfileHandlers,
    addPlayerHandlers,
    // The own village.
    addHomeHandlers,
    addPurchaseHandlers,
    addHeroHandlers,
    addWishHandlers,
    addTargetHandlers,
    addSealHandlers,
    addRepairHandlers,
    addFireworksHandlers,
    // Battles.
    addBattleStartHandlers,
    addBattleReportHandlers,
    addBattleLogHandlers,
    addCampaignHandlers,
};

}  // namespace

const HandlerTable& gsNetHandler() {
  static const HandlerTable table = [] {
    HandlerTable filled;
    for (const auto addHandlers : kFeatures) addHandlers(filled);
    return filled;
  }();
  return table;
}

}  // namespace stockade::gamesvr
