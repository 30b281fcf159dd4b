// Calls for troops, donations, and the troops in the clan castle.
#include "session/clan/donations.h"

#include "config/tables/army.h"
#include "foundation/saturating.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "protocol/clan/donation_packets.h"
#include "session/chat/chat.h"
#include "session/clan/clan.h"
#include "session/friends/friends.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"

namespace stockade {

// Here playerId is the receiver, the one who called for troops, and the giver stands in the
// donatePlayer fields. onClanDonate fills its messages the same way, so one path in the chat's
// store can apply both. The giver and the time are taken at the moment of the call.
chatData ownDonationMessage(const OwnDonation& donation) {
  const player_t& player = global::g_mainPlayer;
  return chatData{.channel = CLAN_CHAT,
                  .msgType = S2C_CLAN_DONATE,
                  .msgTime = static_cast<int>(gameClock().now()),
                  .playerId = donation.receiverId,
                  .requestId = donation.requestId,
                  .donateCount = donation.donateCount,
                  .donatePlayerId = player.playerId_,
                  .donatePlayerName = player.playerName_,
                  .unit = donation.unit,
                  .unitLevel = donation.unitLevel,
                  .addAmount = donation.space};
}

namespace gamesvr {
namespace {

using global::g_mainPlayer;
using Chat = Listeners<ChatListener>;

// A call names no portrait: the caller's is the one that the login told.
tPhotoInfo photoOf(int playerId) {
  // Looked up with find, because indexing would add an empty entry for an unknown player. Such a
  // caller gets a default portrait.
  const auto known = global::acquaintancePhotos.find(playerId);
  return known != global::acquaintancePhotos.end() ? known->second : tPhotoInfo{};
}

void onClanRequestSupport(const ClanSupportPush& push) {
  // One push may carry several calls, and they go out one by one in the push's order. The request
  // id is what a later donation names to find its call.
  for (const TroopCall& call : push.calls) {
    Chat::notify(&ChatListener::recvChatMsg, chatData{.channel = CLAN_CHAT,
                                                      .msgType = S2C_CLAN_REQUEST_SUPPORT,
                                                      .msgTime = call.msgTime,
                                                      .content = "need donate",
                                                      .playerId = call.playerId,
                                                      .playerName = tools::validUtf8(call.playerName),
                                                      .playerLevel = call.playerLevel,
                                                      .photo = photoOf(call.playerId),
                                                      .requestId = call.requestId,
                                                      .presentAmount = call.presentAmount,
                                                      .requestAmount = call.requestAmount});
  }
}

void onClanDonate(const ClanDonatePush& push) {
  for (const TroopDonation& gift : push.donations) {
    // The push does not tell how much room the unit takes, so this comes from the army table. A
    // unit or level that the table lacks is left out, as its addAmount could not be filled.
    const ArmyRow* troop = global::armyConfig(gift.unit, gift.unitLevel);
    // The player's own donations were applied when they were sent.
    if (!troop || gift.donatePlayerId == g_mainPlayer.playerId_) continue;
    Chat::notify(&ChatListener::recvChatMsg, chatData{.channel = CLAN_CHAT,
                                                      .msgType = S2C_CLAN_DONATE,
                                                      .msgTime = gift.msgTime,
                                                      .playerId = gift.playerId,
                                                      .requestId = gift.requestId,
                                                      .donateCount = gift.donateCount,
                                                      .donatePlayerId = gift.donatePlayerId,
                                                      .donatePlayerName = tools::validUtf8(gift.donatePlayerName),
                                                      .unit = gift.unit,
                                                      .unitLevel = gift.unitLevel,
                                                      .addAmount = troop->housing_space});
  }
}

void onSearchCastleArmy(const CastleArmyReply& reply) {
  PlayerForces& forces = g_mainPlayer;
  // The reply describes the whole castle, so troops and total start from nothing; an empty reply
  // leaves an empty castle with a total of 0.
  forces.tCastleArmy_.clear();
  forces.castleArmyCapacity_ = 0;
  for (const auto& [armyId, count] : reply.stacks) {
    const ArmyRow* troop = config::army_config().find(armyId);
    // A stack whose id is not in the table adds neither troops nor space.
    if (!troop) continue;
    // The sum is the housing space that the troops take up: 5 units of space 4 and 2 of space 10
    // make 40. Counts come from the reply, so product and sum stop at the limit of the type
    // instead of overflowing.
    forces.castleArmyCapacity_ =
        saturatedSum(forces.castleArmyCapacity_, saturatedProduct(troop->housing_space, count));
    // Kept by type and then by level, so levels of one type stay separate stacks.
    forces.tCastleArmy_[troop->type_id][troop->lv] = count;
  }
  // Both notices follow the loop, so that listeners find the finished troops and total in the
  // player record.
  Listeners<ClanListener>::notify(&ClanListener::onCastleArmy);
  // The flag is the one that a change of membership sets to true on joining; a troop count is no
  // join.
  Listeners<ClanListener>::notify(&ClanListener::checkClanObjSpace, false);
}

}  // namespace

Packet packRequestSupport() { return encode(ClanSupportRequest{}); }
Packet packSearchCastleArmy(int playerId) { return encode(CastleArmyRequest{playerId}); }

// Names the call, its receiver and the unit type, with no level or count. The donation itself is
// applied through ownDonationMessage, not from this packet.
Packet packClanDonate(int requestId, int receiverId, int unitType) {
  return encode(ClanDonateRequest{requestId, receiverId, unitType});
}

void addDonationHandlers(HandlerTable& table) {
  table.on(onClanRequestSupport);
  table.on(onClanDonate);
  table.on(onSearchCastleArmy);
}

}  // namespace gamesvr
}  // namespace stockade
