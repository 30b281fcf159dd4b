// The features that take packets from the game server and the gate. Each adds its handlers in the file that defines
// them.
#pragma once

namespace stockade {

// Declares the functions through which the features fill a handler table, so that the table's
// builder needs none of their headers. The game server's functions are called from the list in
// handler_table.cpp, and the gate's from gtNetHandler. A new feature needs its declaration here
// and its entry in that list, or its packets are dropped. The table is only named here, which is
// enough for references; a file that adds handlers includes dispatcher.h.
class HandlerTable;

namespace gamesvr {

// Takes the heartbeat's answer, the kick, the inconsistency push and the test packet.
void addConnectionHandlers(HandlerTable& table);
void addLoginHandlers(HandlerTable& table);
void addOwnAccountHandlers(HandlerTable& table);
void addChannelHandlers(HandlerTable& table);
void addProfileHandlers(HandlerTable& table);
void addPlayerHandlers(HandlerTable& table);

void addHomeHandlers(HandlerTable& table);
void addPurchaseHandlers(HandlerTable& table);
void addHeroHandlers(HandlerTable& table);
void addWishHandlers(HandlerTable& table);
void addTargetHandlers(HandlerTable& table);
void addSealHandlers(HandlerTable& table);
void addRepairHandlers(HandlerTable& table);
void addFireworksHandlers(HandlerTable& table);

void addBattleStartHandlers(HandlerTable& table);
void addBattleReportHandlers(HandlerTable& table);
void addBattleLogHandlers(HandlerTable& table);
void addCampaignHandlers(HandlerTable& table);

void addBagHandlers(HandlerTable& table);
void addOfferHandlers(HandlerTable& table);
void addVipHandlers(HandlerTable& table);
void addPrivilegeHandlers(HandlerTable& table);
void addMineStateHandlers(HandlerTable& table);
// Takes the replies to digging, eating, and giving bread to one friend or to all at once. Its ids
// must not overlap with those of the mine's state handlers, as both fill the same table.
void addMineActionHandlers(HandlerTable& table);
void addStarHandlers(HandlerTable& table);

void addClanListHandlers(HandlerTable& table);
void addMembershipHandlers(HandlerTable& table);
void addDonationHandlers(HandlerTable& table);
void addFriendHandlers(HandlerTable& table);
void addFriendMessageHandlers(HandlerTable& table);
void addHelpHandlers(HandlerTable& table);
void addInvitationHandlers(HandlerTable& table);
void addOtherPlayerHandlers(HandlerTable& table);
void addChatHandlers(HandlerTable& table);
void addMailHandlers(HandlerTable& table);

void addRankingHandlers(HandlerTable& table);
void addRankRewardHandlers(HandlerTable& table);
void addLadderHandlers(HandlerTable& table);
void addChallengeHandlers(HandlerTable& table);

void addActivityHandlers(HandlerTable& table);
void addActivityRewardHandlers(HandlerTable& table);
void addDailyTaskHandlers(HandlerTable& table);
void addAchievementHandlers(HandlerTable& table);

}  // namespace gamesvr

namespace gatesvr {

// The gate's packets, which the gate connection dispatches.
void addGateAccountHandlers(HandlerTable& table);

}  // namespace gatesvr
}  // namespace stockade
