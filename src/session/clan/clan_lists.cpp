// Listing, searching and viewing clans, and who of the own clan is online.
#include <algorithm>

#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "session/chat/chat.h"
#include "session/clan/clan.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"

namespace stockade::gamesvr {
namespace {

using Clan = Listeners<ClanListener>;

// The cache is filled before the listeners are told, since setJoinClan carries no clans itself.
void onRequestClanList(const ClanListReply& reply) {
  global::clanListData.update(reply.clans, global::clanListDataExpireTime);
  Clan::notify(&ClanListener::setJoinClan);
}

// An empty answer is told too, so that the results of an earlier search do not pose as those of this one.
void onClanSearch(const ClanSearchReply& reply) {
  if (reply.clans.empty()) cclog("the clan search found nothing");
  Clan::notify(&ClanListener::setSearchResult, reply.clans);
}

// Takes the clan by value because the sort reorders its members, and the replies are const. Both
// views share this path and differ only in the flag that tells the listeners whether it is the
// player's own clan.
void showMembers(ClanDetails clan, bool isMyClan) {
  std::ranges::stable_sort(clan.members, [](const ClanMember& a, const ClanMember& b) {
    // More cups come first, and equal cups go by the lower id, so the order does not depend on the
    // reply. Cups 300, 300 and 500 for players 9, 4 and 7 give 7, 4, 9.
    return a.playerCups != b.playerCups ? a.playerCups > b.playerCups : a.playerId < b.playerId;
  });
  Clan::notify(&ClanListener::setTopPlayersTable, clan, isMyClan);
}

void onViewClan(const ViewClanReply& reply) { showMembers(reply.clan, false); }
void onViewMyClan(const MyClanReply& reply) { showMembers(reply.clan, true); }

void onGetAllClanMemberState(const ClanMemberStatesReply& reply) {
  // The reply replaces the whole map; without the clear, players it no longer names would keep
  // their old state.
  global::AllClanMemberState.clear();
  for (const auto& [playerId, state] : reply.members) global::AllClanMemberState[playerId] = state;
}

void onChangeOneClanMemberState(const ClanMemberStatePush& push) {
  // Changes one entry, adding it if the player was not known yet. The chat is told afterwards, so
  // that it redraws from the new state.
  global::AllClanMemberState[push.member.playerId] = push.member.state;
  Listeners<ChatListener>::notify(&ChatListener::reloadClanTableView);
}

}  // namespace

Packet packRequestClanList() { return encode(ClanListRequest{}); }
Packet packClanSearch(const std::string& text) { return encode(ClanSearchRequest{text}); }
Packet packViewClan(int clanId) { return encode(ViewClanRequest{clanId}); }
Packet packViewMyClan() { return encode(MyClanRequest{}); }
void getAllClanMemberState() { resmng::sendGsData(ClanMemberStatesRequest{}); }

void addClanListHandlers(HandlerTable& table) {
  table.on(onRequestClanList);
  table.on(onClanSearch);
  table.on(onViewClan);
  table.on(onViewMyClan);
  table.on(onGetAllClanMemberState);
  table.on(onChangeOneClanMemberState);
}

}  // namespace stockade::gamesvr
