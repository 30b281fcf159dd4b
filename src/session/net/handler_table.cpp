/*
 * Builds the one table of handlers for the game server's packets by letting each listed feature
 * add its own. The table is filled at the first call and the same one is returned from then on.
 */
#include <array>

#include "session/net/dispatcher.h"
#include "session/net/handlers.h"

namespace stockade::gamesvr {
namespace {

// A feature left out of this list gets no packets: dispatch logs them as unknown and drops them.
// The order has no effect on dispatch, which looks handlers up by id, and two features may not
// claim the same id, as HandlerTable::add refuses the second.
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
    // Goods, VIP and the mine.
    addBagHandlers,
    addOfferHandlers,
    addVipHandlers,
    addPrivilegeHandlers,
    addMineStateHandlers,
    addMineActionHandlers,
    addStarHandlers,
    // Other players.
    addClanListHandlers,
    addMembershipHandlers,
    addDonationHandlers,
    addFriendHandlers,
    addFriendMessageHandlers,
    addHelpHandlers,
    addInvitationHandlers,
    addOtherPlayerHandlers,
    addChatHandlers,
    addMailHandlers,
    // Rankings and the arena.
    addRankingHandlers,
    addRankRewardHandlers,
    addLadderHandlers,
    addChallengeHandlers,
    // Activities.
    addActivityHandlers,
    addActivityRewardHandlers,
    addDailyTaskHandlers,
    addAchievementHandlers,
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
