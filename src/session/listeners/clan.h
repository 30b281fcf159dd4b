// The clan screens and what shows the clan castle, which the clan and the chat's donations tell.
#pragma once

#include <vector>

#include "protocol/clan/clan_packets.h"

namespace stockade {

enum class ClanScreen { kJoin, kMyClan, kRankings };

// The clan screens, the ranking window, the building information panel and the own home map.
class ClanListener {
 public:
  virtual ~ClanListener() = default;

  // Closes this listener and answers true, if it is that screen.
  virtual bool closeClanScreen(ClanScreen /*screen*/) { return false; }

  // global::clanListData has arrived.
  virtual void setJoinClan() {}
  // Empty when nothing was found; the members are in the server's order.
  virtual void setSearchResult(const std::vector<ClanDetails>& /*clans*/) {}
  // The members are sorted by trophies.
  virtual void setTopPlayersTable(const ClanDetails& /*clan*/, bool /*isMyClan*/) {}
  // Of the own clan's other members. One who leaves may well be in no list.
  virtual void onMemberJoined(const ClanMember& /*member*/) {}
  virtual void onMemberLeft(int /*playerId*/) {}

  // The player record has the clan castle's troops anew.
  virtual void onCastleArmy() {}
  // Refreshes the castle's bubble and, if asked, resumes the cool-down of calling for troops.
  virtual void checkClanObjSpace(bool /*resumeCoolDown*/) {}
};

}  // namespace stockade
