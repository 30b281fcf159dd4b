/*
 * Starts and ends the session layer. The constructor resets the state of all three scopes and then
 * subscribes the features, while the destructor closes the connections and resets the state again.
 * Game server packets reach their features through one handler table, which is filled on first use
 * by each feature's own add function. Between the two ends, the frame loop drives the timers
 * through update.
 */
#include "session/session.h"

#include <array>
#include <utility>

#include "session/account/relogin.h"
#include "session/battle/campaign.h"
#include "session/net/dispatcher.h"
#include "session/net/gate.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/timers.h"
#include "session/village/wishes.h"
#include "session/vip/vip.h"

namespace stockade {
namespace {

void resetAllState() {
  // All three scopes go, even the one that lasts the run, so that a second Session in the same
  // process inherits nothing from the first.
  detail::resetState(StateScope::kAccount);
  detail::resetState(StateScope::kPlayer);
  detail::resetState(StateScope::kRun);
}

}  // namespace

namespace gamesvr {
namespace {

// Every feature that takes packets from the game server, which the connection below them reaches through the table
// that the Session gives it.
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
  // Built once, on the first call, and shared by every later Session. The reference stays valid
  // until the program ends, so a subscriber may hold on to it.
  static const HandlerTable table = [] {
    HandlerTable filled;
    for (const auto addHandlers : kFeatures) addHandlers(filled);
    return filled;
  }();
  return table;
}

}  // namespace gamesvr

Session::Session() {
  // Must come before the subscriptions, so that the features start listening on fresh state.
  resetAllState();
  // The array's elements can be moved out one by one. An initializer list given to the vector
  // would have to copy them.
  for (Subscription& subscription :
       std::array{GsHandlers::add(gamesvr::gsNetHandler()), answerConnectionDialogs(),
                  global::forgetPveProgressOfEachNewPlayer(), wishes::remindOfFreeWishes(), vip::watchTrialEnd()}) {
    wiring_.push_back(std::move(subscription));
  }
}

Session::~Session() {
  // The connections close before the state is reset. wiring_ is destroyed only after this body, so
  // the features are still subscribed during both steps.
  resmng::closeGs();
  resmng::closeGt();
  resetAllState();
}

void Session::update(double seconds) { timers::advance(seconds); }

}  // namespace stockade
