// The player's clan and the clans that can be joined. Replies change the membership whatever screen is shown.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/clan/clan_packets.h"
#include "session/list_cache.h"
#include "session/listeners/clan.h"
#include "session/state.h"

namespace stockade {

inline constexpr int kClanCreationGold = 20'000;

// What the last request to found or change a clan asked for.
struct ClanEdit {
  std::optional<std::string> clanName;
  ClanSettings settings;
};

namespace global {

inline auto& clanListData = perAccount<listCache<ClanSummary>>();
// By player id; 1 while online.
inline auto& AllClanMemberState = perAccount<std::map<int, int>>();
inline auto& tModifyCache = perAccount<std::optional<ClanEdit>>();
// The rules of the clan that the last join asked to enter, until its answer; they tell a refused player why.
inline auto& askedJoin = perAccount<std::optional<ClanSettings>>();

}  // namespace global

namespace gamesvr {

// These two also fill global::tModifyCache.
Packet packCreateClan(const std::string& name, const ClanSettings& settings);
Packet packModifyClan(const ClanSettings& settings);

Packet packRequestClanList();
Packet packClanSearch(const std::string& text);
Packet packViewClan(int clanId);
Packet packViewMyClan();
// With the clan's rules, as its header shows them, also fills global::askedJoin.
Packet packJoinClan(int clanId, std::optional<ClanSettings> rules = std::nullopt);
Packet packLeaveClan();
Packet packClanKickOut(int playerId, const std::string& reason);
Packet packClanInvite(int playerId);
// See ClanAgreeInviteRequest.
Packet packClanAgreeInvite(int kind, int id);
Packet packClanTransfer(int playerId);

Packet packRequestSupport();
Packet packClanDonate(int requestId, int receiverId, int unitType);
Packet packSearchCastleArmy(int playerId);

// Sends its request itself.
void getAllClanMemberState();

}  // namespace gamesvr
}  // namespace stockade
