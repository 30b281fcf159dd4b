// The features that take packets from the game server. Each adds its handlers in the file that defines them.
#pragma once

namespace stockade {

class HandlerTable;

namespace gamesvr {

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

}  // namespace gamesvr
}  // namespace stockade
